#!/usr/bin/env bash
# The portable zip holds one folder, Sealmoor, with this build's two programs
# and the text on use, and nothing else; SHA256SUMS beside it is right.
#   portable_zip.sh ZIP SEALMOOR_EXE CLI_EXE README
set -uo pipefail
zip="$1" app="$2" cli="$3" readme="$4"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$dir" && cmake -E tar xf "$zip") || { echo "FAIL: cannot unpack $zip"; exit 1; }
listed="$(cd "$dir" && find . -mindepth 1 | sort | tr '\n' ' ')"
[ "$listed" = "./Sealmoor ./Sealmoor/README.txt ./Sealmoor/Sealmoor.exe ./Sealmoor/sealmoor-cli.exe " ] \
  || fail "the zip holds: $listed"
cmp -s "$dir/Sealmoor/Sealmoor.exe" "$app" || fail "Sealmoor.exe is not this build's"
cmp -s "$dir/Sealmoor/sealmoor-cli.exe" "$cli" || fail "sealmoor-cli.exe is not this build's"
cmp -s "$dir/Sealmoor/README.txt" "$readme" || fail "README.txt is not the one made from package/README.txt.in"
# Every line ends in CRLF, for Windows' editor.
[ "$(grep -c $'\r$' "$dir/Sealmoor/README.txt")" = "$(wc -l <"$dir/Sealmoor/README.txt")" ] \
  || fail "README.txt has lines without CRLF"

# SHA256SUMS beside the downloads names both and matches them.
sums="$(dirname "$zip")/SHA256SUMS"
[ "$(sed 's/^[0-9a-f]\{64\}  //' "$sums" 2>/dev/null | sort | tr '\n' ' ')" \
  = "$(basename "$zip") $(basename "${zip%-portable.zip}")-setup.exe " ] || fail "SHA256SUMS lists: $(cat "$sums")"
(cd "$(dirname "$zip")" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match the downloads"

[ "$failures" = 0 ] && echo "portable zip: all passed"
exit $((failures > 0))
