// Whether the window has a display to open on. Without one, Qt ends the program
// by an abort (exit status 134) with a message about platform plugins, which
// tells a modder on a server nothing; the command line needs no display.
#pragma once

#include <optional>
#include <string>

namespace quilvex::app {

// Why no window can be shown here, as the message for stderr, or nothing: no
// QT_QPA_PLATFORM, and neither a local X display (DISPLAY, whose socket must
// exist) nor a Wayland one (WAYLAND_DISPLAY, the same). A display on another
// host is left to Qt to reach.
std::optional<std::string> NoDisplayMessage();

}  // namespace quilvex::app
