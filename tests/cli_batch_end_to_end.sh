#!/usr/bin/env bash
# sealmoor-cli's batch forms end to end: a folder tree and a CSV list, each
# output opened by the host's readers with its own password.
#   cli_batch_end_to_end.sh CLI-COMMAND...   (a path, or scripts/wine-run sealmoor-cli.exe)
set -uo pipefail
. "$(dirname "$0")/cli_test_lib.sh" "$@"

# batch NAME EXPECTED-STATUS ARGS...: runs in $dir; output in $dir/out and $dir/err.
batch() {
  local name="$1" want="$2" status
  shift 2
  (cd "$dir" && "${cli[@]}" "$@" >"$dir/out" 2>"$dir/err" </dev/null)
  status=$?
  [ "$status" = "$want" ] || fail "$name: exit $status, expected $want ($(cat "$dir/out" "$dir/err"))"
  if grep -q $'\r' "$dir/out" "$dir/err" && ! under_wine; then fail "$name: a progress line off a terminal"; fi
}
stdout_is() { [ "$(tr -d '\r' <"$dir/out" | sed 's/, in [0-9.]* s\.$//')" = "$2" ] || fail "$1: stdout '$(cat "$dir/out")', expected '$2'"; }
# wait_for PID TEST...: true once TEST holds, polled while the run PID
# lives (and once more after it ended); false if it never does.
wait_for() {
  local pid="$1"
  shift
  for _ in $(seq 6000); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || { "$@"; return; }
    sleep 0.01
  done
  return 1
}
has_temporary() { compgen -G "$1/~sealmoor-*.tmp" >/dev/null; }
no_temporary_files() {
  local left
  left=$(find "$dir" -name '~sealmoor-*')
  [ -z "$left" ] || fail "$1: temporary files left: $left"
}

# --- A folder tree ------------------------------------------------------------
# Nested folders, names with spaces and letters beyond ASCII, a damaged and an
# encrypted PDF among the good ones, and a file that is not a PDF.
src="$dir/Eingang Ünïcode"
mkdir -p "$src/sub folder/tiefer" "$src/Ωμέγα" "$src/empty"
good=("a.pdf" "sub folder/b b.pdf" "sub folder/tiefer/c.PDF" "Ωμέγα/報告 ü.pdf")
for f in "${good[@]}"; do cp "$dir/in.pdf" "$src/$f"; done
printf '%%PDF-1.4\nthis is no PDF at all\n' >"$src/sub folder/damaged.pdf"
qpdf --encrypt owner-only owner-only 256 -- "$dir/in.pdf" "$src/Ωμέγα/encrypted.pdf"
echo "not a PDF" >"$src/sub folder/notes.txt"
# A character beyond the Basic Multilingual Plane too (an ideograph of plane 2).
password_file "$dir/pw.txt" utf16le "Stapel ü 𠀀"
printf 'user-pw\n' >"$dir/user.txt"

batch "folder" 1 --encryption aes-256 --jobs 2 --user-password-file pw.txt "Eingang Ünïcode" "Ausgang é"
stdout_is "folder" "Protected 4 of 6 files, 2 failed"
for f in "${good[@]}"; do
  [ -f "$dir/Ausgang é/$f" ] || fail "folder: no $f in the target folder"
  opens_with "$dir/Ausgang é/$f" "Stapel ü 𠀀" qpdf
done
opens_with "$dir/Ausgang é/Ωμέγα/報告 ü.pdf" "Stapel ü 𠀀" mutool pdfinfo
[ "$(wc -l <"$dir/err")" = 2 ] || fail "folder: expected two failure lines: $(cat "$dir/err")"
grep -qxF "sealmoor-cli: Eingang Ünïcode/Ωμέγα/encrypted.pdf: This PDF file is already protected with password." \
  <(tr '\\' '/' <"$dir/err" | tr -d '\r') || fail "folder: the encrypted file's line: $(cat "$dir/err")"
grep -q "^sealmoor-cli: Eingang Ünïcode/sub folder/damaged.pdf: ." <(tr '\\' '/' <"$dir/err") \
  || fail "folder: the damaged file's line: $(cat "$dir/err")"
