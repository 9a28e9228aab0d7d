#!/usr/bin/env bash
# Writes THIRD-PARTY-NOTICES.txt from what the linker put into the programs:
#   third_party_notices.sh OUTPUT LICENSE_FOLDER PROGRAM=LINK_MAP...
# Each LINK_MAP is the map the linker wrote for PROGRAM (-Wl,-Map). Every
# archive member and object file it took from outside the build tree must
# belong to one entry of the table below; one that belongs to none fails the
# script, naming it, and nothing is written. Debian's packages are found by
# `dpkg -S`, and their notices are the parts of their Debian copyright files
# that cover what is linked; the libraries scripts/deps builds from Debian's
# source packages are found by their file name, with their licence files
# kept in LICENSE_FOLDER (expat's in SEALMOOR_EXPAT_PREFIX). The notices name
# no path of the machine that made them, so every machine makes the same.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: third_party_notices.sh OUTPUT LICENSE_FOLDER PROGRAM=LINK_MAP..." >&2; exit 2; }
output="$1" licenses="$2"
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../cmake/versions.env
. "$here/../cmake/versions.env"

# One row per library: the key that finds it (deb:PACKAGE for the files of a
# Debian package, file:NAME for a library of scripts/deps, several keys
# separated by blanks), its heading, a line on how it is used, and the names
# of its licence texts (see licence_text below).
entries=(
  "file:libqpdf.a|QPDF $QPDF_VERSION|Built from Debian's source package qpdf with our patch patches/qpdf-aes-runs.patch (Apache License 2.0; the patch is under the same licence).|qpdf/LICENSE.txt qpdf/NOTICE.md"
  "file:libjpeg.a|libjpeg-turbo $JPEG_VERSION|Built from Debian's source package libjpeg-turbo. This software is based in part on the work of the Independent JPEG Group.|libjpeg-turbo/LICENSE.md libjpeg-turbo/README.ijg"
  "file:libexpat.a|expat ${EXPAT_VERSION:-}|Built from Debian's source package expat by scripts/deps.|expat/COPYING"
  "deb:libz-mingw-w64-dev|zlib|Debian's package libz-mingw-w64-dev.|libz-mingw-w64-dev/copyright"
  "deb:mingw-w64-x86-64-dev|MinGW-w64 runtime|Debian's package mingw-w64-x86-64-dev: its start-up code, C run-time additions, thread library and import libraries, of which the parts listed are linked in.|mingw-w64-x86-64-dev/copyright"
  "deb:gcc-mingw-w64-x86-64-posix deb:g++-mingw-w64-x86-64-posix|GCC runtime libraries (libgcc, libstdc++, libssp)|Debian's packages gcc-mingw-w64-x86-64-posix and g++-mingw-w64-x86-64-posix. These libraries are under the GNU General Public License, version 3 or later, with the GCC Runtime Library Exception, version 3.1, below, which permits linking them into programs under any licence.|gcc-mingw-w64-base/copyright"
)

# licence_text NAME: the licence text NAME of the table, as it is printed:
# the libraries' own files from the sources scripts/deps built them from,
# and for Debian's packages the parts of their copyright files that cover
# what is linked (package/copyright_stanzas.py), never a path of this machine.
licence_text() {
  local doc=/usr/share/doc
  stanzas() { /usr/bin/python3 "$here/copyright_stanzas.py" "$@"; }
  case "$1" in
    expat/COPYING) cat "${SEALMOOR_EXPAT_PREFIX:?the expat prefix is not given}/COPYING" ;;
    libz-mingw-w64-dev/copyright)
      echo "From Debian's copyright file of libz-mingw-w64-dev: the zlib library's own sources."
      echo
      stanzas "$doc/libz-mingw-w64-dev/copyright" "" ;;
    mingw-w64-x86-64-dev/copyright)
      echo "From Debian's copyright file of mingw-w64-x86-64-dev: the C run-time"
      echo "(mingw-w64-crt) and the thread library (winpthreads), which are linked in."
      echo
      stanzas "$doc/mingw-w64-x86-64-dev/copyright" mingw-w64-crt/ mingw-w64-libraries/winpthreads/src/ \
        mingw-w64-libraries/winpthreads/include/ ;;
    gcc-mingw-w64-base/copyright)
      echo "From Debian's copyright file of gcc-mingw-w64-base:"
      echo
      stanzas --span "$doc/gcc-mingw-w64-base/copyright" "GCC is Copyright (C)" "for more details." || return
      echo
      stanzas --span "$doc/gcc-mingw-w64-base/copyright" "Files that have exception clauses" "later version." \
        || return
      echo
      stanzas --span "$doc/gcc-mingw-w64-base/copyright" "The following runtime libraries are licensed" \
        " - libstdc++-v3" || return
      echo
      stanzas --span "$doc/gcc-mingw-w64-base/copyright" "GCC RUNTIME LIBRARY EXCEPTION" \
        "requirements of the license of GCC." ;;
    *) cat "$licenses/$1" ;;
  esac
}

