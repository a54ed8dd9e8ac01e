#!/bin/bash
# Builds the Win32 window with mingw-w64 and tests it under wine on a virtual X
# display of 1024x768: form1_probe checks from inside its layout and how it reads
# the dialog's answer, then xdotool drives it as a person would (Start, two files
# picked, both boxes read, a cancel, an error, Exit; Esc and Tab in the
# instruction text; a batch of 30 refused files and a good one deep in a mod's
# folders, its boxes closed by Return and Esc with their details open and shut;
# the close box; "Open value report" with a stand-in browser). Then box_probe
# looks at the boxes from inside on screens from 800x600 to 2560x1440, at 96 and
# 144 dpi. Screenshots land in build/win32-window/screenshots/. Everything wine
# and the test write stays in build/win32-window/.
#
# Every wait polls for a state the window shows, for about a minute at most: a
# slow machine only takes longer, it does not fail.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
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
cmake --build "$build/cross" -j"$jobs" --target quilvex-balancer form1_probe box_probe
exe=$build/cross/app/win32/quilvex-balancer.exe
probe=$build/cross/tests/app/form1_probe.exe
box_probe=$build/cross/tests/app/box_probe.exe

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
rm -rf "$WINEPREFIX" "$build/run"* "$shots" "$HOME" "$build/bin"
mkdir -p "$run" "$shots" "$HOME" "$build/bin"
# A stand-in for the browser: winebrowser, which opens a page for Windows
# programs, hands it to the first of its browsers on the search path, xdg-open
# first; this one writes down what it was given.
browser_record=$build/browser-record.txt
rm -f "$browser_record"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$browser_record" >"$build/bin/xdg-open"
chmod +x "$build/bin/xdg-open"
export PATH="$build/bin:$PATH"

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

# start_display SIZE: a display of our own with a screen of SIZE. Xvfb picks a
# free number and writes it, ended by a line break, once it takes connections.
start_display() {
  rm -f "$build/display"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$build/display" 2>"$build/xvfb.log" &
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
}
start_display 1024x768

timeout 300 wineboot -i >"$build/wineboot.log" 2>&1 || fail "wineboot failed"
# This wine looks for its own fonts only in the prefix's Fonts folder.
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
# wine draws the frame itself, as Windows would: there is no window manager.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
# A page opens in the default browser, as on a Windows with one: wine's
# winebrowser, which hands it to the stand-in above. A fresh prefix has the
# command but not the association.
wine reg add 'HKCR\.html' /ve /d htmlfile /f >/dev/null 2>&1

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

