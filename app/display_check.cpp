#include "app/display_check.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace quilvex::app {
namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

// The socket of a local X display (":0", ":1.0", "unix:0"), or "" for a display
// on another host, which only a connection can tell.
std::string LocalXSocket(std::string_view display) {
  if (display.starts_with("unix:")) display.remove_prefix(4);
  if (!display.starts_with(':')) return {};
  const std::string_view number = display.substr(1, display.find('.') - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) return {};
  return "/tmp/.X11-unix/X" + std::string(number);
}

std::string WaylandSocket(std::string_view name) {
  if (name.starts_with('/')) return std::string(name);
  return std::string(Variable("XDG_RUNTIME_DIR")) + "/" + std::string(name);
}

bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

std::optional<std::string> NoDisplayMessage() {
  if (!Variable("QT_QPA_PLATFORM").empty()) return std::nullopt;  // Qt was told where
  const std::string_view display = Variable("DISPLAY");
  const std::string_view wayland = Variable("WAYLAND_DISPLAY");
  std::string why;
  if (!display.empty()) {
    const std::string socket = LocalXSocket(display);
    if (socket.empty() || Exists(socket)) return std::nullopt;
    why = "the display " + std::string(display) + " that DISPLAY names is not running (no " +
          socket + ")";
  }
  if (!wayland.empty()) {
    const std::string socket = WaylandSocket(wayland);
    if (Exists(socket)) return std::nullopt;
    if (why.empty()) why = "the Wayland display " + std::string(wayland) + " is not running (no " +
                           socket + ")";
  }
  if (why.empty()) why = "there is no display to open the window on (DISPLAY is not set)";
  return "quilvex-balancer: " + why +
         ".\nStart it in a desktop session, or use the command line, which needs no display: "
         "quilvex-balancer-cli --help";
}

}  // namespace quilvex::app
