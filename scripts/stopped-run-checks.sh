# What scripts/power-loss.sh, scripts/kill-batch.sh and scripts/kill-windows.sh
# share: the creature files a run is stopped in, and the checks of what a stop
# and the rerun left of them.
# Sourced; the caller sets $checker (its name, for messages), $work, $cli and
# $corpus, and seeds RANDOM; $round and $delay (and $kind where set) name the
# round under way.

failures=0
temporaries=0
found_new=0 found_old=0  # what the stops left, so that one sees they fell mid-run
between=0  # stops that fell between the two renames of a save (README: no order avoids them)

# fail MESSAGE: a failure of the round under way.
fail() {
  local when="killed after $delay s"
  [[ $delay != none ]] || when="run to its end"
  echo "$checker: round $round (${kind:+$kind, }$when): $*" >&2
  ((failures += 1))
}

# pick_delay MICROS: sets delay to a random moment within MICROS µs, in seconds.
pick_delay() {
  local micros=$(((RANDOM * 32768 + RANDOM) % ($1 + 1)))
  delay=$(printf '%d.%06d' $((micros / 1000000)) $((micros % 1000000)))
}

# run_stopped DIR OUT COMMAND...: runs COMMAND in DIR, its output to OUT, and
# kills it (SIGKILL) after $delay seconds (none: lets it end); sets status and
# elapsed (µs). The files are named in an order of their own each time.
run_stopped() {
  local dir=$1 out=$2 start pid
  shift 2
  status=0
  start=$(date +%s%N)
  (cd "$dir" && exec "$@") >"$out" 2>&1 &
  pid=$!
  if [[ $delay != none ]]; then
    sleep "$delay"
    kill -KILL "$pid" 2>/dev/null || true
  fi
  { wait "$pid"; } 2>/dev/null || status=$?  # without bash's "Killed" line
  elapsed=$((($(date +%s%N) - start) / 1000))
}

