#!/bin/bash
# Power-loss simulation: the command line runs on real creature files on an ext4
# image attached to a loop device, is killed (SIGKILL) at a random moment, and
# the image is copied as it stands: what had reached the device, the state a
# power loss would leave. The copy is checked (e2fsck replays its journal) and
# mounted read-only. For every file: it is its old text or its new one; its old
# text is in it or in its backup; the backup is absent (where there was none),
# the previous backup or the old text, and never a second name of the file;
# file and backup have the original's owner, group, mode, ACL and extended
# attributes (the files belong to another user and carry an ACL, in a folder
# whose default ACL they must not take); the other name of a hard-linked file
# keeps its old text; nothing else stands beside them but our own temporary
# files. Then the copy is mounted again, writable, and the command line run once
# more on it as a modder would run it a few minutes later (faketime): it must
# end as a whole run does, leave every file its new text beside its backup, two
# files with the original's attributes, and no temporary name.
#
# Half the rounds may make hard links (ext4 allows them); in the other half the
# kernel refuses links, unnamed files and swaps as a FAT file system does
# (scripts/refuse-links.c): this kernel has no FAT driver, and the FAT of FUSE
# (fusefat) cannot set permission bits, which every save does. The file system
# below stays ext4, so the power-loss behaviour is ext4's.
#
#   scripts/power-loss.sh [--rounds N] [--seed S] [--cli PATH]
# N rounds of each kind (50; 10 where CI is set), S the seed of every random choice (printed), PATH
# the command line to test (build/release/cli/quilvex-balancer-cli). The choices
# (files, order, moment of the kill) repeat with the seed; where in the run that
# moment falls depends on the machine's speed.
# Needs root; where loop devices cannot be attached, says so and exits 0.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

rounds=${CI:+10}  # CI has little time: 10 rounds there, 50 elsewhere
rounds=${rounds:-50}
seed=$(( $(od -An -N2 -tu2 /dev/urandom) ))
cli=$repo/build/release/cli/quilvex-balancer-cli
usage="usage: $0 [--rounds N] [--seed S] [--cli PATH]"
while (($#)); do
  case $1 in
    --rounds) rounds=${2:?$usage}; shift 2 ;;
    --seed) seed=${2:?$usage}; shift 2 ;;
    --cli) cli=${2:?$usage}; shift 2 ;;
    *) echo "$usage" >&2; exit 64 ;;
  esac
done
[[ $rounds =~ ^[0-9]+$ && $seed =~ ^[0-9]+$ ]] || { echo "$usage" >&2; exit 64; }
cli=$(readlink -f "$cli")
[[ -x $cli ]] || { echo "power-loss: no command line at $cli (scripts/test.sh builds it)" >&2; exit 1; }

corpus=$(cd "$repo/../shared/corpus" 2>/dev/null && pwd) || {
  echo "power-loss: simulation skipped: no creature files at ../shared/corpus"
  exit 0
}

skip() {
  echo "power-loss: simulation skipped: $*"
  exit 0
}
[[ $(id -u) -eq 0 ]] || skip "attaching loop devices needs root (running as uid $(id -u))"
# acl and attr look at the ACLs and attributes; faketime runs the rerun minutes later.
bash scripts/install-packages.sh e2fsprogs mount diffutils gcc libc6-dev acl attr faketime

work=$repo/build/power-loss
mounts=()  # mounted folders, latest last
loops=()   # attached loop devices
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" 2>/dev/null || true; done
  for i in "${loops[@]}"; do losetup -d "$i" 2>/dev/null || true; done
  mounts=()
  loops=()
}
trap cleanup EXIT
trap 'echo "power-loss: stopped at line $LINENO: $BASH_COMMAND failed" >&2' ERR

# attach IMAGE [OPTION...]: attaches the image, sets $loop.
attach() {
  loop=$(losetup -f --show "${@:2}" "$1")
  loops+=("$loop")
}
detach() {
  losetup -d "$1"
  local kept=() i
  for i in "${loops[@]}"; do [[ $i == "$1" ]] || kept+=("$i"); done
  loops=("${kept[@]}")
}
mount_at() {  # mount_at DEVICE FOLDER [OPTION...]
  mount "${@:3}" "$1" "$2"
  mounts+=("$2")
}
unmount() {
  umount "$1"
  unset 'mounts[${#mounts[@]}-1]'
}

