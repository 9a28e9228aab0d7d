#!/usr/bin/env bash
# Makes what a Windows user downloads from the built programs:
#   make_downloads.sh FOLDER VERSION SEALMOOR_EXE CLI_EXE README ICON
# writes into FOLDER
#   Sealmoor-VERSION-setup.exe     the installer (package/sealmoor.nsi)
#   Sealmoor-VERSION-portable.zip  Sealmoor/ with the two programs and README.txt
#   SHA256SUMS                     the two files' SHA-256, as sha256sum -c reads it
# The same inputs give the same bytes: the zip's entries have fixed modes, a
# fixed order and the time SOURCE_DATE_EPOCH (else the last commit's), and
# the installer holds no file times.
# With SEALMOOR_SIGN_PKCS12 set, the programs, the uninstaller and the
# installer are signed (package/sign.sh tells the variables); without it
# they are not, and the script says so.
set -euo pipefail
[ $# = 6 ] || { echo "usage: make_downloads.sh FOLDER VERSION SEALMOOR_EXE CLI_EXE README ICON" >&2; exit 2; }
folder="$1" version="$2" app="$(realpath "$3")" cli="$(realpath "$4")" readme="$(realpath "$5")"
icon="$(realpath "$6")"
here="$(cd "$(dirname "$0")" && pwd)"

# shellcheck source=../scripts/lib/quiet.sh
. "$here/../scripts/lib/quiet.sh"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$here" log -1 --format=%ct 2>/dev/null || true)"
  # Outside a clone: the earliest time a zip entry can hold.
  [ -n "$SOURCE_DATE_EPOCH" ] || SOURCE_DATE_EPOCH=315532800
fi
export SOURCE_DATE_EPOCH

setup="Sealmoor-$version-setup.exe"
zip="Sealmoor-$version-portable.zip"
mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
stage="$(mktemp -d "$folder/.stage.XXXXXX")"
trap 'rm -rf "$stage"' EXIT
rm -f "$folder/$setup" "$folder/$zip" "$folder/SHA256SUMS"

mkdir "$stage/Sealmoor"
cp "$app" "$stage/Sealmoor/Sealmoor.exe"
cp "$cli" "$stage/Sealmoor/sealmoor-cli.exe"
cp "$readme" "$stage/Sealmoor/README.txt"

sign=()
if [ -n "${SEALMOOR_SIGN_PKCS12:-}" ]; then
  "$here/sign.sh" "$stage/Sealmoor/Sealmoor.exe" "$stage/Sealmoor/sealmoor-cli.exe"
  sign=("-DSIGN=$here/sign.sh")
else
  echo "make_downloads: no certificate (SEALMOOR_SIGN_PKCS12): the programs, the uninstaller and the installer are unsigned" >&2
fi

quiet makensis -V2 -WX "-DVERSION=$version" "-DAPP_EXE=$stage/Sealmoor/Sealmoor.exe" \
  "-DCLI_EXE=$stage/Sealmoor/sealmoor-cli.exe" "-DICON=$icon" "-DOUTFILE=$stage/$setup" "${sign[@]}" \
  "$here/sealmoor.nsi"

# Modes and times of the entries are the same on every machine; -X leaves
# out the owner's ids, and UTC the local time zone.
chmod 755 "$stage/Sealmoor"
chmod 644 "$stage/Sealmoor/"*
touch -h -d "@$SOURCE_DATE_EPOCH" "$stage/Sealmoor" "$stage/Sealmoor/"*
(cd "$stage" && TZ=UTC quiet zip -X -9 "$stage/$zip" Sealmoor/ Sealmoor/README.txt Sealmoor/Sealmoor.exe \
  Sealmoor/sealmoor-cli.exe)

mv "$stage/$setup" "$stage/$zip" "$folder/"
(cd "$folder" && sha256sum "$setup" "$zip" >SHA256SUMS)
