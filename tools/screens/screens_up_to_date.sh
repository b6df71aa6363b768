#!/usr/bin/env bash
# Fails when the pictures in PICTURES_DIR are not byte for byte what the
# screens draw now (a picture changed, missing, or no longer made), naming
# the command that remakes them.
# Usage: screens_up_to_date.sh MAKE_SCREENS PICTURES_DIR
set -euo pipefail
tool=$1
pictures=$2
made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT

"$tool" "$made"

stale=()
shopt -s nullglob
made_files=("$made"/*.svg)
if [ "${#made_files[@]}" -eq 0 ]; then
  echo "make_screens made no picture" >&2
  exit 1
fi
for file in "${made_files[@]}"; do
  name=$(basename "$file")
  if [ ! -e "$pictures/$name" ]; then
    stale+=("$name (missing)")
  elif ! cmp -s "$file" "$pictures/$name"; then
    stale+=("$name (changed)")
  fi
done
for file in "$pictures"/*.svg; do
  name=$(basename "$file")
  [ -e "$made/$name" ] || stale+=("$name (no longer made)")
done

if [ "${#stale[@]}" -gt 0 ]; then
  echo "docs/screens/ is out of date: run scripts/make-screens" >&2
  printf '  %s\n' "${stale[@]}" >&2
  exit 1
fi
echo "docs/screens/ shows the screens as they are drawn now (${#made_files[@]} pictures)"