# wait_probe MODE EXPECTED WHAT: polls until "form1_probe MODE" prints EXPECTED.
wait_probe() {
  local now
  for ((i = 0; i < 600; ++i)); do
    # A probe that did not start is one more poll, not a silent end of the test.
    now=$(wine "$probe" "$1" 2>/dev/null | tr -d '\r') || now="(the probe did not run)"
    [[ $now == "$2" ]] && return 0
    sleep 0.1
  done
  fail "$3: expected [$2], saw [$now]"
}
# wait_state EXPECTED WHAT: polls until the probe sees EXPECTED (the buttons, then
# the boxes that take keys).
wait_state() { wait_probe state "$1" "$2"; }
# wait_focus EXPECTED WHAT: polls until the window's focus is as EXPECTED.
wait_focus() { wait_probe focus "$1" "$2"; }
# wait_box EXPECTED WHAT: polls until the box that takes keys lies as EXPECTED.
wait_box() { wait_probe box "$1" "$2"; }
# wait_open TEXT: polls until the open-file dialog takes keys with TEXT in its name field.
wait_open() { wait_probe open "open: $1" "the open-file dialog"; }
# find_window WHEN: polls until the form's X window is there, sets $window.
find_window() {
  window=
  for ((i = 0; i < 1200; ++i)); do
    window=$(xdotool search --name '^Quilvex Balancer$' 2>/dev/null) && window=${window%%$'\n'*} && [[ -n $window ]] && return 0
    sleep 0.05
  done
  fail "the window did not appear $1"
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
find_window "at start"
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
box none \"Quilvex Balancer\": Error working with $win_run\\second.json [details: $refused_reason] | start off, exit off" \
  "the refusal box"
wait_box "box: inside the work area, focus on OK, details hidden" "the refusal box's place"
[[ -f $run/first.json_back && -f $run/second.json_back ]] || fail "a backup is missing at the refusal"
shot refusal
xdotool key Return
wait_state "form: start off, exit off
box none \"Quilvex Balancer\": $finished [details: 2 files: 1 processed, 1 refused, 0 with nothing to compute\\nFolder: $win_run\\nfirst.json: fightValue 100 -> 123, aiValue 100 -> 114\\nsecond.json: refused: $refused_reason] | start off, exit off" \
  "the final box"
shot finished
# "Open value report" stands before "Show Details..." and OK: the page opens in
# the stand-in browser, which writes down what it was given.
xdotool key shift+Tab shift+Tab
wait_box "box: inside the work area, focus on Open value report, details hidden" \
  "Shift+Tab to the report button"
xdotool key space
wait_state "form: start on, exit on" "the window after the report button"
for ((i = 0; i < 600; ++i)); do
  [[ -s $browser_record ]] && break
  sleep 0.1
done
[[ -s $browser_record ]] || fail "the report button started no browser"
opened=$(head -n1 "$browser_record")
opened=${opened#file://}
opened=$(printf '%b' "${opened//%/\\x}")
[[ $opened == */quilvex-value-report-1.html && -f $opened ]] ||
  fail "the browser was given [$(head -n1 "$browser_record")], no report of this batch"
[[ $(head -c 15 "$opened") == '<!DOCTYPE html>' ]] || fail "the opened file is no HTML page"
# Each row names its file relative to the batch's folder, the whole path on hover.
grep -qF "title=\"$win_run\first.json\">first.json, line" "$opened" || fail "the page has no row of first.json"
grep -qF "title=\"$win_run\second.json\">second.json, line" "$opened" || fail "the page has no row of second.json"
grep -qF '<td>100 / 123</td>' "$opened" || fail "the page does not show the computed fightValue 123"
echo "the report button opened $opened"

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

# A mod's creature folder four levels down, whose report lines are wider than the
# screen.
deep_in_run='Mods of the northern kingdoms\dragons and wyverns\content of the second edition\config of every creature'
deep="$run/Mods of the northern kingdoms/dragons and wyverns/content of the second edition/config of every creature"
win_deep="Z:${deep//\//\\}"
mkdir -p "$deep"
names=()
for ((n = 1; n <= 30; ++n)); do
  name=$(printf 'r%02d.json' "$n")
  printf '%s' "$lacking" >"$deep/$name"
  names+=("\"$name\"")
done
printf '%s' "$good" >"$deep/dragon.json"
names+=('"dragon.json"')

echo "== Esc and Tab in the instruction text"
(cd "$run" && exec wine "$exe" 2>>"$build/app.log") &
app_pid=$!
wait_state "form: start on, exit on" "the window at its second start"
find_window "at its second start"
wait_focus "focus ButtonStart, focus drawn | instruction in place" "the focus at the second start"
# Esc closes nothing.
xdotool key Escape
wait_state "form: start on, exit on" "the window after Esc"
click 150 100  # into the text, to scroll it
wait_focus "focus Memo1, nothing selected, caret shown | instruction in place" "a click into the text"
# Esc in the text leaves it in place; Tab goes on round the form from it, both
# ways, and entering it selects nothing.
xdotool key Escape
xdotool key Tab
wait_focus "focus CheckBoxBalance, focus drawn | instruction in place" "Esc, then Tab in the text"
shot tab-from-the-text
for expected in ButtonStart ButtonExit; do
  xdotool key Tab
  wait_focus "focus $expected, focus drawn | instruction in place" "Tab on to $expected"
done
xdotool key Tab
wait_focus "focus Memo1, nothing selected, caret shown | instruction in place" "Tab into the text"
for expected in ButtonExit ButtonStart CheckBoxBalance; do
  xdotool key shift+Tab
  wait_focus "focus $expected, focus drawn | instruction in place" "Shift+Tab back to $expected"
done
xdotool key shift+Tab
wait_focus "focus Memo1, nothing selected, caret shown | instruction in place" "Shift+Tab into the text"
xdotool key Escape Return
wait_focus "focus Memo1, nothing selected, caret shown | instruction in place" "Esc and Return in the text"
wait_state "form: start on, exit on" "the window after Esc and Return in the text"

echo "== 30 refused files and a good one, four folders deep"
xdotool key shift+Tab shift+Tab
wait_focus "focus ButtonStart, focus drawn | instruction in place" "Shift+Tab back to Start"
xdotool key Return
wait_open ""
# The dialog opens where the last choice was made, in the run folder: into the
# deep folder first.
xdotool type --delay 20 "$deep_in_run"
wait_open "$deep_in_run"
xdotool key Return
wait_open ""
xdotool type --delay 20 "${names[*]}"
wait_open "${names[*]}"
xdotool key Return
refusal() {
  echo "form: start off, exit off
box none \"Quilvex Balancer\": Error working with $win_deep\\$1 [details: $refused_reason] | start off, exit off"
}
report="31 files: 1 processed, 30 refused, 0 with nothing to compute\\nFolder: $win_deep\\n"
for ((n = 1; n <= 30; ++n)); do
  name=$(printf 'r%02d.json' "$n")
  report+="$name: refused: $refused_reason\\n"
  wait_state "$(refusal "$name")" "the refusal of $name"
  wait_box "box: inside the work area, focus on OK, details hidden" "the refusal box of $name"
  case $n in
    2) xdotool key Escape ;;
    3 | 4 | 5)
      # Open the details first: Shift+Tab to "Show Details...", Space.
      xdotool key shift+Tab
      wait_box "box: inside the work area, focus on Show Details..., details hidden" \
        "Shift+Tab in the box of $name"
      xdotool key space
      wait_box "box: inside the work area, focus on Hide Details..., details shown, 1 line, one row each, read-only with scroll bars, every row in view, the longest line's end scrolls into view" \
        "the details of $name"
      ((n == 3)) && shot refusal-details
      case $n in
        3) xdotool key Return ;;  # on "Hide Details...": closes the box all the same
        4)
          xdotool key Tab Tab
          wait_box "box: inside the work area, focus on the details, details shown, 1 line, one row each, read-only with scroll bars, every row in view, the longest line's end scrolls into view" \
            "Tab into the details of $name"
          xdotool key Escape
          ;;
        5)
          xdotool key Tab Tab
          wait_box "box: inside the work area, focus on the details, details shown, 1 line, one row each, read-only with scroll bars, every row in view, the longest line's end scrolls into view" \
            "Tab into the details of $name"
          xdotool key Return
          ;;
      esac
      ;;
    *) xdotool key Return ;;
  esac
