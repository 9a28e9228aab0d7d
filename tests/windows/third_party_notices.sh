#!/usr/bin/env bash
# The third-party notices follow the programs' link maps:
#   third_party_notices.sh NOTICES GENERATOR LICENSE_FOLDER PROGRAM=LINK_MAP...
# - the build's NOTICES hold each library the programs link, with its
#   licence texts, and are what the generator makes from the maps;
# - a map without libjpeg-turbo gives notices without it;
# - a map naming a library the table does not know fails, names the
#   library, and leaves no notices behind.
set -uo pipefail
notices="$1" generator="$2" licenses="$3"
shift 3
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# section FILE HEADING: the entry under HEADING, up to the next entry.
# Entries start with a rule of 72 "=" and their heading.
rule="$(printf '=%.0s' {1..72})"
section() { tr -d '\r' <"$1" | awk -v heading="$2" -v rule="$rule" '$0 == rule { inside = 0 } $0 == heading { inside = 1 } inside'; }

# Each library with what links it and a phrase of each licence text it must
# carry. The context-menu handler links only the compilers' runtimes.
while IFS='|' read -r heading linked phrases; do
  text="$(section "$notices" "$heading")"
  if [ -z "$text" ]; then fail "no entry \"$heading\""; continue; fi
  grep -qx "Linked into: $linked" <<<"$text" || fail "$heading: not linked into $linked"
  IFS=';' read -ra wanted <<<"$phrases"
  for phrase in "${wanted[@]}"; do grep -qF "$phrase" <<<"$text" || fail "$heading: lacks \"$phrase\""; done
done <<'EOF'
QPDF 11.3.0|Sealmoor.exe, sealmoor-cli.exe|Apache License;Version 2.0, January 2004;Jay Berkenbilt
libjpeg-turbo 2.1.5|Sealmoor.exe, sealmoor-cli.exe|the Independent JPEG Group;Files linked in: libjpeg.a;The Modified (3-clause) BSD License
zlib|Sealmoor.exe, sealmoor-cli.exe|Jean-loup Gailly and Mark Adler;Files linked in: libz.a
expat 2.5.0|Sealmoor.exe, sealmoor-cli.exe|Permission is hereby granted, free of charge;Files linked in: libexpat.a
MinGW-w64 runtime|Sealmoor.exe, SealmoorShell.dll, sealmoor-cli.exe|libmingwex.a;crt2.o;dllcrt2.o
GCC runtime libraries (libgcc, libstdc++, libssp)|Sealmoor.exe, SealmoorShell.dll, sealmoor-cli.exe|GCC RUNTIME LIBRARY EXCEPTION;libstdc++.a;Free Software Foundation
EOF

# No path of the machine that made them: its home, the dependency cache and
# the Debian files the texts come from are nobody else's.
cache="${SEALMOOR_CACHE:-$HOME/.cache/sealmoor}"
for path in "$HOME" "$cache" /usr/share/doc "$(dirname "$generator")"; do
  grep -qF "$path" "$notices" && fail "the notices name $path"
done

# Made again from the same maps: the same bytes.
bash "$generator" "$dir/again.txt" "$licenses" "$@" 2>"$dir/again.log" || fail "the generator failed: $(cat "$dir/again.log")"
cmp -s "$dir/again.txt" "$notices" || fail "the build's notices are not what the maps give"

# The same maps without libjpeg-turbo's members.
maps=()
for pair in "$@"; do
  program="${pair%%=*}"
  grep -v 'libjpeg\.a' "${pair#*=}" >"$dir/$program.map"
  maps+=("$program=$dir/$program.map")
done
bash "$generator" "$dir/without.txt" "$licenses" "${maps[@]}" 2>"$dir/without.log" \
  || fail "the generator failed without libjpeg-turbo: $(cat "$dir/without.log")"
grep -q 'libjpeg-turbo' "$dir/without.txt" && fail "an entry for libjpeg-turbo that nothing links"
grep -q '^QPDF 11.3.0' "$dir/without.txt" || fail "QPDF's entry went with libjpeg-turbo's"

# One more library, from nowhere the table knows.
program="${maps[0]%%=*}"
cp "$dir/$program.map" "$dir/more.map"
sed -i '0,/^Archive member included.*/s//&\n\/opt\/elsewhere\/lib\/libunknown.a(unknown.o)\n                              x.o (unknown)/' "$dir/more.map"
if bash "$generator" "$dir/more.txt" "$licenses" "$program=$dir/more.map" 2>"$dir/more.log"; then
  fail "a library without an entry passed"
fi
grep -q '/opt/elsewhere/lib/libunknown.a' "$dir/more.log" || fail "the failure does not name the library: $(cat "$dir/more.log")"
[ -e "$dir/more.txt" ] && fail "notices written although a library has no entry"

[ "$failures" = 0 ] && echo "third-party notices: all passed"
exit $((failures > 0))
