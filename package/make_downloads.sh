#!/usr/bin/env bash
# Makes what a Windows user downloads from the built programs:
#   make_downloads.sh FOLDER VERSION SEALMOOR_EXE CLI_EXE README ICON LICENSE NOTICES SHELL_DLL
# writes into FOLDER
#   Sealmoor-VERSION-setup.exe     the installer (package/sealmoor.nsi)
#   Sealmoor-VERSION.msi           the Windows Installer package (package/sealmoor.wxs)
#   Sealmoor-VERSION-portable.zip  Sealmoor/ with the two programs, the
#                                  context-menu handler SealmoorShell.dll, README.txt,
#                                  LICENSE.txt and THIRD-PARTY-NOTICES.txt (and
#                                  the policy template package/admx, when there)
#   SHA256SUMS                     the three files' SHA-256, as sha256sum -c reads it
#   winget/, scoop/                the package managers' manifests of the three
#                                  (package/package_manifests.py)
#   debug/Sealmoor.exe.debug, debug/sealmoor-cli.exe.debug
#                                  the debug parts of the programs, which
#                                  ship stripped (strip_program.sh): kept
#                                  with the release, not downloaded
# The same inputs give the same bytes: the zip's entries have fixed modes, a
# fixed order and the time SOURCE_DATE_EPOCH (else the last commit's), the
# installer holds no file times, and the MSI's package code comes from the
# version, the commit and its files, its times from SOURCE_DATE_EPOCH.
#
# Windows Installer compares three numbers of a version, A.B.C (A and B up
# to 255, C up to 65535); SEALMOOR_VERSION has four, A.B.C.D. The MSI's
# version is A.B.(C*1000+D): 9.0.0.0 is 9.0.0, 9.0.1.2 is 9.0.1002. So D
# stays under 1000 and C under 66, and every newer SEALMOOR_VERSION is a
# newer MSI.
# With SEALMOOR_SIGN_PKCS12 set, the programs, the uninstaller, the
# installer and the MSI are signed (package/sign.sh tells the variables); without it
# they are not, and the script says so. Signed, the three carry beside the
# programs the sparse package SealmoorShell.msix (package/sparse_package.py,
# its publisher the certificate's subject), which puts the handler into
# Windows 11's first context menu once registered; unsigned, Windows would
# refuse it, and there is none.
set -euo pipefail
[ $# = 9 ] || {
  echo "usage: make_downloads.sh FOLDER VERSION SEALMOOR_EXE CLI_EXE README ICON LICENSE NOTICES SHELL_DLL" >&2
  exit 2
}
folder="$1" version="$2" app="$(realpath "$3")" cli="$(realpath "$4")" readme="$(realpath "$5")"
icon="$(realpath "$6")" license="$(realpath "$7")" notices="$(realpath "$8")"
shell_dll="$(realpath "$9")"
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
msi="Sealmoor-$version.msi"
zip="Sealmoor-$version-portable.zip"

IFS=. read -r major minor patch tweak <<<"$version"
if [ "$major" -gt 255 ] || [ "$minor" -gt 255 ] || [ "$tweak" -gt 999 ] || [ $((patch * 1000 + tweak)) -gt 65535 ]; then
  echo "make_downloads: $version has no MSI version: A.B.C.D needs A, B <= 255, D <= 999 and C*1000+D <= 65535" >&2
  exit 1
fi
msi_version="$major.$minor.$((patch * 1000 + tweak))"

# A GUID made of the SHA-256 of a text (the form of a name-based one).
guid_of() {
  local hash
  hash="$(printf '%s' "$1" | sha256sum | tr a-f A-F)"
  echo "{${hash:0:8}-${hash:8:4}-5${hash:13:3}-8${hash:17:3}-${hash:20:12}}"
}
mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
stage="$(mktemp -d "$folder/.stage.XXXXXX")"
trap 'rm -rf "$stage"' EXIT
rm -f "$folder/$setup" "$folder/$msi" "$folder/$zip" "$folder/SHA256SUMS"
rm -rf "$folder/debug"

