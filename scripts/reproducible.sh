#!/usr/bin/env bash
# Reproducible packages: the last commit, cloned twice into folders of
# different names and depths, built and packaged twice (without the tests,
# as an installer builds it) for each architecture named, gives the same
# .deb bytes both times. An architecture is "native" or a cross toolchain
# file of cmake/ (scripts/cross-test.sh installs what those need).
#
#   scripts/reproducible.sh [native] [cmake/aarch64-linux-gnu.cmake ...]
source "$(dirname "$0")/common.sh"
[ $# -gt 0 ] || set -- native
build_base_packages
need_packages dpkg-dev:/usr/bin/dpkg-shlibdeps git:/usr/bin/git
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$ROOT" "$work/one/qzlogans"
git clone -q "$ROOT" "$work/second-clone/of/the/source"
status=0
for target in "$@"; do
  toolchain=()
  [ "$target" = native ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/$target")
  packages=()
  for source in "$work/one/qzlogans" "$work/second-clone/of/the/source"; do
    cmake -S "$source" -B "$source/build-$(basename "$target" .cmake)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQZ_BUILD_TESTS=OFF "${toolchain[@]}" >/dev/null
    cmake --build "$source/build-$(basename "$target" .cmake)" -j"$(nproc)" >/dev/null
    out="$source/packages-$(basename "$target" .cmake)"
    (cd "$source/build-$(basename "$target" .cmake)" && cpack -G DEB -B "$out" >/dev/null 2>&1)
    packages+=("$(ls "$out"/*.deb)")
  done
  if cmp "${packages[0]}" "${packages[1]}"; then
    echo "reproducible: $(basename "${packages[0]}")"
  else
    echo "NOT reproducible: $(basename "${packages[0]}") differs between the two builds" >&2
    status=1
  fi
done
exit $status
