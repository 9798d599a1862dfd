#!/usr/bin/env bash
# Benchmark: builds the tool (Release) and the log generator, writes a made-up
# log of the given size (default 100 MB, 10^6 bytes each), and runs the whole
# tool on it several times as a first run (no statistics file, so the whole
# log is read) with all four bulletins. Reports the median wall time and MB/s,
# the peak resident memory, and for comparison the median times of `wc -l`
# and `cat file > /dev/null` on the same file, and the median time of a later
# run (the statistics file in place, nothing new in the log, no resume record).
# Each run of the tool is followed by one of `wc -l` and one of `cat`, and each
# of those pairs gives a ratio; the medians of the ratios are reported too,
# since they move far less with the load of the machine than the times do.
#
# Last, the median time of a later run after one call was appended to the log
# (the resume record of the run before in place), the case of a run after
# every call: its time depends on what the log gained, not on its size. The
# appended calls are cut off the log again at the end. The same run is timed
# in pairs with a history of ten years (3,650 busy days, made by
# bench/make_bench_history.cpp) and without a history file, and the median
# of the pairs' ratios reported.
#
#   scripts/bench.sh [size-MB]        RUNS=n scripts/bench.sh   (default 7 runs)
source "$(dirname "$0")/common.sh"
size=${1:-100}
runs=${RUNS:-7}
case $size in '' | *[!0-9]*) echo "usage: scripts/bench.sh [size-MB]" >&2; exit 2 ;; esac
[ "$size" -gt 0 ] || { echo "size must be above 0" >&2; exit 2; }

build_base_packages
need_packages time:/usr/bin/time
build="$ROOT/build-bench"
configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=ON >/dev/null

log="$build/data/bench-${size}MB.LOG"
if [ ! -s "$log" ]; then
  mkdir -p "$build/data"
  "$build/qz_make_bench_log" "$size" "$log.part"
  mv "$log.part" "$log"
fi
bytes=$(stat -c %s "$log")

host="$build/bench-host"
rm -rf "$host"
mkdir -p "$host"
cp "$ROOT/examples/host/QZ.CNF" "$host/QZ.CNF"
ln -s "$log" "$host/QZ.LOG"

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# seconds <start> <end>, and ratio <a> <b> (a / b)
seconds() { echo "$1 $2" | awk '{ print $2 - $1 }'; }
ratio() { echo "$1 $2" | awk '{ print $1 / $2 }'; }

# Times `wc -l` and `cat` on the log once each, right after a run of the tool
# that took <seconds>, and adds the two ratios of that pair to the arrays
# named <wc ratios> and <cat ratios>; the reference times go to wc_times and
# cat_times.
time_references() {
  local tool=$1 start end w c
  local -n wc_ratios=$2 cat_ratios=$3
  start=$(now); wc -l "$log" >/dev/null; end=$(now)
  w=$(seconds "$start" "$end")
  start=$(now); cat "$log" >/dev/null; end=$(now)
  c=$(seconds "$start" "$end")
  wc_times+=("$w") cat_times+=("$c")
  wc_ratios+=("$(ratio "$tool" "$w")") cat_ratios+=("$(ratio "$tool" "$c")")
}

cat "$log" >/dev/null  # into the page cache, as for every run after it
tool_times=() rss=() wc_times=() cat_times=() first_wc=() first_cat=() later_wc=() later_cat=()
for ((i = 1; i <= runs; i++)); do
  rm -f "$host"/QZLOGDTA.* "$host"/QZLOGPOS.* "$host"/QZLOGHIS.* "$host"/[1-4] "$host"/[1-4].CBS
  start=$(now)
  QZPATH="$host" /usr/bin/time -v -o "$build/time.txt" "$build/qzlogans" /U:1 /D:2 /P:3 /S:4 >"$build/console.txt"
  end=$(now)
  if [ "$(tail -n 1 "$build/console.txt")" != "Writing output files." ] || [ ! -s "$host/4.CBS" ]; then
    echo "The run did not complete:" >&2
    cat "$build/console.txt" >&2
    exit 1
  fi
  tool_times+=("$(seconds "$start" "$end")")
  rss+=("$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$build/time.txt")")
  time_references "${tool_times[-1]}" first_wc first_cat
done

# A later run: the statistics file of the run before in place, nothing new in
# the log and no resume record, so the whole log is read to find the start line.
later_times=()
for ((i = 1; i <= runs; i++)); do
  rm -f "$host"/QZLOGPOS.*
  start=$(now)
  QZPATH="$host" "$build/qzlogans" /U:1 /D:2 /P:3 /S:4 >"$build/console.txt"
  end=$(now)
  later_times+=("$(seconds "$start" "$end")")
  time_references "${later_times[-1]}" later_wc later_cat
done

