#!/usr/bin/env bash
# Prints the subject of the signing certificate (SEALMOOR_SIGN_PKCS12, its
# password in SEALMOOR_SIGN_PASSWORD_FILE, as package/sign.sh takes them)
# the way Windows spells it and a package's Publisher must match it: the
# most specific name first, ", " between, "S" for the state.
#   signer_subject.sh
# A value with one of , + = " \ < > # ; in it would need Windows' quoting,
# which is not made here: such a subject is refused.
set -euo pipefail
: "${SEALMOOR_SIGN_PKCS12:?names the PKCS#12 file to sign with}"
pass=(-passin pass:)
[ -n "${SEALMOOR_SIGN_PASSWORD_FILE:-}" ] && pass=(-passin "file:$SEALMOOR_SIGN_PASSWORD_FILE")
pem="$(openssl pkcs12 -in "$SEALMOOR_SIGN_PKCS12" -nokeys -clcerts "${pass[@]}" 2>/dev/null)" \
  || { echo "signer_subject.sh: cannot read the certificate of $SEALMOOR_SIGN_PKCS12" >&2; exit 1; }
# One attribute a line, most specific first, UTF-8.
parts="$(openssl x509 -noout -subject -nameopt utf8,sep_multiline,dn_rev,sname,space_eq <<<"$pem" \
  | sed -n 's/^    //p')"
subject=
while IFS= read -r part; do
  key="${part%% = *}" value="${part#* = }"
  case "$value" in
    *[,+=\"\\\<\>\#\;]*)
      echo "signer_subject.sh: the certificate's subject has a value Windows would quote: $value" >&2
      exit 1 ;;
  esac
  [ "$key" = ST ] && key=S
  subject="${subject:+$subject, }$key=$value"
done <<<"$parts"
[ -n "$subject" ] || { echo "signer_subject.sh: the certificate of $SEALMOOR_SIGN_PKCS12 has no subject" >&2; exit 1; }
echo "$subject"