[ ! -e "$dir/Ausgang é/sub folder/notes.txt" ] && [ ! -e "$dir/Ausgang é/sub folder/damaged.pdf" ] \
  || fail "folder: a file that was not protected reached the target folder"
no_temporary_files "folder"

# The folders made for a file that failed go again; those of a protected one stay.
mkdir -p "$dir/half/bad/deeper" "$dir/half/good"
printf '%%PDF-1.4\nthis is no PDF at all\n' >"$dir/half/bad/deeper/damaged.pdf"
cp "$dir/in.pdf" "$dir/half/good/a.pdf"
batch "failed file's folders" 1 --user-password-file user.txt half half-out
stdout_is "failed file's folders" "Protected 1 of 2 files, 1 failed"
[ "$(ls -A "$dir/half-out")" = good ] && [ -f "$dir/half-out/good/a.pdf" ] \
  || fail "failed file's folders: the target folder holds $(find "$dir/half-out")"

# A signed file among others: refused on a line of its own while the others
# are protected, unless --invalidate-signatures is given.
mkdir -p "$dir/mixed"
cp "$dir/in.pdf" "$dir/mixed/a.pdf"
cp "$qpdf_files/digitally-signed.pdf" "$dir/mixed/signed.pdf"
make_pdfa "$dir/mixed/pdfa.pdf"
batch "signed among others" 1 --user-password-file user.txt mixed mixed-out
stdout_is "signed among others" "Protected 2 of 3 files (1 no longer PDF/A), 1 failed"
[ -f "$dir/mixed-out/a.pdf" ] && [ -f "$dir/mixed-out/pdfa.pdf" ] && [ ! -e "$dir/mixed-out/signed.pdf" ] \
  || fail "signed among others: the target folder holds $(ls "$dir/mixed-out")"
grep -qxF "sealmoor-cli: mixed/signed.pdf: This PDF file is digitally signed. A protected copy would show its signatures as invalid. Give --invalidate-signatures to protect it anyway." \
  <(tr '\\' '/' <"$dir/err" | tr -d '\r') || fail "signed among others: the signed file's line: $(cat "$dir/err")"
grep -qxF "warning: mixed/pdfa.pdf: The source is a PDF/A file. PDF/A does not allow encryption, so the protected copy is no longer PDF/A." \
  <(tr '\\' '/' <"$dir/err" | tr -d '\r') || fail "signed among others: the PDF/A file's line: $(cat "$dir/err")"
batch "signed allowed" 0 --invalidate-signatures --user-password-file user.txt mixed mixed-out
stdout_is "signed allowed" "Protected 1 of 3 files, 2 skipped (target exists)"
opens_with "$dir/mixed-out/signed.pdf" user-pw qpdf mutool

# Existing targets are left alone, then replaced with --overwrite.
cp "$dir/Ausgang é/a.pdf" "$dir/a-first.pdf"
batch "folder again" 1 --encryption aes-256 --user-password-file pw.txt "Eingang Ünïcode" "Ausgang é"
stdout_is "folder again" "Protected 0 of 6 files, 4 skipped (target exists), 2 failed"
cmp -s "$dir/a-first.pdf" "$dir/Ausgang é/a.pdf" || fail "folder again: an existing target changed"
batch "folder overwrite" 1 --encryption aes-256 --overwrite --quiet --user-password-file pw.txt \
  "Eingang Ünïcode" "Ausgang é"
[ ! -s "$dir/out" ] || fail "--quiet: printed $(cat "$dir/out")"
[ "$(wc -l <"$dir/err")" = 2 ] || fail "--quiet: the failures are still shown: $(cat "$dir/err")"
cmp -s "$dir/a-first.pdf" "$dir/Ausgang é/a.pdf" && fail "folder overwrite: the target was not replaced"
opens_with "$dir/Ausgang é/a.pdf" "Stapel ü 𠀀" qpdf

# Only good files: exit 0.
mkdir -p "$dir/good"
cp "$dir/in.pdf" "$dir/good/one.pdf"
cp "$dir/in.pdf" "$dir/good/two.pdf"
batch "all good" 0 --user-password-file user.txt good good-out
stdout_is "all good" "Protected 2 of 2 files"

