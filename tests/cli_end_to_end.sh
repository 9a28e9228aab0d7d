#!/usr/bin/env bash
# sealmoor-cli end to end, its outputs checked by independent readers.
#   cli_end_to_end.sh CLI-COMMAND...   (e.g. a path, or scripts/wine-run sealmoor-cli.exe)
set -uo pipefail
. "$(dirname "$0")/cli_test_lib.sh" "$@"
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
  [ "$want_err" = usage ] || ! grep -q '^usage: sealmoor-cli' "$dir/err" || fail "$name: printed the usage text"
  case "$want_err" in
    "") [ ! -s "$dir/err" ] || fail "$name: printed on stderr: $(cat "$dir/err")" ;;
    usage) grep -q '^usage: sealmoor-cli' "$dir/err" || fail "$name: no usage text: $(cat "$dir/err")" ;;
    prefix:*) [[ "$(tr -d '\r' <"$dir/err")" == "${want_err#prefix:}"* ]] \
                || fail "$name: stderr '$(cat "$dir/err")', expected it to start with '${want_err#prefix:}'" ;;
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

# A page of 200 KB that does not compress: its stream crosses many of the
# runs of blocks the AES pipeline hands the cipher at once. qpdf decrypts
# and decodes it to exactly the source's bytes.
page_contents() { # FILE PASSWORD: the decoded data of page 1's content stream
  local object
  object=$(qpdf --password="$2" --show-pages "$1" | awk '/content:/ { getline; print $1; exit }')
  qpdf --password="$2" --show-object="$object" --filtered-stream-data "$1"
}
head -c 200003 /dev/urandom >"$dir/noise.bin"
{
  printf '%%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n'
  printf '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n'
  printf '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >> endobj\n'
  printf '4 0 obj << /Length 200003 >> stream\n'
  cat "$dir/noise.bin"
  printf '\nendstream endobj\ntrailer << /Size 5 /Root 1 0 R >>\n%%%%EOF\n'
} >"$dir/noise-raw.pdf"
qpdf --warning-exit-0 "$dir/noise-raw.pdf" "$dir/noise.pdf" >/dev/null 2>&1 || fail "could not make the 200 KB source"
for enc in aes-128 aes-256; do
  run "200 KB page, $enc" 0 "" --encryption "$enc" --user-password-file "$dir/user.txt" \
    "$dir/noise.pdf" "$dir/noise-$enc.pdf"
  page_contents "$dir/noise-$enc.pdf" user-pw >"$dir/noise-$enc.bin" 2>"$dir/qpdf-err" \
    && cmp -s "$dir/noise-$enc.bin" "$dir/noise.bin" \
    || fail "200 KB page, $enc: qpdf reads other bytes back ($(wc -c <"$dir/noise-$enc.bin") bytes; $(cat "$dir/qpdf-err"))"
done

# --- Error lines ---------------------------------------------------------------
# Every error line starts "sealmoor-cli: " and a job's line names the file it
# is about; only a call that is not a valid one prints the usage text.
# NAME | STATUS | STDERR ("usage": the usage text after the line) | ARGUMENTS
printf 'These are plain notes, not a PDF.\n' >"$dir/notes.pdf"
mkdir -p "$dir/folder.pdf"
while IFS='|' read -r name status want args; do
  [ -n "$name" ] || continue
  eval "set -- $args"
  run "$name" "$status" "$want" "$@"
