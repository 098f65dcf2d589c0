#!/usr/bin/env bash
# Builds the engine's fuzz target with clang (libFuzzer, ASan, UBSan) and runs
# it for $1 seconds (default 60) on a fresh copy of the seed corpus. Fails on
# any crash, leak, sanitizer report, disagreement of the search with anchored
# attempts, or an input that runs longer than the time-out (15 s, or
# $KESTRAV_FUZZ_TIMEOUT): ten times the 1.5 s within which every compile ends
# natively. The sanitizers make a compile two to three times as slow, and a
# machine whose every CPU is busy as much again: an input still running at
# the time-out is taken for a hang, and every seed ends within a third of it
# on a busy machine.
# Inputs grow to the engine's limits at once (-len_control=0), helped by seeds
# and a dictionary of deep nesting, nested + and \i groups and long
# alternations. KESTRAV_FUZZ_STATS=1 prints, at the end, how many inputs met
# each compile and definition message and how many nested folds they held.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
B="${KESTRAV_BUILD:-$root/build}"
case "$B" in /*) ;; *) B="$root/$B" ;; esac
seconds="${1:-60}"
out="$B/fuzz"
mkdir -p "$out"

# 1. Build: the engine's sources and the entry point in one step.
clang++ -std=c++17 -O2 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root/engine" "$root"/engine/*.cpp "$root/engine/fuzz/fuzz_engine.cpp" \
  -o "$out/fuzz_engine"

# 2. A fresh working corpus from the seeds, so the seeds stay as committed.
rm -rf "$out/corpus"
mkdir -p "$out/corpus" "$out/artifacts"
cp "$root"/engine/fuzz/corpus/* "$out/corpus/"

# 3. Run; libFuzzer exits non-zero on a crash, leak, timeout or sanitizer report.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cd "$out"
./fuzz_engine -max_total_time="$seconds" -timeout="${KESTRAV_FUZZ_TIMEOUT:-15}" -rss_limit_mb=2560 \
  -max_len=8192 -len_control=0 -dict="$root/engine/fuzz/engine.dict" \
  -print_final_stats=1 -artifact_prefix="$out/artifacts/" "$out/corpus"
echo "fuzz: no failure in ${seconds} s"
