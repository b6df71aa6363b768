# Installs the Debian packages named as arguments that are not installed yet:
# with apt-get as root, with sudo where it exists, otherwise it prints the
# command to run and stops.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ "${#missing[@]}" -eq 0 ] && return 0

  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update -qq
    sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Please install the missing packages first:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# What building the program needs.
KYN_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libncurses-dev ncurses-base libtomlplusplus-dev)
# What the tests and benchmarks need besides.
KYN_TEST_PACKAGES=(libgtest-dev libvterm-dev libbenchmark-dev dpkg-dev file man-db groff-base)
# What the fuzz targets need: clang with its libFuzzer runtime.
KYN_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