mkdir "$stage/Sealmoor" "$stage/debug"
# Stripped before they are signed: the signature covers the program as shipped.
"$here/strip_program.sh" "$app" "$stage/debug/Sealmoor.exe"
"$here/strip_program.sh" "$cli" "$stage/debug/sealmoor-cli.exe"
"$here/strip_program.sh" "$shell_dll" "$stage/debug/SealmoorShell.dll"
mv "$stage/debug/Sealmoor.exe" "$stage/debug/sealmoor-cli.exe" "$stage/debug/SealmoorShell.dll" "$stage/Sealmoor/"
# The text on use says whether the download is signed.
if [ -n "${SEALMOOR_SIGN_PKCS12:-}" ]; then
  signature="The programs, the setup program and the MSI of this download are signed
(Authenticode): Properties, Digital Signatures shows the signer."
else
  signature="This download is not signed: Windows names no publisher for the programs,
the setup program and the MSI, and may warn before it runs them. Check them
against SHA256SUMS from where you downloaded them."
fi
signature="${signature//$'\n'/$'\r\n'}"
while IFS= read -r line; do
  if [ "$line" = $'{{signature}}\r' ]; then printf '%s\r\n' "$signature"; else printf '%s\n' "$line"; fi
done <"$readme" >"$stage/Sealmoor/README.txt"
grep -q '{{signature}}' "$stage/Sealmoor/README.txt" && { echo "make_downloads: README.txt kept its {{signature}} line" >&2; exit 1; }
# The licence with Windows' line ends, as the other texts have them.
sed 's/\r*$/\r/' "$license" >"$stage/Sealmoor/LICENSE.txt"
cp "$notices" "$stage/Sealmoor/THIRD-PARTY-NOTICES.txt"
# The administrative template of the policies, when the tree has one.
admx=()
if [ -f "$here/admx/Sealmoor.admx" ]; then
  mkdir -p "$stage/Sealmoor/admx/en-US"
  cp "$here/admx/Sealmoor.admx" "$stage/Sealmoor/admx/"
  cp "$here/admx/en-US/Sealmoor.adml" "$stage/Sealmoor/admx/en-US/"
  admx=(Sealmoor/admx/ Sealmoor/admx/Sealmoor.admx Sealmoor/admx/en-US/ Sealmoor/admx/en-US/Sealmoor.adml)
fi

sign=()
shell_package=()
if [ -n "${SEALMOOR_SIGN_PKCS12:-}" ]; then
  "$here/sign.sh" "$stage/Sealmoor/Sealmoor.exe" "$stage/Sealmoor/sealmoor-cli.exe" "$stage/Sealmoor/SealmoorShell.dll"
  sign=("-DSIGN=$here/sign.sh")
  "$here/make_shell_package.sh" "$stage/Sealmoor/SealmoorShell.msix" "$version" "$(bash "$here/signer_subject.sh")"
  "$here/sign.sh" "$stage/Sealmoor/SealmoorShell.msix"
  shell_package=(Sealmoor/SealmoorShell.msix)
else
  echo "make_downloads: no certificate (SEALMOOR_SIGN_PKCS12): the programs, the uninstaller, the installer and the MSI are unsigned" >&2
fi

quiet makensis -V2 -WX "-DVERSION=$version" "-DAPP_EXE=$stage/Sealmoor/Sealmoor.exe" \
  "-DCLI_EXE=$stage/Sealmoor/sealmoor-cli.exe" "-DSHELL_DLL=$stage/Sealmoor/SealmoorShell.dll" \
  ${shell_package:+"-DSHELL_PACKAGE=$stage/Sealmoor/SealmoorShell.msix"} "-DLICENSE_TXT=$stage/Sealmoor/LICENSE.txt" \
  "-DNOTICES_TXT=$stage/Sealmoor/THIRD-PARTY-NOTICES.txt" "-DICON=$icon" "-DOUTFILE=$stage/$setup" "${sign[@]}" \
  "$here/sealmoor.nsi"

# Modes and times of the entries are the same on every machine (the MSI's
# cabinet keeps the times too); -X leaves out the owner's ids, and UTC the
# local time zone.
find "$stage/Sealmoor" -type d -exec chmod 755 {} +
find "$stage/Sealmoor" -type f -exec chmod 644 {} +
find "$stage/Sealmoor" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
cp "$icon" "$stage/Sealmoor.ico"
touch -d "@$SOURCE_DATE_EPOCH" "$stage/Sealmoor.ico"

