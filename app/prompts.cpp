#include "app/prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace quilvex::app {
namespace {

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& details) {
  QMessageBox box(parent);
  box.setWindowTitle(QGuiApplication::applicationDisplayName());
  box.setIcon(icon);
  // Paths and line texts are shown as they are, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  if (!details.isEmpty()) box.setDetailedText(details);
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

class RealPrompts final : public Prompts {
 public:
  std::optional<QStringList> ExecuteOpenDialog(QFileDialog& dialog) override {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedFiles();
  }

  void ShowMessage(QWidget* parent, const QString& text, const QString& details) override {
    ShowBox(parent, QMessageBox::NoIcon, text, details);
  }

  void ShowException(QWidget* parent, const QString& message) override {
    ShowBox(parent, QMessageBox::Critical, message, {});
  }
};

}  // namespace

Prompts& ModalPrompts() {
  static RealPrompts prompts;
  return prompts;
}

}  // namespace quilvex::app
