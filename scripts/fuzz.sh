#!/usr/bin/env bash
# Fuzzes one of the readers with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang), starting from its seed corpus:
#
#   note     the tablet note reader      seeds: notes/fuzz/seeds (committed)
#   font     the font reader             seeds: made from the shipped font at build time
#   strokes  the stroke JSON reader and  seeds: ink/fuzz/stroke-seeds (committed)
#            the recogniser
#   documents  the document store's     seeds: host/fuzz/seeds (committed)
#            snapshot and journal reader
#
#   scripts/fuzz.sh TARGET [RUNS [WORKERS [SECONDS]]]   (defaults: 1000000 runs, 1 worker)
#
# RUNS counts executions of each worker; a worker stops early on the first sanitizer report, or
# after SECONDS when given. What fuzzing adds to the corpus stays in build-fuzz/corpus-TARGET and
# is never committed; crashes land in build-fuzz/crashes-TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
target=${1:?usage: scripts/fuzz.sh note|font|strokes|documents [RUNS [WORKERS [SECONDS]]]}
runs=${2:-1000000}
workers=${3:-1}
seconds=${4:-0}
case $target in
note) program=notes/fuzz/note_fuzzer seeds=notes/fuzz/seeds max_len=65536 ;;
font) program=ink/fuzz/font_fuzzer seeds=build-fuzz/ink/fuzz/font-seeds max_len=65536 ;;
strokes) program=ink/fuzz/strokes_fuzzer seeds=ink/fuzz/stroke-seeds max_len=8192 ;;
documents) program=host/document_fuzzer seeds=host/fuzz/seeds max_len=8192 ;;
*)
  echo "scripts/fuzz.sh: unknown target '$target' (note, font, strokes or documents)" >&2
  exit 2
  ;;
esac
CC=clang CXX=clang++ configure_once build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTULONDO_SANITIZE=ON -DTULONDO_LIBFUZZER=ON -DTULONDO_BUILD_PAGE=OFF
cmake --build build-fuzz -j"$jobs" --target "$(basename "$program")"
corpus=build-fuzz/corpus-$target crashes=build-fuzz/crashes-$target
mkdir -p "$corpus" "$crashes"
# Leaks are looked for at exit of every input as well (detect_leaks is on by default).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
for w in $(seq 1 "$workers"); do
  "build-fuzz/$program" "$corpus" "$seeds" \
    -runs="$runs" -max_total_time="$seconds" -seed="$w" -max_len="$max_len" -timeout=20 \
    -rss_limit_mb=2048 -artifact_prefix="$crashes/" -print_final_stats=1 \
    >"build-fuzz/$target-worker-$w.log" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
for w in $(seq 1 "$workers"); do
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|ERROR|SUMMARY|leak|Done [0-9]+ runs' \
    "build-fuzz/$target-worker-$w.log" | sed "s/^/$target worker $w: /"
done
exit "$status"
