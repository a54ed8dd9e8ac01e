#include "app/message_box.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

#include "app/screen_fit.h"

namespace quilvex::app {
namespace {

// The work area of the screen the main window is on.
QRect WorkArea(const QWidget* parent) {
  const QScreen* screen = parent != nullptr ? parent->window()->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// What the window system draws around a window, as the main window has it: a box
// that is not yet shown does not know its own.
QSize FrameAround(const QWidget* parent) {
  if (parent == nullptr) return {};
  const QWidget* window = parent->window();
  return window->frameGeometry().size() - window->size();
}

ScreenRect ToScreenRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Details are one line a file (a path and what happened to it): no line breaks
// inside a line, and a box wide enough for the longest line, as far as the work
// area allows; a longer line scrolls sideways.
void MakeDetailsReadable(QMessageBox& box, const QString& details, int widestBox) {
  auto* view = box.findChild<QTextEdit*>();
  if (view == nullptr) return;
  view->setLineWrapMode(QTextEdit::NoWrap);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  const QFontMetrics metrics(view->font());
  int longest = 0;
  for (const QString& line : details.split(QLatin1Char('\n'))) {
    longest = std::max(longest, metrics.horizontalAdvance(line));
  }
  const int chrome =
      2 * (view->frameWidth() + static_cast<int>(view->document()->documentMargin())) +
      view->verticalScrollBar()->sizeHint().width();
  const QMargins margins = box.layout()->contentsMargins();
  const int widest = widestBox - margins.left() - margins.right();
  view->setMinimumWidth(std::max(0, std::min(longest + chrome + 1, widest)));
}

// A message box that moves itself back inside the work area whenever it is shown
// or its details open or close (the box grows to the right and down from where it
// stands, and nothing else moves it).
class OnScreenBox final : public QMessageBox {
 public:
  OnScreenBox(QWidget* parent, const QRect& workArea) : QMessageBox(parent), workArea_(workArea) {}

  void FollowDetailsButton() {
    for (QAbstractButton* button : buttons()) {
      if (buttonRole(button) != QMessageBox::ActionRole) continue;
      // The box takes its new size in its own handler of the same click, which
      // may run before or after this one: move it once the click is over.
      connect(button, &QAbstractButton::clicked, this, [this] {
        QMetaObject::invokeMethod(this, [this] { KeepInside(); }, Qt::QueuedConnection);
      });
    }
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // sizes the box and centres it on its parent
    KeepInside();
  }

 private:
  void KeepInside() {
    const QRect frame = frameGeometry();
    const QSize decoration = frame.size() - size();
    const ScreenRect fitted = FitInside(ToScreenRect(frame), ToScreenRect(workArea_));
    if (fitted.width < frame.width()) setFixedWidth(fitted.width - decoration.width());
    if (fitted.height < frame.height()) setFixedHeight(fitted.height - decoration.height());
    // A window's position is that of its frame.
    if (QPoint(fitted.left, fitted.top) != pos()) move(fitted.left, fitted.top);
  }

  QRect workArea_;
};

}  // namespace

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                    const QString& details) {
  const QRect workArea = WorkArea(parent);
  OnScreenBox box(parent, workArea);
  box.setWindowTitle(QGuiApplication::applicationDisplayName());
  box.setIcon(icon);
  // Paths and line texts are shown as they are, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setStandardButtons(QMessageBox::Ok);
  if (!details.isEmpty()) {
    box.setDetailedText(details);
    MakeDetailsReadable(box, details, workArea.width() - FrameAround(parent).width());
    box.FollowDetailsButton();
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

}  // namespace quilvex::app
