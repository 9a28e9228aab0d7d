# shellcheck shell=bash
# Sourced by the scripts that need an X display of their own.

# Starts an Xvfb display of our own; sets DISPLAY and xvfb_pid. Waits for
# the display to accept clients however long a loaded machine takes: Xvfb
# writes the display's number once it is ready, and its end closes the pipe.
start_display() {
  local number=
  exec 8< <(exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>&1 >/dev/null 2>&1)
  # shellcheck disable=SC2034  # the caller stops it
  xvfb_pid=$!
  read -r number <&8 || true
  exec 8<&-
  if [ -z "$number" ]; then
    echo "$(basename "$0"): Xvfb ended without starting a display" >&2
    return 1
  fi
  DISPLAY=":$number"
  export DISPLAY
}