# A later run after one call was appended, as after each caller: the record
# of the run before in place. The call carries the stamp of the log's last
# line, so it lies on the day the log ends with.
stamp=$(tail -c 4096 "$log" | tr '\r' '\n' | grep -a '^..-' | tail -n 1 | cut -c 1-11)
trap 'truncate -s "$bytes" "$log"' EXIT
QZPATH="$host" "$build/qzlogans" /U:1 /D:2 /P:3 /S:4 >"$build/console.txt"  # writes the record
grown_times=()
for ((i = 1; i <= runs; i++)); do
  printf '%s ANSWER 9600\r\n%s   PASSWORD OK\r\n%s   ZMODEM TX: 1 FILES\r\n%s DISCONNECT\r\n' \
    "$stamp" "$stamp" "$stamp" "$stamp" >>"$log"
  start=$(now)
  QZPATH="$host" "$build/qzlogans" /U:1 /D:2 /P:3 /S:4 >"$build/console.txt"
  end=$(now)
  grown_times+=("$(seconds "$start" "$end")")
done
# The same run after one call, in pairs: with a history of ten years, then
# without a history file.
QZPATH="$host" "$build/qzlogans" /U:1 /D:2 /P:3 /S:4 >"$build/console.txt"
"$build/qz_make_bench_history" "$host/QZLOGHIS.1" 3650
cp "$host/QZLOGHIS.1" "$build/history-10y"
history_times=() history_ratios=()
for ((i = 1; i <= runs; i++)); do
  printf '%s ANSWER 9600\r\n%s   PASSWORD OK\r\n%s DISCONNECT\r\n' "$stamp" "$stamp" "$stamp" >>"$log"
  cp "$build/history-10y" "$host/QZLOGHIS.1"
  start=$(now)
  QZPATH="$host" "$build/qzlogans" /U:1 /D:2 /P:3 /S:4 >"$build/console.txt"
  end=$(now)
  with=$(seconds "$start" "$end")
  printf '%s ANSWER 9600\r\n%s   PASSWORD OK\r\n%s DISCONNECT\r\n' "$stamp" "$stamp" "$stamp" >>"$log"
  rm -f "$host/QZLOGHIS.1"
  start=$(now)
  QZPATH="$host" "$build/qzlogans" /U:1 /D:2 /P:3 /S:4 >"$build/console.txt"
  end=$(now)
  history_times+=("$with")
  history_ratios+=("$(ratio "$with" "$(seconds "$start" "$end")")")
done
truncate -s "$bytes" "$log"
trap - EXIT

tool=$(printf '%s\n' "${tool_times[@]}" | median)
grown=$(printf '%s\n' "${grown_times[@]}" | median)
later=$(printf '%s\n' "${later_times[@]}" | median)
history=$(printf '%s\n' "${history_times[@]}" | median)
history_ratio=$(printf '%s\n' "${history_ratios[@]}" | median)
peak=$(printf '%s\n' "${rss[@]}" | sort -g | tail -n 1)
wc_median=$(printf '%s\n' "${wc_times[@]}" | median)
cat_median=$(printf '%s\n' "${cat_times[@]}" | median)
lines=$(wc -l <"$log")

echo "Log: $log"
echo "     $bytes bytes, $lines lines"
echo "Runs: $runs (first run each time: no statistics file, all four bulletins)"
awk -v b="$bytes" -v t="$tool" -v l="$later" -v g="$grown" -v h="$history" -v p="$peak" -v w="$wc_median" -v c="$cat_median" 'BEGIN {
  printf "qzlogans:            median %.3f s   %7.1f MB/s   peak RSS %d KiB\n", t, b / 1e6 / t, p
  printf "qzlogans, later run: median %.3f s   %7.1f MB/s   (no resume record)\n", l, b / 1e6 / l
  printf "qzlogans, later run: median %.3f s                 (one call appended)\n", g
  printf "qzlogans, later run: median %.3f s                 (one call, ten-year history)\n", h
  printf "wc -l:               median %.3f s   %7.1f MB/s\n", w, b / 1e6 / w
  printf "cat file >/dev/null: median %.3f s   %7.1f MB/s\n", c, b / 1e6 / c
}'
echo "Ratios, each the median of $runs pairs (the tool, then the reference at once):"
printf 'first run to wc -l: %.2f   to cat: %.2f\n' \
  "$(printf '%s\n' "${first_wc[@]}" | median)" "$(printf '%s\n' "${first_cat[@]}" | median)"
printf 'later run to wc -l: %.2f   to cat: %.2f\n' \
  "$(printf '%s\n' "${later_wc[@]}" | median)" "$(printf '%s\n' "${later_cat[@]}" | median)"
printf 'later run after one call, ten-year history to none: %.2f\n' "$history_ratio"
