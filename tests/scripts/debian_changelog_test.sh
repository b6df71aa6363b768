#!/usr/bin/env bash
# The package's changelog made from a CHANGELOG.md: every release with its
# items whole, read back by dpkg-parsechangelog, dated on the right day of
# the week; a file out of form stops the build, naming the line.
# Usage: debian_changelog_test.sh packaging/debian_changelog.cmake
set -euo pipefail
script=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

convert() {  # INPUT OUTPUT
  cmake -DINPUT="$1" -DOUTPUT="$2" -DPACKAGE=kyn-list -DMAINTAINER="A Person <a@example.org>" \
    -P "$script"
}

# Releases on dates whose weekday is easy to get wrong, and items holding
# what CMake's lists take apart.
dates=(2000-02-29 2024-02-29 2026-12-24 2027-01-01 2027-03-01 2100-02-28 2100-03-01)
{
  echo "# Changelog"
  echo
  echo "Text before the first release is left out."
  for ((n = ${#dates[@]}; n > 0; n--)); do
    echo
    echo "## 1.$n.0 (${dates[n - 1]})"
    echo
    echo "- one; two [three] \\four, \"five\" \$six"
    echo "  and a second line \\"
    echo "  and a third"
  done
} >"$scratch/CHANGELOG.md"
convert "$scratch/CHANGELOG.md" "$scratch/changelog" || fail "a well-formed file is refused"
for ((n = 1; n <= ${#dates[@]}; n++)); do
  date=${dates[n - 1]}
  fields=$(dpkg-parsechangelog -l "$scratch/changelog" --from "1.$n.0" --to "1.$n.0" 2>&1) ||
    fail "dpkg-parsechangelog cannot read release 1.$n.0: $fields"
  want="Date: $(LC_ALL=C date -u -d "$date" '+%a, %-d %b %Y') 00:00:00 +0000"
  grep -qxF "$want" <<<"$fields" || fail "release 1.$n.0 is not dated '$want': $fields"
done
items=$(grep -c '^  \* one; two \[three\] \\four, "five" \$six$' "$scratch/changelog" || true)
[ "$items" -eq "${#dates[@]}" ] || fail "$items items of ${#dates[@]} came through whole"
[ "$(grep -c '^    and a second line \\$' "$scratch/changelog" || true)" -eq "${#dates[@]}" ] ||
  fail "the items' second lines did not come through"
[ "$(grep -c '^    and a third$' "$scratch/changelog" || true)" -eq "${#dates[@]}" ] ||
  fail "the items' third lines did not come through"
grep -q 'left out' "$scratch/changelog" && fail "the introduction went into the changelog"

# Files out of form: the line named, nothing written.
long=$(printf 'x%.0s' {1..79})
while IFS='|' read -r name line text; do
  printf '%b' "$text" >"$scratch/bad.md"
  rm -f "$scratch/bad"
  if out=$(convert "$scratch/bad.md" "$scratch/bad" 2>&1); then
    fail "$name: accepted"
  elif ! grep -q "bad.md:$line:" <<<"$out"; then
    fail "$name: the message does not name line $line: $out"
  fi
  [ ! -e "$scratch/bad" ] || fail "$name: a changelog was written"
done <<EOF
a heading without a date|1|## 1.0.0\n- x\n
a date in another form|3|## 1.1.0 (2027-01-01)\n- x\n## 1.0.0 (24 Dec 2026)\n- x\n
no such month|1|## 1.0.0 (2026-13-01)\n- x\n
a release without items|1|## 1.0.0 (2026-12-24)\n\n## 0.9.0 (2026-12-01)\n- x\n
a line that is no item|3|## 1.0.0 (2026-12-24)\n- x\nstray text\n
a line too long for the package|2|## 1.0.0 (2026-12-24)\n- $long\n
EOF
printf '# Changelog\n\nNothing yet.\n' >"$scratch/empty.md"
convert "$scratch/empty.md" "$scratch/empty" 2>/dev/null && fail "a file without a release is accepted"

[ "$failures" -eq 0 ] || exit 1
