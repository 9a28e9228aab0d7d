#!/usr/bin/env bash
# sealmoor-cli end to end, its outputs checked by independent readers.
#   cli_end_to_end.sh CLI-COMMAND...   (e.g. a path, or scripts/wine-run sealmoor-cli.exe)
set -uo pipefail
cli=("$@")
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A two-page source with a line of text and a title: a hand-written PDF that
# qpdf gives a proper cross-reference table.
text='BT /F1 24 Tf 72 700 Td (Sealmoor reader check) Tj ET'
cat >"$dir/raw.pdf" <<PDF
%PDF-1.4
1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R
  /Resources << /Font << /F1 6 0 R >> >> >> endobj
4 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj
5 0 obj << /Length ${#text} >> stream
$text
endstream endobj
6 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj
7 0 obj << /Title (Quarterly figures) >> endobj
trailer << /Size 8 /Root 1 0 R /Info 7 0 R >>
%%EOF
PDF
qpdf "$dir/raw.pdf" "$dir/in.pdf" >/dev/null 2>&1
[ -s "$dir/in.pdf" ] || { echo "FAIL: could not make the source PDF"; exit 1; }
printf 'user-pw\n' >"$dir/user.txt"
printf 'perm-pw\r\n' >"$dir/perm.txt"
: >"$dir/empty.txt"

# run NAME EXPECTED-STATUS EXPECTED-STDERR ARGS... (stdin from $stdin_text)
stdin_text=""
run() {
  local name="$1" want_status="$2" want_err="$3"
  shift 3
  local status
  printf '%s' "$stdin_text" | "${cli[@]}" "$@" >"$dir/out" 2>"$dir/err"
  status=$?
  [ "$status" = "$want_status" ] || fail "$name: exit $status, expected $want_status ($(cat "$dir/err"))"
  [ ! -s "$dir/out" ] || fail "$name: printed on stdout: $(cat "$dir/out")"
  case "$want_err" in
    "") [ ! -s "$dir/err" ] || fail "$name: printed on stderr: $(cat "$dir/err")" ;;
    usage) grep -q '^usage: sealmoor-cli' "$dir/err" || fail "$name: no usage text: $(cat "$dir/err")" ;;
    *) [ "$(tr -d '\r' <"$dir/err")" = "$want_err" ] || fail "$name: stderr '$(cat "$dir/err")', expected '$want_err'" ;;
  esac
}

encrypted_line() { pdfinfo -upw "$1" "$2" 2>&1 | grep '^Encrypted:' | sed 's/^Encrypted: *//'; }

run "default" 0 "" --user-password-file "$dir/user.txt" "$dir/in.pdf" "$dir/a.pdf"
[ "$(encrypted_line user-pw "$dir/a.pdf")" = "yes (print:yes copy:yes change:yes addNotes:yes algorithm:AES)" ] \
  || fail "default: pdfinfo says '$(encrypted_line user-pw "$dir/a.pdf")'"
pdfinfo -upw wrong "$dir/a.pdf" >/dev/null 2>&1 && fail "default: a wrong password opened the file"

run "aes-256 restricted" 0 "" --encryption aes-256 --no-print --no-copy \
  --user-password-file "$dir/user.txt" --permission-password-file "$dir/perm.txt" "$dir/in.pdf" "$dir/b.pdf"
[ "$(encrypted_line user-pw "$dir/b.pdf")" = "yes (print:no copy:no change:yes addNotes:yes algorithm:AES-256)" ] \
  || fail "aes-256: pdfinfo says '$(encrypted_line user-pw "$dir/b.pdf")'"
shown="$(qpdf --show-encryption --password=perm-pw "$dir/b.pdf" 2>&1)"
grep -q 'Supplied password is owner password' <<<"$shown" \
  || fail "aes-256: the permission password does not give owner rights"

stdin_text=$'user-pw\n'
run "rc4 from stdin" 0 "" --encryption rc4-128 --no-edit --user-password-file - "$dir/in.pdf" "$dir/c.pdf"
stdin_text=""
[ "$(encrypted_line user-pw "$dir/c.pdf")" = "yes (print:yes copy:yes change:no addNotes:no algorithm:RC4)" ] \
  || fail "rc4: pdfinfo says '$(encrypted_line user-pw "$dir/c.pdf")'"

# Each encryption type with a restriction, the owner password either drawn
# at random or the permission password. qpdf decrypts every stream and tells
# which password it was given; pdfinfo reads the title, a string; mutool
# reads the page's text, a stream.
for enc in rc4-128 aes-128 aes-256; do
  for owner in random permission; do
    name="readers $enc $owner" out="$dir/r-$enc-$owner.pdf"
    extra=()
    [ "$owner" = permission ] && extra=(--permission-password-file "$dir/perm.txt")
    run "$name" 0 "" --encryption "$enc" --no-copy "${extra[@]}" --user-password-file "$dir/user.txt" \
      "$dir/in.pdf" "$out"
    qpdf --check --password=user-pw "$out" >"$dir/check" 2>&1 || fail "$name: qpdf --check: $(cat "$dir/check")"
    shown="$(qpdf --show-encryption --password=user-pw "$out" 2>&1)"
    grep -q 'Supplied password is user password' <<<"$shown" || fail "$name: qpdf: $shown"
    grep -q 'extract for any purpose: not allowed' <<<"$shown" || fail "$name: copying allowed: $shown"
    if [ "$owner" = permission ]; then
      shown="$(qpdf --show-encryption --password=perm-pw "$out" 2>&1)"
      grep -q 'Supplied password is owner password' <<<"$shown" \
        || fail "$name: the permission password does not give owner rights"
    else
      grep -q 'Supplied password is owner password' <<<"$shown" \
        && fail "$name: the user password gives owner rights"
    fi
    title="$(pdfinfo -upw user-pw "$out" 2>&1 | grep '^Title:' | sed 's/^Title: *//')"
    [ "$title" = "Quarterly figures" ] || fail "$name: pdfinfo reads the title as '$title'"
    mutool draw -q -F txt -p user-pw -o "$dir/text.txt" "$out" 1 >"$dir/mutool" 2>&1 \
      || fail "$name: mutool: $(cat "$dir/mutool")"
    grep -q 'Sealmoor reader check' "$dir/text.txt" || fail "$name: mutool reads '$(cat "$dir/text.txt")'"
  done
done

run "missing source" 1 "Error: Source PDF file is not found. Please check file or folder path." \
  --user-password-file "$dir/user.txt" "$dir/missing.pdf" "$dir/d.pdf"
run "encrypted source" 1 "Error: This PDF file is already protected with password." \
  --user-password-file "$dir/user.txt" "$dir/a.pdf" "$dir/d.pdf"
[ ! -e "$dir/d.pdf" ] || fail "a failed job left a target"

run "no arguments" 2 usage
run "unknown encryption" 2 usage --encryption des --user-password-file "$dir/user.txt" "$dir/in.pdf" "$dir/e.pdf"
run "empty password" 2 usage --user-password-file "$dir/empty.txt" "$dir/in.pdf" "$dir/e.pdf"
run "no password source" 2 usage "$dir/in.pdf" "$dir/e.pdf"
[ ! -e "$dir/e.pdf" ] || fail "a usage error wrote a target"

leftovers=$(find "$dir" -name '~sealmoor-*')
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"

[ "$failures" = 0 ] && echo "cli end to end: all passed"
exit $((failures > 0))
