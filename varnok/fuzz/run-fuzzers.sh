#!/usr/bin/env bash
# Builds the fuzz targets as libFuzzer programs with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang) in their own build folder, then runs each
# for a bounded time, starting from the committed corpus. New inputs go to a
# scratch corpus in the build folder, never into the source tree.
#
# Exits non-zero when any target reports a crash, a leak, a hang, an
# allocation beyond the limits below or any sanitizer finding; the input that
# caused it is kept under <build>/fuzz-work/<target>/artifacts/ (add it to
# the committed corpus once the fault is mended).
#
# Environment: NORVANE_FUZZ_BUILD (build folder, default build-fuzz/ in the
# source tree), NORVANE_FUZZ_SECONDS (per target, default 60), CXX_FUZZ
# (compiler, default clang++).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${NORVANE_FUZZ_BUILD:-$root/build-fuzz}
seconds=${NORVANE_FUZZ_SECONDS:-60}
corpus=$root/varnok/fuzz/corpus

cmake -S "$root" -B "$build" \
  -DCMAKE_CXX_COMPILER="${CXX_FUZZ:-clang++}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNORVANE_SANITIZE=ON \
  -DNORVANE_LIBFUZZER=ON \
  -DNORVANE_BUILD_TESTS=OFF \
  -DNORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j2 \
  --target varnok_fuzz_binary_buf varnok_fuzz_binary_file varnok_fuzz_text_import

# The file targets write scratch files for every input: on a disk that costs
# more than the work under test, so use memory where the system offers it.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
run() {
  local target=$1 seeds=$2
  local work=$build/fuzz-work/$target
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  echo "== $target: ${seconds}s from $(ls "$seeds" | wc -l) seeds"
  # -timeout: one input taking longer counts as a hang. -malloc_limit_mb: a
  # single allocation this large from inputs of a few KB is a fault.
  if ! "$build/bin/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
      "$work/corpus" "$seeds" >"$work/log" 2>&1; then
    tail -n 60 "$work/log"
    echo "!! $target failed; the input is in $work/artifacts/"
    failed+=("$target")
  else
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
  fi
}

run varnok_fuzz_binary_buf "$corpus/binary"
run varnok_fuzz_binary_file "$corpus/binary"
run varnok_fuzz_text_import "$corpus/text"

if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "fuzzing found no faults"
