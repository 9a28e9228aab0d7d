#!/usr/bin/env bash
# Opens the files that dialogs_tests protected under the settings chosen in
# the Settings dialog, with poppler's pdfinfo, qpdf and mutool, as FOLDER/expected.tsv
# describes them: file, user password, owner password ("-" for one the job
# made up), revision, and pdfinfo's "Encrypted:" line with the user password.
set -uo pipefail
folder="$1"
manifest="$folder/expected.tsv"
[ -s "$manifest" ] || { echo "FAIL: no $manifest"; exit 1; }
failures=0
count=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

while IFS=$'\t' read -r name user owner revision encrypted; do
  file="$folder/$name"
  count=$((count + 1))
  [ -f "$file" ] || { fail "$name: missing"; continue; }
  # pdfinfo passes the bytes it is given: the older encryptions store a
  # password in PDFDocEncoding, which for the Latin-1 range is Latin-1.
  pdfinfo_user="$user"
  if [ "$revision" != 6 ] && LC_ALL=C grep -q '[^ -~]' <<<"$user"; then
    pdfinfo_user="$(printf '%s' "$user" | iconv -f UTF-8 -t ISO-8859-1)"
  fi
  line="$(pdfinfo -upw "$pdfinfo_user" "$file" 2>&1 | sed -n 's/^Encrypted: *//p')"
  [ "$line" = "$encrypted" ] || fail "$name: pdfinfo says '$line', expected '$encrypted'"
  pdfinfo "$file" >/dev/null 2>&1 && fail "$name: opens without a password"
  mutool info -p "$user" "$file" >/dev/null 2>&1 || fail "$name: mutool does not open it with '$user'"
  pdfinfo -upw "wrong-$user" "$file" >/dev/null 2>&1 && fail "$name: opens with a wrong password"

  if [ "$owner" != "-" ]; then
    shown="$(qpdf --show-encryption --password="$owner" "$file" 2>&1)"
    grep -qx 'Supplied password is owner password' <<<"$shown" \
      || fail "$name: '$owner' does not give owner rights"
  fi
  shown="$(qpdf --show-encryption --password="$user" "$file" 2>&1)"
  grep -qx "R = $revision" <<<"$shown" || fail "$name: qpdf shows $(grep '^R =' <<<"$shown"), expected R = $revision"
  grep -qx 'Supplied password is user password' <<<"$shown" || fail "$name: '$user' is not the user password"
  if [ "$owner" != "$user" ] && grep -qx 'Supplied password is owner password' <<<"$shown"; then
    fail "$name: the user password gives owner rights"
  fi
done <"$manifest"

[ "$count" -ge 11 ] || fail "expected at least 11 files in $manifest, found $count"
[ "$failures" = 0 ] && echo "ok: $count files" || exit 1
