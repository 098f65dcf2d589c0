#!/usr/bin/env bash
# Sets up, builds both trees and runs every test: the native engine tests under the
# sanitizers, the fuzz run, and the win32 tests under Wine (dialog tests under Xvfb).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
B="${KESTRAV_BUILD:-$root/build}"
case "$B" in /*) ;; *) B="$root/$B" ;; esac

bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"

unset LC_ALL
export WINEPREFIX="$B/win32/wineprefix" WINEDEBUG=-all LANG=C LC_CTYPE=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
# One display and one wineserver for the whole run, both ended on the way out.
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
cleanup() { wineserver -k 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
"$root/tools/wine-run" cmd /c exit >/dev/null 2>&1 || true   # makes the prefix once
wineserver -p 2>/dev/null || true

status=0
echo "== native tests"
ctest --test-dir "$B/native" --output-on-failure -j "$(nproc)" || status=1
echo "== fuzz run"
bash "$root/tools/fuzz.sh" "${KESTRAV_FUZZ_SECONDS:-60}" || status=1
echo "== win32 tests under Wine"
ctest --test-dir "$B/win32" --output-on-failure -j "$(nproc)" || status=1
exit $status
