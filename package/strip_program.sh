#!/usr/bin/env bash
# A program as the release ships it: without its symbols and debugging
# sections (a third smaller), and its debug part kept in a file of its own
# that a debugger finds through the program's .gnu_debuglink (its name and
# CRC), so that a crash dump from a user's machine can still be read.
#   strip_program.sh PROGRAM.exe OUT.exe
# writes OUT.exe and, beside it, OUT.exe.debug. The same program gives the
# same bytes: objcopy stamps a PE header with SOURCE_DATE_EPOCH, else the
# time of the run, so it is given the time the link left there, none (0).
set -euo pipefail
[ $# = 2 ] || { echo "usage: strip_program.sh PROGRAM.exe OUT.exe" >&2; exit 2; }
program="$(realpath "$1")"
folder="$(dirname "$2")"
name="$(basename "$2")"
objcopy=x86_64-w64-mingw32-objcopy
mkdir -p "$folder"
rm -f "$folder/$name" "$folder/$name.debug"
SOURCE_DATE_EPOCH=0 "$objcopy" --only-keep-debug "$program" "$folder/$name.debug"
# --add-gnu-debuglink names the file as it is given: run beside it.
(cd "$folder" && SOURCE_DATE_EPOCH=0 "$objcopy" --strip-all --add-gnu-debuglink="$name.debug" "$program" "$name")