# Folders that contain one another are refused before anything is written.
nest="sealmoor-cli: the source and target folders may not contain one another"
for pair in "good|good/inner" "good|./good" "good/.|good" "Eingang Ünïcode/sub folder|Eingang Ünïcode"; do
  batch "nested ${pair/|/ and }" 2 --user-password-file user.txt "${pair%%|*}" "${pair#*|}"
  [ "$(tr -d '\r' <"$dir/err")" = "$nest" ] || fail "nested ${pair/|/ and }: $(cat "$dir/err")"
done
[ ! -e "$dir/good/inner" ] || fail "nested: the target folder was made"

# The folder form checks what its targets name too, before writing: a
# target that is a folder, and one that is a hard link to another source.
mkdir -p "$dir/linked/in" "$dir/linked/out/a.pdf"
cp "$dir/in.pdf" "$dir/linked/in/a.pdf"
cp "$dir/in.pdf" "$dir/linked/in/b.pdf"
ln "$dir/linked/in/a.pdf" "$dir/linked/out/b.pdf"
batch "folder with faulty targets" 2 --overwrite --user-password-file user.txt linked/in linked/out
expected="sealmoor-cli: linked/in/a.pdf: the target is a folder
sealmoor-cli: linked/in/b.pdf: the target is the source of linked/in/a.pdf"
[ "$(tr -d '\r' <"$dir/err" | tr '\\' /)" = "$expected" ] || fail "folder with faulty targets: $(cat "$dir/err")"
cmp -s "$dir/in.pdf" "$dir/linked/in/a.pdf" || fail "folder with faulty targets: a source changed"

# --- A list ---------------------------------------------------------------------
# Per-row passwords, paths relative to the list's folder (the run starts
# elsewhere), quoting, a permission password for one row.
mkdir -p "$dir/lists/in" "$dir/lists/out"
cp "$dir/in.pdf" "$dir/lists/in/plain.pdf"
cp "$dir/in.pdf" "$dir/lists/in/with, comma.pdf"
cp "$dir/in.pdf" "$dir/lists/in/Müller.pdf"
cp "$dir/in.pdf" "$dir/abs.pdf"
{
  printf '\xef\xbb\xbfsource,target,user_password,permission_password\r\n'
  printf 'in/plain.pdf,out/plain.pdf,pw-plain,\r\n'
  printf '"in/with, comma.pdf","out/with, comma.pdf","pw, ""quoted""",owner-2\r\n'
  printf 'in/Müller.pdf,out/Müller.pdf,Ωμέγα 密码 𠀀,\r\n'
  printf '%s,out/abs.pdf,pw-abs,\r\n' "$dir/abs.pdf"
} >"$dir/lists/staff.csv"
batch "list" 0 --encryption aes-256 --list lists/staff.csv
stdout_is "list" "Protected 4 of 4 files"
opens_with "$dir/lists/out/plain.pdf" "pw-plain" qpdf mutool pdfinfo
opens_with "$dir/lists/out/with, comma.pdf" 'pw, "quoted"' qpdf mutool pdfinfo
opens_with "$dir/lists/out/Müller.pdf" "Ωμέγα 密码 𠀀" qpdf mutool pdfinfo
opens_with "$dir/lists/out/abs.pdf" "pw-abs" qpdf
qpdf --show-npages --password=pw-plain "$dir/lists/out/Müller.pdf" >/dev/null 2>&1 \
  && fail "list: another row's password opens a file"
shown="$(qpdf --show-encryption --password=owner-2 "$dir/lists/out/with, comma.pdf" 2>&1)"
grep -q 'Supplied password is owner password' <<<"$shown" || fail "list: the row's permission password"
batch "list again" 0 --encryption aes-256 --list lists/staff.csv
stdout_is "list again" "Protected 0 of 4 files, 4 skipped (target exists)"