# The MSI, from the same files. wixl takes paths relative to where it runs.
commit="$(git -C "$here" rev-parse HEAD 2>/dev/null || echo none)"
publisher="$(. "$here/../cmake/versions.env" && echo "$SEALMOOR_PUBLISHER")"
home_page="$(. "$here/../cmake/versions.env" && echo "$SEALMOOR_HOME_PAGE")"
product_code="$(guid_of "Sealmoor product $version")"
(cd "$stage" && quiet wixl -a x64 -o "$msi" -D "Version=$version" -D "MsiVersion=$msi_version" \
  -D "ProductCode=$product_code" -D "Publisher=$publisher" -D "HomePage=$home_page" \
  -D AppExe=Sealmoor/Sealmoor.exe -D CliExe=Sealmoor/sealmoor-cli.exe -D ShellDll=Sealmoor/SealmoorShell.dll \
  -D "WithShellPackage=$([ ${#shell_package[@]} -gt 0 ] && echo yes || echo no)" \
  -D ShellPackage=Sealmoor/SealmoorShell.msix -D LicenseTxt=Sealmoor/LICENSE.txt \
  -D NoticesTxt=Sealmoor/THIRD-PARTY-NOTICES.txt -D Icon=Sealmoor.ico \
  -D "WithAdmx=$([ ${#admx[@]} -gt 0 ] && echo yes || echo no)" -D AdmxDir=Sealmoor/admx "$here/sealmoor.wxs")
# wixl makes only advertised shortcuts, which start the program through
# Windows Installer (and may repair it first): the Start-menu one opens the
# installed file instead.
quiet msibuild "$stage/$msi" -q "UPDATE \`Shortcut\` SET \`Target\` = '[#SealmoorExe]' WHERE \`Shortcut\` = 'StartMenuShortcut'"
# The public properties a managed install passes from the client to the
# installation (as a user who is no administrator) are the secure ones;
# wixl lists only its own upgrade properties.
secure="$(msiinfo export "$stage/$msi" Property | sed -n 's/^SecureCustomProperties\t//p' | tr -d '\r')"
quiet msibuild "$stage/$msi" -q "UPDATE \`Property\` SET \`Value\` = '${secure:+$secure;}INSTALLDIR;REGISTERSHELLVERB;REGISTERCONTEXTMENU;IGNOREOTHERINSTALL' WHERE \`Property\` = 'SecureCustomProperties'"
# wixl draws the package code at random and stamps the time of the build:
# the code comes from the version, the commit and the files instead, the
# times from SOURCE_DATE_EPOCH.
files_hash="$(cd "$stage" && find Sealmoor -type f | LC_ALL=C sort | xargs sha256sum | sha256sum)"
quiet msibuild "$stage/$msi" -s "Sealmoor $version" "$publisher" "x64;1033" \
  "$(guid_of "Sealmoor package $version $commit $files_hash")"
quiet /usr/bin/python3 "$here/msi_summary_times.py" "$stage/$msi" "$SOURCE_DATE_EPOCH"
if [ -n "${SEALMOOR_SIGN_PKCS12:-}" ]; then
  "$here/sign.sh" "$stage/$msi"
fi

(cd "$stage" && TZ=UTC quiet zip -X -9 "$stage/$zip" Sealmoor/ Sealmoor/LICENSE.txt Sealmoor/README.txt \
  Sealmoor/Sealmoor.exe Sealmoor/SealmoorShell.dll "${shell_package[@]}" Sealmoor/THIRD-PARTY-NOTICES.txt \
  "${admx[@]}" Sealmoor/sealmoor-cli.exe)

mv "$stage/$setup" "$stage/$msi" "$stage/$zip" "$stage/debug" "$folder/"
(cd "$folder" && sha256sum "$setup" "$msi" "$zip" >SHA256SUMS)

# The package managers' manifests, of the files as published (signed or not).
rm -rf "$folder/winget" "$folder/scoop"
(set -a && . "$here/../cmake/versions.env" && set +a &&
  quiet /usr/bin/python3 "$here/package_manifests.py" "$folder" "$version" "$product_code")
