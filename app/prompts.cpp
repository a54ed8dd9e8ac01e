#include "app/prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>

#include "app/typed_names.h"

namespace quilvex::app {
namespace {

// The widest a message box grows before it wraps its text anyway.
int WidestBox(const QWidget& box) {
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
  return screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
}

// Details are one line a file (a path and what happened to it): no line breaks
// inside a line, and a box wide enough for the longest line, up to the widest box.
void MakeDetailsReadable(QMessageBox& box, const QString& details) {
  auto* view = box.findChild<QTextEdit*>();
  if (view == nullptr) return;
  view->setLineWrapMode(QTextEdit::NoWrap);
  const QFontMetrics metrics(view->font());
  int longest = 0;
  for (const QString& line : details.split(QLatin1Char('\n'))) {
    longest = std::max(longest, metrics.horizontalAdvance(line));
  }
  const int chrome =
      2 * (view->frameWidth() + static_cast<int>(view->document()->documentMargin())) +
      view->verticalScrollBar()->sizeHint().width();
  const QMargins margins = box.layout()->contentsMargins();
  const int widest = WidestBox(box) - margins.left() - margins.right();
  view->setMinimumWidth(std::min(longest + chrome + 1, widest));
}

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& details) {
  QMessageBox box(parent);
  box.setWindowTitle(QGuiApplication::applicationDisplayName());
  box.setIcon(icon);
  // Paths and line texts are shown as they are, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setStandardButtons(QMessageBox::Ok);
  if (!details.isEmpty()) {
    box.setDetailedText(details);
    MakeDetailsReadable(box, details);
  }
  // Enter and Esc close the box whichever button has the focus: only OK takes
  // Enter, also once "Show Details..." was pressed.
  for (QPushButton* button : box.findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
}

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
      ShowBox(dialog.parentWidget(), QMessageBox::Warning, NotFoundText(typed.missing), {});
    }
    return typed.found;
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
