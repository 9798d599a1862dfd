#!/usr/bin/env bash
# A link on the way to the statistics file, which Wine shows the Windows
# build as a reparse point, is not followed: the run stops at the save and
# the file behind the link is neither read nor replaced.
# Arguments: the emulator (wine64) and qzlogans.exe.
set -euo pipefail
wine=$1 tool=$2
host=$(mktemp -d)
trap 'rm -rf "$host"' EXIT
mkdir "$host/elsewhere"
printf kept >"$host/elsewhere/QZLOGDTA.1"
ln -s "$host/elsewhere" "$host/linked"
: >"$host/QZ.LOG"
{
  for key in DD LO DP TP UP SP CP MP SM BB; do printf '%s \r\n' "$key"; done
  printf 'LR %s\\linked\\\r\nLN 1\r\nLD MAIN\r\n' "$host"
  for pair in "WF 11" "WB 0" "DU 14" "DV 0" "OF 9" "OB 0" "HF 15" "HB 0" "FG 7" "BG 0" "WR 7" "WS 0" "TF 7" "TB 0" \
    "WU 7" "WV 0" "CR 7" "CF 0"; do printf '%s\r\n' "$pair"; done
  for key in E0 E1 E2 E3 E4 E5 E6 E7 E8 E9 EA EB EC EE EF EG EH EI; do printf '%s \r\n' "$key"; done
} >"$host/QZ.CNF"
status=0
(cd "$host" && QZPATH="$host" WINEDEBUG=-all "$wine" "$tool" /S:7 >"$host/out") || status=$?
fail() { echo "FAIL: $*" >&2; cat "$host/out" >&2; exit 1; }
[[ $status == 1 ]] || fail "exit code $status, not 1"
[[ $(cat "$host/elsewhere/QZLOGDTA.1") == kept ]] || fail "the file behind the link changed"
[[ $(ls -A "$host/elsewhere") == QZLOGDTA.1 ]] || fail "something was made behind the link: $(ls -A "$host/elsewhere")"
grep -q "^Unable to save datafile: " "$host/out" || fail "no save stop"
echo "the link was not followed"
