#!/usr/bin/env bash
# make_docs on copies of the README and the manual: a table changed by
# hand is out of date and named, the tool writes it back as it was, and a
# file without one of its regions, or with a region of no known name, is
# refused, naming the region.
# Usage: make_docs_test.sh MAKE_DOCS README MANUAL
set -euo pipefail
tool=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$2" "$scratch/README.md"
cp "$3" "$scratch/kyn-list.1.in"
cd "$scratch"
# As the tables make them now, whatever the copies held.
"$tool" README.md kyn-list.1.in
cp README.md README.orig
cp kyn-list.1.in manual.orig

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
"$tool" --check README.md kyn-list.1.in >/dev/null || fail "the files as made fail the check"

sed -i 's/^| `kyn-list --convert` | makes/| `kyn-list --convert` | remakes/' README.md
sed -i 's/^Print the version on standard output and end\.$/Print the version./' kyn-list.1.in
! out=$("$tool" --check README.md kyn-list.1.in 2>&1) || fail "a changed table passes the check"
grep -qF "README.md is out of date" <<<"$out" || fail "the stale README is not named: $out"
grep -qF "kyn-list.1.in is out of date" <<<"$out" || fail "the stale manual is not named: $out"
"$tool" README.md kyn-list.1.in
cmp -s README.md README.orig || fail "the README is not written back as it was"
cmp -s kyn-list.1.in manual.orig || fail "the manual is not written back as it was"

grep -v 'begin formats\|end formats' README.md >no-formats.md
! out=$("$tool" --check no-formats.md 2>&1) || fail "a README without its formats passes"
grep -qF "no-formats.md: no region formats" <<<"$out" || fail "the missing region is not named: $out"
sed 's/begin formats:/begin shapes:/; s/end formats/end shapes/' README.md >unknown.md
! out=$("$tool" --check unknown.md 2>&1) || fail "a region of no known name passes"
grep -qF 'unknown.md: no region is called "shapes"' <<<"$out" || fail "the unknown region is not named: $out"
echo "make_docs writes the tables and names what is out of date"
