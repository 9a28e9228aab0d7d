# Sourced by the scripts that need an X display of their own.

# Starts an Xvfb display of our own; sets DISPLAY and xvfb_pid.
start_display() {
  local numfile
  numfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$numfile" ] && break
    sleep 0.05
  done
  DISPLAY=":$(tr -d '\n' <"$numfile")"
  export DISPLAY
  rm -f "$numfile"
}