done
report+="dragon.json: fightValue 100 -> 123, aiValue 100 -> 114"
wait_state "form: start off, exit off
box none \"Quilvex Balancer\": $finished [details: $report] | start off, exit off" \
  "the final box of 31 files"
wait_box "box: inside the work area, focus on OK, details hidden" "the final box of 31 files"
shot finished-31
xdotool key shift+Tab space
wait_box "box: inside the work area, focus on Hide Details..., details shown, 33 lines, one row each, read-only with scroll bars, every row in view, the longest line's end scrolls into view" \
  "the final box of 31 files, its details shown"
shot finished-31-details
xdotool key space
wait_box "box: inside the work area, focus on Show Details..., details hidden" \
  "the final box of 31 files, its details hidden again"
xdotool key space
wait_box "box: inside the work area, focus on Hide Details..., details shown, 33 lines, one row each, read-only with scroll bars, every row in view, the longest line's end scrolls into view" \
  "the final box of 31 files, its details shown again"
xdotool key Return
wait_state "form: start on, exit on" "the window after the batch of 31 files"
wait_focus "focus ButtonStart, focus drawn | instruction in place" "the focus after the batch of 31 files"
[[ $(<"$deep/dragon.json_back") == "${good%$'\n'}" ]] || fail "dragon.json_back is not the original"
[[ $(<"$deep/r30.json") == "${lacking%$'\n'}" ]] || fail "r30.json was changed"

