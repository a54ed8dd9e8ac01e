#include "app/message_box.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>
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

// The widest a QMessageBox makes itself, whatever its contents want (its own
// sizing, run at each show and each opening of the details): the whole work
// area on a screen up to 1024 wide, else 1000 or 480 less than the work area.
int WidestQtBox(const QRect& workArea) {
  if (workArea.width() <= 1024) return workArea.width();
  return std::min(workArea.width() - 480, 1000);
}

// Details are one line a file (a path and what happened to it): no line breaks
// inside a line, and an area wide enough for the longest line, as far as the box
// can be wide, and high enough for every line, up to two thirds of the work
// area; a longer line scrolls sideways, more lines scroll down. A person reaches
// the area by Tab and scrolls it by keys, and can select and copy it.
void MakeDetailsReadable(QMessageBox& box, const QString& details, int widestBox,
                         int highestArea) {
  auto* view = box.findChild<QTextEdit*>();
  if (view == nullptr) return;
  view->setLineWrapMode(QTextEdit::NoWrap);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setFocusPolicy(Qt::StrongFocus);
  view->setTabChangesFocus(true);
  view->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  const QFontMetrics metrics(view->font());
  const QStringList lines = details.split(QLatin1Char('\n'));
  int longest = 0;
  for (const QString& line : lines) longest = std::max(longest, metrics.horizontalAdvance(line));
  const int margin =
      2 * (view->frameWidth() + static_cast<int>(view->document()->documentMargin()));
  const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  const QMargins margins = box.layout()->contentsMargins();
  const int widest = widestBox - margins.left() - margins.right();
  view->setMinimumWidth(std::max(0, std::min(longest + margin + bar + 1, widest)));
  view->setMaximumWidth(std::max(0, widest));
  // One more row's room for the sideways scroll bar.
  const int rows = static_cast<int>(lines.size());
  const int wanted = rows * metrics.lineSpacing() + margin + bar + 1;
  view->setFixedHeight(std::max(3 * metrics.lineSpacing(), std::min(wanted, highestArea)));
}

// A message box that moves itself back inside the work area whenever it is shown,
// its details open or close (the box grows to the right and down from where it
// stands), or the window system gives it another size, place or frame: a window
// manager may answer a request to move or resize it after the box has looked.
class OnScreenBox final : public QMessageBox {
 public:
  OnScreenBox(QWidget* parent, const QRect& workArea) : QMessageBox(parent), workArea_(workArea) {}

  void FollowDetailsButton() {
    for (QAbstractButton* button : buttons()) {
      if (buttonRole(button) != QMessageBox::ActionRole) continue;
      // The box takes its new size in its own handler of the same click, which
      // may run before or after this one: move it once the click is over.
      connect(button, &QAbstractButton::clicked, this, [this] { KeepInsideLater(); });
    }
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // sizes the box and centres it on its parent
    KeepInside();
  }

  void resizeEvent(QResizeEvent* event) override {
    QMessageBox::resizeEvent(event);
    KeepInsideLater();
  }

  void moveEvent(QMoveEvent* event) override {
    QMessageBox::moveEvent(event);
    KeepInsideLater();
  }

 private:
  // Once the events at hand are handled; one call however many asked for it.
  void KeepInsideLater() {
    if (!isVisible() || fitQueued_) return;
    fitQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          fitQueued_ = false;
          KeepInside();
        },
        Qt::QueuedConnection);
  }

  void KeepInside() {
    const QRect frame = frameGeometry();
    const QSize decoration = frame.size() - size();
    const ScreenRect fitted = FitInside(ToScreenRect(frame), ToScreenRect(workArea_));
    if (fitted.width < frame.width()) setFixedWidth(fitted.width - decoration.width());
    if (fitted.height < frame.height()) setFixedHeight(fitted.height - decoration.height());
    if (QPoint(fitted.left, fitted.top) == frame.topLeft()) return;
    // The box itself goes where its frame fits: a window manager that takes a
    // frame's place by its own reckoning of the frame may leave it a pixel off.
    const QPoint inFrame = geometry().topLeft() - frame.topLeft();
    setGeometry(QRect(QPoint(fitted.left, fitted.top) + inFrame, size()));
  }

  QRect workArea_;
  bool fitQueued_ = false;
};

}  // namespace

bool ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                    const QString& details, const QString& action) {
  const QRect workArea = WorkArea(parent);
  OnScreenBox box(parent, workArea);
  box.setWindowTitle(QGuiApplication::applicationDisplayName());
  box.setIcon(icon);
  // Paths and line texts are shown as they are, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setStandardButtons(QMessageBox::Ok);
  QPushButton* actionButton =
      action.isEmpty() ? nullptr : box.addButton(action, QMessageBox::AcceptRole);
  if (!details.isEmpty()) {
    box.setDetailedText(details);
    const QSize frame = FrameAround(parent);
    MakeDetailsReadable(box, details,
                        std::min(WidestQtBox(workArea), workArea.width() - frame.width()),
                        workArea.height() * 2 / 3);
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
  return actionButton != nullptr && box.clickedButton() == actionButton;
}

}  // namespace quilvex::app