done <<TABLE
missing source|1|sealmoor-cli: $dir/missing.pdf: The source PDF file is not found.|--user-password-file "$dir/user.txt" "$dir/missing.pdf" "$dir/d.pdf"
encrypted source|1|sealmoor-cli: $dir/a.pdf: This PDF file is already protected with password.|--user-password-file "$dir/user.txt" "$dir/a.pdf" "$dir/d.pdf"
text file as source|1|sealmoor-cli: $dir/notes.pdf: The source is not a PDF file.|--user-password-file "$dir/user.txt" "$dir/notes.pdf" "$dir/d.pdf"
missing target folder|1|sealmoor-cli: $dir/no-folder/d.pdf: The target's folder does not exist.|--user-password-file "$dir/user.txt" "$dir/in.pdf" "$dir/no-folder/d.pdf"
folder as target|1|sealmoor-cli: $dir/folder.pdf: The target cannot be created or replaced: a folder has this name.|--user-password-file "$dir/user.txt" "$dir/in.pdf" "$dir/folder.pdf"
empty password|2|sealmoor-cli: the user password is empty|--user-password-file "$dir/empty.txt" "$dir/in.pdf" "$dir/e.pdf"
missing password file|2|prefix:sealmoor-cli: cannot read the user password from $dir/none.txt: |--user-password-file "$dir/none.txt" "$dir/in.pdf" "$dir/e.pdf"
no arguments|2|usage|
unknown encryption|2|usage|--encryption des --user-password-file "$dir/user.txt" "$dir/in.pdf" "$dir/e.pdf"
no password source|2|usage|"$dir/in.pdf" "$dir/e.pdf"
TABLE
[ ! -e "$dir/d.pdf" ] || fail "a failed job left a target"
[ ! -e "$dir/no-folder" ] || fail "a failed job made the target's folder"
[ ! -e "$dir/e.pdf" ] || fail "a usage error wrote a target"
[ -z "$(ls -A "$dir/folder.pdf")" ] || fail "the job wrote into a folder named as the target"

# A folder that takes no new file says so. The test runs as root, which
# writes in any folder whatever its mode: an immutable folder refuses root too.
mkdir -p "$dir/read-only"
if chattr +i "$dir/read-only" 2>/dev/null; then
  for overwrite in "" --overwrite; do
    run "read-only folder ${overwrite:-kept}" 1 \
      "sealmoor-cli: $dir/read-only/d.pdf: The target cannot be created or replaced: the folder is read-only." \
      $overwrite --user-password-file "$dir/user.txt" "$dir/in.pdf" "$dir/read-only/d.pdf"
  done
  chattr -i "$dir/read-only"
  [ -z "$(ls -A "$dir/read-only")" ] || fail "read-only folder: it holds $(ls -A "$dir/read-only")"
elif [ "$(id -u)" != 0 ]; then
  chmod a-w "$dir/read-only"
  run "read-only folder" 1 \
    "sealmoor-cli: $dir/read-only/d.pdf: The target cannot be created or replaced: the folder is read-only." \
    --user-password-file "$dir/user.txt" "$dir/in.pdf" "$dir/read-only/d.pdf"
  chmod u+w "$dir/read-only"
else
  echo "note: no read-only folder could be made here; its case was not run"
fi

# A source encrypted for certificates (/Adobe.PubSec), which the library
# cannot open, is protected already, as one with a password is.
cat >"$dir/pubsec.pdf" <<'PDF'
%PDF-1.6
1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj
4 0 obj << /Filter /Adobe.PubSec /SubFilter /adbe.pkcs7.s5 /V 4 /Length 128
  /CF << /DefaultCryptFilter << /CFM /AESV2 /Recipients [<3082>] >> >>
  /StmF /DefaultCryptFilter /StrF /DefaultCryptFilter >> endobj
trailer << /Size 5 /Root 1 0 R /Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> <0123456789abcdef0123456789abcdef>] >>
%%EOF
PDF
run "certificate-encrypted source" 1 "sealmoor-cli: $dir/pubsec.pdf: This PDF file is already protected with password." \
  --user-password-file "$dir/user.txt" "$dir/pubsec.pdf" "$dir/pubsec-out.pdf"
[ ! -e "$dir/pubsec-out.pdf" ] || fail "certificate-encrypted source: a target was written"

