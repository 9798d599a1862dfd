#!/usr/bin/env bash
# scripts/check-layers.sh passes the tree as it is, and fails a copy of it
# with one include or link against the layers, naming the file and line; a
# copy with one more include down the layers still passes, so each failure is
# the fault put in, not the copying.
# Usage: check_layers_test.sh <check-layers.sh> <src folder>
set -euo pipefail
check=$1
source_dir=$2
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run_case <name> <expected exit code> <text the output must hold> <change...>:
# runs the check on a fresh copy of src/ after the change (a command run in
# the copy's src/).
run_case() {
  local name=$1 expected=$2 wanted=$3
  shift 3
  rm -rf "$work/tree"
  mkdir "$work/tree"
  cp -r "$source_dir" "$work/tree/src"
  (cd "$work/tree/src" && "$@")
  local output code=0
  output=$("$check" "$work/tree" 2>&1) || code=$?
  [ "$code" -eq "$expected" ] || fail "$name: exit code $code, not $expected: $output"
  [[ $output == *"$wanted"* ]] || fail "$name: the output does not hold '$wanted': $output"
}

# append <file> <line>: adds the line at the end of the file.
append() { printf '%s\n' "$2" >>"$1"; }
# in_folder <folder> <file> <line>: a new file holding the line.
in_folder() { mkdir -p "$1" && printf '%s\n' "$3" >"$1/$2"; }
# relink <old text> <new text>: edits src/CMakeLists.txt.
relink() { sed -i "s/$1/$2/" CMakeLists.txt; }

output=$("$check" "$(dirname "$source_dir")" 2>&1) || fail "the tree as it is: $output"

run_case "down the layers" 0 "include down the layers" append run/command_line.h '#include "text/number.h"'
run_case "a program's own library" 0 "include down the layers" append qzstats_main.cpp '#include "report/stats_report.h"'
# Line 1 in a new file, so the line number the check names is known.
run_case "text up to platform" 1 'src/text/up.h:1: "platform/stop.h": text may include only the headers of text' \
  in_folder text up.h '#include "platform/stop.h"'
run_case "stats beside config" 1 'src/stats/up.h:1: "config/protocol_table.h": stats may include' \
  in_folder stats up.h '#include "config/protocol_table.h"'
run_case "log up to run, angle brackets" 1 'src/log/up.cpp:1: <run/run_state.h>: log may include' \
  in_folder log up.cpp '#  include <run/run_state.h>'
run_case "bulletin beside log" 1 'src/bulletin/up.h:1: "log/log_line.h": bulletin may include' \
  in_folder bulletin up.h '#include "log/log_line.h"'
# log ranks below report, but a report that does not link it may not include it.
unlink_log() { relink 'qz_library(report qz_bulletin qz_log ' 'qz_library(report qz_bulletin ' && "$@"; }
run_case "report to log, not linked" 1 \
  'src/report/up.h:1: "log/log_line.h": report may include only the headers of bulletin config platform report stats text' \
  unlink_log in_folder report up.h '#include "log/log_line.h"'
run_case "qzlogans to report, not linked" 1 '"report/stats_report.h": main.cpp may include' \
  append main.cpp '#include "report/stats_report.h"'
run_case "no folder named" 1 'src/config/up.h:1: "protocol_table.h" names no library folder' \
  in_folder config up.h '#include "protocol_table.h"'
run_case "a folder that is no library" 1 "src/extra/a.h: src/extra is no library" \
  in_folder extra a.h '#include "text/number.h"'
run_case "a source of no program" 1 "src/other.cpp: no program" touch other.cpp
run_case "a link up" 1 "stats links qz_log, which is not below it" \
  relink '^qz_library(stats qz_platform qz_text)' 'qz_library(stats qz_platform qz_text qz_log)'
run_case "a link beside" 1 "log links qz_bulletin, which is not below it" \
  relink '^qz_library(log qz_stats' 'qz_library(log qz_bulletin qz_stats'
run_case "a library without a rank" 1 "library extra has no place in the order" \
  relink '^qz_library(text)' 'qz_library(text)\nqz_library(extra qz_text)'

exit $failed
