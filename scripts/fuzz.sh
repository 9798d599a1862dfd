#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and fuzzes each for a bounded time.
#   scripts/fuzz.sh [seconds per target, default 60]
# Each target first replays its seeds (fuzz/corpus/<target>) and every kept
# reproducer (fuzz/regressions/<target>), then fuzzes from them, with the
# words of fuzz/<target>.dict where there is one. New inputs go to
# build-fuzz/corpus/<target>, findings to build-fuzz/artifacts/. Any crash,
# leak, hang (over 10 s for one input) or undefined behaviour fails the script.
source "$(dirname "$0")/common.sh"
seconds=${1:-60}
build_base_packages
need_packages clang:/usr/bin/clang++ \
  libclang-rt-14-dev:/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a
build="$ROOT/build-fuzz"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_FUZZ=ON \
  -DQZ_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target config_fuzzer log_fuzzer pages_fuzzer resume_fuzzer

declare -A max_len=([config]=4096 [log]=32768 [pages]=4861 [resume]=8192)

# fuzz_target <target>: replays the kept inputs, then fuzzes; the last line
# of its output is its summary, or FAIL and why.
fuzz_target() {
  local target=$1
  local fuzzer="$build/fuzz/${target}_fuzzer"
  local work="$build/corpus/$target"
  local artifacts="$build/artifacts"
  mkdir -p "$work" "$artifacts"
  local seeds=("$ROOT/fuzz/corpus/$target")
  [ -d "$ROOT/fuzz/regressions/$target" ] && seeds+=("$ROOT/fuzz/regressions/$target")

  if ! find "${seeds[@]}" -type f -print0 | xargs -0 "$fuzzer" -timeout=10 >"$build/$target-replay.log" 2>&1; then
    cat "$build/$target-replay.log"
    echo "FAIL: $target fails on a kept input"
    return 1
  fi

  local log="$build/$target-fuzz.log"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$target]}"
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-")
  [ -f "$ROOT/fuzz/$target.dict" ] && options+=(-dict="$ROOT/fuzz/$target.dict")
  if ! "$fuzzer" "$work" "${seeds[@]}" "${options[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "FAIL: $target found a fault; reproducer in $artifacts"
    return 1
  fi
  local runs cov
  runs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  echo "$target: ${runs:-no run count}, ${cov:-no coverage}"
}

# The targets run side by side, as many at once as there are processors, so
# that each has one to itself for its whole time.
targets=(config log pages resume)
declare -A pid=()
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "== $target: replaying seeds and reproducers, then fuzzing for $seconds s"
  fuzz_target "$target" >"$build/$target-outcome.log" 2>&1 &
  pid[$target]=$!
  running=$((running + 1))
done
status=0
summary=()
for target in "${targets[@]}"; do
  if wait "${pid[$target]}"; then
    summary+=("$(tail -n 1 "$build/$target-outcome.log")")
  else
    cat "$build/$target-outcome.log"
    status=1
  fi
done
echo "== fuzzing summary"
printf '  %s\n' "${summary[@]}"
exit $status