# A name's control characters are written out, so that a carriage return
# and an escape sequence cannot rewrite the failure line on a terminal.
# (Windows names take no control characters.)
if ! under_wine; then
  tricky="$dir/"$'gone\r\e[2KProtected ok.pdf'
  run "control characters in a name" 1 \
    "sealmoor-cli: $dir/gone\\r\\x1b[2KProtected ok.pdf: The source PDF file is not found." \
    --user-password-file "$dir/user.txt" "$tricky" "$dir/d.pdf"
  printf 'These are plain notes, not a PDF.\n' >"$dir/"$'notes\tand\x7f.pdf'
  run "control characters in a failing file's name" 1 \
    "sealmoor-cli: $dir/notes\\tand\\x7f.pdf: The source is not a PDF file." \
    --user-password-file "$dir/user.txt" "$dir/"$'notes\tand\x7f.pdf' "$dir/d.pdf"
fi
if under_wine; then
  # The help as every Windows program gives it.
  "${cli[@]}" '/?' >"$dir/out" 2>"$dir/err"
  status=$?
  [ "$status" = 0 ] && grep -q '^usage: sealmoor-cli' "$dir/out" && [ ! -s "$dir/err" ] \
    || fail "/?: exit $status, printed '$(cat "$dir/out")' ($(cat "$dir/err"))"
fi

# --- Passwords beyond ASCII, from every kind of password file -------------
# Each output is opened by three independent readers with exactly the text
# typed. RC4 and AES 128-bit store one byte per character, which some
# readers take from PDFDocEncoding and others from Latin-1, so only the
# characters both give alike fit there; poppler's pdfinfo passes its
# password on as UTF-8 bytes without that conversion, so it checks AES
# 256-bit only. A character beyond the Basic Multilingual Plane is there too.
passwords=("Ærøskøbing café" "Ωμέγα κωδικός" "密码保护文件" "𠀀 clé 𠀁")
firsts=("" "Ω" "密" "𠀀")  # the first character the older encryptions refuse
declare -A names=([rc4-128]="RC4 128-bit" [aes-128]="AES 128-bit" [aes-256]="AES 256-bit")
forms=(utf8 utf8-bom utf16le utf16be)
not_sendable() { # CHARACTER ENCRYPTION: the refusal's line for the source in.pdf
  printf 'sealmoor-cli: %s: This password has the character “%s”, which some PDF readers cannot send with %s encryption. Please choose a different password.' \
    "$dir/in.pdf" "$1" "${names[$2]}"
}
for i in "${!passwords[@]}"; do
  pw="${passwords[$i]}"
  form="${forms[$((i % ${#forms[@]}))]}"
  password_file "$dir/pw-$i.txt" "$form" "$pw"
  run "aes-256 password $i ($form)" 0 "" --encryption aes-256 --user-password-file "$dir/pw-$i.txt" \
    "$dir/in.pdf" "$dir/pw-aes256-$i.pdf"
  opens_with "$dir/pw-aes256-$i.pdf" "$pw" qpdf mutool pdfinfo
done
for i in "${!passwords[@]}"; do
  pw="${passwords[$i]}"
  for enc in rc4-128 aes-128; do
    form="${forms[$(((i + 1) % ${#forms[@]}))]}"
    password_file "$dir/pw-$i.txt" "$form" "$pw"
    if [ -z "${firsts[$i]}" ]; then
      run "$enc Latin-1 password ($form)" 0 "" --encryption "$enc" --user-password-file "$dir/pw-$i.txt" \
        "$dir/in.pdf" "$dir/pw-$enc-$i.pdf"
      opens_with "$dir/pw-$enc-$i.pdf" "$pw" qpdf mutool
    else
      run "$enc password $i beyond Latin-1" 1 "$(not_sendable "${firsts[$i]}" "$enc")" \
        --encryption "$enc" --user-password-file "$dir/pw-$i.txt" "$dir/in.pdf" "$dir/pw-$enc-$i.pdf"
      [ ! -e "$dir/pw-$enc-$i.pdf" ] || fail "$enc: a refused password wrote a target"
    fi
  done
done
# What some readers would send otherwise: PDFDocEncoding's characters
# outside Latin-1 for the older encryptions; for AES 256-bit what SASLprep
# changes or refuses, and more than the 127 bytes the key takes.
# shellcheck disable=SC1111  # typographic quotes are the passwords under test
refused=("rc4-128|it’s€5|’" "aes-128|“quoted”|“" "aes-256|½ café|½" "aes-256|🔒 clé|🔒"
         "aes-256|ＡＢＣ１２３|Ａ" "aes-256|two words| " "aes-256|ﬁne|ﬁ")
