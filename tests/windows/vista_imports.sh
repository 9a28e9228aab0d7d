#!/usr/bin/env bash
# Windows Vista SP2 (64-bit) is the oldest Windows the programs run on: every
# function they import must be on the allow-list of what it exports, and a
# newer function the list names as looked up at run time must not be
# imported. Each offending import is named.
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
