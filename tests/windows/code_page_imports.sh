#!/usr/bin/env bash
# Text travels wide at the system: a program that imports a function taking
# or giving text in the system's code page (an "A" function whose DLL also
# has its "W" form, or one of the C run-time's narrow path and environment
# functions) loses every character that code page lacks. Each such import
# fails the check, named, unless the allow-list names it with its reason.
# Where the linker's map lies beside a program (PROGRAM.map), the check
# also reads our own objects the map names: our code may use only what the
# allow-list grants to "ours", so that a library's entry hides none of ours.
#   code_page_imports.sh ALLOW_LIST BUILD_DIR PROGRAM.exe...
# ALLOW_LIST rows: "dll function reason..." for what the libraries import,
# "ours dll function reason..." for what our code may import too; '#'
# starts a comment. BUILD_DIR is where the maps' relative paths start.
set -uo pipefail
list="$1"
build="$2"
shift 2
objdump=x86_64-w64-mingw32-objdump
nm=x86_64-w64-mingw32-nm
# MinGW's import libraries tell which A functions have a W form.
libs="${SEALMOOR_MINGW_LIB:-/usr/x86_64-w64-mingw32/lib}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# The C run-time's functions that take a path or a text of the environment
# in the code page (their _w forms take UTF-16).
crt_narrow='^(fopen|freopen|_fsopen|_open|_sopen|_sopen_s|_creat|_access|_access_s|_chmod|_chdir|_mkdir|_rmdir|_unlink|remove|rename|_stat(32|64|i64|32i64|64i32)?|_findfirst(32|64|i64|32i64|64i32)?|_findnext(32|64|i64|32i64|64i32)?|_fullpath|_getcwd|_getdcwd|_tempnam|tmpnam|_mktemp|_mktemp_s|_utime(32|64)?|_spawn[a-z]*|_exec[a-z]*|system|_popen|getenv|getenv_s|_dupenv_s|_putenv|_putenv_s|_searchenv|_splitpath|_makepath)$'

# The allow-list as "dll!function" rows: for the libraries, and for ours.
: >"$work/allowed"
: >"$work/ours_allowed"
while read -r first rest; do
  case "$first" in ''|'#'*) continue ;; esac
  target="$work/allowed"
  if [ "$first" = ours ]; then
    target="$work/ours_allowed"
    read -r first rest <<<"$rest"
  fi
  read -r function reason <<<"$rest"
  if [ -z "$reason" ]; then
    echo "FAIL: $list: $first $function is allowed without a reason"
    failures=$((failures + 1))
  fi
  entry="$(tr 'A-Z' 'a-z' <<<"$first")!$function"
  echo "$entry" >>"$work/allowed"
  [ "$target" = "$work/allowed" ] || echo "$entry" >>"$target"
done <"$list"

# "dll!name" for every name an import library of `dll` defines, once per DLL.
names_of() {
  local dll="$1" lib="$libs/lib${1%.dll}.a"
  if [ ! -f "$work/names.$dll" ]; then
    if [ -f "$lib" ]; then
      "$nm" "$lib" 2>/dev/null | awk -v dll="$dll" '$2 == "I" && $3 ~ /^__imp_/ { sub(/^__imp_/, "", $3); print dll "!" $3 }' |
        sort -u >"$work/names.$dll"
    else
      echo "FAIL: no import library $lib to tell the wide forms of $dll" >&2
      : >"$work/names.$dll"
      failures=$((failures + 1))
    fi
  fi
  cat "$work/names.$dll"
}

# Of the rows on stdin, "dll!function [more]", those in the code page, each with its kind.
narrow_only() {
  awk -v crt="$crt_narrow" -v wide="$work/wide" '
    BEGIN { while ((getline line < wide) > 0) has[line] = 1 }
    {
      split($1, part, "!")
      dll = part[1]; fn = part[2]
      if (dll == "msvcrt.dll" && fn ~ crt) print $0 " a C run-time function that takes its text in the code page"
      else if (fn ~ /A$/ && (dll "!" substr(fn, 1, length(fn) - 1) "W") in has)
        print $0 " a code-page function (its wide form is " substr(fn, 1, length(fn) - 1) "W)"
    }'
}

for program in "$@"; do
  name="$(basename "$program")"
  # "DLL Name: X" opens a DLL's imports; its rows are "address hint name".
  "$objdump" -p "$program" | awk '
    /^\tDLL Name: / { dll = tolower($3); next }
    /^$/ { dll = "" }
    dll != "" && $1 ~ /^[0-9a-f]+$/ && NF >= 3 { print dll "!" $3 }' | sort -u >"$work/imports"
  [ -s "$work/imports" ] || { echo "FAIL: $name: no imports read"; failures=$((failures + 1)); continue; }
  for dll in $(cut -d'!' -f1 "$work/imports" | sort -u); do names_of "$dll"; done >"$work/wide"
  narrow_only <"$work/imports" >"$work/narrow"
  while read -r import kind; do
    grep -qxF "$import" "$work/allowed" ||
      { echo "FAIL: $name imports $import, $kind, which is not on the allow-list ($list)"; failures=$((failures + 1)); }
    echo "$import" >>"$work/used"
  done <"$work/narrow"
  echo "$name: $(wc -l <"$work/imports") imports checked, $(wc -l <"$work/narrow") in the code page"

  # Our own objects in the program, by the map: the archives' members it took and its objects.
  map="${program%.exe}.map"
  [ -f "$map" ] || continue
  awk '
    /^LOAD [^\/].*\.obj$/ { print $2 }
    /^[^ \/][^ ]*\.a\([^)]*\)$/ { print }' "$map" | sort -u >"$work/ours"
  [ -s "$work/ours" ] || { echo "FAIL: $name: none of our objects named in $map"; failures=$((failures + 1)); continue; }
  # Undefined symbols of each object: __imp_X for a DLL's function, X for the C run-time's.
  for file in $(sed 's/(.*//' "$work/ours" | sort -u); do
    "$nm" -A -u "$build/$file" 2>/dev/null | awk -v file="$file" '{
      n = split($1, part, ":")
      input = (n > 2) ? file "(" part[2] ")" : file
      symbol = $NF; sub(/^__imp_/, "", symbol)
      print symbol, input }'
  done | awk -v ours="$work/ours" 'BEGIN { while ((getline line < ours) > 0) took[line] = 1 } $2 in took' |
    sort -u >"$work/ours_symbols"
  # Each with the DLL whose import the program took under that name.
  awk -v imports="$work/imports" '
    BEGIN { while ((getline line < imports) > 0) { split(line, part, "!"); dll[part[2]] = line } }
    $1 in dll { print dll[$1], $2 }' "$work/ours_symbols" >"$work/ours_imports"
  sort -u "$work/ours_imports" | narrow_only | while read -r import input kind; do
    grep -qxF "$import" "$work/ours_allowed" ||
      echo "FAIL: $name: our $input imports $import, $kind, which the allow-list does not grant to our code ($list)"
  done >"$work/ours_failures"
  cat "$work/ours_failures"
  failures=$((failures + $(wc -l <"$work/ours_failures")))
done
# Entries no program needs any more are worth removing; they fail nothing.
touch "$work/used"
sort -u "$work/allowed" | while read -r entry; do
  grep -qxF "$entry" "$work/used" || echo "note: the allow-list names $entry, which no program checked imports"
done
[ "$failures" = 0 ] && echo "code-page imports: all passed"
exit $((failures > 0))
