#!/usr/bin/env bash
# Opens the file sealmoor-cli.exe protected with a password typed at its
# console prompt (left by cli_console_tests in FOLDER, named after that
# password) with qpdf, mutool and pdfinfo: each opens it with exactly that
# text and refuses another.
set -euo pipefail
export LC_ALL=C.UTF-8
folder="$1"
shopt -s nullglob
files=("$folder"/*.pdf)
[ ${#files[@]} = 1 ] || { echo "expected 1 protected file in $folder, found ${#files[@]}"; exit 1; }
file="${files[0]}"
password="$(basename "$file" .pdf)"
for pw in "$password" "${password}x"; do
  want=0
  [ "$pw" = "$password" ] || want=1
  for reader in qpdf mutool pdfinfo; do
    case "$reader" in
      qpdf) qpdf --show-npages --password="$pw" "$file" >/dev/null 2>&1 ;;
      mutool) mutool info -p "$pw" "$file" >/dev/null 2>&1 ;;
      pdfinfo) pdfinfo -upw "$pw" "$file" >/dev/null 2>&1 ;;
    esac && got=0 || got=1
    [ "$got" = "$want" ] || { echo "$reader with '$pw': opened=$((1 - got)), expected $((1 - want))"; exit 1; }
  done
done
echo "ok: $file"
