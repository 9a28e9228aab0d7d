#!/usr/bin/env bash
# Windows Vista SP2 (64-bit) is the oldest Windows the programs run on: every
# function they import must be on the allow-list of what it exports, and a
# newer function the list names as looked up at run time must not be
# imported. Each offending import is named. The delay-loaded functions
# (cmake/delay_load.cmake) are in no import table that objdump reads: they
# are taken from the linker's map beside the program (PROGRAM.map), where
# it has one, by the members of the lib*_delayed.a libraries it took.
#   vista_imports.sh ALLOW_LIST PROGRAM.exe...
set -uo pipefail
list="$1"
shift
objdump=x86_64-w64-mingw32-objdump
failures=0

allowed="$(grep -Ev '^(#|runtime |$)' "$list" | awk '{print $1 "!" $2}' | sort -u)"
runtime="$(grep -E '^runtime ' "$list" | awk '{print $2 "!" $3}' | sort -u)"
for program in "$@"; do
  name="$(basename "$program")"
  # "DLL Name: X" opens a DLL's imports; its rows are "address hint name".
  imports="$("$objdump" -p "$program" | awk '
    /^\tDLL Name: / { dll = tolower($3); next }
    /^$/ { dll = "" }
    dll != "" && $1 ~ /^[0-9a-f]+$/ && NF >= 3 { print dll "!" $3 }' | sort -u)"
  [ -n "$imports" ] || { echo "FAIL: $name: no imports read"; failures=$((failures + 1)); continue; }
  map="${program%.exe}.map"
  if [ -f "$map" ]; then
    # "lib/libNAME_delayed.a(member_sNNNNN.o)", then (on the same line or the
    # next) the object that took it and "(FUNCTION)".
    delayed="$(awk '
      /^[^ ].*lib[A-Za-z0-9]+_delayed\.a\(.*_s[0-9]+\.o\)/ {
        lib = $1; sub(/\(.*/, "", lib); sub(/.*\/lib/, "", lib); sub(/_delayed\.a$/, "", lib)
        if (NF == 1) getline
        symbol = $NF; gsub(/[()]/, "", symbol); sub(/^__imp_/, "", symbol)
        print tolower(lib) ".dll!" symbol
      }' "$map" | sort -u)"
    [ -n "$delayed" ] && imports="$(printf '%s\n%s\n' "$imports" "$delayed" | sort -u)"
  fi
  while read -r import; do
    if grep -qxF "$import" <<<"$runtime"; then
      echo "FAIL: $name imports $import, which is newer than Windows Vista: look it up at run time"
      failures=$((failures + 1))
    elif ! grep -qxF "$import" <<<"$allowed"; then
      echo "FAIL: $name imports $import, which is not on the list of what Windows Vista SP2 (64-bit) exports ($list)"
      failures=$((failures + 1))
    fi
  done <<<"$imports"
  echo "$name: $(wc -l <<<"$imports") imports checked"
done
[ "$failures" = 0 ] && echo "vista imports: all passed"
exit $((failures > 0))
