#!/usr/bin/env bash
# Fuzzes the note reader with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang), starting from the committed seed corpus (notes/fuzz/seeds). What fuzzing adds to the
# corpus stays in build-fuzz/corpus and is never committed; crashes land in build-fuzz/crashes.
#
#   scripts/fuzz-notes.sh [RUNS [WORKERS [SECONDS]]]   (defaults: 1000000 runs, 1 worker)
#
# RUNS counts executions of each worker; a worker stops early on the first sanitizer report, or
# after SECONDS when given.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
runs=${1:-1000000}
workers=${2:-1}
seconds=${3:-0}
CC=clang CXX=clang++ configure_once build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTULONDO_SANITIZE=ON -DTULONDO_LIBFUZZER=ON -DTULONDO_BUILD_PAGE=OFF
cmake --build build-fuzz -j"$jobs" --target note_fuzzer
mkdir -p build-fuzz/corpus build-fuzz/crashes
# Leaks are looked for at exit of every input as well (detect_leaks is on by default).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
for w in $(seq 1 "$workers"); do
  build-fuzz/notes/fuzz/note_fuzzer build-fuzz/corpus notes/fuzz/seeds \
    -runs="$runs" -max_total_time="$seconds" -seed="$w" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix=build-fuzz/crashes/ -print_final_stats=1 >"build-fuzz/worker-$w.log" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
for w in $(seq 1 "$workers"); do
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|ERROR|SUMMARY|leak' "build-fuzz/worker-$w.log" |
    sed "s/^/worker $w: /"
done
exit "$status"
