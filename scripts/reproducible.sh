#!/usr/bin/env bash
# Reproducible packages: for each architecture named, the package of the
# build in this checkout (build/ for this machine's, build-<architecture>/
# for a port, as scripts/test.sh and scripts/cross-test.sh make them; built
# here when missing) and the package of a second build of the last commit,
# cloned into a folder of another name and depth and built without the
# tests, as an installer builds it, must be the same bytes. The checkout
# must hold no change that is not committed, or the two would differ by it.
#
#   scripts/reproducible.sh [native] [arm64] [armhf]    (default: native)
source "$(dirname "$0")/common.sh"
[ $# -gt 0 ] || set -- native
build_base_packages
need_packages git:/usr/bin/git
if [ -n "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ]; then
  echo "scripts/reproducible.sh: the checkout has changes that are not committed; commit them first" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone="$work/second/clone/of-the-source"
git clone -q "$ROOT" "$clone"

# package <source> <build folder> <output folder> [cmake options...]: builds
# (configuring first when the folder is new) and leaves the .deb there.
package() {
  local source=$1 build=$2 out=$3
  shift 3
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$build" -j"$(nproc)" >/dev/null
  (cd "$build" && cpack -G DEB -B "$out" >/dev/null 2>&1)
}

status=0
for architecture in "$@"; do
  folder=build-$architecture toolchain=""
  case $architecture in
    native) folder=build ;;
    arm64) toolchain=cmake/aarch64-linux-gnu.cmake ;;
    armhf) toolchain=cmake/arm-linux-gnueabihf.cmake ;;
    *) echo "scripts/reproducible.sh: no architecture '$architecture' (native, arm64, armhf)" >&2; exit 2 ;;
  esac
  here=() there=()
  [ -z "$toolchain" ] || here=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/$toolchain") there=(-DCMAKE_TOOLCHAIN_FILE="$clone/$toolchain")
  package "$ROOT" "$ROOT/$folder" "$work/here-$architecture" "${here[@]}"
  package "$clone" "$clone/$folder" "$work/clone-$architecture" -DQZ_BUILD_TESTS=OFF "${there[@]}"
  first=$(ls "$work/here-$architecture"/*.deb)
  second=$(ls "$work/clone-$architecture"/*.deb)
  if [ "$(basename "$first")" = "$(basename "$second")" ] && cmp "$first" "$second"; then
    echo "reproducible: $(basename "$first")"
  else
    echo "NOT reproducible: $(basename "$first") and $(basename "$second") differ" >&2
    status=1
  fi
done
exit $status
