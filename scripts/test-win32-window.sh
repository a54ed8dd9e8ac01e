#!/bin/bash
# Builds the Win32 window with mingw-w64 and tests it under wine on a virtual X
# display: form1_probe checks from inside its layout and how it reads the dialog's
# answer, then xdotool drives it as a person would (Start, two files picked, both
# boxes read, a cancel, an error, Exit, the close box). Screenshots land in
# build/win32-window/screenshots/. Everything wine and the test write stays in
# build/win32-window/.
#
# Every wait polls for a state the window shows, for about a minute at most: a
# slow machine only takes longer, it does not fail.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$source_dir/build/win32-window

packages=(
  cmake make
  g++-mingw-w64-x86-64-posix  # the Windows compiler
  rapidjson-dev               # header-only: the window reads mod.json files too
  wine wine64 fonts-wine      # runs the .exe; MS Sans Serif and Marlett
  xvfb xdotool imagemagick    # a display, a user, a camera
)
bash scripts/install-packages.sh "${packages[@]}"

jobs=$(nproc)
((jobs > 8)) && jobs=8
# The toolchain file is all it takes for the configure to pick the Win32 window.
cmake -S . -B "$build/cross" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILVEX_WERROR=ON >/dev/null
cmake --build "$build/cross" -j"$jobs" --target quilvex-balancer form1_probe
exe=$build/cross/app/win32/quilvex-balancer.exe
probe=$build/cross/tests/app/form1_probe.exe

# wine and everything it writes stay in the build folder.
export HOME=$build/home XDG_CONFIG_HOME=$build/home/.config XDG_DATA_HOME=$build/home/.local/share
export XDG_CACHE_HOME=$build/home/.cache
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all
# No mono or gecko installers, no menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# A folder with a space and a letter beyond ASCII: every path in the boxes crosses
# from UTF-16 to the engine's UTF-8 and back.
run="$build/run Flügel"
shots=$build/screenshots
rm -rf "$WINEPREFIX" "$build/run"* "$shots" "$HOME"
mkdir -p "$run" "$shots" "$HOME"

xvfb_pid=
app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  wineserver -k 2>/dev/null || true  # this prefix's server and its programs only
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  return 0
}
trap cleanup EXIT

fail() {
  echo "test-win32-window: FAILED: $*" >&2
  import -window root "$shots/failure.png" 2>/dev/null || true
  exit 1
}

# A display of our own: Xvfb picks a free number and writes it, ended by a line
# break, once it takes connections.
rm -f "$build/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$build/display" 2>"$build/xvfb.log" &
xvfb_pid=$!
display=
for ((i = 0; i < 1200; ++i)); do
  if [[ -f $build/display && $(tail -c1 "$build/display" | od -An -c) == *'\n'* ]]; then
    display=$(head -n1 "$build/display")
    break
  fi
  sleep 0.05
done
[[ $display =~ ^[0-9]+$ ]] || fail "Xvfb did not start: $(cat "$build/xvfb.log")"
export DISPLAY=:$display

timeout 300 wineboot -i >"$build/wineboot.log" 2>&1 || fail "wineboot failed"
# This wine looks for its own fonts only in the prefix's Fonts folder.
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
# wine draws the frame itself, as Windows would: there is no window manager.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

echo "== layout"
wine "$probe" layout || fail "the layout is not as stored"
wine "$probe" selection || fail "the dialog's answer is not read as selected"

# The run folder as Windows sees it through wine's Z: drive.
win_run="Z:${run//\//\\}"
good=$'{\n\t"level" : 1,\n\t"hitPoints" : 10,\n\t"attack" : 4,\n\t"defense" : 5,\n\t"speed" : 4,\n\t"damage" :\n\t{\n\t\t"min" : 1,\n\t\t"max" : 3\n\t},\n\t"fightValue" : 100,\n\t"aiValue" : 100\n}\n'
lacking=${good/$'\t"attack" : 4,\n'/}
wrong=${good/$'\t"attack" : 4,\n'/$'\t"attack":\n\t3,\n'}
printf '%s' "$good" >"$run/first.json"
printf '%s' "$lacking" >"$run/second.json"
printf '%s' "$wrong" >"$run/wrong.json"

# state: what the probe sees now (the buttons, then the boxes that take keys).
state() { wine "$probe" state 2>/dev/null | tr -d '\r'; }
# wait_state EXPECTED WHAT: polls until the state is EXPECTED.
wait_state() {
  local now
  for ((i = 0; i < 600; ++i)); do
    # A probe that did not start is one more poll, not a silent end of the test.
    now=$(state) || now="(the probe did not run)"
    [[ $now == "$1" ]] && return 0
    sleep 0.1
  done
  fail "$2: expected [$1], saw [$now]"
}
# wait_open TEXT: polls until the open-file dialog takes keys with TEXT in its name field.
wait_open() {
  local now
  for ((i = 0; i < 600; ++i)); do
    now=$(wine "$probe" open 2>/dev/null | tr -d '\r') || now="(the probe did not run)"
    [[ $now == "open: $1" ]] && return 0
    sleep 0.1
  done
  fail "the open-file dialog: expected [open: $1], saw [$now]"
}
# click X Y: a left click at X,Y of the form's client area.
click() { xdotool mousemove --window "$window" $((border + $1)) $((caption + $2)) click 1; }
shot() { import -window root "$shots/$1.png"; }
# wait_ended HOW: polls until the program has ended, then checks its exit code 0.
wait_ended() {
  for ((i = 0; i < 1200; ++i)); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$app_pid" 2>/dev/null && fail "$1 did not end the program"
  local code=0
  wait "$app_pid" || code=$?
  app_pid=
  ((code == 0)) || fail "$1 ended the program with code $code"
}

