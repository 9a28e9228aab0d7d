#!/usr/bin/env bash
# A write that fails part-way, made for real with a limit on file sizes: the
# job reports the system's text naming the target, keeps an existing target
# byte for byte and leaves no file of its own.
#   write_failure.sh native CLI        (the limit set here)
#   write_failure.sh wine CLI.exe      (the limit set by scripts/wine-run)
set -uo pipefail
mode="$1"
cli="$2"
repo="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A source of about 600 KB that no compression makes smaller.
{
  printf '%%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n'
  printf '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n'
  printf '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >> endobj\n'
  printf '4 0 obj << /Length 600000 >>\nstream\n'
  head -c 600000 /dev/urandom
  printf '\nendstream\nendobj\ntrailer << /Size 5 /Root 1 0 R >>\n%%%%EOF\n'
} >"$dir/raw.pdf"
qpdf "$dir/raw.pdf" "$dir/big.pdf" >/dev/null 2>&1
[ "$(stat -c %s "$dir/big.pdf")" -gt 500000 ] || { echo "FAIL: could not make the source"; exit 1; }
printf 'user-pw\n' >"$dir/user.txt"
mkdir "$dir/out"

limit_kb=200
run_limited() {
  if [ "$mode" = wine ]; then
    SEALMOOR_WINE_FILE_LIMIT=$limit_kb "$repo/scripts/wine-run" "$cli" "$@"
  else
    (trap '' XFSZ; ulimit -f $limit_kb; exec "$cli" "$@")
  fi
}

for case in existing new; do
  target="$dir/out/target.pdf"
  rm -f "$target"
  [ "$case" = existing ] && head -c 150000 /dev/urandom >"$target" && cp "$target" "$dir/old.pdf"
  run_limited --overwrite --user-password-file "$dir/user.txt" "$dir/big.pdf" "$target" >"$dir/stdout" 2>"$dir/stderr"
  status=$?
  err="$(tr -d '\r' <"$dir/stderr")"
  [ "$status" = 1 ] || fail "$case target: exit $status, expected 1 ($err)"
  case "$err" in
    "sealmoor-cli: "*"target.pdf: Writing the protected copy failed: "?*" The target was left as it was.") ;;
    *) fail "$case target: message '$err'" ;;
  esac
  case "$err" in *"another application"*) fail "$case target: blames another program: '$err'" ;; esac
  if [ "$case" = existing ]; then
    cmp -s "$target" "$dir/old.pdf" || fail "existing target: changed"
  else
    [ ! -e "$target" ] || fail "new target: a file was left at the target"
  fi
  left="$(find "$dir/out" -mindepth 1 -maxdepth 1 ! -name target.pdf -printf '%f\n')"
  [ -z "$left" ] || fail "$case target: left $left"
done

# Without the limit the same job succeeds: the failure above was the limit's.
if [ "$mode" = wine ]; then
  "$repo/scripts/wine-run" "$cli" --user-password-file "$dir/user.txt" "$dir/big.pdf" "$dir/out/target.pdf" \
    >/dev/null 2>&1 || fail "without the limit the job failed"
else
  "$cli" --user-password-file "$dir/user.txt" "$dir/big.pdf" "$dir/out/target.pdf" || fail "without the limit the job failed"
fi
qpdf --show-encryption --password=user-pw "$dir/out/target.pdf" >/dev/null 2>&1 || fail "the protected file does not open"

[ "$failures" = 0 ] || exit 1
echo "write failure: all passed"