for row in "${refused[@]}"; do
  IFS='|' read -r enc pw first <<<"$row"
  password_file "$dir/refused.txt" utf8 "$pw"
  run "$enc refuses $pw" 1 "$(not_sendable "$first" "$enc")" --encryption "$enc" \
    --user-password-file "$dir/refused.txt" "$dir/in.pdf" "$dir/refused.pdf"
  [ ! -e "$dir/refused.pdf" ] || fail "$enc: the refused password $pw wrote a target"
done
password_file "$dir/long.txt" utf8 "$(printf 'k%.0s' {1..128})"
run "aes-256 refuses 128 bytes" 1 \
  "sealmoor-cli: $dir/in.pdf: This password is longer than the 127 bytes that some PDF readers can send with AES 256-bit encryption. Please choose a shorter password." \
  --encryption aes-256 --user-password-file "$dir/long.txt" "$dir/in.pdf" "$dir/refused.pdf"
[ ! -e "$dir/refused.pdf" ] || fail "aes-256: a password of 128 bytes wrote a target"
# The permission password is read the same way.
password_file "$dir/perm-16.txt" utf16le "Ωμέγα-owner 密"
run "permission password from UTF-16" 0 "" --encryption aes-256 --no-print \
  --user-password-file "$dir/user.txt" --permission-password-file "$dir/perm-16.txt" "$dir/in.pdf" "$dir/perm16.pdf"
shown="$(qpdf --show-encryption --password="Ωμέγα-owner 密" "$dir/perm16.pdf" 2>&1)"
grep -q 'Supplied password is owner password' <<<"$shown" \
  || fail "the UTF-16 permission password does not give owner rights"

printf 'M\xfcller\n' >"$dir/latin1.txt"
run "a Latin-1 password file" 2 "prefix:sealmoor-cli: cannot read the user password" --user-password-file "$dir/latin1.txt" "$dir/in.pdf" "$dir/e.pdf"
grep -q 'neither UTF-8 nor UTF-16' "$dir/err" || fail "Latin-1 file: $(cat "$dir/err")"

# --- File names beyond ASCII ------------------------------------------------
named="$dir/Dossier été Ωμέγα"
mkdir -p "$named"
cp "$dir/in.pdf" "$named/Bericht Müller 報告 📄.pdf"
run "non-ASCII names" 0 "" --encryption aes-256 --user-password-file "$dir/pw-2.txt" \
  "$named/Bericht Müller 報告 📄.pdf" "$named/Ζ 保护 🔒.pdf"
[ -f "$named/Ζ 保护 🔒.pdf" ] || fail "non-ASCII names: no target under its own name: $(ls "$named")"
opens_with "$named/Ζ 保护 🔒.pdf" "${passwords[2]}" qpdf mutool pdfinfo
password_file "$named/mot de passe é.txt" utf8 "${passwords[1]}"
run "non-ASCII password file name" 0 "" --encryption aes-256 --user-password-file "$named/mot de passe é.txt" \
  "$named/Bericht Müller 報告 📄.pdf" "$named/two.pdf"
opens_with "$named/two.pdf" "${passwords[1]}" qpdf

# --- Sources the job refuses without reading them ---------------------------
same="Source and target are the same file. Please specify a different name for the target file."
not_file="The source is not a PDF file but a folder or a device. Please check file or folder path."
cp "$dir/in.pdf" "$dir/keep.pdf"
mkdir -p "$dir/x"
run "same file, other text" 1 "sealmoor-cli: $dir/x/../keep.pdf: $same" --user-password-file "$dir/user.txt" \
  "$dir/keep.pdf" "$dir/x/../keep.pdf"