echo "== the close box"
xdotool mousemove --window "$window" $((WIDTH - border - 10)) $(((border + caption) / 2)) click 1
wait_ended "the close box"

echo "== the boxes on every screen ($((SECONDS - started)) s in)"
# box_probe runs two batches through the window's own boxes and looks at each
# box from inside: a refused file whose path is wider than any of these screens,
# then 80 files, more rows than two thirds of any of them hold. Each screen is a
# wine desktop of its own, with a task bar that takes its share of the screen
# from the work area, on one X screen as large as the largest; a program takes
# its dots per inch from the registry when it starts.
boxes="$run/boxes"
win_boxes="Z:${boxes//\//\\}"
wide_1='the creatures that fly over the northern mountains, those that swim in the southern seas, those that walk the deserts of the east and those that hide in the forests of the west'
wide_2='a second folder below the first with a name as long, for the dragons and wyverns of the second edition of the mod, the griffins of the third and the phoenixes that the fourth edition brought'
wineserver -k 2>/dev/null || true
wineserver -w
kill "$xvfb_pid"
start_display 2560x1440
for screen in 800x600@96 1024x768@96 1920x1080@96 2560x1440@96 800x600@144 1024x768@144 \
  1920x1080@144 2560x1440@144; do
  desktop=boxes-${screen/@/-}
  wine reg add "HKCU\Software\Wine\Explorer\Desktops\\$desktop" /v EnableShell /t REG_DWORD \
    /d 1 /f >/dev/null 2>&1 || fail "no task bar for $screen"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "${screen#*@}" /f \
    >/dev/null 2>&1 || fail "the dots per inch of $screen were not set"
  rm -rf "$boxes"
  mkdir -p "$boxes/$wide_1/$wide_2" "$boxes/many"
  printf '%s' "$good" >"$boxes/first.json"
  printf '%s' "$lacking" >"$boxes/$wide_1/$wide_2/refused.json"
  few=("$win_boxes\first.json" "$win_boxes\\$wide_1\\$wide_2\refused.json")
  many=()
  for ((n = 1; n <= 80; ++n)); do
    name=$(printf 'c%02d.json' "$n")
    printf '%s' "$good" >"$boxes/many/$name"
    many+=("$win_boxes\many\\$name")
  done
  # The desktop's program ends with the probe, but its exit code is not the
  # probe's: the probe says when it passed.
  seen=$(timeout 300 wine explorer "/desktop=$desktop,${screen%@*}" "$box_probe" "$screen" \
    "Z:${shots//\//\\}" "${few[@]}" -- "${many[@]}" 2>&1 | tr -d '\r') || true
  echo "$seen"
  [[ $seen == *$'\n'"box_probe: passed" ]] || fail "the boxes on $screen"
  # The cases are what they are meant to be on every screen: a line wider than
  # the box, more rows than fit.
  grep -q "batch 1 box 2 .* the widest line's end scrolls into view" <<<"$seen" ||
    fail "on $screen the widest line of the first batch fitted the box"
  grep -q "batch 2 box 3 .* rows in view, the last row scrolls into view" <<<"$seen" ||
    fail "on $screen the rows of the second batch fitted the box"
  for picture in "$shots/$screen"-*.bmp; do
    convert "$picture" "${picture%.bmp}.png" && rm "$picture"
  done
done

echo "test-win32-window: passed in $((SECONDS - started)) s; screenshots in $shots"
