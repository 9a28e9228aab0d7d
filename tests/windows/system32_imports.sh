#!/usr/bin/env bash
# Windows loads a program's static imports before its first line runs, and
# looks for a DLL that is not one of its KnownDLLs in the program's folder
# first. So the programs import statically only KnownDLLs, and COMCTL32.dll,
# which their manifest's dependency on the common controls 6 takes from the
# side-by-side store; any other DLL is delay-loaded from System32
# (cmake/delay_load.cmake). Each other DLL a program imports is named.
#   system32_imports.sh PROGRAM.exe...
set -uo pipefail
objdump=x86_64-w64-mingw32-objdump
known="advapi32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll user32.dll"
side_by_side="comctl32.dll"
failures=0
for program in "$@"; do
  name="$(basename "$program")"
  dlls="$("$objdump" -p "$program" | awk '/^\tDLL Name: / { print tolower($3) }' | sort -u)"
  [ -n "$dlls" ] || { echo "FAIL: $name: no imports read"; failures=$((failures + 1)); continue; }
  while read -r dll; do
    if ! grep -qwF "$dll" <<<"$known $side_by_side"; then
      echo "FAIL: $name imports $dll statically, which is not a KnownDLL: Windows would look for it beside the program first; delay-load it (cmake/delay_load.cmake)"
      failures=$((failures + 1))
    fi
  done <<<"$dlls"
  echo "$name: $(wc -l <<<"$dlls") DLLs imported: $(tr '\n' ' ' <<<"$dlls")"
done
[ "$failures" = 0 ] && echo "system32 imports: all passed"
exit $((failures > 0))
