#!/usr/bin/env bash
# Installing and the Debian package. `cmake --install` installs the two
# commands and their man pages; `cpack -G DEB` from the build folder gives a
# package with its metadata, the library dependencies worked out, exactly the two
# commands and their man pages; unpacked into a temporary root with
# `dpkg-deb -x`, its qzlogans runs the bundled example host as the built one
# does, and its qzstats reads the statistics file that run left.
# Usage: debian_package_test.sh <cmake> <cpack> <build folder> <source folder>
set -euo pipefail
cmake=$1
cpack=$2
build=$3
source=$4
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

# `cmake --install` into a prefix of its own: the same four files.
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
expect "installed files" "bin/qzlogans
bin/qzstats
share/man/man1/qzlogans.1.gz
share/man/man1/qzstats.1.gz" "$(cd "$work/prefix" && find . -type f | sed 's|^\./||' | sort)"

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)
version=$(sed -n 's/^project(qzlogans VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
expect "file name" "qzlogans_${version}_$(dpkg --print-architecture).deb" "$(basename "$deb")"

expect Package qzlogans "$(dpkg-deb -f "$deb" Package)"
expect Version "$version" "$(dpkg-deb -f "$deb" Version)"
expect Architecture "$(dpkg --print-architecture)" "$(dpkg-deb -f "$deb" Architecture)"
expect Section utils "$(dpkg-deb -f "$deb" Section)"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is no name and address: '$maintainer'"
description=$(dpkg-deb -f "$deb" Description)
expect "Description summary" "statistics bulletins for the QZ bulletin board host" "$(head -n1 <<<"$description")"
[ "$(wc -l <<<"$description")" -gt 2 ] || fail "Description has no long text"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6; do
  [[ $depends == *"$library ("* ]] || fail "Depends lacks $library: '$depends'"
done

# Every entry, with its mode and owner.
expected_contents="drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/qzlogans
-rwxr-xr-x root/root ./usr/bin/qzstats
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/qzlogans.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/qzstats.1.gz"
expect contents "$expected_contents" "$(dpkg-deb -c "$deb" | awk '{print $1, $2, $6}' | sort -k3)"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for command in qzlogans qzstats; do
  file -b "$root/usr/bin/$command" | grep -q '^ELF .* executable' || fail "$command is no executable"
  file -b "$root/usr/bin/$command" | grep -q 'not stripped' && fail "$command is not stripped"
  cmp -s <(zcat "$root/usr/share/man/man1/$command.1.gz") "$source/man/$command.1" ||
    fail "$command.1.gz is not the man page"
done

# The unpacked qzlogans against the built one, each on a fresh copy.
cp -r "$source/examples/host" "$work/packaged"
cp -r "$source/examples/host" "$work/built"
run() {  # run <binary> <host copy>
  (cd "$work" && QZPATH="$2" "$1" /U:1 /D:2 /P:3 /S:4)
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

expect "packaged qzstats --version" "qzstats $version" "$("$root/usr/bin/qzstats" --version)"
"$root/usr/bin/qzstats" --check "$work/packaged/QZLOGDTA.1" || fail "qzstats --check finds a fault after the run"
table=$("$root/usr/bin/qzstats" "$work/packaged/QZLOGDTA.1")
grep -q '^  24 20  "12-20 ' <<<"$table" || fail "qzstats shows no 20 December in slot 24: $table"

exit $failed