# A faulty list is refused as a whole, every fault with its line, before
# any file is written.
{
  printf 'source,target,user_password\n'
  printf 'in/plain.pdf,out/fresh-1.pdf,pw\n'
  printf 'in/plain.pdf,out/fresh-2.pdf\n'
  printf 'in/plain.pdf,out/fresh-3.pdf,Ωμέγα\n'
  printf 'in/plain.pdf,out/fresh-4.pdf,M\xfcller\n'
  printf ',out/fresh-5.pdf,pw\n'
} >"$dir/lists/faulty.csv"
batch "faulty list" 2 --encryption aes-128 --list lists/faulty.csv
# shellcheck disable=SC1111  # the message quotes with typographic marks
expected="sealmoor-cli: lists/faulty.csv: line 3: 2 fields where the header has 3
sealmoor-cli: lists/faulty.csv: line 4: the user_password has the character “Ω”, which some PDF readers cannot send with AES 128-bit encryption
sealmoor-cli: lists/faulty.csv: line 5: the user_password is not UTF-8 text
sealmoor-cli: lists/faulty.csv: line 6: no source"
[ "$(tr -d '\r' <"$dir/err")" = "$expected" ] || fail "faulty list: $(cat "$dir/err")"
[ -z "$(find "$dir/lists/out" -mindepth 1 -maxdepth 1 -name '*fresh*' 2>/dev/null)" ] || fail "faulty list: a file was written"

# A list without its header line: its first row is refused without being
# quoted, for it holds a password, and stderr goes to logs.
printf 'in/plain.pdf,out/fresh-6.pdf,MySecretPw1\n' >"$dir/lists/headless.csv"
batch "list without a header" 2 --list lists/headless.csv
expected="sealmoor-cli: lists/headless.csv: line 1: not a header line: a list starts with the header source,target,user_password"
[ "$(tr -d '\r' <"$dir/err")" = "$expected" ] || fail "list without a header: $(cat "$dir/err")"
! grep -q MySecretPw1 "$dir/out" "$dir/err" || fail "list without a header: the password was echoed"

# Each failed row on a line of its own: the row's line, the file it is about
# and what happened, as the one-file form says it.
mkdir -p "$dir/lists/rows"
printf 'These are plain notes, not a PDF.\n' >"$dir/lists/rows/notes.pdf"
printf 'source,target,user_password\nrows/missing.pdf,rows/1.pdf,pw\nrows/notes.pdf,rows/2.pdf,pw\n../in.pdf,rows/3.pdf,pw\n' \
  >"$dir/lists/rows.csv"
batch "failing rows" 1 --list lists/rows.csv
stdout_is "failing rows" "Protected 1 of 3 files, 2 failed"
expected="sealmoor-cli: line 2: lists/rows/missing.pdf: The source PDF file is not found.
sealmoor-cli: line 3: lists/rows/notes.pdf: The source is not a PDF file."
[ "$(tr -d '\r' <"$dir/err" | tr '\\' /)" = "$expected" ] || fail "failing rows: $(cat "$dir/err")"

# A failed row takes away the folders it made for its target, and leaves
# those that hold another row's file; a target ending in a separator is a
# folder's name, refused with the list before anything is made.
printf 'source,target,user_password\nrows/missing.pdf,new1/new2/o.pdf,pw\nrows/notes.pdf,new3/deep/o.pdf,pw\nin/plain.pdf,new3/p.pdf,pw\n' \
  >"$dir/lists/folders.csv"
batch "failed rows' folders" 1 --list lists/folders.csv
stdout_is "failed rows' folders" "Protected 1 of 3 files, 2 failed"
[ ! -e "$dir/lists/new1" ] || fail "failed rows' folders: new1 was left: $(find "$dir/lists/new1")"
[ "$(ls -A "$dir/lists/new3")" = p.pdf ] || fail "failed rows' folders: new3 holds $(ls -A "$dir/lists/new3")"
printf 'source,target,user_password\nin/plain.pdf,new4/report.pdf/,pw\nin/plain.pdf,out/fresh-7.pdf,pw\n' \
  >"$dir/lists/separator.csv"
batch "target ending in a separator" 2 --list lists/separator.csv
[ "$(tr -d '\r' <"$dir/err")" = "sealmoor-cli: lists/separator.csv: line 2: the target ends in a separator, as a folder's name does" ] \
  || fail "target ending in a separator: $(cat "$dir/err")"
