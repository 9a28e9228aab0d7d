#!/usr/bin/env bash
# Signs Windows programs in place (Authenticode, SHA-256) with osslsigncode:
#   sign.sh FILE...
# SEALMOOR_SIGN_PKCS12 names the PKCS#12 file with the certificate and its
# key, SEALMOOR_SIGN_PASSWORD_FILE a file whose first line is its password;
# with SEALMOOR_SIGN_TIMESTAMP_URL an RFC 3161 server time-stamps each
# signature, which then stays valid after the certificate has expired.
set -euo pipefail
: "${SEALMOOR_SIGN_PKCS12:?names the PKCS#12 file to sign with}"
[ -f "$SEALMOOR_SIGN_PKCS12" ] || { echo "sign.sh: no file $SEALMOOR_SIGN_PKCS12" >&2; exit 1; }

args=(sign -pkcs12 "$SEALMOOR_SIGN_PKCS12" -h sha256 -n Sealmoor)
if [ -n "${SEALMOOR_SIGN_PASSWORD_FILE:-}" ]; then
  [ -f "$SEALMOOR_SIGN_PASSWORD_FILE" ] || { echo "sign.sh: no file $SEALMOOR_SIGN_PASSWORD_FILE" >&2; exit 1; }
  args+=(-readpass "$SEALMOOR_SIGN_PASSWORD_FILE")
fi
[ -n "${SEALMOOR_SIGN_TIMESTAMP_URL:-}" ] && args+=(-ts "$SEALMOOR_SIGN_TIMESTAMP_URL")

for file in "$@"; do
  signed="$file.signing"
  if ! out="$(osslsigncode "${args[@]}" -in "$file" -out "$signed" 2>&1)"; then
    rm -f "$signed"
    echo "sign.sh: cannot sign $file:" >&2
    echo "$out" >&2
    exit 1
  fi
  mv -f "$signed" "$file"
done
