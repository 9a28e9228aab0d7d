#!/usr/bin/env bash
# The MSI's tables, read with msitools: the public properties are secure (a
# managed install by a user who is no administrator passes them on), the
# installed programs' entry links to the home page, an earlier install's
# folder is read back from where the package writes it, in both sequences,
# and a folder outside Program Files is refused.
#   msi_tables.sh MSI VERSIONS_ENV
set -uo pipefail
msi="$1"
# shellcheck source=../../cmake/versions.env
. "$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
table() { msiinfo export "$msi" "$1" | tr -d '\r'; }
row() { table "$1" | awk -F'\t' -v key="$2" '$1 == key'; }

secure="$(row Property SecureCustomProperties | cut -f2)"
for property in INSTALLDIR REGISTERSHELLVERB REGISTERCONTEXTMENU IGNOREOTHERINSTALL WIX_UPGRADE_DETECTED WIX_DOWNGRADE_DETECTED; do
  grep -qx "$property" <<<"${secure//;/$'\n'}" || fail "$property is not in SecureCustomProperties ($secure)"
done
for property in ARPURLINFOABOUT ARPHELPLINK; do
  [ "$(row Property "$property" | cut -f2)" = "$SEALMOOR_HOME_PAGE" ] || fail "$property is not $SEALMOOR_HOME_PAGE"
done

# Where the folder is kept and where it is looked for.
written="$(row Registry "$(table Registry | awk -F'\t' '$4 == "InstallLocation" {print $1}')")"
[ "$(cut -f2,3,5 <<<"$written")" = $'2\tSOFTWARE\\Sealmoor\t[INSTALLDIR]' ] \
  || fail "the package does not keep INSTALLDIR as HKLM\\SOFTWARE\\Sealmoor\\InstallLocation: $written"
search="$(row AppSearch SAVEDINSTALLDIR | cut -f2)"
[ "$(row RegLocator "$search" | cut -f2-4)" = $'2\tSOFTWARE\\Sealmoor\tInstallLocation' ] \
  || fail "SAVEDINSTALLDIR is not read from HKLM\\SOFTWARE\\Sealmoor\\InstallLocation"
[ "$(row CustomAction KeepInstallDir | cut -f2-4)" = $'51\tINSTALLDIR\t[SAVEDINSTALLDIR]' ] \
  || fail "KeepInstallDir does not set INSTALLDIR from SAVEDINSTALLDIR"
for sequence in InstallUISequence InstallExecuteSequence; do
  line="$(row "$sequence" KeepInstallDir)"
  [ "$(cut -f2 <<<"$line")" = "SAVEDINSTALLDIR AND NOT INSTALLDIR" ] || fail "$sequence: KeepInstallDir's condition: $line"
  number="$(cut -f3 <<<"$line")"
  [ -n "$number" ] && [ "$number" -gt "$(row "$sequence" AppSearch | cut -f3)" ] \
    && [ "$number" -lt "$(row "$sequence" CostFinalize | cut -f3)" ] \
    || fail "$sequence: KeepInstallDir is not between AppSearch and CostFinalize: $line"
done

# A folder outside Program Files is refused: it would keep its parent's
# rights, under which users may write.
condition="$(table LaunchCondition | awk -F'\t' '$1 ~ /INSTALLDIR/ {print $1}')"
[ "$condition" = "Installed OR NOT INSTALLDIR OR INSTALLDIR ~<< ProgramFiles64Folder" ] \
  || fail "no launch condition keeps INSTALLDIR in Program Files: $condition"

[ "$failures" = 0 ] && echo "msi tables: all passed"
exit "$failures"
