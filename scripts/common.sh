# Shared by the scripts: installs what is missing, then configures and builds.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the build and the tests need, and a file each one provides:
# name:file, or name:architecture:file for a package of another architecture.
need_packages() {
  local missing=()
  local pair
  for pair in "$@"; do
    [ -e "${pair##*:}" ] || missing+=("${pair%:*}")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# dpkg-dev: dpkg-buildflags gives the hardening flags of an optimised build.
build_base_packages() {
  need_packages g++:/usr/bin/g++ cmake:/usr/bin/cmake make:/usr/bin/make dpkg-dev:/usr/bin/dpkg-buildflags \
    libcli11-dev:/usr/include/CLI/CLI.hpp nlohmann-json3-dev:/usr/include/nlohmann/json.hpp \
    zlib1g-dev:/usr/include/zlib.h
}

# What the tests use besides the build: GoogleTest and libvterm (for the
# architecture built for: scripts/cross-test.sh installs those), strace,
# DOSBox, mandoc, faketime (runs on a date of the test's choosing), headless
# Chromium (qzstats's web page in a real browser), and the Debian tools the
# package test checks with.
test_tool_packages() {
  need_packages strace:/usr/bin/strace dosbox:/usr/bin/dosbox mandoc:/usr/bin/mandoc faketime:/usr/bin/faketime \
    chromium:/usr/bin/chromium \
    dpkg-dev:/usr/bin/dpkg-shlibdeps file:/usr/bin/file binutils:/usr/bin/readelf lintian:/usr/bin/lintian
}

# configure_and_build <build dir> [cmake options...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}
