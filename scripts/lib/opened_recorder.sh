# shellcheck shell=bash
# Sourced by scripts/run. Wine hands every PDF file and web address a program
# opens to the Linux desktop, whose viewers and browsers fill the console with
# their attempts. Instead, the prefix scripts/wine-run makes next gets a
# recorder (tests/windows/shell_recorder.cpp, registered as the tests register
# it) for both, and each start it records is printed as one line.

# Wine maps the Linux root to drive Z:.
opened_windows_path() { printf 'Z:%s' "$(tr / '\\' <<<"$1")"; }

# A value as a .reg file's string holds it.
opened_reg_string() { sed 's/\\/\\\\/g; s/"/\\"/g' <<<"$1"; }

# opened_line RECORDED: the line printed for one recorded command line, such
# as "Z:\...\shell_recorder.exe" "Z:\home\me\a_protected.pdf".
opened_line() {
  local what="${1#\"*\" }"
  what="${what#\"}"
  what="${what%\"}"
  case "$what" in
    [Zz]:\\*) what="$(tr '\\' / <<<"${what:2}")" ;;
  esac
  printf 'scripts/run: Sealmoor opened %s\n' "$what"
}

# opened_recorder_start RECORDER_EXE: registers RECORDER_EXE for PDF files
# and web addresses (SEALMOOR_WINE_REG) and prints what it records until
# opened_recorder_stop.
opened_recorder_start() {
  opened_folder="$(mktemp -d "${TMPDIR:-/tmp}/sealmoor-run.XXXXXX")"
  local log="$opened_folder/opened.log" reg="$opened_folder/recorder.reg" command scheme
  : >"$log"
  command="$(opened_reg_string "\"$(opened_windows_path "$1")\" \"%1\"")"
  {
    printf 'Windows Registry Editor Version 5.00\n\n'
    printf '[HKEY_CLASSES_ROOT\\.pdf]\n@="Sealmoor.Run.Pdf"\n\n'
    printf '[HKEY_CLASSES_ROOT\\Sealmoor.Run.Pdf\\shell\\open\\command]\n@="%s"\n\n' "$command"
    for scheme in http https; do
      # Wine's own entry also starts its browser by DDE: replaced whole.
      printf '[-HKEY_CLASSES_ROOT\\%s]\n\n' "$scheme"
      printf '[HKEY_CLASSES_ROOT\\%s]\n@="URL:%s"\n"URL Protocol"=""\n\n' "$scheme" "$scheme"
      printf '[HKEY_CLASSES_ROOT\\%s\\shell\\open\\command]\n@="%s"\n\n' "$scheme" "$command"
    done
  } >"$reg"
  export SEALMOOR_WINE_REG="$reg"
  SEALMOOR_RECORDER_LOG="$(opened_windows_path "$log")"
  export SEALMOOR_RECORDER_LOG
  # tail follows the log while this stand-in lives, and reads it once more
  # after it is gone, so that no line written before the stop is lost. The
  # stand-in also ends with this shell, however that ends.
  tail -f --pid=$$ /dev/null </dev/null >/dev/null 2>&1 &
  opened_alive=$!
  tail -n +1 -s 0.2 -f --pid="$opened_alive" "$log" | while IFS= read -r recorded; do
    opened_line "$recorded"
  done &
  opened_printer=$!
}

# opened_recorder_stop: prints what is left to print and removes the log.
opened_recorder_stop() {
  [ -n "${opened_folder:-}" ] || return 0
  kill "$opened_alive" 2>/dev/null || true
  wait "$opened_printer" 2>/dev/null || true
  rm -rf "$opened_folder"
  opened_folder=
}