[ ! -e "$dir/lists/new4" ] && [ ! -e "$dir/lists/out/fresh-7.pdf" ] || fail "target ending in a separator: files were made"
if under_wine; then
  printf 'source,target,user_password\nin/plain.pdf,new5\\report.pdf\\,pw\n' >"$dir/lists/backslash.csv"
  batch "target ending in a backslash" 2 --list lists/backslash.csv
  [ "$(tr -d '\r' <"$dir/err")" = "sealmoor-cli: lists/backslash.csv: line 2: the target ends in a separator, as a folder's name does" ] \
    || fail "target ending in a backslash: $(cat "$dir/err")"
  [ ! -e "$dir/lists/new5" ] || fail "target ending in a backslash: a folder was made"
fi

# One missing target named through a link and "..": the system follows the
# link first, so ln/../x.pdf is other/x.pdf (natively; Windows takes ".."
# from the text first).
if ! under_wine; then
  mkdir -p "$dir/lists/other/sub"
  ln -s other/sub "$dir/lists/ln"
  printf 'source,target,user_password\nin/plain.pdf,other/x.pdf,one\nin/Müller.pdf,ln/../x.pdf,two\n' \
    >"$dir/lists/linked.csv"
  batch "list through a link" 2 --overwrite --list lists/linked.csv
  [ "$(cat "$dir/err")" = "sealmoor-cli: lists/linked.csv: line 3: the same target as line 2" ] \
    || fail "list through a link: $(cat "$dir/err")"
  [ "$(ls -A "$dir/lists/other")" = sub ] || fail "list through a link: wrote $(ls -A "$dir/lists/other")"
fi
no_temporary_files "batches"

# --- Paths past 260 characters ----------------------------------------------------
# A deep folder (every file in it named by over 300 characters, relative): the
# single-file form with absolute paths and a password file there, the folder
# form, and a list whose rows reach out of its folder with "..".
long="deep/$(printf 'd%.0s' {1..100})/$(printf 'e%.0s' {1..100})/$(printf 'f%.0s' {1..90})"
mkdir -p "$dir/$long/in/sub" "$dir/$long/lists"
cp "$dir/in.pdf" "$dir/$long/in/a.pdf"
cp "$dir/in.pdf" "$dir/$long/in/sub/b.pdf"
printf 'pw-long\n' >"$dir/$long/pw.txt"
[ "${#long}" -gt 290 ] || fail "long paths: only ${#long} characters in the folder"
batch "long single" 0 --user-password-file "$dir/$long/pw.txt" "$dir/$long/in/a.pdf" "$dir/$long/a-protected.pdf"
opens_with "$dir/$long/a-protected.pdf" pw-long qpdf pdfinfo
batch "long folder" 0 --user-password-file "$long/pw.txt" "$long/in" "$long/out"
stdout_is "long folder" "Protected 2 of 2 files"
opens_with "$dir/$long/out/a.pdf" pw-long qpdf
opens_with "$dir/$long/out/sub/b.pdf" pw-long qpdf
printf 'source,target,user_password\n../in/sub/b.pdf,../list-out/b.pdf,pw-row\n' >"$dir/$long/lists/long.csv"
batch "long list" 0 --list "$long/lists/long.csv"
stdout_is "long list" "Protected 1 of 1 file"
opens_with "$dir/$long/list-out/b.pdf" pw-row qpdf
no_temporary_files "long paths"

# --- On a terminal (natively: script gives the run a pseudo-terminal) ----------
if ! under_wine && command -v script >/dev/null; then
  (cd "$dir" && script -qec "$(printf '%q ' "${cli[@]}") --user-password-file user.txt --overwrite good good-out" \
     /dev/null >"$dir/tty.txt" 2>&1 </dev/null)
  grep -q $'\r[0-2]/2 files  [0-9.]* of [0-9.]* kB' "$dir/tty.txt" || fail "terminal: no progress line: $(cat -v "$dir/tty.txt")"
  grep -q "Protected 2 of 2 files" "$dir/tty.txt" || fail "terminal: no summary: $(cat -v "$dir/tty.txt")"
