#!/usr/bin/env bash
# The Windows build, cross-built with Debian's mingw-w64 toolchain into
# build-windows/ and tested under Wine: the whole ctest suite (the tests that
# cannot apply on Windows skipped with their reasons), then the bundled
# example host run by qzlogans.exe and by the Linux build (build/), every
# file they write compared byte for byte. Wine keeps its own prefix in the
# build tree, and one wine server serves the whole run.
source "$(dirname "$0")/common.sh"
build_base_packages
need_packages g++-mingw-w64-x86-64-posix:/usr/bin/x86_64-w64-mingw32-g++-posix \
  libz-mingw-w64-dev:/usr/x86_64-w64-mingw32/include/zlib.h \
  googletest:/usr/src/googletest/CMakeLists.txt wine64:/usr/lib/wine/wine64 unzip:/usr/bin/unzip

build="$ROOT/build-windows"
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p  # stays up while the suite runs, so each program starts at once
trap '/usr/lib/wine/wineserver -k || true' EXIT
/usr/lib/wine/wine64 wineboot --init  # the prefix made once, before the tests time anything
configure_and_build "$build" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" -DQZ_BUILD_TESTS=ON
# A program that Wine fails to start, or that hangs at its start, is tried
# once more (a fault of the emulator: the Linux suite takes no second try).
(cd "$build" && ctest --output-on-failure -j"$(nproc)" --repeat until-pass:2)

# The example host, run by both builds from fresh copies of the same name;
# the Linux build is build/, as scripts/test.sh makes it.
configure_and_build "$ROOT/build" -DQZ_BUILD_TESTS=ON >/dev/null
compare="$build/example-compare"
rm -rf "$compare"
mkdir -p "$compare/linux" "$compare/windows"
cp -r "$ROOT/examples/host" "$compare/linux/host"
cp -r "$ROOT/examples/host" "$compare/windows/host"
(cd "$compare/linux" && QZPATH=host "$ROOT/build/qzlogans" /U:1 /D:2 /P:3 /S:4 >../linux.out)
(cd "$compare/windows" && QZPATH=host /usr/lib/wine/wine64 "$build/qzlogans.exe" /U:1 /D:2 /P:3 /S:4 >../windows.out)
cmp "$compare/linux.out" "$compare/windows.out"
for file in "$compare/linux/host"/*; do
  cmp "$file" "$compare/windows/host/${file##*/}"
done
echo "The example host gives the same bytes from qzlogans.exe under Wine as from the Linux build."

# The ZIP a Windows sysop unpacks: both programs, the README, the licence and
# the node loop with its conf.
(cd "$build" && rm -f ./*.zip && cpack -G ZIP >/dev/null)
version=$(sed -n 's/^project(qzlogans VERSION \([0-9.]*\) .*/\1/p' "$ROOT/CMakeLists.txt")
zip="$build/qzlogans-$version-win64.zip"
listing=$(unzip -Z1 "$zip")
for name in qzlogans.exe qzstats.exe README.md LICENSE node-loop.cmd node.conf; do
  grep -qx "qzlogans-$version-win64/$name" <<<"$listing" || { echo "FAIL: $name is not in ${zip##*/}"; exit 1; }
done
echo "${zip##*/} holds both programs, the README, the licence and the node loop."
