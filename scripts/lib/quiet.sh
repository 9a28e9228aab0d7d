# shellcheck shell=bash
# Sourced by the scripts that keep a tool's output out of sight.

# Runs a command with its output (standard output and error) held back; when
# the command fails, prints what it said to standard error and returns its
# status, so that a failed build is never a silent exit. Ninja, for one, puts
# compile errors on standard output.
quiet() {
  local log status=0
  log="$(mktemp)"
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$(basename "$0"): failed (exit $status): $*" >&2
    cat "$log" >&2
  fi
  rm -f "$log"
  return "$status"
}