fi

# --- Ctrl+C, SIGTERM, SIGHUP -------------------------------------------------------
# One file at a time, interrupted once the first target is there: no new
# file starts, the summary says what was done, nothing half-written stays.
# Wine hands SIGINT to a console program as Ctrl+C; its other signals end
# the Windows program without it seeing them.
mkdir -p "$dir/many"
pages=()
for _ in $(seq 150); do pages+=("$dir/in.pdf"); done
qpdf --empty --pages "${pages[@]}" -- "$dir/many/000.pdf"
for i in $(seq -w 1 80); do cp "$dir/many/000.pdf" "$dir/many/0$i.pdf"; done
signals="INT HUP TERM"
under_wine && signals=INT
for sig in $signals; do
  rm -rf "$dir/many-out"
  (cd "$dir" && exec "${cli[@]}" --jobs 1 --user-password-file user.txt many many-out >"$dir/out" 2>"$dir/err") &
  pid=$!
  wait_for "$pid" test -e "$dir/many-out/000.pdf" || fail "SIG$sig: no target was written before the signal"
  kill -"$sig" "$pid"
  wait "$pid"
  status=$?
  [ "$status" = 1 ] || fail "SIG$sig: exit $status, expected 1 ($(cat "$dir/err"))"
  grep -q '^Stopped: protected [0-9]* of 81 files, [0-9]* not started, in ' "$dir/out" \
    || fail "SIG$sig: summary '$(cat "$dir/out")'"
  grep -q '^Stopping: no new file is started' "$dir/err" || fail "SIG$sig: no notice: $(cat "$dir/err")"
  done_count=$(sed -n 's/^Stopped: protected \([0-9]*\) of.*/\1/p' "$dir/out")
  [ "$(find "$dir/many-out" -mindepth 1 -maxdepth 1 -name '*.pdf' | wc -l)" = "$done_count" ] || fail "SIG$sig: $(ls "$dir/many-out" | wc -l) files for $done_count"
  for f in "$dir"/many-out/*.pdf; do qpdf --show-npages --password=user-pw "$f" >/dev/null 2>&1 || fail "SIG$sig: $f does not open"; done
  no_temporary_files "SIG$sig"
done

# --- Runs racing into one folder ---------------------------------------------------
# Two runs with passwords of their own into one folder at once: each target
# is written by one of them, and each reports exactly the files it wrote.
mkdir -p "$dir/race"
for i in $(seq -w 1 100); do cp "$dir/in.pdf" "$dir/race/$i.pdf"; done
printf 'race-one\n' >"$dir/pw-one.txt"
printf 'race-two\n' >"$dir/pw-two.txt"
declare -A pid_of
for run in one two; do
  (cd "$dir" && exec "${cli[@]}" --jobs 2 --user-password-file "pw-$run.txt" race race-out \
     >"$dir/out-$run" 2>&1 </dev/null) &
  pid_of[$run]=$!
done
wait "${pid_of[one]}" || fail "race: the first run failed: $(cat "$dir/out-one")"
wait "${pid_of[two]}" || fail "race: the second run failed: $(cat "$dir/out-two")"
done_one=$(tr -d '\r' <"$dir/out-one" | sed -n 's/^Protected \([0-9]*\) of 100 files.*/\1/p')
done_two=$(tr -d '\r' <"$dir/out-two" | sed -n 's/^Protected \([0-9]*\) of 100 files.*/\1/p')
[ $((done_one + done_two)) = 100 ] || fail "race: ${done_one:-?} + ${done_two:-?} protected for 100 files"
opens_one=0
opens_two=0
for f in "$dir"/race-out/*.pdf; do
  if qpdf --show-npages --password=race-one "$f" >/dev/null 2>&1; then
    opens_one=$((opens_one + 1))
  elif qpdf --show-npages --password=race-two "$f" >/dev/null 2>&1; then
    opens_two=$((opens_two + 1))
  else
    fail "race: $f opens with neither password"
  fi
done
[ "$opens_one/$opens_two" = "$done_one/$done_two" ] \
  || fail "race: $opens_one and $opens_two files open for $done_one and $done_two reported"
no_temporary_files "race"

# --- A single file interrupted, and runs killed ------------------------------------
# A source large enough that its temporary file stays a while.
{
  printf '%%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n'
  printf '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n'
  printf '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >> endobj\n'
  printf '4 0 obj << /Length 24000000 >>\nstream\n'
  head -c 24000000 /dev/urandom
  printf '\nendstream\nendobj\ntrailer << /Size 5 /Root 1 0 R >>\n%%%%EOF\n'
} >"$dir/raw-big.pdf"
qpdf "$dir/raw-big.pdf" "$dir/big.pdf" >/dev/null 2>&1
rm -f "$dir/raw-big.pdf"
mkdir -p "$dir/one"
for sig in $signals; do
  (cd "$dir" && exec "${cli[@]}" --user-password-file user.txt big.pdf one/big.pdf >"$dir/out" 2>"$dir/err") &
  pid=$!
  wait_for "$pid" has_temporary "$dir/one" || fail "single SIG$sig: no temporary file while it ran"
  kill -"$sig" "$pid"
  wait "$pid"
  status=$?
  [ "$status" != 0 ] || fail "single SIG$sig: exit 0"
  [ -z "$(ls -A "$dir/one")" ] || fail "single SIG$sig: left $(ls -A "$dir/one")"
done

# The target's folder moved away and a link put in its place while the copy
# is written: the temporary file does not stay in the moved folder, and
# nothing lands where the link leads. A run that finished before the move
# has nothing left to show. (Natively: Wine deletes a file by the Unix name
# it opened it by, so it cannot follow a folder moved behind its back.)
if ! under_wine; then
  mkdir -p "$dir/swap" "$dir/swap-elsewhere"
  (cd "$dir" && exec "${cli[@]}" --user-password-file user.txt big.pdf swap/big.pdf >"$dir/out" 2>"$dir/err") &
  pid=$!
  wait_for "$pid" has_temporary "$dir/swap" || fail "swapped folder: no temporary file while it ran"
  mv "$dir/swap" "$dir/swap-moved" && ln -s swap-elsewhere "$dir/swap"
  wait "$pid"
  status=$?
  if [ "$status" = 0 ] && [ -f "$dir/swap-moved/big.pdf" ]; then
    echo "note: swapped folder: the run ended before its folder moved"
  else
    [ "$status" = 1 ] || fail "swapped folder: exit $status ($(cat "$dir/err"))"
    [ -z "$(ls -A "$dir/swap-moved")" ] || fail "swapped folder: the moved folder holds $(ls -A "$dir/swap-moved")"
    [ -z "$(ls -A "$dir/swap-elsewhere")" ] || fail "swapped folder: the link's folder holds $(ls -A "$dir/swap-elsewhere")"
  fi
  rm -rf "$dir/swap" "$dir/swap-moved" "$dir/swap-elsewhere"
fi

# kill -9 leaves the running jobs' files; the next run into that folder
# removes them. (Natively: a killed Wine process is its server's business.)
if ! under_wine; then
  mkdir -p "$dir/killed-in"
  cp "$dir/big.pdf" "$dir/killed-in/a.pdf"
  cp "$dir/big.pdf" "$dir/killed-in/b.pdf"
  (cd "$dir" && exec "${cli[@]}" --jobs 2 --user-password-file user.txt killed-in killed >"$dir/out" 2>&1) &
  pid=$!
  wait_for "$pid" has_temporary "$dir/killed" || fail "kill -9: no temporary file while it ran"
  kill -KILL "$pid"
  wait "$pid"
  compgen -G "$dir/killed/~sealmoor-*.tmp" >/dev/null || fail "kill -9: no temporary file left to remove"
  batch "after kill -9" 0 --user-password-file user.txt in.pdf killed/small.pdf
  [ "$(ls -A "$dir/killed")" = small.pdf ] || fail "after kill -9: $(ls -A "$dir/killed")"
fi
[ "$failures" = 0 ] && echo "cli batch end to end: all passed"
exit $((failures > 0))
