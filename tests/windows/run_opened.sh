#!/usr/bin/env bash
# scripts/run's recorder: in a prefix set up as scripts/run sets it up, a PDF
# file and a web address that a program opens are printed, one line each, and
# nothing else reaches the console (no viewer or browser of the Linux side).
#   run_opened.sh WINE_RUN RECORDER_EXE
set -euo pipefail
wine_run=$1
recorder=$2
repo="$(cd "$(dirname "$0")/../.." && pwd)"

work="$(mktemp -d)"
trap 'opened_recorder_stop; rm -rf "$work"' EXIT
mkdir "$work/a folder"
printf '%%PDF-1.4\n' >"$work/a folder/report_protected.pdf"
pdf="$work/a folder/report_protected.pdf"
address="https://www.example.com/sealmoor/?from=run"

# shellcheck source=../../scripts/lib/opened_recorder.sh
. "$repo/scripts/lib/opened_recorder.sh"
{
  opened_recorder_start "$recorder"
  # start.exe opens each through the shell, as the program does, and waits
  # for what the shell started.
  "$wine_run" start /wait "Z:$(tr / '\\' <<<"$pdf")"
  "$wine_run" start /wait "$address"
  opened_recorder_stop
} >"$work/console" 2>&1

expected="scripts/run: Sealmoor opened $pdf
scripts/run: Sealmoor opened $address"
if [ "$(cat "$work/console")" != "$expected" ]; then
  echo "run_opened: the console showed:" >&2
  cat "$work/console" >&2
  echo "run_opened: expected:" >&2
  printf '%s\n' "$expected" >&2
  exit 1
fi
echo "run_opened: both starts printed, nothing else"
