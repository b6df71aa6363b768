#!/usr/bin/env bash
# `cmake --install BUILD --prefix P` writes under P and nowhere else: run on
# a host whose whole file system is read-only but for P (bubblewrap), with
# the build tree seen through an overlay that catches what lands in it, as
# root or not. The install succeeds; the host settings file is in
# P/etc/kyn-list; the only file written beside P is the build's own
# install_manifest.txt, which names every file under P and nothing else.
# The prefix /usr puts the host's settings in /etc/kyn-list and the rest
# under /usr (as the package has them), shown under a DESTDIR.
# Exits 77 (skipped) where no such sandbox can be made.
# Usage: install_prefix_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs an install of the build in the sandbox, writing only $scratch/out;
# what it writes in the build tree lands in $scratch/build-writes.
sandboxed_install() {  # ENVIRONMENT... -- INSTALL ARGUMENTS...
  rm -rf "$scratch/out" "$scratch/build-writes" "$scratch/overlay-work"
  mkdir -p "$scratch/out" "$scratch/build-writes" "$scratch/overlay-work"
  local environment=()
  while [ "$1" != -- ]; do
    environment+=("$1")
    shift
  done
  shift
  bwrap --ro-bind / / --dev /dev --proc /proc \
    --overlay-src "$build" --overlay "$scratch/build-writes" "$scratch/overlay-work" "$build" \
    --bind "$scratch/out" "$scratch/out" env "${environment[@]}" cmake --install "$build" "$@"
}

if ! command -v bwrap >/dev/null; then
  echo "skipped: bwrap (bubblewrap) is not installed" >&2
  exit 77
fi
if ! probe=$(bwrap --ro-bind / / --dev /dev --proc /proc true 2>&1); then
  echo "skipped: bubblewrap cannot make a sandbox here: $probe" >&2
  exit 77
fi

# Into a scratch prefix.
prefix=$scratch/out/prefix
if ! output=$(sandboxed_install -- --prefix "$prefix" 2>&1); then
  fail "the install into $prefix fails on a host read-only but for it:
$output"
fi
[ -f "$prefix/etc/kyn-list/kyn-list.toml" ] || fail "no etc/kyn-list/kyn-list.toml under the prefix"
[ -x "$prefix/bin/kyn-list" ] || fail "no bin/kyn-list under the prefix"
written_beside=$(cd "$scratch/build-writes" && find . -mindepth 1 | sort)
[ "$written_beside" = "./install_manifest.txt" ] ||
  fail "in the build tree the install wrote '$written_beside', not its manifest alone"
manifest=$scratch/build-writes/install_manifest.txt
if [ -f "$manifest" ]; then
  outside=$(grep -v "^$prefix/" "$manifest" || true)
  [ -z "$outside" ] || fail "the manifest names files outside the prefix: $outside"
  found=$(find "$scratch/out" ! -type d | sort)
  listed=$(sort "$manifest")
  [ "$found" = "$listed" ] || fail "the files under the prefix are not those of the manifest:
$(diff <(echo "$listed") <(echo "$found") || true)"
fi
# A build with its tests reads the settings of its own tree, not those it
# installs: the install says so.
grep -qF "kyn-list reads the host's settings in $build/" <<<"$(tr -s ' \n' '  ' <<<"$output")" ||
  fail "the install does not say the program reads other settings than it installs:
$output"

# The prefix /usr, staged under a DESTDIR: the settings in /etc.
if ! output=$(sandboxed_install "DESTDIR=$scratch/out/root" -- --prefix /usr 2>&1); then
  fail "the install for /usr under a DESTDIR fails:
$output"
fi
tops=$(cd "$scratch/out/root" && find . -mindepth 1 -maxdepth 1 | sort | tr '\n' ' ')
[ "$tops" = "./etc ./usr " ] || fail "the install for /usr writes beside /etc and /usr: $tops"
[ -f "$scratch/out/root/etc/kyn-list/kyn-list.toml" ] ||
  fail "the install for /usr puts no /etc/kyn-list/kyn-list.toml"
[ -f "$scratch/out/root/usr/bin/kyn-list" ] || fail "the install for /usr puts no /usr/bin/kyn-list"

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "the install writes under its prefix alone, the host's settings in its etc/kyn-list"
