#!/usr/bin/env bash
# Makes the sparse package of the context-menu handler from the tree's logos
# and the handler's class (package/sparse_package.py):
#   make_shell_package.sh OUT VERSION PUBLISHER
# PUBLISHER is the subject of the certificate that will sign it
# (package/signer_subject.sh); SOURCE_DATE_EPOCH is the time of its
# entries, else 1980-01-01, so that nothing of the checkout changes it.
set -euo pipefail
[ $# = 3 ] || { echo "usage: make_shell_package.sh OUT VERSION PUBLISHER" >&2; exit 2; }
here="$(cd "$(dirname "$0")" && pwd)"
name="$(. "$here/../cmake/versions.env" && echo "$SEALMOOR_PUBLISHER")"
SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-315532800}" /usr/bin/python3 "$here/sparse_package.py" "$1" "$2" "$3" "$name" \
  "$here/../shellext/verb_command_clsid.h" "$here/../res/logo_150.png" "$here/../res/logo_44.png"
