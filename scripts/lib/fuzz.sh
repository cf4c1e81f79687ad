#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time from its seed corpus.
set -euo pipefail
root=$1
seconds=$2
build="$root/build/fuzz"
CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELKO_FUZZ=ON
cmake --build "$build" -j "$(nproc)"
for target in "$build"/fuzz/fuzz_*; do
  name=$(basename "$target")
  work=$(mktemp -d)
  cp -r "$root/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  echo "== fuzzing $name for ${seconds}s"
  (cd "$work" && "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 "$work" 2>&1 | tail -n 3)
  rm -rf "$work"
done