ln "$dir/keep.pdf" "$dir/hardlink.pdf"
run "same file, hard link" 1 "sealmoor-cli: $dir/hardlink.pdf: $same" --user-password-file "$dir/user.txt" \
  "$dir/keep.pdf" "$dir/hardlink.pdf"
cmp -s "$dir/keep.pdf" "$dir/in.pdf" || fail "same file: the source changed"
run "folder source" 1 "sealmoor-cli: $dir/x: $not_file" --user-password-file "$dir/user.txt" "$dir/x" "$dir/f.pdf"
[ ! -e "$dir/f.pdf" ] || fail "folder source: a target was written"

if ! under_wine; then
  # A pipe or a device would block or read for ever if opened.
  mkfifo "$dir/fifo"
  run "FIFO source" 1 "sealmoor-cli: $dir/fifo: $not_file" --user-password-file "$dir/user.txt" "$dir/fifo" "$dir/f.pdf"
  run "device source" 1 "sealmoor-cli: /dev/zero: $not_file" --user-password-file "$dir/user.txt" /dev/zero "$dir/f.pdf"
  [ ! -e "$dir/f.pdf" ] || fail "pipe or device source: a target was written"
  run "endless password file" 2 \
    "sealmoor-cli: cannot read the user password from /dev/zero: no line end within its first 64 KiB" \
    --user-password-file /dev/zero "$dir/in.pdf" "$dir/f.pdf"
fi

# --- Targets: kept unless --overwrite, never a device, a pipe or a socket -----
printf 'earlier file\n' >"$dir/kept.pdf"
run "existing target" 1 "sealmoor-cli: $dir/kept.pdf: A file is at the target already; it was left as it was. Give --overwrite to replace it." \
  --user-password-file "$dir/user.txt" "$dir/in.pdf" "$dir/kept.pdf"
[ "$(cat "$dir/kept.pdf")" = "earlier file" ] || fail "existing target: it changed"
run "existing target, --overwrite" 0 "" --overwrite --user-password-file "$dir/user.txt" "$dir/in.pdf" "$dir/kept.pdf"
opens_with "$dir/kept.pdf" user-pw qpdf

# not_regular NAME TARGET [TARGET-AS-SHOWN]: the one-file form refuses TARGET
# with and without --overwrite.
not_regular() {
  local overwrite
  for overwrite in "" --overwrite; do
    run "$1 target ${overwrite:-kept}" 1 \
      "sealmoor-cli: ${3:-$2}: The target is not a regular file but a device, a pipe or a socket." \
      $overwrite --user-password-file "$dir/user.txt" "$dir/in.pdf" "$2"
  done
}
specials="$dir/specials"
mkdir -p "$specials/in" "$specials/out"
cp "$dir/in.pdf" "$specials/in/a.pdf"
if under_wine; then
  # Names Windows keeps for devices: a file of that name is never made.
  not_regular "NUL" NUL
  not_regular "CON.pdf" "$specials/CON.pdf"
  not_regular "lpt1 .pdf" "$specials/lpt1 .pdf"
  # The superscript digits Windows 10 and later take for ports, and the consoles.
  not_regular "COM¹.pdf" "$specials/COM¹.pdf"
  not_regular "lpt³" "$specials/lpt³"
  not_regular "CONIN\$" "$specials/CONIN\$"
  not_regular "conout\$.pdf" "$specials/conout\$.pdf"
  printf 'source,target,user_password\nin/a.pdf,out/CON.pdf,pw\nin/a.pdf,out/Nul.tar.pdf,pw\nin/a.pdf,new/aux,pw\nin/a.pdf,out/a.pdf,pw\n' \
    >"$specials/devices.csv"
  "${cli[@]}" --overwrite --list "$specials/devices.csv" >"$dir/out" 2>"$dir/err"
  status=$?
  [ "$status" = 1 ] && [ "$(grep -c 'is not a regular file' "$dir/err")" = 3 ] \
    && grep -q "^sealmoor-cli: line 2: .*out[/\\]CON.pdf: The target is not a regular file" <(tr -d '\r' <"$dir/err") \
    || fail "device names in a list: exit $status: $(cat "$dir/out" "$dir/err")"
  opens_with "$specials/out/a.pdf" pw qpdf
  [ "$(ls "$specials")" = "$(printf 'devices.csv\nin\nout')" ] && [ "$(ls "$specials/out")" = a.pdf ] \
    || fail "device names: files were made: $(ls -R "$specials")"
