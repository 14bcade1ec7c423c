#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a fixed number of executions, starting from its
# seed inputs in fuzz/corpus/<target>/ with its dictionary fuzz/<target>.dict when there is one.
# Prints one line per target with the executions done and the crashes found; a broken property
# counts as a crash. Its input is kept in build-fuzz/findings/ and the exit code is 1.
#   fuzz/run.sh [executions per target]      (default 100000; ./test.sh runs 2000)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100000}
build=build-fuzz

scripts/install-deps.sh --with-clang
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROZAV_FUZZ=ON \
  >/dev/null
cmake --build "$build" --target fuzzers -j"$(nproc)" >"$build/fuzz-build.log" ||
  { cat "$build/fuzz-build.log"; exit 1; }

findings=$build/findings
rm -rf "$findings" "$build/corpus"
mkdir -p "$findings"
printf '%-24s %12s %8s\n' target executions crashes
total_runs=0
total_crashes=0
for fuzzer in "$build"/fuzz/fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  # A fresh copy of the seeds: libFuzzer adds what it finds to its corpus folder.
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  cp fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  options=(-runs="$runs" -seed=1 -max_len=1024 -timeout=60 -print_final_stats=1
    -artifact_prefix="$findings/$name-")
  [ -f fuzz/"$name".dict ] && options+=(-dict=fuzz/"$name".dict)
  log=$findings/$name.log
  "$fuzzer" "${options[@]}" "$corpus" >"$log" 2>&1 || true
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  crashes=$(find "$findings" -name "$name-*" -type f | wc -l)
  if [ "$crashes" -gt 0 ] || [ -z "$executions" ]; then
    crashes=$((crashes > 0 ? crashes : 1))
    grep -E 'property broken|^input:|ERROR|SUMMARY|runtime error' "$log" | head -n 8 >&2
  fi
  printf '%-24s %12s %8s\n' "$name" "${executions:-0}" "$crashes"
  total_runs=$((total_runs + ${executions:-0}))
  total_crashes=$((total_crashes + crashes))
done
printf '%-24s %12s %8s\n' total "$total_runs" "$total_crashes"
[ "$total_crashes" -eq 0 ]
