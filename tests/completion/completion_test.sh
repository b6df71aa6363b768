#!/usr/bin/env bash
# The bash completion of kyn-list, loaded into this shell and called as bash
# calls it for a table of command lines. A kyn-list of the test's own, first
# on PATH, lists two departments (one code is also a format's name) and notes
# where it ran and with what; it hands --list-words to the real program, so
# that the completion offers the real program's words, which are checked
# against the options its --help lists and the formats it takes.
# Usage: completion_test.sh COMPLETION_FILE KYN_LIST_PROGRAM
set -euo pipefail
completion=$(realpath "$1")
program=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/bin" "$scratch/work/alpha" "$scratch/work/albatross" "$scratch/work/beta" \
  "$scratch/work/al pine"
touch "$scratch/work/alfile" "$scratch/work/people.csv" "$scratch/work/Staff.LDIF" \
  "$scratch/work/notes.txt" "$scratch/work/alpha/cards.vcf"
cat >"$scratch/bin/kyn-list" <<'EOF'
#!/usr/bin/env bash
[ "$*" = --list-words ] && exec "$KYN_REAL_PROGRAM" --list-words
printf '%s\n' "$PWD" "$@" >"$KYN_FAKE_RECORD"
if [ -n "${KYN_FAKE_FAIL:-}" ]; then  # what it printed is no list of codes
  echo "usage: kyn-list [-C DIR] ..."
  echo "kyn-list: unknown argument \"--departments\"" >&2
  exit 2
fi
printf 'qrt\tQuality and Research Team\ncc\tCustomer Care\n'
EOF
chmod +x "$scratch/bin/kyn-list"
export PATH="$scratch/bin:$PATH" KYN_FAKE_RECORD="$scratch/record" KYN_REAL_PROGRAM="$program"
work="$scratch/work"
cd "$work"

# shellcheck source=/dev/null
. "$completion"
[ "$(complete -p kyn-list)" = "complete -F _kyn_list kyn-list" ] ||
  { echo "FAIL: the completion does not register _kyn_list for kyn-list" >&2; exit 1; }

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Completes the last of WORDS, as bash does with the cursor at the end of the
# line; leaves the answer, sorted, in $got and what went to stderr in $noise.
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  rm -f "$KYN_FAKE_RECORD"
  # Without errexit, as an interactive shell runs it.
  set +e
  _kyn_list "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" \
    2>"$scratch/stderr"
  status=$?
  set -e
  [ "$status" -eq 0 ] || fail "'${COMP_LINE}' ends the completion with status $status"
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort)
  noise=$(cat "$scratch/stderr")
}

# check LINE EXPECTED...: LINE is split at blanks ("\ " stays in its word)
# and ends with a blank when an empty word is completed.
check() {
  local line=$1 words
  shift
  IFS=$'\x1f' read -r -a words <<<"$(sed 's/\\ /\x1e/g; s/ /\x1f/g; s/\x1e/\\ /g' <<<"$line")"
  [[ $line == *" " ]] && words+=("")
  complete_words "${words[@]}"
  expect_reply "$line" "$@"
}

expect_reply() {
  local line=$1 want
  shift
  want=$(printf '%s\n' "$@" | LC_ALL=C sort)
  [ "$got" = "$want" ] || fail "'$line' completes to [${got//$'\n'/ }], not [${want//$'\n'/ }]"
  [ -z "$noise" ] || fail "'$line' writes to stderr: $noise"
}

# ran_with DIR ARGUMENT...: the program last ran in DIR with those arguments.
ran_with() {
  local want
  want=$(printf '%s\n' "$@")
  if [ ! -f "$KYN_FAKE_RECORD" ]; then
    fail "kyn-list did not run for the last line, expected in: ${want//$'\n'/ }"
  elif [ "$(cat "$KYN_FAKE_RECORD")" != "$want" ]; then
    fail "kyn-list ran as [$(tr '\n' ' ' <"$KYN_FAKE_RECORD")], not [${want//$'\n'/ }]"
  fi
}
did_not_run() {
  [ ! -f "$KYN_FAKE_RECORD" ] || fail "kyn-list ran for a line that needs no codes"
}

# What the program takes, as it tells it to people: the options --help
# lists, those that go after a command aside, and the formats of each
# command, as it names them when --format is left without one ("--format
# needs one of a, b or c").
mapfile -t commands < <("$program" --help | sed -nE 's/^  (-[-A-Za-z]+).*/\1/p' |
  grep -vxE -- '--print|--format|--dry-run|--force')
formats_of() {
  { "$program" "$1" --format 2>&1 >/dev/null || true; } |
    sed -nE 's/.*--format needs one of (.*)$/\1/p' | sed 's/, / /g; s/ or / /' | tr ' ' '\n'
}
mapfile -t extract_formats < <(formats_of --extract)
mapfile -t census_formats < <(formats_of --census)
[ "${#commands[@]}" -gt 5 ] && [ "${#extract_formats[@]}" -gt 1 ] && [ "${#census_formats[@]}" -gt 1 ] ||
  { echo "FAIL: the program's --help and formats name too little" >&2; exit 1; }
# The words of LIST that begin with PREFIX.
starting() {
  local prefix=$1 word
  shift
  for word in "$@"; do [[ $word == "$prefix"* ]] && printf '%s\n' "$word"; done
  return 0
}

