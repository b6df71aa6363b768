#!/usr/bin/env bash
# Every format --extract prints in is read by a real reader in
# tests/formats: the program's formats, as it lists them, against the
# formats the tests of tests/formats say they read (tests/CMakeLists.txt).
# Usage: every_format_read.sh KYN_LIST FORMAT_READ...
set -euo pipefail
program=$1
shift
read_by_a_test=" $* "
status=0
while IFS= read -r format; do
  if [[ $read_by_a_test != *" $format "* ]]; then
    echo "the format $format has no reader in tests/formats: add one with" \
      "kyn_format_test(NAME SCRIPT.py READS $format) in tests/CMakeLists.txt" >&2
    status=1
  fi
done < <("$program" --list-words | sed -n 's/^--extract --format //p')
[ "$status" -eq 0 ] && echo "every format of --extract is read by a reader of its own"
exit "$status"
