# Installs the Debian packages named as arguments that are not installed yet:
# with apt-get as root, with sudo where it exists, otherwise it prints the
# command to run and stops. No service a package brings is started by its
# install (slapd would start the system's own directory server): where the
# system has no policy-rc.d of its own, one that refuses every start is put
# in place for the install and taken away after it.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ "${#missing[@]}" -eq 0 ] && return 0

  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Please install the missing packages first:" >&2
      echo "  apt-get install ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi

  echo "Installing: ${missing[*]}"
  (
    set -e
    policy=/usr/sbin/policy-rc.d
    if [ ! -e "$policy" ]; then
      trap '"${as_root[@]}" rm -f "$policy"' EXIT
      trap 'exit 1' HUP INT TERM
      printf '#!/bin/sh\n# No service starts while the packages are installed.\nexit 101\n' |
        "${as_root[@]}" tee "$policy" >/dev/null
      "${as_root[@]}" chmod 755 "$policy"
    fi
    # Another install at the same time (a second checkout's scripts) is
    # waited for rather than failed.
    local wait=(-o DPkg::Lock::Timeout=600)
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
  )
}

# What building the program needs (libcsv, ICU and the SASL headers for the
# import program, kyn-list-import, alone).
KYN_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libncurses-dev ncurses-base libtomlplusplus-dev
  libidn2-dev libldap-dev uuid-dev libcsv-dev libicu-dev libsasl2-dev)
# What scripts/check-package needs to make the Debian package and check it.
# (devscripts for hardening-check).
KYN_PACKAGE_PACKAGES=(dpkg-dev file man-db groff-base lintian systemd devscripts)
# What the tests and benchmarks need besides (ICU: the Unicode classes the
# messages' escapes are held against; bubblewrap: an install run on a host
# that is read-only but for its prefix).
KYN_TEST_PACKAGES=(libgtest-dev libvterm-dev libbenchmark-dev libicu-dev bubblewrap
  "${KYN_PACKAGE_PACKAGES[@]}")
# What the fuzz targets need: clang with its libFuzzer runtime.
KYN_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The programs that read the extraction's formats, for tests/formats/: an
# LDAP server and its tools, a vCard parser, a mail program for its aliases
# and its query menu, and a terminal emulator to read that menu with; two
# address books (khard, abook), the query tools of lbdb, and Gnumeric's
# ssconvert for the CSV; openssl makes the certificates of the import's
# tests of a directory server over TLS.
KYN_READER_PACKAGES=(slapd ldap-utils python3-vobject neomutt python3-pyte khard abook lbdb gnumeric
  openssl)
