#!/usr/bin/env bash
# Runs the picker's "drives" checks in a Wine prefix of their own, which has three
# extra drives backed by folders of the build tree: R: removable, S: network and
# T: CD-ROM. Wine reads the drive types when its services start, so the prefix is
# set up once and its wineserver restarted; the tests' shared prefix is left alone.
#
#   picker_drives.sh PICKER_TEST_EXE PANDREL_EXE WORK_DIR
set -euo pipefail
test_exe="$1" pandrel_exe="$2" work="$3"
export WINEPREFIX="$work/prefix"
run="$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-run"

# 1. The prefix and its drives, once (a lock keeps parallel runs from racing).
mkdir -p "$work"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.picker-drives" ]; then
    "$run" cmd /c exit >/dev/null 2>&1 || true   # makes the prefix
    for drive in r:floppy s:network t:cdrom; do
      letter="${drive%%:*}" type="${drive#*:}"
      mkdir -p "$work/drive_$letter"
      ln -sfn "$work/drive_$letter" "$WINEPREFIX/dosdevices/$letter:"
      # /reg:64: Wine's drive service reads the 64-bit view, which a 32-bit reg.exe
      # would not write without it.
      "$run" reg add 'HKLM\Software\Wine\Drives' /v "$letter:" /d "$type" /f /reg:64 >/dev/null 2>&1
    done
    "$run" --server -k || true
    "$run" --server -w || true
    touch "$WINEPREFIX/.picker-drives"
  fi
) 9>"$work/.lock"

# 2. The checks; this prefix's wineserver ends with them.
status=0
"$run" "$test_exe" "Z:$pandrel_exe" drives || status=$?
"$run" --server -k 2>/dev/null || true
exit $status
