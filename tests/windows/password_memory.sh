#!/usr/bin/env bash
# Runs the password memory test program under Wine with the scanner that
# reads Sealmoor.exe's memory from the Linux side (memory_scan.py).
#   password_memory.sh WINE_RUN TEST.exe
set -euo pipefail
wine_run="$1"
test_program="$2"
folder="$(mktemp -d "${TMPDIR:-/tmp}/sealmoor-scan.XXXXXX")"
scanner_pid=
cleanup() {
  touch "$folder/done"
  if [ -n "$scanner_pid" ]; then wait "$scanner_pid" 2>/dev/null || true; fi
  rm -rf "$folder"
}
trap cleanup EXIT
python3 "$(dirname "$0")/memory_scan.py" "$folder" &
scanner_pid=$!
SEALMOOR_MEMORY_SCAN_FOLDER="$folder" "$wine_run" "$test_program"
