#!/usr/bin/env bash
# The portable zip holds one folder, Sealmoor, with this build's two programs
# and context-menu handler (unsigned: without its sparse package), the text on use, the licence and the third-party notices, and nothing
# else but the policy template of ADMX_FOLDER when the tree has one;
# SHA256SUMS beside it is right. The programs and the context-menu handler
# are stripped, as package/strip_program.sh made SEALMOOR_EXE, CLI_EXE and
# SHELL_DLL from the build's, and name their debug parts, which lie beside
# the downloads in debug/.
#   portable_zip.sh ZIP SEALMOOR_EXE CLI_EXE README LICENSE NOTICES ADMX_FOLDER SHELL_DLL
set -uo pipefail
zip="$1" app="$2" cli="$3" readme="$4" license="$5" notices="$6" admx="$7" shell_dll="$8"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$dir" && cmake -E tar xf "$zip") || { echo "FAIL: cannot unpack $zip"; exit 1; }
listed="$(cd "$dir" && find . -mindepth 1 | sort | tr '\n' ' ')"
template=
if [ -f "$admx/Sealmoor.admx" ]; then
  template="./Sealmoor/admx ./Sealmoor/admx/Sealmoor.admx ./Sealmoor/admx/en-US ./Sealmoor/admx/en-US/Sealmoor.adml "
  cmp -s "$dir/Sealmoor/admx/Sealmoor.admx" "$admx/Sealmoor.admx" || fail "admx/Sealmoor.admx is not the tree's"
  cmp -s "$dir/Sealmoor/admx/en-US/Sealmoor.adml" "$admx/en-US/Sealmoor.adml" \
    || fail "admx/en-US/Sealmoor.adml is not the tree's"
fi
[ "$listed" = "./Sealmoor ./Sealmoor/LICENSE.txt ./Sealmoor/README.txt ./Sealmoor/Sealmoor.exe \
./Sealmoor/SealmoorShell.dll ./Sealmoor/THIRD-PARTY-NOTICES.txt ${template}./Sealmoor/sealmoor-cli.exe " ] || fail "the zip holds: $listed"
cmp -s "$dir/Sealmoor/Sealmoor.exe" "$app" || fail "Sealmoor.exe is not this build's"
cmp -s "$dir/Sealmoor/sealmoor-cli.exe" "$cli" || fail "sealmoor-cli.exe is not this build's"
cmp -s "$dir/Sealmoor/SealmoorShell.dll" "$shell_dll" || fail "SealmoorShell.dll is not this build's"
for program in Sealmoor.exe sealmoor-cli.exe SealmoorShell.dll; do
  sections="$(x86_64-w64-mingw32-objdump -h "$dir/Sealmoor/$program" | awk '$2 ~ /^\./ { print $2 }')"
  grep -q '^\.debug_' <<<"$sections" && fail "$program keeps debugging sections: $(tr '\n' ' ' <<<"$sections")"
  [ -z "$(x86_64-w64-mingw32-nm "$dir/Sealmoor/$program" 2>/dev/null)" ] || fail "$program keeps its symbols"
  # .gnu_debuglink: the debug file's name, a zero, padding and its CRC.
  x86_64-w64-mingw32-objcopy --dump-section .gnu_debuglink="$dir/link" "$dir/Sealmoor/$program" "$dir/copy.exe"
  link="$(tr '\0' '\n' <"$dir/link" | head -n 1)"
  [ "$link" = "$program.debug" ] || fail "$program names '$link' as its debug part, not $program.debug"
  debug="$(dirname "$zip")/debug/$program.debug"
  cmp -s "$debug" "$(dirname "$app")/$program.debug" || fail "$debug is not the debug part of this build's $program"
  x86_64-w64-mingw32-objdump -h "$debug" | grep -q ' \.debug_info ' || fail "$debug holds no debugging information"
done
# README.txt is the one made from package/README.txt.in, with the paragraph
# that says this build is unsigned in place of its {{signature}} line.
unsigned="This download is not signed: Windows names no publisher for the programs,"
grep -q "^$unsigned"$'\r$' "$dir/Sealmoor/README.txt" || fail "README.txt does not say the build is unsigned"
diff <(grep -v '^{{signature}}' "$readme") \
  <(grep -v -e "^$unsigned" -e '^the setup program and the MSI, and may warn' -e '^against SHA256SUMS from where' \
    "$dir/Sealmoor/README.txt") >/dev/null || fail "README.txt is not the one made from package/README.txt.in"
cmp -s "$dir/Sealmoor/THIRD-PARTY-NOTICES.txt" "$notices" || fail "THIRD-PARTY-NOTICES.txt is not this build's"
[ "$(tr -d '\r' <"$dir/Sealmoor/LICENSE.txt")" = "$(cat "$license")" ] || fail "LICENSE.txt is not LICENSE"
# No file names a folder of the machine that built it: the builder's home or
# the dependency cache (the programs, the setup and the MSI hold the same
# bytes as the zip's files).
for path in "$HOME" "${SEALMOOR_CACHE:-$HOME/.cache/sealmoor}"; do
  found="$(grep -rlaF "$path" "$dir/Sealmoor")" && fail "these files name $path: $found"
done
# Every line of the texts ends in CRLF, for Windows' editor.
for text in README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [ "$(grep -c $'\r$' "$dir/Sealmoor/$text")" = "$(wc -l <"$dir/Sealmoor/$text")" ] \
    || fail "$text has lines without CRLF"
done

# SHA256SUMS beside the downloads names all three and matches them.
sums="$(dirname "$zip")/SHA256SUMS"
name="$(basename "${zip%-portable.zip}")"
[ "$(sed 's/^[0-9a-f]\{64\}  //' "$sums" 2>/dev/null | LC_ALL=C sort | tr '\n' ' ')" \
  = "$name-portable.zip $name-setup.exe $name.msi " ] || fail "SHA256SUMS lists: $(cat "$sums")"
(cd "$(dirname "$zip")" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match the downloads"

[ "$failures" = 0 ] && echo "portable zip: all passed"
exit $((failures > 0))
