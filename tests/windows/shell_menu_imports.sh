#!/usr/bin/env bash
# The context-menu handler DLL imports only Known DLLs (which Windows takes
# from System32 whatever folder the loading program lies in) and exports
# exactly the two entry points of an in-process COM server.
#   shell_menu_imports.sh SealmoorShell.dll
set -euo pipefail
dll="$1"
known="advapi32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll user32.dll"
dump="$(x86_64-w64-mingw32-objdump -p "$dll")"
status=0
imports="$(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr '[:upper:]' '[:lower:]' | sort -u)"
[ -n "$imports" ] || { echo "FAIL: no imports read from $dll"; exit 1; }
for name in $imports; do
  if [[ " $known " != *" $name "* ]]; then
    echo "FAIL: $(basename "$dll") imports $name, which is not a Known DLL"
    status=1
  fi
done
exports="$(sed -n '/\[Name Pointer\/Ordinal\] Table/,$p' <<<"$dump" | sed -n 's/^\s*\[ *[0-9]*\] \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p' | sort | tr '\n' ' ')"
if [ "$exports" != "DllCanUnloadNow DllGetClassObject " ]; then
  echo "FAIL: $(basename "$dll") exports [$exports], not DllCanUnloadNow and DllGetClassObject alone"
  status=1
fi
echo "$(basename "$dll") imports: $(tr '\n' ' ' <<<"$imports")"
exit "$status"
