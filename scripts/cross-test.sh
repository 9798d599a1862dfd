#!/usr/bin/env bash
# The ports to Linux on ARM (a Raspberry Pi under its 64-bit or 32-bit
# system): for each architecture named (default both), installs Debian's
# cross compiler, qemu-user and the target's libraries (Debian's packages of
# that architecture, beside this machine's own), builds with the tests into
# build-<architecture>/ and runs every test under qemu-user, each test
# bounded in time and the whole suite too; the package test there makes and
# checks qzlogans_<version>-1_<architecture>.deb. Then the bundled example
# host, run by the cross-built qzlogans, must give the very files that the
# build of this machine (build/, as scripts/test.sh makes it) gives.
#
#   scripts/cross-test.sh [arm64] [armhf]
source "$(dirname "$0")/common.sh"
[ $# -gt 0 ] || set -- arm64 armhf
build_base_packages
test_tool_packages
need_packages qemu-user:/usr/bin/qemu-aarch64

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# The Debian architecture's GNU triplet, which names its toolchain file.
triplet_of() {
  case $1 in
    arm64) echo aarch64-linux-gnu ;;
    armhf) echo arm-linux-gnueabihf ;;
    *) echo "scripts/cross-test.sh: no port to '$1' (arm64 or armhf)" >&2; exit 2 ;;
  esac
}

# Each test's own time bound is its TIMEOUT (300 s for those that set it);
# the whole suite of one architecture stops after this many minutes.
suite_minutes=${CROSS_SUITE_MINUTES:-25}

# The native build's files for the example host, to compare against.
configure_and_build "$ROOT/build" -DQZ_BUILD_TESTS=ON >/dev/null
# Each run is on a fresh copy named "host", with QZPATH=host, so that the
# log's name in the resume record is the same too.
fresh_example_host() {  # fresh_example_host <folder>
  rm -rf "$1"
  mkdir -p "$1"
  cp -r "$ROOT/examples/host" "$1/host"
}
reference="$ROOT/build/cross-example"
fresh_example_host "$reference"
(cd "$reference" && QZPATH=host "$ROOT/build/qzlogans" /U:1 /D:2 /P:3 /S:4 >console)

status=0
for architecture in "$@"; do
  triplet=$(triplet_of "$architecture")
  dpkg --print-foreign-architectures | grep -qx "$architecture" || $sudo dpkg --add-architecture "$architecture"
  lib=/usr/lib/$triplet
  need_packages "g++-$triplet:/usr/bin/$triplet-g++" "libstdc++6:$architecture:$lib/libstdc++.so.6" \
    "zlib1g-dev:$architecture:$lib/libz.so" "libgtest-dev:$architecture:$lib/libgtest.a" \
    "libvterm-dev:$architecture:$lib/libvterm.so"
  build="$ROOT/build-$architecture"
  echo "== $architecture: building into $build"
  configure_and_build "$build" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$triplet.cmake" -DQZ_BUILD_TESTS=ON
  echo "== $architecture: every test under qemu-user"
  (cd "$build" && timeout -k 30 "${suite_minutes}m" ctest --output-on-failure -j"$(nproc)") || status=1

  example="$build/cross-example"
  fresh_example_host "$example"
  emulator=$(sed -n 's/^QZ_CROSS_QEMU_PROGRAM:[A-Z]*=//p' "$build/CMakeCache.txt")
  (cd "$example" && QZPATH=host "$emulator" "$build/qzlogans" /U:1 /D:2 /P:3 /S:4 >console)
  if diff -rq "$reference" "$example"; then
    echo "== $architecture: the example host gives the native build's files, byte for byte"
  else
    echo "== $architecture: the example host's files differ from the native build's" >&2
    status=1
  fi
done
exit $status