echo "== a batch of two files, the second refused"
(cd "$run" && exec wine "$exe" 2>>"$build/app.log") &
app_pid=$!
for ((i = 0; i < 1200; ++i)); do
  window=$(xdotool search --name '^Quilvex Balancer$' 2>/dev/null) && window=${window%%$'\n'*} && [[ -n $window ]] && break
  sleep 0.05
done
[[ -n $window ]] || fail "the window did not appear"
wait_state "form: start on, exit on" "the window at start"
# The X window holds the whole frame: border on three sides, title bar on top.
eval "$(xdotool getwindowgeometry --shell "$window")"
border=$(((WIDTH - 305) / 2))
caption=$((HEIGHT - 290 - border))
echo "window at $X,$Y, ${WIDTH}x$HEIGHT with the frame (border $border, top $caption)"
import -window "$window" "$shots/window.png"

click 45 268  # Start
wait_open ""
# The dialog opens in the program's working folder: names alone will do.
xdotool type --delay 20 '"first.json" "second.json"'
wait_open '"first.json" "second.json"'
shot dialog
xdotool key Return

finished="Calculation is finished!"
refused_reason='no "attack" figure was found (or it is -1). It must stand on one line with its value, for example "attack" : 3'
wait_state "form: start off, exit off
box none \"Quilvex Balancer\": Error working with $win_run\\second.json\\n\\n$refused_reason | start off, exit off" \
  "the refusal box"
[[ -f $run/first.json_back && -f $run/second.json_back ]] || fail "a backup is missing at the refusal"
shot refusal
xdotool key Return
wait_state "form: start off, exit off
box none \"Quilvex Balancer\": $finished\\n\\n$win_run\\first.json: fightValue 100 -> 123, aiValue 100 -> 114\\n$win_run\\second.json: refused: $refused_reason | start off, exit off" \
  "the final box"
shot finished
xdotool key Return
wait_state "form: start on, exit on" "the window after the batch"

[[ $(<"$run/first.json_back") == "${good%$'\n'}" ]] || fail "first.json_back is not the original"
[[ $(<"$run/first.json") == "$(sed -e 's/"fightValue" : 100/"fightValue" : 123/' \
  -e 's/"aiValue" : 100/"aiValue" : 114/' <<<"$good")" ]] || fail "first.json does not hold the new values"
[[ $(<"$run/second.json") == "${lacking%$'\n'}" ]] || fail "second.json was changed"
[[ $(<"$run/second.json_back") == "${lacking%$'\n'}" ]] || fail "second.json_back is not the original"

echo "== a cancelled dialog"
click 45 268
wait_open ""
xdotool key Escape
wait_state "form: start on, exit on
box none \"Quilvex Balancer\": $finished | start on, exit on" "the box after a cancel"
xdotool key Return
wait_state "form: start on, exit on" "the window after a cancel"

echo "== a raised error, Start pressed by Return"
# Start has the focus again once the box is closed.
xdotool key Return
wait_open ""
xdotool type --delay 20 'wrong.json'
wait_open 'wrong.json'
xdotool key Return
wait_state "form: start on, exit on
box icon \"Quilvex Balancer\": $win_run\\wrong.json, line 4: no value follows the colon of \"attack\"; the value must stand on the same line as its key, for example \"attack\" : 3\\nThe line reads: \"attack\": | start on, exit on" \
  "the error box"
shot error
xdotool key Return
wait_state "form: start on, exit on" "the window after the error"
[[ $(<"$run/wrong.json") == "${wrong%$'\n'}" ]] || fail "wrong.json was changed"

echo "== Exit"
click 261 268
wait_ended "Exit"

echo "== the close box"
(cd "$run" && exec wine "$exe" 2>>"$build/app.log") &
app_pid=$!
wait_state "form: start on, exit on" "the window at its second start"
for ((i = 0; i < 1200; ++i)); do
  window=$(xdotool search --name '^Quilvex Balancer$' 2>/dev/null) && window=${window%%$'\n'*} && [[ -n $window ]] && break
  sleep 0.05
done
[[ -n $window ]] || fail "the window did not appear at its second start"
# Esc closes nothing; the close box ends the program normally, with code 0.
xdotool key Escape
wait_state "form: start on, exit on" "the window after Esc"
xdotool mousemove --window "$window" $((WIDTH - border - 10)) $(((border + caption) / 2)) click 1
wait_ended "the close box"

echo "test-win32-window: passed; screenshots in $shots"
