#!/usr/bin/env bash
# Demo: sets up, builds, and runs kestrav.exe under Wine on a small sample tree
# with a rule script and an undo file; then runs the undo batch with Wine's cmd.
# It runs the 32-bit kestrav.exe where this machine runs 32-bit code, and the 64-bit
# build of the same sources otherwise (or with KESTRAV_NO_WIN32=1).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
B="${KESTRAV_BUILD:-$root/build}"
case "$B" in /*) ;; *) B="$root/$B" ;; esac
dist="${KESTRAV_DIST:-$root/dist}"

bash "$root/tools/setup.sh"
bash "$root/tools/build.sh"

KESTRAV_WINE_BITS="$("$root/tools/wine-run" --bits)"
export KESTRAV_WINE_BITS
if [ "$KESTRAV_WINE_BITS" = 32 ]; then
  tree=win32 exe="$dist/kestrav.exe"
  echo "== the 32-bit kestrav.exe"
else
  tree=win64 exe="$dist/x64/kestrav.exe"
  echo "== this machine runs no 32-bit code: the 64-bit build of kestrav.exe (dist/x64)"
fi
export WINEPREFIX="${WINEPREFIX:-$B/$tree/wineprefix}"
wine_run() { "$root/tools/wine-run" "$@"; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/photos/2024 trip"
for f in IMG_0001.JPG IMG_0002.JPG draft.txt "notes 3.txt"; do echo "$f" > "$work/photos/$f"; done
for f in IMG_0107.JPG IMG_0108.JPG; do echo "$f" > "$work/photos/2024 trip/$f"; done

# One rule per line: an expression, a tab, the new name.
printf '%s\t%s\n' \
  'IMG_0001' 'beach.jpg' \
  'IMG_0002' 'sunset.jpg' \
  'IMG_010[7]' 'harbour.jpg' \
  'IMG_0108' 'old town.jpg' \
  'draft' 'report-final.txt' \
  'notes\ [0-9]' 'meeting notes.txt' >"$work/rules.txt"

show_tree() { (cd "$work/photos" && find . -mindepth 1 | LC_ALL=C sort | sed 's/^/  /'); }

echo
echo "== rules.txt"
sed 's/\t/  ->  /; s/^/  /' "$work/rules.txt"
echo
echo "== the tree before"
show_tree

echo
echo "== wine kestrav.exe ..\\rules.txt /R /F /Y /U:..\\undo.bat   (in photos)"
(cd "$work/photos" && wine_run "$exe" '..\rules.txt' /R /F /Y '/U:..\undo.bat' </dev/null 2>&1 | tr -d '\r')

echo
echo "== the tree after"
show_tree

echo
echo "== undo.bat (shown from code page 437)"
iconv -f CP437 -t UTF-8 "$work/undo.bat" | tr -d '\r' | sed 's/^/  /'

echo
echo "== wine cmd /c ..\\undo.bat   (in photos)"
(cd "$work/photos" && wine_run cmd /c '..\undo.bat' </dev/null 2>&1 | tr -d '\r' | sed 's/^/  /')
echo

echo
echo "== the tree after the undo batch"
show_tree
