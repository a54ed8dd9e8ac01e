# What a stopped run may leave of a creature file and its backup, checked one
# way for every script that stops runs (scripts/power-loss.sh,
# scripts/kill-windows.sh). Sourced.

# holds FILE: what a file that is not whole holds, in a few words.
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
  elif ! cmp -s "$dir/$name" "$old/$name" && ! cmp -s "$dir/$backup" "$old/$name"; then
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