# The command, after any number of -C DIR.
check 'kyn-list ' "${commands[@]}"
mapfile -t wanted < <(starting --e "${commands[@]}")
check 'kyn-list --e' "${wanted[@]}"
mapfile -t wanted < <(starting --c "${commands[@]}")
check 'kyn-list --c' "${wanted[@]}"
check 'kyn-list -C alpha ' "${commands[@]}"
mapfile -t wanted < <(starting --ce "${commands[@]}")
check 'kyn-list -C alpha -C beta --ce' "${wanted[@]}"
check 'kyn-list -' "${commands[@]}"

# Directories, and only directories, after -C.
check 'kyn-list -C ' alpha albatross beta 'al pine'
check 'kyn-list -C al' alpha albatross 'al pine'
check 'kyn-list -C al\ p' 'al pine'
complete_words kyn-list -C '"al p'
expect_reply 'kyn-list -C "al p' 'al pine'
check 'kyn-list -C zz'
check 'kyn-list -C alpha -C b' beta

# The formats of the command --format follows.
check 'kyn-list --extract --format ' "${extract_formats[@]}"
mapfile -t wanted < <(starting c "${extract_formats[@]}")
check 'kyn-list --extract --format c' "${wanted[@]}"
# One of --print and --format, once: neither is offered after the other.
check 'kyn-list --extract --print --format '
mapfile -t wanted < <(starting l "${extract_formats[@]}")
check 'kyn-list -C alpha --extract qrt --format l' "${wanted[@]}"
check 'kyn-list --census --format ' "${census_formats[@]}"
check 'kyn-list --census --print --format c'

# What follows --census: one of its two options, and no codes.
check 'kyn-list --census ' --print --format
did_not_run
check 'kyn-list --census --print '
check 'kyn-list --census --format csv '
check 'kyn-list --census --format csv --print '

# What follows --extract: its options and the codes the program lists,
# asked in the directory in force.
check 'kyn-list --extract ' --print --format qrt cc
ran_with "$work" --departments
check 'kyn-list --extract q' qrt
check 'kyn-list --extract Q' qrt
check 'kyn-list --extract --' --print --format
check 'kyn-list --extract --print ' qrt cc
check 'kyn-list --extract --format cc ' qrt cc
check 'kyn-list --extract qrt ' --print --format cc
check 'kyn-list --extract QRT cc --print '
check 'kyn-list -C alpha --extract ' --print --format qrt cc
ran_with "$work" -C alpha --departments
check 'kyn-list -C alpha -C ../beta --extract --print c' cc
ran_with "$work" -C alpha -C ../beta --departments
check 'kyn-list -C al\ pine --extract ' --print --format qrt cc
ran_with "$work" -C 'al pine' --departments
complete_words kyn-list -C "'al pine'" --extract c
expect_reply "kyn-list -C 'al pine' --extract c" cc
ran_with "$work" -C 'al pine' --departments
# shellcheck disable=SC2088 # typed as such, for the completion to expand
complete_words kyn-list -C '~/the\ list' --extract ''
ran_with "$work" -C "$HOME/the list" --departments

# A program that cannot list its departments: no codes, and no word of it;
# a program that is not there: no words at all.
KYN_FAKE_FAIL=1 check 'kyn-list --extract ' --print --format
ran_with "$work" --departments
complete_words "$scratch/missing/kyn-list" --extract ''
expect_reply "a missing kyn-list --extract "
complete_words "$scratch/missing/kyn-list" ''
expect_reply "a missing kyn-list "

# What follows --import: its options, each once, and while it has no
# SOURCE the directories and the files it reads, by their endings.
check 'kyn-list --import ' --dry-run --force alpha albatross beta 'al pine' people.csv Staff.LDIF
check 'kyn-list --import --dry-run ' --force alpha albatross beta 'al pine' people.csv Staff.LDIF
check 'kyn-list --import --' --dry-run --force
check 'kyn-list --import p' people.csv
check 'kyn-list --import alpha/' alpha/cards.vcf
check 'kyn-list --import people.csv ' --dry-run --force
check 'kyn-list --import people.csv --dry-run --f' --force
check 'kyn-list --import -- -'
did_not_run

# Nothing follows the other commands; nothing follows an unknown word.
check 'kyn-list --help '
check 'kyn-list --version '
check 'kyn-list --convert '
check 'kyn-list --departments '
check 'kyn-list --extract-all '
check 'kyn-list qrt '

# Every option --help lists, and no other, is offered: at the command, or
# after a command that takes it; and after each command that takes
# --format, the formats the program names.
listed=$("$program" --help | sed -nE 's/^  (-[-A-Za-z]+).*/\1/p' | LC_ALL=C sort -u)
offered=()
for command in '' "${commands[@]}"; do
  [ "$command" = -C ] && continue
  complete_words kyn-list ${command:+"$command"} ''
  for word in "${COMPREPLY[@]}"; do [[ $word == -* ]] && offered+=("$word"); done
  [[ " ${COMPREPLY[*]} " == *" --format "* ]] || continue
  known=$(formats_of "$command" | LC_ALL=C sort)
  [ -n "$known" ] || fail "kyn-list $command --format names no formats"
  complete_words kyn-list "$command" --format ''
  [ "$got" = "$known" ] ||
    fail "the completion's formats of $command are [${got//$'\n'/ }], the program's [${known//$'\n'/ }]"
done
offered_sorted=$(printf '%s\n' "${offered[@]}" | LC_ALL=C sort -u)
[ "$offered_sorted" = "$listed" ] ||
  fail "the completion offers [${offered_sorted//$'\n'/ }], --help lists [${listed//$'\n'/ }]"

[ "$failures" -eq 0 ] || { echo "$failures completions went wrong" >&2; exit 1; }
