#!/usr/bin/env bash
# Configures and builds both trees: build/native (engine, sanitizers) and build/win32 (the programs).
# KESTRAV_BUILD names another build root (helpers working side by side use their own).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
B="${KESTRAV_BUILD:-$root/build}"
case "$B" in /*) ;; *) B="$root/$B" ;; esac
jobs="$(nproc)"

cmake -S "$root" -B "$B/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRAV_BENCH="${KESTRAV_BENCH:-OFF}" >/dev/null
cmake --build "$B/native" -j "$jobs"

cmake -S "$root" -B "$B/win32" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DKESTRAV_DIST_DIR="${KESTRAV_DIST:-$root/dist}" >/dev/null
cmake --build "$B/win32" -j "$jobs"