rm -rf "$work"
mkdir -p "$work/live" "$work/crash"

# Can loop devices be attached and mounted here at all?
truncate -s 16M "$work/probe.img"
mkfs.ext4 -q -F "$work/probe.img"
probe=$(losetup -f --show "$work/probe.img" 2>&1) || skip "no loop device can be attached ($probe)"
loops+=("$probe")
if ! why=$(mount -t ext4 "$probe" "$work/live" 2>&1); then
  skip "a loop device cannot be mounted ($why)"
fi
mounts+=("$work/live")
cleanup
rm "$work/probe.img"

gcc -O2 -Wall -Wextra -Werror -o "$work/refuse-links" scripts/refuse-links.c
# The clock a few minutes on, the files' own times as they are. Preloaded
# itself: faketime's wrapper needs a semaphore, whose file a refused link
# keeps from being made.
faketime=$(dpkg -L libfaketime | grep -m1 '/libfaketime\.so\.1$')

echo "power-loss: seed $seed (again: $0 --seed $seed --rounds $rounds)"
RANDOM=$seed

# The files: a few dozen real ones, some with an older backup beside them, some
# with a second name (a hard link) that the run is not given. A file whose own
# run stops the batch (a value that cannot be read) is left out, as it would
# keep every later file of the batch from its run.
mapfile -t all < <(cd "$corpus" && find . -type f -name '*.json' | LC_ALL=C sort)
count=30
names=()
mkdir -p "$work/old" "$work/new" "$work/reference"
for ((i = 0, tries = 0; i < count && tries < 10 * count; tries++)); do
  source=${all[RANDOM % ${#all[@]}]}
  name=$(printf '%02d-%s' "$i" "$(basename "$source")")
  # The new text of the file: its own run on a copy (a refused file keeps its text).
  dir=$work/reference/$name
  mkdir "$dir"
  cp "$corpus/$source" "$dir/$name"
  chmod 0644 "$dir/$name"
  status=0
  (cd "$dir" && "$cli" --quiet -- "$name" >/dev/null 2>&1) || status=$?
  if ((status > 1)); then
    rm -r "$dir"
    continue
  fi
  cp "$dir/$name" "$work/new/$name"
  names+=("$name")
  ((i += 1))
  cp "$corpus/$source" "$work/old/$name"
  chmod 0644 "$work/old/$name"
  if ((RANDOM % 3 == 0)); then  # the text of another creature stands for an older one
    cp "$corpus/${all[RANDOM % ${#all[@]}]}" "$work/old/${name}_back"
    printf '\n// an older backup\n' >>"$work/old/${name}_back"
    chmod 0644 "$work/old/${name}_back"
  fi
  if ((RANDOM % 6 == 0)); then ln "$work/old/$name" "$work/old/${name%.json}.second-name.json"; fi
done
if ((i < count)); then
  echo "power-loss: only $i of the corpus files tried run without stopping the batch" >&2
  exit 1
fi
changed=0
for name in "${names[@]}"; do cmp -s "$work/old/$name" "$work/new/$name" || ((changed += 1)); done

# The image as every round starts it.
truncate -s 32M "$work/base.img"
mkfs.ext4 -q -F "$work/base.img"
attach "$work/base.img"
mount_at "$loop" "$work/live" -t ext4
mkdir "$work/live/creatures"
cp -a "$work/old/." "$work/live/creatures/"
# Another user's files, with an ACL and an attribute of their own, in a folder
# whose default ACL would give a third user more than the files give.
owner=4101 group=4102 reader=4103 intruder=4104
# Half the files have no ACL: the folder's must not reach them either.
for ((i = 0; i < ${#names[@]}; i++)); do
  for f in "$work/live/creatures/${names[i]}" "$work/live/creatures/${names[i]}_back"; do
    [[ -e $f ]] || continue
    chown "$owner:$group" "$f"
    chmod 0640 "$f"
    ((i % 2)) || setfacl -m "u:$reader:r" "$f"
    setfattr -n user.origin -v "from the modder" "$f"
  done
done
setfacl -d -m "u:$intruder:rwx" "$work/live/creatures"
# What a file carries: its owner, group and mode, its ACL and attributes.
attributes() {
  stat -c '%u:%g:%a' "$1"
  getfattr -h -d -m - -e hex "$1" 2>/dev/null | sed 1d | LC_ALL=C sort
}
# What each file and its backup must carry: the original's.
declare -A expected_attributes
for name in "${names[@]}"; do
  expected_attributes[$name]=$(attributes "$work/live/creatures/$name")
done
unmount "$work/live"
detach "$loop"

# Our own temporary files: hidden, and named after the program.
is_temporary() { [[ $1 == .* && $1 == *quilvex* ]]; }

failures=0
temporaries=0
whole_status=0
found_new=0 found_old=0  # what the kills left, so that one sees they fell mid-run
fail() {
  local when="killed after $delay s"
  [[ $delay != none ]] || when="run to its end"
  echo "power-loss: round $round ($kind, $when): $*" >&2
  ((failures += 1))
}

# holds, same_file and check_texts: what a stopped run may leave, one way for
# every script that stops runs.
source scripts/file-checks.sh

# check_attributes NAME FILE: NAME (in $dir) carries what the original FILE carried.
check_attributes() {
  local got want=${expected_attributes[$2]}
  [[ -e $dir/$1 ]] || { fail "creatures/$1: is missing"; return; }
  got=$(attributes "$dir/$1")
  [[ $got == "$want" ]] ||
    fail "creatures/$1: its owner, group, mode, ACL or attributes are not the original's:" \
         "$(diff <(echo "$want") <(echo "$got") | grep '^[<>]' | tr '\n' ' ')"
}

# check: the crash copy, mounted at $work/crash, against the texts. Sets
# was_new[NAME] to whether the file holds its new text there.
declare -A was_new
check() {
  local dir=$work/crash/creatures name backup entry problem
  for name in "${names[@]}"; do
    was_new[$name]=0
    if cmp -s "$work/old/$name" "$work/new/$name"; then
      :  # unchanged either way
    elif cmp -s "$dir/$name" "$work/new/$name"; then
      ((found_new += 1))
      was_new[$name]=1
    elif cmp -s "$dir/$name" "$work/old/$name"; then
      ((found_old += 1))
    fi
    backup=${name}_back
    while IFS= read -r problem; do
      fail "creatures/$problem"
    done < <(check_texts "$dir" "$work/old" "$work/new" "$name")
    [[ ! -f $dir/$name ]] || check_attributes "$name" "$name"
    [[ ! -f $dir/$backup ]] || check_attributes "$backup" "$name"
  done
  for entry in "$work/old/"*.second-name.json; do
    [[ -e $entry ]] || continue
    entry=$(basename "$entry")
    cmp -s "$dir/$entry" "$work/old/$entry" || fail "creatures/$entry: the other name lost its text"
  done
  while IFS= read -r -d '' entry; do
    if [[ -e $work/old/$entry || $entry == *_back && -e $work/old/${entry%_back} ]]; then continue; fi
    if is_temporary "$entry"; then ((temporaries += 1)); continue; fi
    fail "creatures/$entry: a file that should not be there"
  done < <(find "$dir" -mindepth 1 -printf '%P\0')
  while IFS= read -r -d '' entry; do
    [[ $entry == creatures || $entry == lost+found ]] || fail "$entry: a file that should not be there"
  done < <(find "$work/crash" -mindepth 1 -maxdepth 1 -printf '%P\0')
}

# check_rerun: the crash copy, mounted writable at $work/crash, after a rerun.
check_rerun() {
  local dir=$work/crash/creatures name backup entry before
  for name in "${names[@]}"; do
    backup=${name}_back
    before=$work/old/$name
    ((was_new[$name])) && before=$work/new/$name
    cmp -s "$dir/$name" "$work/new/$name" || fail "creatures/$name: not its new text after the rerun"
    cmp -s "$dir/$backup" "$before" ||
      fail "creatures/$backup: not the text $name had before the rerun"
    ! same_file "$dir/$name" "$dir/$backup" ||
      fail "creatures/$backup: is a second name of $name after the rerun"
    check_attributes "$name" "$name"
    check_attributes "$backup" "$name"
  done
  while IFS= read -r -d '' entry; do
    if [[ -e $work/old/$entry || $entry == *_back && -e $work/old/${entry%_back} ]]; then continue; fi
    fail "creatures/$entry: left after the rerun"
  done < <(find "$dir" -mindepth 1 -printf '%P\0')
}

# round KIND DELAY: one run on a fresh image, killed after DELAY seconds (none:
# run to its end), then the image as it stood checked.
run_round() {
  local launcher=()
  [[ $kind == "no links" ]] && launcher=("$work/refuse-links")
  cp "$work/base.img" "$work/live.img"
  attach "$work/live.img"
  local live=$loop
  # Only the run's own flushes reach the device: no timed commit of the
  # journal may write while the image is copied, and no rename over a file
  # writes the renamed file's bytes for it (ext4's guess for programs that do
  # not flush).
  mount_at "$live" "$work/live" -t ext4 -o commit=600,noauto_da_alloc
  local order=("${names[@]}") i j t
  for ((i = ${#order[@]} - 1; i > 0; i--)); do
    j=$((RANDOM % (i + 1)))
    t=${order[i]}; order[i]=${order[j]}; order[j]=$t
  done
  local start status=0
  start=$(date +%s%N)
  (cd "$work/live/creatures" && exec "${launcher[@]}" "$cli" --quiet -- "${order[@]}") \
    >"$work/run.out" 2>&1 &
  local pid=$!
  if [[ $delay != none ]]; then
    sleep "$delay"
    kill -KILL "$pid" 2>/dev/null || true
  fi
  { wait "$pid"; } 2>/dev/null || status=$?  # without bash's "Killed" line
  elapsed=$((($(date +%s%N) - start) / 1000))
  cp "$work/live.img" "$work/crash.img"
  unmount "$work/live"
  detach "$live"
  if ((status > 2 && status != 137)); then
    fail "the command line did not run (exit $status): $(head -c 300 "$work/run.out")"
    return
  fi
  local fsck=0
  e2fsck -fy "$work/crash.img" >"$work/fsck.out" 2>&1 || fsck=$?
  if ((fsck > 1)); then
    fail "the file system was left damaged (e2fsck exit $fsck): $(tail -n 5 "$work/fsck.out")"
    return
  fi
  attach "$work/crash.img" -r
  local crash=$loop
  mount_at "$crash" "$work/crash" -t ext4 -o ro
  check
  if [[ $delay == none ]]; then  # a whole run leaves every file new
    whole_status=$status
    for i in "${names[@]}"; do
      cmp -s "$work/crash/creatures/$i" "$work/new/$i" || fail "creatures/$i: not its new text after a whole run"
    done
  fi
  unmount "$work/crash"
  detach "$crash"
  # The rerun, a few minutes later as far as the command line can tell.
  attach "$work/crash.img"
  crash=$loop
  mount_at "$crash" "$work/crash" -t ext4
  status=0
  (cd "$work/crash/creatures" &&
    exec "${launcher[@]}" env LD_PRELOAD="$faketime" FAKETIME=+5m NO_FAKE_STAT=1 \
      "$cli" --quiet -- "${names[@]}") \
    >"$work/rerun.out" 2>&1 || status=$?
  if ((status != whole_status)); then
    fail "the rerun ended with exit $status, a whole run with $whole_status: $(head -c 300 "$work/rerun.out")"
  fi
  check_rerun
  unmount "$work/crash"
  detach "$crash"
}

echo "power-loss: $count files ($changed change), $rounds rounds with hard links allowed and $rounds with them refused"
for kind in "links" "no links"; do
  round=0 delay=none
  run_round  # a whole run: how long one takes here
  whole=$elapsed
  before=$failures found_new=0 found_old=0
  for ((round = 1; round <= rounds; round++)); do
    micros=$(((RANDOM * 32768 + RANDOM) % (whole + 1)))
    delay=$(printf '%d.%06d' $((micros / 1000000)) $((micros % 1000000)))
    run_round
  done
  echo "power-loss: $kind: a whole run $((whole / 1000)) ms; $rounds kills left $found_new changing" \
       "files new and $found_old old; $((failures - before)) failures"
done
echo "power-loss: our temporary files left by the kills: $temporaries"
if ((failures)); then
  echo "power-loss: FAILED: $failures failures (seed $seed); the last images are in $work" >&2
  exit 1
fi
rm -f "$work/live.img" "$work/crash.img" "$work/base.img"
echo "power-loss: every file, backup and other name was whole after every kill"
