#include "app/prompts.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>
#include <algorithm>

#include "app/message_box.h"
#include "app/start_sequence.h"
#include "app/typed_names.h"

namespace quilvex::app {
namespace {

QString NotFoundText(const QStringList& missing) {
  return QStringLiteral("Not found, so not processed:\n") + missing.join(QLatin1Char('\n'));
}

class RealPrompts final : public Prompts {
 public:
  std::optional<QStringList> ExecuteOpenDialog(QFileDialog& dialog) override {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList selected = dialog.selectedFiles();
    // A native dialog has no such field and answers for its own names. A name with
    // a double quote in it cannot be typed among others: only a click selects it.
    const auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const auto hasQuote = [](const QString& file) { return file.contains(QLatin1Char('"')); };
    if (field == nullptr || field->text().isEmpty() ||
        std::any_of(selected.begin(), selected.end(), hasQuote)) {
      return selected;
    }
    // The field holds what the person chose, by typing or by clicking (a click
    // writes the selected names there); the dialog's own selection may lack
    // names it had not listed yet.
    const TypedFiles typed = FindTypedFiles(dialog.directory(), field->text());
    if (!typed.missing.isEmpty()) {
      ShowMessageBox(dialog.parentWidget(), QMessageBox::Warning, NotFoundText(typed.missing), {});
    }
    return typed.found;
  }

  void ShowMessage(QWidget* parent, const QString& text, const QString& details) override {
    ShowMessageBox(parent, QMessageBox::NoIcon, text, details);
  }

  bool ShowFinalMessage(QWidget* parent, const QString& text, const QString& details,
                        bool reportButton) override {
    return ShowMessageBox(parent, QMessageBox::NoIcon, text, details,
                          reportButton ? QString::fromUtf8(kOpenReport) : QString());
  }

  bool OpenInBrowser(const QString& file) override {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  }

  void ShowException(QWidget* parent, const QString& message) override {
    ShowMessageBox(parent, QMessageBox::Critical, message, {});
  }
};

}  // namespace

Prompts& ModalPrompts() {
  static RealPrompts prompts;
  return prompts;
}

}  // namespace quilvex::app
