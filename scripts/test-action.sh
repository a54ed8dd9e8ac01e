#!/bin/bash
# Runs the steps of action.yml as GitHub's runner would, their `run:` lines
# taken from the file, with the GITHUB_* and RUNNER_* variables set, on a copy
# of a real mod repository (../shared/mods/courtyard: its mod one folder below
# the root, as most mods' repositories hold it), and checks the annotations, the
# step summary, the report and the exit status. The cache and the upload steps
# are GitHub's own and left out.
set -euo pipefail
cd "$(dirname "$0")/.."
action=$PWD
# A real mod repository beside the checkout; where there is none (a GitHub
# runner), the sample of the action's own workflow, whose values are up to date.
if [ -d ../shared/mods/courtyard ]; then
  repository=$(realpath ../shared/mods/courtyard) outOfDate=1
else
  repository=$PWD/tests/action/sample-repo outOfDate=0
fi
fail() { echo "action: $*" >&2; exit 1; }

mapfile -t runs < <(sed -n 's/^      run: //p' action.yml)
[ "${#runs[@]}" -eq 3 ] || fail "action.yml has ${#runs[@]} run steps, not the 3 this script knows"

work=$(mktemp -d "$action/build/action.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/workspace"
cp -r "$repository/." "$work/workspace/"
export GITHUB_ACTIONS=true CI=true RUNNER_OS=Linux RUNNER_ARCH=X64
export GITHUB_ACTION_PATH=$action GITHUB_WORKSPACE=$work/workspace
export RUNNER_TEMP=$action/build/action-runner  # kept: the build is incremental between runs
export GITHUB_OUTPUT=$work/output GITHUB_STEP_SUMMARY=$work/summary.md
mkdir -p "$RUNNER_TEMP"
printf '# Earlier step\n' >"$GITHUB_STEP_SUMMARY"
# The action's inputs: the repository's root, whose mod stands a folder below it.
mod=.
export QUILVEX_MOD=$mod QUILVEX_REPORT=creature-values.html QUILVEX_BALANCE=false
export QUILVEX_TOLERANCE="" QUILVEX_MAX_WARNINGS=""

(cd "$work" && bash -c "${runs[0]}")
CLI_DIR=$(sed -n 's/^dir=//p' "$GITHUB_OUTPUT")
[ -n "$(sed -n 's/^hash=[0-9a-f]\{32\}$/x/p' "$GITHUB_OUTPUT")" ] || fail "no cache key"
export CLI_DIR
(cd "$work" && QUILVEX_WERROR=1 bash -c "${runs[1]}" >/dev/null)
status=0
(cd "$GITHUB_WORKSPACE" && bash -c "${runs[2]}" >"$work/stdout" 2>"$work/stderr") || status=$?

# The same check by hand, for what the step must have given.
expected=0
(cd "$GITHUB_WORKSPACE" && "$CLI_DIR/quilvex-balancer-cli" --check --mod "$mod" \
  --report "$work/expected.md" >/dev/null 2>&1) || expected=$?
[ "$status" -eq "$expected" ] || fail "status $status, the plain check's $expected"
[ "$status" -eq "$outOfDate" ] || fail "status $status where the mod is known to give $outOfDate"

# Every annotation points at a line of a file of the mod that holds what it tells.
annotations=0
more=0  # the errors the "N more" lines stand for, themselves not counted
moreLines=0
while IFS= read -r line; do
  if [[ $line =~ ^::error\ title=([0-9]+)\ more::[0-9]+\ more\ errors\ are\ not\ shown\ here ]]; then
    more=$((more + BASH_REMATCH[1]))
    moreLines=$((moreLines + 1))
    continue
  fi
  if [[ $line != ::* ]]; then
    [[ $line != *::* && $line != *'##['* ]] || fail "a line that reads as a command: $line"
    continue
  fi
  [[ $line =~ ^::(error|warning|notice)\ file=([^,]*),line=([0-9]+),title=([^:]*)::(.+)$ ]] ||
    fail "not an annotation: $line"
  file=${BASH_REMATCH[2]//%2C/,}
  file=${file//%3A/:}
  file=$GITHUB_WORKSPACE/${file//%25/%}
  number=${BASH_REMATCH[3]}
  [ -f "$file" ] || fail "annotated file missing: $line"
  text=$(sed -n "${number}p" "$file")
  if [[ ${BASH_REMATCH[4]} == "Out of date" || ${BASH_REMATCH[4]} == "Far from its figures"* ]] &&
    [[ $text != *Value* ]]; then
    fail "line $number of ${BASH_REMATCH[2]} holds no value: $text"
  fi
  annotations=$((annotations + 1))
done <"$work/stdout"
if grep -q -e '::' -e '##\[' "$work/stderr"; then fail "stderr holds a line that reads as a command"; fi
[ "$annotations" -gt 0 ] || [ "$outOfDate" -eq 0 ] || fail "no annotation"
outdated=$(grep -c '| would change |' "$work/expected.md" || true)
errors=$(grep -c '^::error ' "$work/stdout" || true)
refused=$(grep -c '| refused |' "$work/expected.md" || true)
[ $((errors - moreLines + more)) -eq $((outdated + refused)) ] ||
  fail "$errors errors and $more more for $outdated out of date and $refused refused"

# The summary: what stood before, then the Markdown report whole.
[ "$(cat "$GITHUB_STEP_SUMMARY")" = "$(printf '# Earlier step\n\n'; cat "$work/expected.md")" ] ||
  fail "the step summary is not the earlier text and the report"
head -c 15 "$GITHUB_WORKSPACE/creature-values.html" | grep -qx '<!DOCTYPE html>' ||
  fail "no report for the artifact"
echo "action: status $status, $annotations annotations ($errors errors), summary and report as expected"
