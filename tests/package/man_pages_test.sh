#!/usr/bin/env bash
# The man pages: mandoc finds nothing to warn about, each has the sections a
# Debian man page has, qzlogans.1 names every switch, file, exit code, stop
# message (as the table in src/run/stops.h lists them) and variable, and
# qzstats.1 names every option that `qzstats --help` lists.
# Usage: man_pages_test.sh <man folder> <qzstats binary>; QZ_EMULATOR in the
# environment names the program that runs it here in a cross build.
set -euo pipefail
man=$1
qzstats=$2
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

for page in "$man"/qzlogans.1 "$man"/qzstats.1; do
  lint=$(mandoc -Tlint -W all "$page" 2>&1) || true
  [ -z "$lint" ] || fail "mandoc -Tlint on $page: $lint"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -qx "\.SH \"\?$section\"\?" "$page" || fail "$page has no section $section"
  done
done

# Searched in the page as it reads, so markup does not hide a word; in
# `words` every run of blanks and line ends is one blank.
rendered() { mandoc -Tascii "$1" | col -b; }
qzlogans_text=$(rendered "$man/qzlogans.1")
qzlogans_words=$(tr -s ' \t\n' ' ' <<<"$qzlogans_text")
for word in /U:n /D:n /P:n /S:n /L:file /C /CB /SD:mm-dd QZ.CNF QZ.LOG 'QZLOGDTA.<LN>' 'QZLOGPOS.<LN>' .CBS QZPATH QZ_DRIVE_X \
    '[CNF10]' 'SET QZPATH=C:\QZ' 'QZLOGANS /U:21 /D:22 /P:23 /S:24 /C' qzstats\(1\); do
  grep -qF -- "$word" <<<"$qzlogans_words" || fail "qzlogans.1 does not mention $word"
done
grep -qE '^ +0 +A complete run' <<<"$qzlogans_text" || fail "qzlogans.1 has no exit status 0"
grep -qE '^ +1 +Any other stop' <<<"$qzlogans_text" || fail "qzlogans.1 has no exit status 1"
grep -qE '^ +128 \+ signal$' <<<"$qzlogans_text" || fail "qzlogans.1 has no exit status for a signal"
# Every message of an exit 1 stop, as the table of the stop codes lists them.
messages=$(grep -oE '\{FatalErrorCode::k[A-Za-z]+, "[^"]+"' "$man/../src/run/stops.h" |
  sed -E 's|.*, "(.*)"|\1|; s/\\n//g; s/ +$//')
[ "$(wc -l <<<"$messages")" -ge 8 ] || fail "the stop messages were not found in run/stops.h"
while IFS= read -r message; do
  grep -qF -- "$message" <<<"$qzlogans_words" || fail "qzlogans.1 does not mention $message"
done <<<"$messages"

qzstats_text=$(rendered "$man/qzstats.1")
options=$(${QZ_EMULATOR:+"$QZ_EMULATOR"} "$qzstats" --help | grep -oE -- '(^|[ ,])--?[a-z]+' | tr -d ' ,' | sort -u)
[ -n "$options" ] || fail "qzstats --help lists no option"
for option in $options FILE QZPATH QZ_DRIVE_X 'QZLOGDTA.<LN>' qzlogans\(1\); do
  grep -qF -- "$option" <<<"$qzstats_text" || fail "qzstats.1 does not mention $option"
done
for code in 0 1 2; do
  grep -qE "^ +$code +[A-Za-z-]" <<<"$qzstats_text" || fail "qzstats.1 has no exit status $code"
done

exit $failed
