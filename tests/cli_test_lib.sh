# shellcheck shell=bash
# Sourced by the sealmoor-cli end-to-end scripts:
#   . cli_test_lib.sh CLI-COMMAND...
# Sets `cli` (the command), `dir` (a folder removed at the end) holding
# in.pdf (two plain pages), `fail` and `failures`, and the readers' checks.
cli=("$@")
# Absolute, so that a test may run it from another folder.
for i in "${!cli[@]}"; do
  [[ "${cli[$i]}" == /* || ! -e "${cli[$i]}" ]] || cli[$i]="$PWD/${cli[$i]}"
done
export LC_ALL=C.UTF-8  # the locale Wine takes the arguments' encoding from
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
case "${cli[0]}" in
  */wine-run)
    # One prefix and server for all the runs below: each run then costs a
    # fraction of a second instead of a fresh prefix's start.
    SEALMOOR_WINE_PREFIX="$(mktemp -d "${TMPDIR:-/tmp}/sealmoor-cli-wine.XXXXXX")"
    export SEALMOOR_WINE_PREFIX
    trap 'WINEPREFIX="$SEALMOOR_WINE_PREFIX" wineserver -k >/dev/null 2>&1; rm -rf "$dir" "$SEALMOOR_WINE_PREFIX"' EXIT
    ;;
esac
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A two-page source with a line of text and a title: a hand-written PDF that
# qpdf gives a proper cross-reference table.
text='BT /F1 24 Tf 72 700 Td (Sealmoor reader check) Tj ET'
cat >"$dir/raw.pdf" <<PDF
%PDF-1.4
1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R
  /Resources << /Font << /F1 6 0 R >> >> >> endobj
4 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj
5 0 obj << /Length ${#text} >> stream
$text
endstream endobj
6 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj
7 0 obj << /Title (Quarterly figures) >> endobj
trailer << /Size 8 /Root 1 0 R /Info 7 0 R >>
%%EOF
PDF
qpdf "$dir/raw.pdf" "$dir/in.pdf" >/dev/null 2>&1
[ -s "$dir/in.pdf" ] || { echo "FAIL: could not make the source PDF"; exit 1; }
# QPDF's own test files (signed and other sources), put into the cache by
# scripts/deps; the build passes the folder.
qpdf_files="${SEALMOOR_QPDF_TEST_FILES:-}"
[ -f "$qpdf_files/.complete" ] || { echo "FAIL: QPDF's test files are missing in '$qpdf_files': run scripts/deps"; exit 1; }

# make_pdfa FILE [XMP]: a one-page PDF whose metadata claims PDF/A-1b (or is XMP).
make_pdfa() {
  local xmp="${2:-<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" pdfaid:part=\"1\" pdfaid:conformance=\"B\"/></rdf:RDF></x:xmpmeta>}"
  cat >"$1.raw" <<PDF
%PDF-1.4
1 0 obj << /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj
4 0 obj << /Type /Metadata /Subtype /XML /Length ${#xmp} >> stream
$xmp
endstream endobj
trailer << /Size 5 /Root 1 0 R >>
%%EOF
PDF
  qpdf "$1.raw" "$1" >/dev/null 2>&1
  rm -f "$1.raw"
  [ -s "$1" ] || { echo "FAIL: could not make the PDF/A source"; exit 1; }
}

# True when the command runs the Windows build under Wine.
under_wine() { case "${cli[*]}" in *.exe*) return 0 ;; esac; return 1; }

# password_file FILE FORM TEXT: the text with a line end, as FORM stores it.
password_file() {
  case "$2" in
    utf8) printf '%s\n' "$3" >"$1" ;;
    utf8-bom) printf '\xef\xbb\xbf%s\r\n' "$3" >"$1" ;;
    utf16le) { printf '\xff\xfe'; printf '%s\r\n' "$3" | iconv -f UTF-8 -t UTF-16LE; } >"$1" ;;
    utf16be) { printf '\xfe\xff'; printf '%s\n' "$3" | iconv -f UTF-8 -t UTF-16BE; } >"$1" ;;
  esac
}

# opens_with FILE PASSWORD READERS...: each reader opens FILE with the
# password and refuses a wrong one.
opens_with() {
  local file="$1" pw="$2" reader
  shift 2
  for reader in "$@"; do
    case "$reader" in
      qpdf) qpdf --show-npages --password="$pw" "$file" >/dev/null 2>&1 \
              && ! qpdf --show-npages --password="${pw}x" "$file" >/dev/null 2>&1 ;;
      mutool) mutool info -p "$pw" "$file" >/dev/null 2>&1 \
                && ! mutool info -p "${pw}x" "$file" >/dev/null 2>&1 ;;
      pdfinfo) pdfinfo -upw "$pw" "$file" >/dev/null 2>&1 \
                 && ! pdfinfo -upw "${pw}x" "$file" >/dev/null 2>&1 ;;
    esac || fail "$file: $reader does not open it with exactly '$pw'"
  done
}
