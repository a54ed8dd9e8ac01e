// The open-file dialog of "Start": creature files, several at a time.
#pragma once

class QFileDialog;
class QWidget;

namespace quilvex::app {

// Returns a new, hidden dialog owned by parent, named OpenDialog1: existing files
// only, several at once, filtered to "JSON files of creatures (*.json)", with a
// size grip. Building one costs as much as starting the window (it reads the icon
// theme), so the window builds it when it is first needed.
QFileDialog* BuildOpenDialog(QWidget& parent);

}  // namespace quilvex::app
