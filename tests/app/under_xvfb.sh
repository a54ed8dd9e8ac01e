#!/bin/bash
# Runs a command on an X display of its own, a screen of the given size with the
# openbox window manager: under_xvfb.sh WIDTHxHEIGHT COMMAND [ARG...]. Xvfb picks
# a free display number and writes it once it takes connections; the command
# starts once openbox manages the screen; both end with the command.
set -euo pipefail
size=$1
shift
dir=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$dir"
  return 0
}
trap cleanup EXIT
# Starts Xvfb and openbox; fails (1) when either cannot, so that the caller
# tries again: servers started side by side may race for a display number.
start() {
  rm -f "$dir/display"
  mkfifo "$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  # The read ends when Xvfb writes the number, or when it ends without one.
  display=
  read -r display <"$dir/display" || true
  if [[ ! $display =~ ^[0-9]+$ ]]; then
    echo "under_xvfb.sh: Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=:$display QT_QPA_PLATFORM=xcb
  # No session bus for this display: the test reaches no one's desktop services,
  # and libdbus does not try to start a bus of its own for the display.
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/no-session-bus
  openbox --sm-disable >"$dir/openbox.log" 2>&1 &
  wm_pid=$!
  # A window manager that is up names itself on the root window.
  for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm_pid" 2>/dev/null || { echo "under_xvfb.sh: openbox ended: $(cat "$dir/openbox.log")" >&2; return 1; }
    sleep 0.1
  done
  echo "under_xvfb.sh: openbox did not take the screen" >&2
  return 1
}
started=false
for _ in 1 2 3 4 5; do
  if start; then
    started=true
    break
  fi
  cleanup
  mkdir -p "$dir"
  xvfb_pid= wm_pid=
done
$started || exit 1
"$@"