else
  mkfifo "$specials/fifo.pdf"
  ln -s fifo.pdf "$specials/link.pdf"
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$specials/socket.pdf"
  kinds="fifo.pdf link.pdf socket.pdf"
  # A device node of our own, where the test may make one (as root).
  mknod "$specials/null.pdf" c 1 3 2>/dev/null && kinds="$kinds null.pdf"
  for kind in $kinds; do not_regular "$kind" "$specials/$kind"; done
  [ -p "$specials/fifo.pdf" ] && [ -L "$specials/link.pdf" ] && [ -S "$specials/socket.pdf" ] \
    && { [ ! -e "$specials/null.pdf" ] || [ -c "$specials/null.pdf" ]; } || fail "special targets changed: $(ls -l "$specials")"
  # Both batch forms refuse such a target on its own line, with or without
  # --overwrite, and protect the other files.
  mkfifo "$specials/out/a.pdf"
  cp "$dir/in.pdf" "$specials/in/b.pdf"
  printf 'source,target,user_password\nin/a.pdf,fifo.pdf,pw\nin/b.pdf,list-b.pdf,pw\n' >"$specials/list.csv"
  for overwrite in "" --overwrite; do
    rm -f "$specials/out/b.pdf" "$specials/list-b.pdf"
    "${cli[@]}" $overwrite --user-password-file "$dir/user.txt" "$specials/in" "$specials/out" >"$dir/out" 2>"$dir/err"
    status=$?
    [ "$status" = 1 ] && [ "$(cat "$dir/err")" = "sealmoor-cli: $specials/out/a.pdf: The target is not a regular file but a device, a pipe or a socket." ] \
      || fail "pipe in the folder form ${overwrite:-kept}: exit $status: $(cat "$dir/out" "$dir/err")"
    "${cli[@]}" $overwrite --list "$specials/list.csv" >"$dir/out" 2>"$dir/err"
    status=$?
    [ "$status" = 1 ] && [ "$(cat "$dir/err")" = "sealmoor-cli: line 2: $specials/fifo.pdf: The target is not a regular file but a device, a pipe or a socket." ] \
      || fail "pipe in a list ${overwrite:-kept}: exit $status: $(cat "$dir/out" "$dir/err")"
    opens_with "$specials/out/b.pdf" user-pw qpdf
    opens_with "$specials/list-b.pdf" pw qpdf
  done
  [ -p "$specials/out/a.pdf" ] && [ -p "$specials/fifo.pdf" ] || fail "batches: a pipe was replaced"
fi

# --- Sources a protected copy would break or shorten ------------------------
cp "$qpdf_files/digitally-signed.pdf" "$dir/signed.pdf"
run "signed source" 1 "sealmoor-cli: $dir/signed.pdf: This PDF file is digitally signed. A protected copy would show its signatures as invalid. Give --invalidate-signatures to protect it anyway." \
  --user-password-file "$dir/user.txt" "$dir/signed.pdf" "$dir/s.pdf"
[ ! -e "$dir/s.pdf" ] || fail "signed source: a target was written"
run "signed source allowed" 0 "" --invalidate-signatures --user-password-file "$dir/user.txt" \
  "$dir/signed.pdf" "$dir/s.pdf"
opens_with "$dir/s.pdf" user-pw qpdf pdfinfo
"${cli[@]}" --help 2>&1 | grep -q -- '--invalidate-signatures' || fail "--help does not explain --invalidate-signatures"

make_pdfa "$dir/pdfa.pdf"
run "PDF/A source" 0 "warning: $dir/pdfa.pdf: The source is a PDF/A file. PDF/A does not allow encryption, so the protected copy is no longer PDF/A." \
  --encryption rc4-128 --user-password-file "$dir/user.txt" "$dir/pdfa.pdf" "$dir/pa.pdf"
