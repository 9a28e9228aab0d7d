#!/usr/bin/env bash
# package/make_downloads.sh with a certificate: a throwaway self-signed one
# made here. osslsigncode verifies every signature made (the programs in the
# zip, the installer, the MSI, and what the installer puts in place under
# Wine, the uninstaller too),
# and refuses a file changed after signing. The context-menu handler's
# sparse package, there only when signed, names the certificate's subject as
# its publisher and reads back (sparse_package_reader.py).
# The signed setup registers that package for its user through Windows
# PowerShell (a stand-in that notes its command line) where Windows reports
# build 22000 or later, and its uninstaller removes it; before, neither
# starts PowerShell (setup_registration_probe).
#   signing.sh WINE_RUN VERSION SEALMOOR_EXE CLI_EXE README ICON LICENSE NOTICES SHELL_DLL PROBE RECORDER
set -uo pipefail
wine_run="$1" version="$2" app="$3" cli="$4" readme="$5" icon="$6" license="$7" notices="$8" shell_dll="$9"
probe="${10}" recorder="${11}"
here="$(cd "$(dirname "$0")" && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/C=NZ/ST=Otago/O=Sealmoor Tests/CN=Sealmoor test signer" \
  -keyout "$dir/key.pem" -out "$dir/cert.pem" >"$dir/openssl.log" 2>&1 \
  || { cat "$dir/openssl.log"; echo "FAIL: openssl cannot make a certificate"; exit 1; }
printf 'throwaway pass phrase\n' >"$dir/password.txt"
openssl pkcs12 -export -in "$dir/cert.pem" -inkey "$dir/key.pem" -out "$dir/signer.p12" \
  -passout "file:$dir/password.txt" || { echo "FAIL: openssl cannot make the PKCS#12 file"; exit 1; }

# verified FILE: osslsigncode checks the signature against our certificate.
verified() {
  local out
  if ! out="$(osslsigncode verify -in "$1" -CAfile "$dir/cert.pem" 2>&1)"; then
    fail "$1 does not verify: $out"
  elif ! grep -q 'Subject: /C=NZ/ST=Otago/O=Sealmoor Tests/CN=Sealmoor test signer' <<<"$out"; then
    fail "$1 is not signed with the test certificate: $out"
  fi
}

SEALMOOR_SIGN_PKCS12="$dir/signer.p12" SEALMOOR_SIGN_PASSWORD_FILE="$dir/password.txt" \
  bash "$here/../../package/make_downloads.sh" "$dir/out" "$version" "$app" "$cli" "$readme" "$icon" \
  "$license" "$notices" "$shell_dll" \
  >"$dir/make.log" 2>&1 || { cat "$dir/make.log"; echo "FAIL: make_downloads.sh with a certificate"; exit 1; }
grep -q unsigned "$dir/make.log" && fail "says unsigned while signing: $(cat "$dir/make.log")"
setup="$dir/out/Sealmoor-$version-setup.exe"
verified "$setup"
verified "$dir/out/Sealmoor-$version.msi"
(cd "$dir/out" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match the signed files"
/usr/bin/python3 "$here/package_manifests_test.py" "$dir/out" "$version" \
  || fail "the package managers' manifests do not match the signed files"

mkdir "$dir/zip"
(cd "$dir/zip" && cmake -E tar xf "$dir/out/Sealmoor-$version-portable.zip") || fail "cannot unpack the zip"
grep -q "^The programs, the setup program and the MSI of this download are signed" "$dir/zip/Sealmoor/README.txt" \
  || fail "README.txt does not say the download is signed"
verified "$dir/zip/Sealmoor/Sealmoor.exe"
verified "$dir/zip/Sealmoor/sealmoor-cli.exe"
verified "$dir/zip/Sealmoor/SealmoorShell.dll"
verified "$dir/zip/Sealmoor/SealmoorShell.msix"
# Windows takes the package only from the certificate its Publisher names,
# spelt the way Windows spells a subject.
/usr/bin/python3 "$here/sparse_package_reader.py" "$dir/zip/Sealmoor/SealmoorShell.msix" \
  "CN=Sealmoor test signer, O=Sealmoor Tests, S=Otago, C=NZ" "$here/../../shellext/verb_command_clsid.h" signed "external=$dir/zip/Sealmoor" \
  || fail "the signed sparse package does not read back"

# The installer puts its signed programs and the uninstaller, signed while
# the installer was made, into a folder of the host.
place="$dir/installed"
"$wine_run" "$setup" /S "/D=Z:${place//\//\\}" >"$dir/install.log" 2>&1 \
  || fail "the signed installer failed: $(cat "$dir/install.log")"
for file in Sealmoor.exe sealmoor-cli.exe SealmoorShell.dll SealmoorShell.msix uninstall.exe; do
  if [ -f "$place/$file" ]; then verified "$place/$file"; else fail "not installed: $file"; fi
done

# The script PowerShell was given on LINE: -EncodedCommand's UTF-16LE, in base64.
script_of() { sed -n 's/.* -EncodedCommand \([A-Za-z0-9+\/=]*\).*/\1/p' <<<"$1" | base64 -d | iconv -f UTF-16LE -t UTF-8; }
windows_path() { echo "Z:${1//\//\\}"; }
for build in 22000 19045; do
  out="$("$wine_run" "$probe" "$(windows_path "$setup")" "$(windows_path "$recorder")" "$build" 2>&1 | tr -d '\r')" \
    || { fail "the setup's run on build $build failed: $out"; continue; }
  installed="$(sed -n '/^install:$/,/^uninstall:$/p' <<<"$out" | grep -v ':$')"
  removed="$(sed -n '/^uninstall:$/,$p' <<<"$out" | grep -v ':$')"
  if [ "$build" = 19045 ]; then
    [ -z "$installed$removed" ] || fail "PowerShell started before Windows 11: $out"
    continue
  fi
  [ "$(grep -c . <<<"$installed")" = 1 ] && [ "$(grep -c . <<<"$removed")" = 1 ] \
    || { fail "not one start of PowerShell each at install and removal: $out"; continue; }
  grep -qi '^"C:\\windows\\system32\\WindowsPowerShell\\v1.0\\powershell.exe" -NoProfile' <<<"$installed" \
    || fail "PowerShell was not started by its path in System32: $installed"
  [ "$(script_of "$installed")" = "Add-AppxPackage -Path 'C:\Sealmoor11\SealmoorShell.msix' -ExternalLocation 'C:\Sealmoor11'" ] \
    || fail "the setup registered: $(script_of "$installed")"
  [ "$(script_of "$removed")" = "Get-AppxPackage -Name 'Sealmoor.ShellMenu' | Remove-AppxPackage" ] \
    || fail "the uninstaller ran: $(script_of "$removed")"
done

# A byte changed after signing, inside the signed part.
cp "$dir/zip/Sealmoor/sealmoor-cli.exe" "$dir/changed.exe"
printf 'X' | dd of="$dir/changed.exe" bs=1 seek=4096 conv=notrunc status=none
osslsigncode verify -in "$dir/changed.exe" -CAfile "$dir/cert.pem" >"$dir/changed.log" 2>&1 \
  && fail "a program changed after signing still verifies: $(cat "$dir/changed.log")"

[ "$failures" = 0 ] && echo "signing: all passed"
exit $((failures > 0))
