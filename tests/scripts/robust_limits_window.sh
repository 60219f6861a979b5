#!/bin/bash
# A window of the game in tight places: under a 256 MB address-space limit
# it still plays a level (headless too), a script drives it, with no room
# for files it plays on, and a signal that ends the game while a question
# box is up takes the box's process with it.
# Usage: robust_limits_window.sh GAME_BINARY GAME_DIR
set -u
game=$1
data=$2
source "$(dirname "$0")/window_common.sh"
vz_window_setup limits Xvfb xwininfo pgrep
fail() { echo "FAIL: $*"; [ -f "$work/stderr.txt" ] && head "$work/stderr.txt"; exit 1; }
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
vz_start_xvfb

# plays_in_256mb WHAT ARGS...: 300 frames of level 1 under the limit, status
# 0 and the last frame's state written. (AddressSanitizer reserves terabytes
# up front: its build cannot run under any such limit.)
plays_in_256mb() {
  local what=$1; shift
  rm -f "$work/state.json"
  (ulimit -v 262144 && exec "$game" "$@" --data "$data" --settings "$work/settings.txt" --level 1 --players 2 \
     --seed 5 --frames 300 --dump-state "$work/state.json") 2>"$work/stderr.txt"
  local status=$?
  [ $status -eq 0 ] || fail "$what under 256 MB: status $status"
  grep -q '"frame":300,' "$work/state.json" && grep -q '"levelNumber":1,' "$work/state.json" ||
    fail "$what under 256 MB: no state of frame 300 on level 1"
  [ -s "$work/stderr.txt" ] && fail "$what under 256 MB: warnings"
  return 0
}
if [ "${VZ_SANITIZED:-0}" != 1 ]; then
  plays_in_256mb headless --headless
  plays_in_256mb "a window" --answers no
fi

# A script drives a window as it drives a headless run: "close" on frame
# 30 ends the game on the same frame (once the level's start lets it),
# long before its 600 frames are up.
printf '30 close\n' >"$work/close.txt"
ended_on() {
  rm -f "$work/state.json"
  "$game" "$@" --data "$data" --settings "$work/settings.txt" --answers no --level 1 --players 1 --frames 600 \
    --script "$work/close.txt" --dump-state "$work/state.json" 2>"$work/stderr.txt" || fail "scripted $*: status $?"
  grep -o '"frame":[0-9]*' "$work/state.json" | grep -o '[0-9]*$'
}
headless=$(ended_on --headless)
window=$(ended_on)
[ -n "$headless" ] && [ "$headless" -lt 600 ] || fail "scripted headless run: ended on frame ${headless:-none}"
[ "$window" = "$headless" ] || fail "scripted window: ended on frame ${window:-none}, headless on $headless"

# With no room for any file (ulimit -f 0) the window still opens and plays:
# the settings it cannot write are a message, not a SIGXFSZ.
# (Its messages through a pipe, which the limit does not touch.)
rm -f "$work/new-settings.txt"
(ulimit -f 0 && exec "$game" --data "$data" --settings "$work/new-settings.txt" --answers no --level 1 --players 1 \
   --frames 60 2>&1) | cat >"$work/stderr.txt"
status=${PIPESTATUS[0]}
[ $status -eq 0 ] || fail "a window with ulimit -f 0: status $status"
grep -q "cannot write the settings" "$work/stderr.txt" || fail "a window with ulimit -f 0: no message"
[ -z "$(ls "$work" | grep '^new-settings\.txt')" ] || fail "a window with ulimit -f 0 left a file: $(ls "$work")"

# Background jobs of a script start with SIGINT ignored, and the game keeps
# an ignored signal ignored: job control starts them without that.
set -m
box_ids() { xwininfo -root -tree | grep '"Varko Zeel"' | awk '{print $1}'; }
for sig in TERM INT HUP; do
  "$game" --data "$data" --settings "$work/settings.txt" 2>"$work/stderr.txt" &
  gpid=$!
  child=""
  for _ in $(seq 100); do
    kill -0 "$gpid" 2>/dev/null || fail "SIG$sig: the game ended before its question"
    [ -n "$(box_ids)" ] && child=$(pgrep -P "$gpid" | head -n 1)
    [ -n "$child" ] && break
    sleep 0.1
  done
  [ -n "$child" ] || fail "SIG$sig: no question box with a process of its own"
  kill -"$sig" "$gpid"
  for _ in $(seq 50); do kill -0 "$gpid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$gpid" 2>/dev/null && fail "SIG$sig: the game still runs after 5 s"
  wait "$gpid"
  gpid=""
  # Gone, or a zombie waiting for whoever adopted it.
  gone=""
  for _ in $(seq 50); do
    state=$(awk '{print $3}' "/proc/$child/stat" 2>/dev/null)
    if [ -z "$state" ] || [ "$state" = Z ]; then gone=1; break; fi
    sleep 0.1
  done
  if [ -z "$gone" ]; then kill -KILL "$child" 2>/dev/null; fail "SIG$sig: the question box's process $child outlived the game"; fi
  for _ in $(seq 30); do [ -z "$(box_ids)" ] && break; sleep 0.1; done
  [ -z "$(box_ids)" ] || fail "SIG$sig: the question box is still on the screen"
done
echo "PASS: a level in 256 MB of address space, a scripted window, a window with ulimit -f 0; the question box ends with the game on SIGTERM, SIGINT and SIGHUP"
