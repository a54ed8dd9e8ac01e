#!/bin/bash
# The window started where there is no display: a message that says what to do
# and exit status 1, instead of Qt's abort (134). Each case in an environment of
# its own, with a home of its own.
#   no_display_test.sh WINDOW_PROGRAM
set -uo pipefail
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
failures=0
advice="Start it in a desktop session, or use the command line, which needs no display: quilvex-balancer-cli --help"
check() {  # check EXPECTED_FIRST_LINE VARIABLE=VALUE...
  local expected=$1 status=0
  shift
  env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home" "$@" \
    timeout 60 "$program" >"$home/out" 2>"$home/err" || status=$?
  if [ "$status" -ne 1 ] || [ "$(cat "$home/err")" != "$(printf 'quilvex-balancer: %s.\n%s' "$expected" "$advice")" ] ||
    [ -s "$home/out" ]; then
    echo "FAIL ($*): status $status, stderr:"
    cat "$home/err"
    failures=$((failures + 1))
  fi
}
check "there is no display to open the window on (DISPLAY is not set)"
check "the display :97 that DISPLAY names is not running (no /tmp/.X11-unix/X97)" DISPLAY=:97
check "the display unix:97.0 that DISPLAY names is not running (no /tmp/.X11-unix/X97)" DISPLAY=unix:97.0
check "the Wayland display wayland-97 is not running (no $home/wayland-97)" WAYLAND_DISPLAY=wayland-97
check "the display :97 that DISPLAY names is not running (no /tmp/.X11-unix/X97)" DISPLAY=:97 WAYLAND_DISPLAY=/nowhere
[ "$failures" -eq 0 ] && echo "no_display_test: passed"
exit "$failures"