# The files each program took from outside the build tree, one
# "PROGRAM<TAB>FILE" line each: the archives of the members it included and
# the object files it loaded whole. Relative paths are the build's own.
linked="$(mktemp)"
trap 'rm -f "$linked" "$output.new" "$output.part"' EXIT
for pair in "$@"; do
  program="${pair%%=*}" map="${pair#*=}"
  [ -f "$map" ] || { echo "third_party_notices: no link map $map" >&2; exit 1; }
  awk -v program="$program" '
    /^Archive member included/ { members = 1; next }
    /^Discarded input sections/ || /^Memory Configuration/ { members = 0 }
    members && /^[^ \t].*\)$/ { sub(/\([^()]*\)$/, ""); print program "\t" $0 }
    /^LOAD .*\.(o|obj)$/ { sub(/^LOAD /, ""); print program "\t" $0 }
  ' "$map"
done | LC_ALL=C sort -u | while IFS=$'\t' read -r program file; do
  case "$file" in
    /*) printf '%s\t%s\n' "$program" "$(realpath -s -m "$file")" ;;
  esac
done | LC_ALL=C sort -u >"$linked"
[ -s "$linked" ] || { echo "third_party_notices: the link maps name no library" >&2; exit 1; }

# The key of each linked file: deb:PACKAGE when a Debian package holds it,
# else file:NAME.
declare -A key_of
mapfile -t files < <(cut -f2 "$linked" | LC_ALL=C sort -u)
for file in "${files[@]}"; do key_of[$file]="file:${file##*/}"; done
# One query for all ("PACKAGE[, PACKAGE...]: PATH" lines; a file of no
# package is only reported on standard error).
while IFS= read -r line; do
  package="${line%%: *}" file="${line#*: }"
  [ -n "${key_of[$file]:-}" ] && key_of[$file]="deb:${package%%,*}"
done < <(dpkg-query -S "${files[@]}" 2>/dev/null || true)

# Each linked file's entry; a file without one fails the whole.
declare -A entry_of
missing=()
while IFS=$'\t' read -r program file; do
  key="${key_of[$file]}"
  found=
  for i in "${!entries[@]}"; do
    keys="${entries[$i]%%|*}"
    if [[ " $keys " == *" $key "* ]]; then found="$i"; break; fi
  done
  if [ -z "$found" ]; then
    missing+=("$program links $file ($key)")
  else
    entry_of[$program$'\t'$file]="$found"
  fi
done <"$linked"
if [ ${#missing[@]} -gt 0 ]; then
  echo "third_party_notices: no notices entry for what is linked:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "Add the library to the table in package/third_party_notices.sh." >&2
  exit 1
fi

rule="========================================================================"
{
  printf 'Third-party notices\n\n'
  printf 'Sealmoor is licensed under the Apache License 2.0 (LICENSE). Its Windows\n'
  printf 'programs have the following libraries linked into them, under the licences\n'
  printf 'that follow. This file is made from the programs'"'"' link maps.\n'
  for i in "${!entries[@]}"; do
    IFS='|' read -r _ heading usage files <<<"${entries[$i]}"
    # Which programs link this library, and the files they take from it.
    programs="" parts=""
    while IFS=$'\t' read -r program file; do
      if [ "${entry_of[$program$'\t'$file]}" = "$i" ]; then
        programs+="$program"$'\n'
        parts+="${file##*/}"$'\n'
      fi
    done <"$linked"
    [ -n "$programs" ] || continue
    programs="$(printf '%s' "$programs" | LC_ALL=C sort -u | paste -sd, - | sed 's/,/, /g')"
    parts="$(printf '%s' "$parts" | LC_ALL=C sort -u | paste -sd' ' -)"
    printf '\n%s\n%s\n\n' "$rule" "$heading"
    printf 'Linked into: %s\n' "$programs"
    printf '%s\n' "$usage" | fold -s -w 76 | sed 's/ *$//'
    printf 'Files linked in: %s\n' "$parts" | fold -s -w 76 | sed 's/ *$//'
    for name in $files; do
      printf '\n%s\n%s\n\n' "------------------------------------------------------------------------" "$name"
      licence_text "$name" >"$output.part" \
        || { echo "third_party_notices: no licence text $name (run scripts/deps)" >&2; exit 1; }
      sed 's/\r$//' "$output.part"
    done
  done
} >"$output.new"
# CRLF, for Windows' editor.
sed -i 's/$/\r/' "$output.new"
mv "$output.new" "$output"
