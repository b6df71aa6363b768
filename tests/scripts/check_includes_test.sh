#!/usr/bin/env bash
# The include check passes a tree whose folders include one another one
# way, and fails on each wrong direction, naming the file and the include.
set -euo pipefail
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{text,records,lists,console,widgets,browse,menu,departments}
echo '#include "console/console.h"' >"$tree/widgets/box.h"
echo '#include "widgets/box.h"' >"$tree/menu/menu.cpp"
echo '#include "menu/menu.h"' >"$tree/menu/other.cpp"
echo '#include "text/cp437.h"' >"$tree/console/console.h"
echo '#include "records/record_file.h"' >"$tree/lists/list.h"
echo '#include "lists/list.h"' >"$tree/departments/census.cpp"
echo '#include "main_helper.h"' >"$tree/main.cpp"
"$check" "$tree" >/dev/null

fails_naming() {  # file, include line, expected text in the message
  local file=$1 line=$2 expected=$3
  echo "$line" >"$tree/$file"
  if out=$("$check" "$tree" 2>&1); then
    echo "FAIL: $file with $line passed the check" >&2
    exit 1
  fi
  grep -qF "$expected" <<<"$out" || { echo "FAIL: message lacks '$expected': $out" >&2; exit 1; }
  rm "$tree/$file"
}
fails_naming console/bad.h '#include "widgets/box.h"' 'src/console/bad.h:1 includes "widgets/box.h"'
fails_naming lists/bad.h '#include "console/console.h"' 'src/lists/bad.h:1 includes "console/console.h"'
fails_naming records/bad.cpp '#include "lists/list.h"' 'includes "lists/list.h"'
fails_naming widgets/bad.h '  #  include "browse/list.h"' 'src/widgets/bad.h:1 includes "browse/list.h"'
fails_naming departments/bad.cpp '#include "menu/menu.h"' 'src/departments/bad.cpp:1 includes "menu/menu.h"'
fails_naming browse/bad.cpp '#include "departments/table.h"' 'includes "departments/table.h"'
