#!/usr/bin/env bash
# The build's sparse package of the context-menu handler, read back by
# sparse_package_reader.py; a copy with one byte of a logo changed fails the
# block hashes there; made again in another folder, time zone and umask, it
# has the same bytes.
#   sparse_package.sh PACKAGE VERSION MAKE_SHELL_PACKAGE
set -uo pipefail
package="$1" version="$2" make="$3"
here="$(cd "$(dirname "$0")" && pwd)"
header="$here/../../shellext/verb_command_clsid.h"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

/usr/bin/python3 "$here/sparse_package_reader.py" "$package" "CN=Sealmoor unsigned build" "$header" \
  || fail "the build's package does not read back"
/usr/bin/python3 "$here/sparse_package_reader.py" "$package" "CN=Someone else" "$header" >"$dir/other.log" \
  && fail "the reader takes another publisher"

# The same entries, one byte of the 44-pixel logo changed: a ZIP as good as
# the first (its CRCs right), whose block map no longer fits.
/usr/bin/python3 - "$package" "$dir/changed.msix" <<'PY'
import sys, zipfile
source, target = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2], "w")
for info in source.infolist():
    data = source.read(info)
    if info.filename == "Assets/Square44x44Logo.png":
        data = data[:-20] + bytes([data[-20] ^ 1]) + data[-19:]
    target.writestr(info, data)
target.close()
PY
out="$(/usr/bin/python3 "$here/sparse_package_reader.py" "$dir/changed.msix" "CN=Sealmoor unsigned build" "$header")" \
  && fail "a package with a changed logo reads back"
grep -q "Square44x44Logo.png: block 0's hash" <<<"$out" || fail "the changed logo's block is not named: $out"

mkdir -p "$dir/another folder"
(umask 002 && cd "$dir/another folder" && TZ=Pacific/Auckland env -u SOURCE_DATE_EPOCH bash "$make" "$dir/another folder/again.msix" \
  "$version" "CN=Sealmoor unsigned build") || fail "cannot make the package again"
cmp -s "$package" "$dir/another folder/again.msix" || fail "the package made again differs"

[ "$failures" = 0 ] && echo "sparse package: all passed"
exit $((failures > 0))
