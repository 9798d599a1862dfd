#!/usr/bin/env bash
# Benchmark: builds the tool (Release) and the log generator, writes a made-up
# log of the given size (default 100 MB, 10^6 bytes each), and runs the whole
# tool on it several times as a first run (no statistics file, so the whole
# log is read) with all four bulletins. Reports the median wall time and MB/s,
# the peak resident memory, and for comparison the median times of `wc -l`
# and `cat file > /dev/null` on the same file, and the median time of a later
# run (the statistics file in place, nothing new in the log).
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

cat "$log" >/dev/null  # into the page cache, as for every run after it
tool_times=() rss=() wc_times=() cat_times=()
for ((i = 1; i <= runs; i++)); do
  rm -f "$host"/QZLOGDTA.* "$host"/[1-4] "$host"/[1-4].CBS
  start=$(now)
  QZPATH="$host" /usr/bin/time -v -o "$build/time.txt" "$build/qzlogans" /U:1 /D:2 /P:3 /S:4 >"$build/console.txt"
  end=$(now)
  if [ "$(tail -n 1 "$build/console.txt")" != "Writing output files." ] || [ ! -s "$host/4.CBS" ]; then
    echo "The run did not complete:" >&2
    cat "$build/console.txt" >&2
    exit 1
  fi
  tool_times+=("$(echo "$start $end" | awk '{ print $2 - $1 }')")
  rss+=("$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$build/time.txt")")

  start=$(now); wc -l "$log" >/dev/null; end=$(now)
  wc_times+=("$(echo "$start $end" | awk '{ print $2 - $1 }')")
  start=$(now); cat "$log" >/dev/null; end=$(now)
  cat_times+=("$(echo "$start $end" | awk '{ print $2 - $1 }')")
done

# A later run: the statistics file of the run before in place and nothing new
# in the log, so the whole log is read to find where reading goes on.
later_times=()
for ((i = 1; i <= runs; i++)); do
  start=$(now)
  QZPATH="$host" "$build/qzlogans" /U:1 /D:2 /P:3 /S:4 >"$build/console.txt"
  end=$(now)
  later_times+=("$(echo "$start $end" | awk '{ print $2 - $1 }')")
done

tool=$(printf '%s\n' "${tool_times[@]}" | median)
later=$(printf '%s\n' "${later_times[@]}" | median)
peak=$(printf '%s\n' "${rss[@]}" | sort -g | tail -n 1)
wc_median=$(printf '%s\n' "${wc_times[@]}" | median)
cat_median=$(printf '%s\n' "${cat_times[@]}" | median)
lines=$(wc -l <"$log")

echo "Log: $log"
echo "     $bytes bytes, $lines lines"
echo "Runs: $runs (first run each time: no statistics file, all four bulletins)"
awk -v b="$bytes" -v t="$tool" -v l="$later" -v p="$peak" -v w="$wc_median" -v c="$cat_median" 'BEGIN {
  printf "qzlogans:            median %.3f s   %7.1f MB/s   peak RSS %d KiB\n", t, b / 1e6 / t, p
  printf "qzlogans, later run: median %.3f s   %7.1f MB/s\n", l, b / 1e6 / l
  printf "wc -l:               median %.3f s   %7.1f MB/s\n", w, b / 1e6 / w
  printf "cat file >/dev/null: median %.3f s   %7.1f MB/s\n", c, b / 1e6 / c
}'
