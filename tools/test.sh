#!/usr/bin/env bash
# Sets up, builds every tree and runs every test: the native engine tests under the
# sanitizers, the fuzz run, and the Windows tests under Wine (dialog tests under Xvfb):
# those of the 32-bit tree where this machine runs 32-bit code, those of the 64-bit
# tree on every machine. KESTRAV_NO_WIN32=1 behaves as on a machine without 32-bit code.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
B="${KESTRAV_BUILD:-$root/build}"
case "$B" in /*) ;; *) B="$root/$B" ;; esac
run="$root/tools/wine-run"
start=$SECONDS

bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"

# The one probe of this run; every later Wine start inherits its answer.
KESTRAV_WINE_BITS="$("$run" --bits)"
export KESTRAV_WINE_BITS
trees=(win64)
if [ "$KESTRAV_WINE_BITS" = 32 ]; then
  trees=(win32 win64)
fi

unset LC_ALL
export WINEDEBUG=-all LANG=C LC_CTYPE=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
# One display for the whole run, and one wineserver per tree's prefix while its tests
# run; both are ended on the way out.
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then "$run" --server -k 2>/dev/null || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

status=0
echo "== native tests"
ctest --test-dir "$B/native" --output-on-failure -j "$(nproc)" || status=1
echo "== fuzz run"
bash "$root/tools/fuzz.sh" "${KESTRAV_FUZZ_SECONDS:-60}" || status=1
if [ "$KESTRAV_WINE_BITS" != 32 ]; then
  echo "this machine runs no 32-bit code: the Windows tests run on the 64-bit build only"
fi
for tree in "${trees[@]}"; do
  echo "== $tree tests under Wine"
  export WINEPREFIX="$B/$tree/wineprefix"
  # The 64-bit tree runs under Wine's 64-bit loader on every machine: the ordinary
  # loader starts a 64-bit program as a child of its own, which a signal sent to the
  # started process does not reach.
  if [ "$tree" = win64 ]; then export KESTRAV_WINE_BITS=64; fi
  "$run" cmd /c exit >/dev/null 2>&1 || true   # makes the prefix once
  "$run" --server -p 2>/dev/null || true
  ctest --test-dir "$B/$tree" --output-on-failure -j "$(nproc)" || status=1
  "$run" --server -k 2>/dev/null || true
done
echo "== tests ran in $((SECONDS - start)) s (Windows trees: ${trees[*]})"
exit $status
