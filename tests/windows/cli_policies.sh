#!/usr/bin/env bash
# sealmoor-cli.exe under the MinimumEncryption policy, set with the prefix's
# own reg.exe: weaker choices refused with exit 2 and the policy's name, the
# default raised to the minimum; the outputs read by pdfinfo.
#   cli_policies.sh WINE-RUN sealmoor-cli.exe
set -uo pipefail
. "$(dirname "$0")/../cli_test_lib.sh" "$@"
printf 'user-pw\n' >"$dir/user.txt"
wine_run="${cli[0]}"

# policies VALUE...: leaves exactly these policy values, each ROOT=TEXT or
# ROOT:TYPE=TEXT (HKLM or HKCU, a MinimumEncryption, REG_SZ unless TYPE).
policies() {
  local root place type
  for root in HKLM HKCU; do "$wine_run" reg delete "$root\\SOFTWARE\\Policies\\Sealmoor" /f >/dev/null 2>&1; done
  for value in "$@"; do
    place="${value%%=*}" type=REG_SZ
    case "$place" in *:*) type="${place#*:}" place="${place%%:*}" ;; esac
    "$wine_run" reg add "$place\\SOFTWARE\\Policies\\Sealmoor" /v MinimumEncryption /t "$type" \
      /d "${value#*=}" /f >/dev/null 2>&1 || fail "reg add $value"
  done
}

algorithm() { pdfinfo -upw user-pw "$1" 2>&1 | sed -n 's/^Encrypted:.*algorithm:\([^)]*\).*/\1/p'; }

# case NAME POLICIES ENCRYPTION WANT [no]: POLICIES space-separated,
# ENCRYPTION "-" for none, WANT pdfinfo's algorithm or "refused"; "no" when
# the refusal is for a value that was not understood.
n=0
case_() {
  local name="$1" values="$2" encryption="$3" want="$4" understood="${5:-yes}" status
  # shellcheck disable=SC2086
  policies $values
  n=$((n + 1))
  local out="$dir/out$n.pdf" args=(--user-password-file "$dir/user.txt")
  [ "$encryption" = - ] || args+=(--encryption "$encryption")
  "${cli[@]}" "${args[@]}" "$dir/in.pdf" "$out" >"$dir/stdout" 2>"$dir/stderr"
  status=$?
  if [ "$want" = refused ]; then
    [ "$status" = 2 ] || fail "$name: exit $status, expected 2"
    grep -q 'MinimumEncryption' "$dir/stderr" || fail "$name: the message does not name the policy: $(cat "$dir/stderr")"
    if [ "$understood" = no ]; then
      grep -q 'was not understood' "$dir/stderr" || fail "$name: the message does not say why: $(cat "$dir/stderr")"
    fi
    [ ! -e "$out" ] || fail "$name: a file was written"
  else
    [ "$status" = 0 ] || fail "$name: exit $status: $(cat "$dir/stderr")"
    [ "$(algorithm "$out")" = "$want" ] || fail "$name: pdfinfo shows '$(algorithm "$out")', expected '$want'"
  fi
}

case_ "no policy, default"            ""                      -       AES
case_ "no policy, rc4"                ""                      rc4-128 RC4
case_ "machine aes-256, default"      "HKLM=aes-256"          -       AES-256
case_ "machine aes-256, aes-128"      "HKLM=aes-256"          aes-128 refused
case_ "user aes-128, rc4"             "HKCU=aes-128"          rc4-128 refused
case_ "user aes-128, default"         "HKCU=aes-128"          -       AES
case_ "user aes-128, aes-256"         "HKCU=aes-128"          aes-256 AES-256
case_ "machine over user, default"    "HKLM=aes-128 HKCU=aes-256" -   AES
case_ "machine over user, aes-128"    "HKLM=aes-128 HKCU=aes-256" aes-128 AES
case_ "machine no minimum, user's"    "HKLM=rc4-128 HKCU=aes-256" -   AES-256
# A value there but not understood is the strictest, whatever the user's says.
case_ "machine aes256, default"       "HKLM=aes256 HKCU=aes-128" -    AES-256
case_ "machine aes256, aes-128"       "HKLM=aes256"           aes-128 refused no
case_ "user multi-string, default"    "HKCU:REG_MULTI_SZ=aes-128" -   AES-256
case_ "user multi-string, rc4"        "HKCU:REG_MULTI_SZ=aes-128" rc4-128 refused no
case_ "machine number, aes-256"       "HKLM:REG_DWORD=1"      aes-256 AES-256
policies

[ "$failures" = 0 ] && echo "ok: $n runs" || exit 1
