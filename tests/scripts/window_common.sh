# Shared by the window tests: sourced, not run.
# vz_window_setup NAME TOOL...: skips (exit 77) when a tool is missing, makes
# the scratch folder $work and kills the game ($gpid) and the X server ($xpid)
# when the script ends. vz_start_xvfb [WxH]: a private Xvfb (1280x1024 unless
# told), its display exported.

vz_window_setup() {
  local name=$1; shift
  for tool in "$@"; do command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }; done
  work=$(mktemp -d "/tmp/vz-$name-XXXXXX")
  xpid=""
  gpid=""
  trap vz_window_cleanup EXIT
}

vz_window_cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$work"
}

vz_start_xvfb() {
  # -noreset: by default the server starts over whenever its last client
  # leaves, and a game started meanwhile finds no display (on a busy
  # machine the start-over is slow enough to be hit).
  Xvfb -displayfd 3 -noreset -screen 0 "${1:-1280x1024}x24" 3>"$work/display" 2>/dev/null &
  xpid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "SKIP: Xvfb did not start"; exit 77; }
  export DISPLAY=":$(cat "$work/display")"
}
