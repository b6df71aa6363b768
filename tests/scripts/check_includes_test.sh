#!/usr/bin/env bash
# The include check passes a tree whose folders include one another one
# way, and fails on each wrong direction, naming the file and the include:
# a folder's rooms (lists/formats, lists/census, commands/base) are layers
# of their own, a command includes no other command,
# angle-bracket includes count as quoted ones do, and ncurses belongs to the
# terminal file alone.
set -euo pipefail
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{text,records,lists/formats,lists/census,console,widgets,browse,menu,departments} \
  "$tree"/commands/base
echo '#include "console/console.h"' >"$tree/widgets/box.h"
echo '#include "widgets/box.h"' >"$tree/menu/menu.cpp"
echo '#include "menu/menu.h"' >"$tree/menu/other.cpp"
echo '#include "text/cp437.h"' >"$tree/console/console.h"
echo '#include "records/record_file.h"' >"$tree/lists/list.h"
echo '#include "lists/list.h"' >"$tree/departments/census.cpp"
echo '#include "main_helper.h"' >"$tree/main.cpp"
printf '#include "lists/list.h"\n#include <sys/stat.h>\n#include "text/cp437.h"\n' >"$tree/lists/formats/csv.h"
printf '#include <lists/list.h>\n#include "records/record_file.h"\n' >"$tree/lists/census/count.h"
echo '#include "lists/census/count.h"' >"$tree/departments/screen.cpp"
printf '#include "lists/formats/csv.h"\n#include "lists/census/count.h"\n' >"$tree/batch.cpp"
printf '#include <curses.h>\n#include "console/terminal.h"\n' >"$tree/console/ncurses_terminal.cpp"
printf '#include "lists/formats/csv.h"\n#include "console/console.h"\n' >"$tree/commands/base/command.h"
printf '#include "commands/count.h"\n#include "commands/base/command.h"\n' >"$tree/commands/count.cpp"
echo '#include "commands/count.h"' >"$tree/command_table.cpp"
touch "$tree/command_table.h"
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

# The rooms of lists/ are above its core and beside each other.
fails_naming lists/bad.h '#include "lists/formats/csv.h"' 'src/lists/bad.h:1 includes "lists/formats/csv.h": lists may'
fails_naming lists/bad.cpp '#include <lists/census/count.h>' 'src/lists/bad.cpp:1 includes "lists/census/count.h"'
fails_naming lists/formats/bad.h '#include "lists/census/count.h"' 'src/lists/formats/bad.h:1 includes "lists/census/count.h"'
fails_naming lists/census/bad.cpp '#include "console/console.h"' 'src/lists/census/bad.cpp:1 includes "console/console.h"'
fails_naming lists/census/bad.h '#include <widgets/box.h>' 'includes "widgets/box.h"'
# The commands: above lists/ and the console, below the top, each its own.
fails_naming commands/extract.cpp '#include "commands/count.h"' 'src/commands/extract.cpp:1 includes "commands/count.h": a command includes no other command'
fails_naming commands/base/bad.h '#include "commands/count.h"' 'src/commands/base/bad.h:1 includes "commands/count.h": commands/base may'
fails_naming commands/bad.cpp '#include "menu/menu.h"' 'src/commands/bad.cpp:1 includes "menu/menu.h"'
fails_naming lists/bad.cpp '#include "commands/base/command.h"' 'src/lists/bad.cpp:1 includes "commands/base/command.h"'
fails_naming commands/bad.cpp '#include "command_table.h"' 'src/commands/bad.cpp:1 includes "command_table.h": commands may not include the top'
# ncurses in any file but the terminal's, the top's included.
fails_naming widgets/bad.cpp '#include <curses.h>' 'src/widgets/bad.cpp:1 includes <curses.h>'
fails_naming console/bad.cpp ' # include <ncursesw/ncurses.h>' 'src/console/bad.cpp:1 includes <ncursesw/ncurses.h>'
fails_naming bad.cpp '#include <ncurses.h>' 'src/bad.cpp:1 includes <ncurses.h>'
fails_naming console/bad.h '#include "curses.h"' 'src/console/bad.h:1 includes <curses.h>'
