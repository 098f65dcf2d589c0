#!/usr/bin/env bash
# Builds and runs every benchmark and prints the figures (see bench/README.md):
#   1. the engine against RE2 and PCRE2-JIT (Google Benchmark, native, no sanitizers);
#   2. instructions per byte of name searched, with callgrind, and other searches
#      over the engine's tables (bench_strategies) for the findings;
#   3. kestrav.exe against the bare walk and the bare rename, under Wine, with
#      the search cost of the walk's rules in the same build: the 32-bit one where
#      this machine runs 32-bit code, the 64-bit one otherwise (or KESTRAV_NO_WIN32=1).
# Usage: tools/bench.sh [engine|callgrind|strategies|renamer]... (default: all four)
# Build root: build/bench (native/ and win32/ or win64/ below it), or $KESTRAV_BENCH_BUILD.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
B="${KESTRAV_BENCH_BUILD:-$root/build/bench}"
case "$B" in /*) ;; *) B="$root/$B" ;; esac
jobs="$(nproc)"
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(engine callgrind strategies renamer)
want() { local p; for p in "${parts[@]}"; do [ "$p" = "$1" ] && return 0; done; return 1; }

# 1. Build: the native tree without the sanitizers, a Windows tree for kestrav.exe.
cmake -S "$root" -B "$B/native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKESTRAV_SANITIZE=OFF -DKESTRAV_BENCH=ON >/dev/null
cmake --build "$B/native" -j "$jobs" --target bench_engine bench_probe bench_tree bench_strategies >/dev/null
if want renamer; then
  KESTRAV_WINE_BITS="$("$root/tools/wine-run" --bits)"
  export KESTRAV_WINE_BITS
  if [ "$KESTRAV_WINE_BITS" = 32 ]; then tree=win32 arch=i686; else tree=win64 arch=x86_64; fi
  win="$B/$tree"
  cmake -S "$root" -B "$win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" \
    -DKESTRAV_DIST_DIR="$B/dist-$tree" >/dev/null
  cmake --build "$win" -j "$jobs" --target kestrav bench_bare bench_search >/dev/null
fi
native="$B/native/bench"

echo "== machine"
grep -m1 "model name" /proc/cpuinfo | sed 's/.*: //'
echo "$(nproc) CPUs, $(uname -sr), $(g++ --version | head -1)"

# 2. The engine against RE2 and PCRE2-JIT.
if want engine; then
  echo
  echo "== engine: counts, tables, search and compile times"
  "$native/bench_engine" --benchmark_min_time=0.5 ${KESTRAV_BENCH_ARGS:-}
fi

# 3. Instructions per byte of name searched: one counting pass per engine and
#    rule, collected inside the pass only.
if want callgrind; then
  echo
  echo "== callgrind: instructions per byte of name searched"
  rules=$(sed -n 's/^ *{"\([a-z_0-9]*\)", ".*/\1/p' "$root/bench/rules.h")
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  printf "%-15s %10s %10s %10s\n" rule kestrav re2 pcre2jit
  total_bytes=0
  declare -A total=([kestrav]=0 [re2]=0 [pcre2jit]=0)
  for rule in $rules; do
    line="$(printf "%-15s" "$rule")"
    for engine in kestrav re2 pcre2jit; do
      out="$tmp/$engine.$rule"
      bytes=$(valgrind --tool=callgrind --callgrind-out-file="$out" \
        --toggle-collect=ProbeCountCorpus "$native/bench_probe" "$engine" "$rule" 2>/dev/null |
        awk '/^bytes/ {print $2}')
      ir=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
      total[$engine]=$((total[$engine] + ir))
      line="$line $(awk -v i="$ir" -v b="$bytes" 'BEGIN {printf "%10.2f", i / b}')"
    done
    total_bytes=$((total_bytes + bytes))
    echo "$line"
  done
  printf "%-15s" "ALL RULES"
  for engine in kestrav re2 pcre2jit; do
    awk -v i="${total[$engine]}" -v b="$total_bytes" 'BEGIN {printf " %10.2f", i / b}'
  done
  echo
fi

# 4. Other searches over the engine's own tables, with the walk rules too.
if want strategies; then
  echo
  echo "== strategies: ms per pass over the corpus (see bench/strategies.cpp)"
  "$native/bench_strategies" "$root/bench/nomatch.rules"
fi

# 5. kestrav.exe against the bare programs, under Wine.
if want renamer; then
  echo
  echo "== renamer under Wine: whole-process ratios"
  export WINEPREFIX="$win/wineprefix"
  echo "-- the twenty walk rules alone, in kestrav's $KESTRAV_WINE_BITS-bit build (bench_search)"
  "$root/tools/wine-run" "$win/bench_search.exe" "Z:${root//\//\\}\\bench\\nomatch.rules"
  echo
  /usr/bin/python3 -u "$root/bench/renamer_bench.py" "$win/renamer/kestrav.exe" \
    "$win/bench_bare.exe" "$native/bench_tree" --runs "${KESTRAV_BENCH_RUNS:-9}"
fi
