#!/usr/bin/env bash
# The programs as they are built and as they ship: their PE headers ask for
# ASLR with high-entropy (64-bit) addresses and for DEP, and they keep the
# relocations that ASLR needs; a program that has its symbols (the build's,
# not the stripped ones of the downloads) has the stack protector linked
# and the C library's checked functions of _FORTIFY_SOURCE (cmake/sealmoor.cmake).
#   hardened_programs.sh PROGRAM.exe...
set -uo pipefail
objdump=x86_64-w64-mingw32-objdump
nm=x86_64-w64-mingw32-nm
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for program in "$@"; do
  name="$(basename "$program")"
  before=$failures
  headers="$("$objdump" -p "$program")" || { fail "$name: no PE headers read"; continue; }
  dll="$(awk '$1 == "DllCharacteristics" { print $2 }' <<<"$headers")"
  file="$(awk '$1 == "Characteristics" { print $2; exit }' <<<"$headers")"
  base="$(awk '$1 == "ImageBase" { print $2 }' <<<"$headers")"
  relocations="$(awk '$1 == "Entry" && $2 == "5" { print $4 }' <<<"$headers")"
  if [ -z "$dll" ] || [ -z "$file" ] || [ -z "$base" ]; then fail "$name: headers without their fields"; continue; fi
  (( 0x$dll & 0x40 )) || fail "$name: no ASLR (DYNAMIC_BASE) in DllCharacteristics $dll"
  (( 0x$dll & 0x20 )) || fail "$name: no high-entropy addresses (HIGH_ENTROPY_VA) in DllCharacteristics $dll"
  (( 0x$dll & 0x100 )) || fail "$name: no DEP (NX_COMPAT) in DllCharacteristics $dll"
  (( file & 0x1 )) && fail "$name: relocations stripped (Characteristics $file): ASLR cannot move it"
  (( 0x${relocations:-0} > 0 )) || fail "$name: no base relocations: ASLR cannot move it"
  # High-entropy ASLR places a 64-bit program above 4 GB.
  (( 0x$base > 0xffffffff )) || fail "$name: image base $base below 4 GB"
  if symbols="$("$nm" "$program" 2>/dev/null)" && [ -n "$symbols" ]; then
    for symbol in __stack_chk_fail __stack_chk_guard; do
      grep -qE " $symbol\$" <<<"$symbols" || fail "$name: no stack protector ($symbol not linked)"
    done
    grep -qE ' __(memcpy|memmove|memset|strcpy|strcat|sprintf|snprintf)_chk$' <<<"$symbols" \
      || fail "$name: none of _FORTIFY_SOURCE's checked functions linked"
    [ "$failures" = "$before" ] && echo "$name: ASLR (high entropy), DEP, stack protector, _FORTIFY_SOURCE"
  else
    [ "$failures" = "$before" ] && echo "$name: ASLR (high entropy), DEP (no symbols: stripped)"
  fi
done
[ "$failures" = 0 ] && echo "hardened programs: all passed"
exit $((failures > 0))
