#!/usr/bin/env bash
# Configures and builds the three trees: build/native (engine, sanitizers), build/win32 (the
# programs, into dist/) and build/win64 (the same sources for 64-bit Windows, into dist/x64/).
# KESTRAV_BUILD names another build root (helpers working side by side use their own).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
B="${KESTRAV_BUILD:-$root/build}"
case "$B" in /*) ;; *) B="$root/$B" ;; esac
jobs="$(nproc)"

cmake -S "$root" -B "$B/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRAV_BENCH="${KESTRAV_BENCH:-OFF}" >/dev/null
cmake --build "$B/native" -j "$jobs"

dist="${KESTRAV_DIST:-$root/dist}"
for tree in win32:i686:"$dist" win64:x86_64:"$dist/x64"; do
  IFS=: read -r name arch to <<<"$tree"
  cmake -S "$root" -B "$B/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" -DKESTRAV_DIST_DIR="$to" >/dev/null
  cmake --build "$B/$name" -j "$jobs"
done
