// The window's message box: a text, an OK button, and a details area behind
// "Show Details..." when there are details; inside the work area of the monitor
// the main window is on, also once the details are shown.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace quilvex::app {

// Shows text in a modal box owned by parent (none: a box of its own, on the
// primary screen), with icon; details, when not empty, in its details area, one
// row a line, scrolled sideways rather than wrapped, reached by Tab and scrolled
// by keys. With action not empty, a button of that caption beside OK. Enter and
// Esc close it. Returns, once it is closed, whether the action button closed it.
bool ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                    const QString& details, const QString& action = {});

}  // namespace quilvex::app
