#!/usr/bin/env bash
# Installing and the Debian package. `cmake --install` installs the two
# commands, their man pages and the documents; `cpack -G DEB` from the build
# folder gives a package for the architecture built for, with its metadata,
# the library dependencies worked out, exactly those files, the licence as
# the copyright file, the Debian changelog compressed without time stamps,
# and stripped programs built with Debian's hardening and naming no build
# path (when the build has those: not the sanitizer build) that lintian
# passes without an error or a warning (when lintian is installed). Unpacked into a temporary root with
# `dpkg-deb -x`, its qzlogans runs the bundled example host as the built one
# does, and its qzstats reads the statistics file that run left.
#
# Usage: debian_package_test.sh <cmake> <cpack> <build folder> <source folder>
# The environment gives QZ_PACKAGE_ARCHITECTURE (the Debian architecture of
# the build), QZ_HARDENED (ON or OFF) and QZ_EMULATOR (empty, or the program
# that runs the built programs here).
set -euo pipefail
cmake=$1
cpack=$2
build=$3
source=$4
architecture=${QZ_PACKAGE_ARCHITECTURE:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
expect() {  # expect <what> <expected> <actual>
  [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}
emulated() {  # a built program, under the emulator in a cross build
  ${QZ_EMULATOR:+"$QZ_EMULATOR"} "$@"
}

documents="share/doc/qzlogans/README.md
share/doc/qzlogans/changelog.Debian.gz
share/doc/qzlogans/copyright
share/doc/qzlogans/examples/node-loop.sh
share/doc/qzlogans/examples/node.conf
share/lintian/overrides/qzlogans"

# `cmake --install` into a prefix of its own: the same files.
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
expect "installed files" "bin/qzlogans
bin/qzstats
$documents
share/man/man1/qzlogans.1.gz
share/man/man1/qzstats.1.gz" "$(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort)"

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)
version=$(sed -n 's/^project(qzlogans VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
expect "file name" "qzlogans_${version}-1_$architecture.deb" "$(basename "$deb")"

expect Package qzlogans "$(dpkg-deb -f "$deb" Package)"
expect Version "$version-1" "$(dpkg-deb -f "$deb" Version)"
expect Architecture "$architecture" "$(dpkg-deb -f "$deb" Architecture)"
expect Section utils "$(dpkg-deb -f "$deb" Section)"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is no name and address: '$maintainer'"
description=$(dpkg-deb -f "$deb" Description)
expect "Description summary" "statistics bulletins for the QZ bulletin board host" "$(head -n1 <<<"$description")"
[ "$(wc -l <<<"$description")" -gt 2 ] || fail "Description has no long text"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 zlib1g; do
  [[ $depends == *"$library ("* ]] || fail "Depends lacks $library: '$depends'"
done

# Every entry, with its mode and owner.
expected_contents="drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/qzlogans
-rwxr-xr-x root/root ./usr/bin/qzstats
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/qzlogans/
-rw-r--r-- root/root ./usr/share/doc/qzlogans/README.md
-rw-r--r-- root/root ./usr/share/doc/qzlogans/changelog.Debian.gz
-rw-r--r-- root/root ./usr/share/doc/qzlogans/copyright
drwxr-xr-x root/root ./usr/share/doc/qzlogans/examples/
-rw-r--r-- root/root ./usr/share/doc/qzlogans/examples/node-loop.sh
-rw-r--r-- root/root ./usr/share/doc/qzlogans/examples/node.conf
drwxr-xr-x root/root ./usr/share/lintian/
drwxr-xr-x root/root ./usr/share/lintian/overrides/
-rw-r--r-- root/root ./usr/share/lintian/overrides/qzlogans
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/qzlogans.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/qzstats.1.gz"
expect contents "$expected_contents" "$(dpkg-deb -c "$deb" | awk '{print $1, $2, $6}' | sort -k3)"

root="$work/root"
dpkg-deb -x "$deb" "$root"
doc="$root/usr/share/doc/qzlogans"
for command in qzlogans qzstats; do
  file -b "$root/usr/bin/$command" | grep -q '^ELF .* executable' || fail "$command is no executable"
  file -b "$root/usr/bin/$command" | grep -q 'not stripped' && fail "$command is not stripped"
  cmp -s <(zcat "$root/usr/share/man/man1/$command.1.gz") "$source/man/$command.1" ||
    fail "$command.1.gz is not the man page"
done
cmp -s "$doc/README.md" "$source/README.md" || fail "README.md is not the README"
cmp -s "$doc/examples/node-loop.sh" "$source/examples/dosbox/node-loop.sh" || fail "node-loop.sh is not the node loop"
cmp -s "$doc/examples/node.conf" "$source/examples/dosbox/node.conf" || fail "node.conf is not the DOSBox conf"

# The copyright file, in the machine-readable format, holds the licence of
# LICENSE word for word: its last paragraph, from "Permission" on, is that
# text with each line indented by one blank and each empty line a lone dot.
copyright=$doc/copyright
expect "copyright format" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$(head -n1 "$copyright")"
grep -qx 'Files: \*' "$copyright" || fail "copyright has no Files: * paragraph"
grep -qx 'Copyright: 2026 qzlogans maintainers' "$copyright" || fail "copyright has no Copyright line"
expect "copyright licence" "$(sed -n '/^Permission/,$p' "$source/LICENSE")" \
  "$(sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //; s/^\.$//')"
grep -qx 'Copyright (c) 2026 qzlogans maintainers' "$source/LICENSE" || fail "LICENSE has no copyright line"

# The changelog: gzip with neither a name nor a time stamp in its header
# (bytes 3 to 7 zero: no flags, no time), one entry of this version by the
# package's maintainer.
changelog=$doc/changelog.Debian.gz
expect "changelog gzip header" "1f 8b 08 00 00 00 00 00" "$(head -c 8 "$changelog" | od -An -tx1 | xargs)"
expect "changelog entry" "qzlogans ($version-1) unstable; urgency=medium" "$(zcat "$changelog" | head -n1)"
grep -qF -- " -- $maintainer  " <<<"$(zcat "$changelog")" || fail "the changelog entry is not by '$maintainer'"

# Hardening: read-only relocations bound at start and the stack protector;
# and neither the source nor the build folder named in the programs.
if [ "${QZ_HARDENED:-OFF}" = ON ]; then
  for command in qzlogans qzstats; do
    program=$root/usr/bin/$command
    grep -qaF -e "$source" -e "$build" "$program" && fail "$command names a build path"
    grep -q GNU_RELRO <<<"$(readelf -lW "$program")" || fail "$command has no read-only relocations"
    grep -q BIND_NOW <<<"$(readelf -dW "$program")" || fail "$command is not bound at start"
    grep -q ' __stack_chk_fail@' <<<"$(readelf --dyn-syms -W "$program")" || fail "$command has no stack protector"
  done
  if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian: $(cat "$work/lintian.txt")"
    grep -E '^[EW]: ' "$work/lintian.txt" && fail "lintian reports errors or warnings"
  else
    echo "lintian is not installed: the package is not checked with it"
  fi
else
  echo "a build without hardening (QZ_HARDENING off, or a sanitizer build): neither it, nor the build paths, nor lintian is checked"
fi

# The unpacked qzlogans against the built one, each on a fresh copy.
cp -r "$source/examples/host" "$work/packaged"
cp -r "$source/examples/host" "$work/built"
run() {  # run <binary> <host copy>
  (cd "$work" && QZPATH="$2" emulated "$1" /U:1 /D:2 /P:3 /S:4)
}
expected_console="QZLOG Analyser v4.11
Scanning LOG file. Please wait...
Reading LOG file. Please wait...
Writing output files."
expect "packaged qzlogans console" "$expected_console" "$(run "$root/usr/bin/qzlogans" packaged)"
run "$build/qzlogans" built >/dev/null
for name in 1 1.CBS 2 2.CBS 3 3.CBS 4 4.CBS QZLOGDTA.1; do
  [ -s "$work/packaged/$name" ] || fail "the packaged run wrote no $name"
  cmp -s "$work/packaged/$name" "$work/built/$name" || fail "$name differs from the built run's"
done

expect "packaged qzstats --version" "qzstats $version" "$(emulated "$root/usr/bin/qzstats" --version)"
emulated "$root/usr/bin/qzstats" --check "$work/packaged/QZLOGDTA.1" || fail "qzstats --check finds a fault after the run"
table=$(emulated "$root/usr/bin/qzstats" "$work/packaged/QZLOGDTA.1")
grep -q '^  24 20  "12-20 ' <<<"$table" || fail "qzstats shows no 20 December in slot 24: $table"

exit $failed