opens_with "$dir/pa.pdf" user-pw qpdf pdfinfo
qpdf --password=user-pw --decrypt "$dir/pa.pdf" "$dir/pa-plain.pdf" || fail "PDF/A source: qpdf cannot decrypt the copy"
! grep -q 'pdfaid:part' "$dir/pa-plain.pdf" || fail "PDF/A source: the copy's metadata still claims PDF/A"
# Metadata that does not parse is copied as it is, and the user is told.
make_pdfa "$dir/pdfa-unread.pdf" '<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:Description xmlns:pdfaid="http://www.aiim.org/pdfa/ns/id/" pdfaid:part="1"><dc:title>Minutes</dc:title></x:xmpmeta>'
run "PDF/A source with unreadable metadata" 0 "warning: $dir/pdfa-unread.pdf: The source's metadata names PDF/A but could not be read, so the protected copy may still claim PDF/A, which does not allow encryption." \
  --encryption rc4-128 --user-password-file "$dir/user.txt" "$dir/pdfa-unread.pdf" "$dir/pu.pdf"
# RC4 encrypts the metadata too: its title cannot be read without the
# password, and poppler, which decrypts the metadata whatever the file says,
# reads it rightly with the password.
! grep -q 'Minutes' "$dir/pu.pdf" || fail "unreadable metadata: the RC4 copy's title is readable without the password"
pdfinfo -meta -upw user-pw "$dir/pu.pdf" 2>&1 | grep -q '<dc:title>Minutes' \
  || fail "unreadable metadata: pdfinfo does not read the RC4 copy's metadata: $(pdfinfo -meta -upw user-pw "$dir/pu.pdf" 2>&1)"
qpdf --password=user-pw --decrypt "$dir/pu.pdf" "$dir/pu-plain.pdf" || fail "unreadable metadata: qpdf cannot decrypt the copy"
grep -q 'pdfaid:part="1"><dc:title>Minutes' "$dir/pu-plain.pdf" || fail "PDF/A source with unreadable metadata: the metadata changed"

# A whole file whose page tree is empty: nothing to protect.
cp "$qpdf_files/c-empty.pdf" "$dir/empty.pdf"
run "source without pages" 1 "sealmoor-cli: $dir/empty.pdf: The source PDF file has no pages. Nothing was written." \
  --user-password-file "$dir/user.txt" "$dir/empty.pdf" "$dir/em.pdf"
[ ! -e "$dir/em.pdf" ] || fail "source without pages: a target was written"

# One byte changed in the page tree: poppler reads 30 pages, QPDF none.
cp "$qpdf_files/append-page-content.pdf" "$dir/damaged.pdf"
printf '(' | dd of="$dir/damaged.pdf" bs=1 seek=403 conv=notrunc 2>/dev/null
printf 'earlier file\n' >"$dir/dm.pdf"
run "damaged source" 1 "sealmoor-cli: $dir/damaged.pdf: The source PDF file is damaged: none of its pages could be read. Nothing was written." \
  --overwrite --user-password-file "$dir/user.txt" "$dir/damaged.pdf" "$dir/dm.pdf"
[ "$(cat "$dir/dm.pdf")" = "earlier file" ] || fail "damaged source: the target changed"
# A wrong cross-reference offset: QPDF rebuilds the table and finds every page.
tail_bytes=$(tail -n 2 "$dir/in.pdf" | wc -c)
{ head -c -"$tail_bytes" "$dir/in.pdf"; printf '9\n%%%%EOF\n'; } >"$dir/repairable.pdf"
run "repaired source" 0 "prefix:warning: $dir/repairable.pdf: The source PDF file is damaged and was repaired as it was read (" \
  --user-password-file "$dir/user.txt" "$dir/repairable.pdf" "$dir/rp.pdf"
[ "$(qpdf --show-npages --password=user-pw "$dir/rp.pdf" 2>&1)" = 2 ] || fail "repaired source: the copy lost pages"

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