# shuffle: sets order to the names in a random order.
shuffle() {
  local i j t
  order=("${names[@]}")
  for ((i = ${#order[@]} - 1; i > 0; i--)); do
    j=$((RANDOM % (i + 1)))
    t=${order[i]}; order[i]=${order[j]}; order[j]=$t
  done
}

# pick_files COUNT: COUNT real files whose own run does not stop a batch (a
# value that cannot be read would keep every later file from its run), some
# with an older backup beside them, some with a second name (a hard link) that
# the run is not given. Sets names; their texts before the run go to
# $work/old, after a whole run to $work/new.
pick_files() {
  local count=$1 all i tries source name dir status
  mapfile -t all < <(cd "$corpus" && find . -type f -name '*.json' | LC_ALL=C sort)
  names=()
  mkdir -p "$work/old" "$work/new" "$work/reference"
  for ((i = 0, tries = 0; i < count && tries < 10 * count; tries++)); do
    source=${all[RANDOM % ${#all[@]}]}
    name=$(printf '%03d-%s' "$i" "$(basename "$source")")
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
    rm -r "$dir"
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
    echo "$checker: only $i of the corpus files tried run without stopping the batch" >&2
    exit 1
  fi
}

# Our own temporary files: hidden, and named after the program.
is_temporary() { [[ $1 == .* && $1 == *quilvex* ]]; }

# What a file that is not whole holds, in a few words.
holds() {
  local size
  size=$(stat -c %s "$1")
  if ((size > 0)) && [[ -z $(tr -d '\0' <"$1" | head -c 1) ]]; then
    echo "$size zero bytes"
  else
    echo "$size bytes"
  fi
}

# same_file A B: whether the two names stand for one file.
same_file() { [[ -e $1 && -e $2 && $(stat -c %d:%i "$1") == $(stat -c %d:%i "$2") ]]; }

# look_at DIR PREFIX: what DIR holds, in a few processes whatever its size (a
# process per file would take minutes on a loaded machine): PREFIX_sum[NAME]
# the bytes' MD5, PREFIX_inode[NAME] the file number, for each file.
look_at() {
  local -n sums=${2}_sum inodes=${2}_inode
  local sum inode name
  sums=() inodes=()
  while IFS=$'\t' read -r inode name; do inodes[$name]=$inode; done \
    < <(find "$1" -mindepth 1 -maxdepth 1 -type f -printf '%i\t%P\n')
  while read -r sum name; do sums[$name]=$sum; done \
    < <(cd "$1" && find . -mindepth 1 -maxdepth 1 -type f -printf '%P\0' | xargs -0 -r md5sum --)
}
declare -A old_sum=() old_inode=() new_sum=() new_inode=() now_sum=() now_inode=()

# holds_text NAME TEXT: whether NAME in the folder looked at holds TEXT, the
# sum of a text of $work/old or $work/new ("" where there is none).
holds_text() { [[ -n $2 && -n ${now_sum[$1]:-} && ${now_sum[$1]} == "$2" ]]; }

# held_holds TEXT: whether one of our held names (.quilvex-*.old) in the folder
# looked at holds TEXT: a stop between the result's rename and the original's
# rename to the backup's name leaves the text before the run there alone, and
# the next run gives it a lasting name (README, "What the next run does").
held_holds() {
  local entry
  for entry in "${!now_sum[@]}"; do
    [[ $entry == .quilvex-*.old && ${now_sum[$entry]} == "$1" ]] && return 0
  done
  return 1
}
# The texts before the run that a stop left at a held name alone, this round.
declare -A left_between=()

# check_stopped DIR: the files in DIR after a stop, against their texts. For
# every file: it is its old text or its new one; its old text is in it or in
# its backup; the backup is absent (where there was none), the previous backup
# or the old text, and never a second name of the file; the other name of a
# hard-linked file keeps its old text; nothing else stands beside them but our
# own temporary files. Sets was_new[NAME] to whether the file holds its new
# text, counts found_new and found_old (so that one sees the stops fell
# mid-run) and temporaries.
declare -A was_new=()
check_stopped() {
  local dir=$1 name backup entry old new
  left_between=()
  ((${#old_sum[@]})) || { look_at "$work/old" old; look_at "$work/new" new; }
  look_at "$dir" now
  for name in "${names[@]}"; do
    was_new[$name]=0
    old=${old_sum[$name]} new=${new_sum[$name]} backup=${name}_back
    if [[ $old == "$new" ]]; then
      :  # unchanged either way
    elif holds_text "$name" "$new"; then
      ((found_new += 1))
      was_new[$name]=1
    elif holds_text "$name" "$old"; then
      ((found_old += 1))
    fi
    if [[ -z ${now_sum[$name]:-} ]]; then
      fail "creatures/$name: is missing"
    elif ! holds_text "$name" "$old" && ! holds_text "$name" "$new"; then
      fail "creatures/$name: is neither its old text ($(stat -c %s "$work/old/$name") bytes) nor" \
           "its new text ($(stat -c %s "$work/new/$name") bytes): it holds $(holds "$dir/$name")"
    elif ! holds_text "$name" "$old" && ! holds_text "$backup" "$old"; then
      if held_holds "$old"; then
        ((between += 1))
        left_between[$old]=1
      else
        fail "creatures/$name: its text before the run is neither in it nor in its backup"
      fi
    fi
    if [[ -z ${now_sum[$backup]:-} ]]; then
      [[ -z ${old_sum[$backup]:-} ]] || fail "creatures/$backup: the previous backup is lost"
    elif ! holds_text "$backup" "$old" && ! holds_text "$backup" "${old_sum[$backup]:-}"; then
      fail "creatures/$backup: is neither the previous backup nor the old text of $name:" \
           "it holds $(holds "$dir/$backup")"
    fi
    if [[ -n ${now_inode[$name]:-} && ${now_inode[$name]} == "${now_inode[$backup]:-}" ]]; then
      fail "creatures/$backup: is a second name of $name (one file): an edit of either changes both"
    fi
  done
  for entry in "${!old_sum[@]}"; do
    [[ $entry == *.second-name.json ]] || continue
    holds_text "$entry" "${old_sum[$entry]}" || fail "creatures/$entry: the other name lost its text"
  done
  while IFS= read -r -d '' entry; do
    if [[ -n ${old_sum[$entry]:-} || $entry == *_back && -n ${old_sum[${entry%_back}]:-} ]]; then
      continue
    fi
    if is_temporary "$entry"; then ((temporaries += 1)); continue; fi
    fail "creatures/$entry: a file that should not be there"
  done < <(find "$dir" -mindepth 1 -printf '%P\0')
}

# check_rerun_texts DIR: the files in DIR after the rerun: each its new text
# beside its backup, which holds the text the file had before the rerun and is
# a file of its own, and no temporary name left.
check_rerun_texts() {
  local dir=$1 name backup entry before
  look_at "$dir" now
  for name in "${names[@]}"; do
    backup=${name}_back
    before=${old_sum[$name]}
    ((was_new[$name])) && before=${new_sum[$name]}
    holds_text "$name" "${new_sum[$name]}" || fail "creatures/$name: not its new text after the rerun"
    holds_text "$backup" "$before" || fail "creatures/$backup: not the text $name had before the rerun"
    [[ ${now_inode[$name]:-} != "${now_inode[$backup]:-}" ]] ||
      fail "creatures/$backup: is a second name of $name after the rerun"
  done
  while IFS= read -r -d '' entry; do
    if [[ -n ${old_sum[$entry]:-} || $entry == *_back && -n ${old_sum[${entry%_back}]:-} ]]; then
      continue
    fi
    # The lasting name the rerun gives a text a stop left between the renames.
    if [[ $entry == quilvex-*.text-before-a-stopped-run && -n ${left_between[${now_sum[$entry]:-none}]:-} ]]; then
      continue
    fi
    fail "creatures/$entry: left after the rerun"
  done < <(find "$dir" -mindepth 1 -printf '%P\0')
}

# check_texts DIR OLD NEW NAME: prints, a line each, what is wrong with NAME
# and its backup in DIR, OLD and NEW holding the texts before and after the
# run (and the backup before it, if any): the file is its old or its new text;
# its old text is in it or in its backup; the backup is absent (none before),
# the previous backup or the old text, and no second name of the file.
check_texts() {
  local dir=$1 old=$2 new=$3 name=$4 backup=${4}_back
  if [[ ! -f $dir/$name ]]; then
    echo "$name: is missing"
  elif ! cmp -s "$dir/$name" "$old/$name" && ! cmp -s "$dir/$name" "$new/$name"; then
    echo "$name: is neither its old text ($(stat -c %s "$old/$name") bytes) nor" \
         "its new text ($(stat -c %s "$new/$name") bytes): it holds $(holds "$dir/$name")"
  elif ! cmp -s "$dir/$name" "$old/$name" && ! cmp -s "$dir/$backup" "$old/$name" &&
       ! held_file_holds "$dir" "$old/$name"; then
    echo "$name: its text before the run is neither in it nor in its backup"
  fi
  if [[ ! -e $dir/$backup ]]; then
    [[ ! -e $old/$backup ]] || echo "$backup: the previous backup is lost"
  elif ! cmp -s "$dir/$backup" "$old/$name" &&
       ! { [[ -e $old/$backup ]] && cmp -s "$dir/$backup" "$old/$backup"; }; then
    echo "$backup: is neither the previous backup nor the old text of $name:" \
         "it holds $(holds "$dir/$backup")"
  fi
  if same_file "$dir/$name" "$dir/$backup"; then
    echo "$backup: is a second name of $name (one file): an edit of either changes both"
  fi
}

# held_file_holds DIR FILE: whether one of our held names in DIR holds FILE's
# bytes (held_holds, for the checks that compare files one by one).
held_file_holds() {
  local entry
  for entry in "$1"/.quilvex-*.old; do
    [[ -f $entry ]] && cmp -s "$entry" "$2" && return 0
  done
  return 1
}
