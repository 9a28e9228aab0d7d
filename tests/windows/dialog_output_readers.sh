#!/usr/bin/env bash
# Opens the files the main dialog protected (left by main_dialog_tests in
# FOLDER, each named after its user password) with poppler's pdfinfo: each
# opens with its password, as AES 128-bit, and not without it.
set -euo pipefail
folder="$1"
shopt -s nullglob
files=("$folder"/*.pdf)
[ ${#files[@]} -ge 3 ] || { echo "expected at least 3 protected files in $folder, found ${#files[@]}"; exit 1; }
for file in "${files[@]}"; do
  password="$(basename "$file" .pdf)"
  info="$(pdfinfo -upw "$password" "$file")"
  grep -q '^Encrypted: *yes .*algorithm:AES' <<<"$info" || { echo "$file: $info"; exit 1; }
  if pdfinfo "$file" >/dev/null 2>&1; then
    echo "$file opens without a password"
    exit 1
  fi
done
echo "ok: ${#files[@]} files"
