#!/usr/bin/env bash
# Opens the files code_page_paths_tests protected from names outside the
# code page (left in FOLDER, each named after its user password, which may be
# Greek or accented): qpdf opens each with its password and refuses it
# without one. poppler's pdfinfo hands its password on as UTF-8 bytes, which
# only AES 256-bit takes as they are: it reads the AES 256-bit files and
# those with plain ASCII passwords.
set -euo pipefail
folder="$1"
shopt -s nullglob
files=("$folder"/*.pdf)
[ ${#files[@]} -ge 6 ] || { echo "expected 6 protected files in $folder, found ${#files[@]}: ${files[*]}"; exit 1; }
for file in "${files[@]}"; do
  password="$(basename "$file" .pdf)"
  shown="$(qpdf --show-encryption --password="$password" "$file" 2>&1)" || true
  grep -q '^Supplied password is user password' <<<"$shown" \
    || { echo "$file: qpdf does not open it with \"$password\": $shown"; exit 1; }
  if ! qpdf --requires-password "$file"; then
    echo "$file opens without a password"
    exit 1
  fi
  if grep -q '^R = 6' <<<"$shown" || LC_ALL=C grep -q '^[ -~]*$' <<<"$password"; then
    info="$(pdfinfo -upw "$password" "$file" 2>&1)" || { echo "$file: pdfinfo with \"$password\": $info"; exit 1; }
    grep -q '^Encrypted: *yes' <<<"$info" || { echo "$file: $info"; exit 1; }
  fi
done
echo "ok: ${#files[@]} files"
