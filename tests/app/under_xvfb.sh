#!/bin/bash
# Runs a command on an X display of its own, a 1024x768 screen without a window
# manager: under_xvfb.sh COMMAND [ARG...]. Xvfb picks a free display number and
# writes it once it takes connections; the display ends with the command.
set -euo pipefail
dir=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$dir"
  return 0
}
trap cleanup EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb_pid=$!
# The read ends when Xvfb writes the number, or when it ends without one.
display=
read -r display <"$dir/display" || true
if [[ ! $display =~ ^[0-9]+$ ]]; then
  echo "under_xvfb.sh: Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
  exit 1
fi
export DISPLAY=:$display QT_QPA_PLATFORM=xcb
# No session bus for this display: the test reaches no one's desktop services,
# and libdbus does not try to start a bus of its own for the display.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/no-session-bus
"$@"
