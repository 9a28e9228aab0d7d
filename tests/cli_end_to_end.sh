#!/usr/bin/env bash
# sealmoor-cli end to end, its outputs checked by independent readers.
#   cli_end_to_end.sh CLI-COMMAND...   (e.g. a path, or scripts/wine-run sealmoor-cli.exe)
set -uo pipefail
cli=("$@")
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A two-page source: a hand-written PDF that qpdf gives a proper cross-reference table.
cat >"$dir/raw.pdf" <<'PDF'
%PDF-1.4
1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj
4 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj
trailer << /Size 5 /Root 1 0 R >>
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

# --version: the version set in cmake/versions.env and the QPDF in use.
. "$(dirname "$0")/../cmake/versions.env"
"${cli[@]}" --version >"$dir/out" 2>"$dir/err"
status=$?
version_line="$(tr -d '\r' <"$dir/out")"
[ "$status" = 0 ] && [ ! -s "$dir/err" ] \
  && [ "$version_line" = "sealmoor-cli $SEALMOOR_VERSION (QPDF $QPDF_VERSION)" ] \
  || fail "--version: exit $status, printed '$version_line' ($(cat "$dir/err"))"

leftovers=$(find "$dir" -name '~sealmoor-*')
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"

[ "$failures" = 0 ] && echo "cli end to end: all passed"
exit $((failures > 0))
