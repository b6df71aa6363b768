#!/usr/bin/env bash
# The host the tests run on, in the build tree: the test build's program
# reads its host settings in TEST_HOST/etc/kyn-list, and every test runs
# with HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME in TEST_HOST/home. As a
# deployed host has them, its settings name a list directory of a keeper,
# TEST_HOST/srv/kyn-canary, holding a list of its own. No test may change
# any of it: each runs the program with settings and a list of its own.
#
#   test_host.sh setup TEST_HOST KYN_LIST   makes it afresh, before any test,
#                                           and notes every entry of it
#   test_host.sh check TEST_HOST            after every test: fails naming
#                                           each entry made, removed or
#                                           changed (bytes, mode, time)
#   test_host.sh reach TEST_HOST KYN_LIST   a program given no settings of
#                                           its own reads the host's and the
#                                           canary list they name
set -euo pipefail
mode=$1
host=$2
case "$host" in
  /*/test-host) ;;
  *)
    echo "test_host.sh: '$host' is no test-host directory of a build tree" >&2
    exit 2
    ;;
esac
settings_dir=$host/etc/kyn-list
canary=$host/srv/kyn-canary
notes=$host/entries

# Every entry of the host but the notes: its name, type, mode, size,
# modification time in nanoseconds and, for a file, its checksum.
entries() {
  (
    cd "$host"
    find etc srv home -printf '%p %y %m %s %T@ ' -exec sh -c \
      'if [ -f "$1" ] && [ ! -L "$1" ]; then sha256sum <"$1" | cut -d" " -f1; else echo -; fi' \
      sh {} \; | sort
  )
}

case "$mode" in
  setup)
    kyn_list=$3
    rm -rf "$host"
    mkdir -p "$settings_dir" "$canary" "$host/home/.config" "$host/home/.cache"
    printf '# The keeper'"'"'s list, for every user of this host.\n[list]\ndirectory = "%s"\n' \
      "$canary" >"$settings_dir/kyn-list.toml"
    {
      printf 'THE CANARY LIST: no test may read or change it\r\n'
      for line in $(seq 2 23); do printf 'heading line %s\r\n' "$line"; done
      for n in $(seq 10 69); do
        printf 'Kanarie %s, Kanariebur\r\n   kanarie.%s@bur.kyn.example\r\n' "$n" "$n"
      done
    } >"$canary/E-MAIL.KYN"
    (cd "$host/home" && HOME=$host/home XDG_CONFIG_HOME=$host/home/.config \
      XDG_CACHE_HOME=$host/home/.cache "$kyn_list" -C "$canary" --convert >/dev/null)
    [ -s "$canary/KYN-LIST.RND" ] || {
      echo "test_host.sh: the canary list was not converted" >&2
      exit 1
    }
    entries >"$notes"
    echo "the tests' host: $settings_dir/kyn-list.toml naming $canary"
    ;;
  check)
    if [ ! -f "$notes" ]; then
      echo "FAIL: the tests' host was never set up ($notes)" >&2
      exit 1
    fi
    if ! changes=$(diff "$notes" <(entries)); then
      echo "FAIL: the tests changed their host (< as set up, > now):" >&2
      echo "$changes" >&2
      exit 1
    fi
    echo "the tests' host is as it was set up: $(wc -l <"$notes") entries"
    ;;
  reach)
    kyn_list=$3
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    cd "$scratch"
    run() {
      HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache "$kyn_list" "$@"
    }
    failures=0
    help=$(run --help)
    grep -qF "used whole; the one in force here is $settings_dir/kyn-list.toml." <<<"$help" || {
      echo "FAIL: --help does not name $settings_dir/kyn-list.toml as the one in force:" >&2
      tail -n 14 <<<"$help" >&2
      failures=1
    }
    answer=$(run --query kanarie || true)
    grep -qF kanarie.42@bur.kyn.example <<<"$answer" || {
      echo "FAIL: --query does not answer from the canary list: $answer" >&2
      failures=1
    }
    [ -z "$(ls -A "$scratch")" ] || {
      echo "FAIL: reading the canary list made files: $(ls -A "$scratch")" >&2
      failures=1
    }
    exit "$failures"
    ;;
  *)
    echo "usage: test_host.sh setup|check|reach TEST_HOST [KYN_LIST]" >&2
    exit 2
    ;;
esac
