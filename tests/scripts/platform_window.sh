#!/bin/bash
# The SDL back-end in a real X server: the question boxes answer by mouse,
# the window opens at 640 x 480 and shows frames on the real clock, and a
# quit request (SIGTERM arrives as SDL's quit event) away from a
# level ends the run with status 0 and its outputs written. Answers given
# on the command line stand in for the boxes.
# Usage: platform_window.sh GAME_BINARY GAME_DIR
set -u
game=$1
data=$2
source "$(dirname "$0")/window_common.sh"
vz_window_setup window Xvfb xdotool xwininfo
fail() { echo "FAIL: $*"; [ -f "$work/stderr.txt" ] && grep -v "cannot open the sound" "$work/stderr.txt" | head; exit 1; }

vz_start_xvfb

# Under AddressSanitizer: libdbus, which SDL's X11 video loads, keeps a
# buffer to the end of the process; that is not ours to free.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_AUDIODRIVER=dummy "$game" --data "$data" --frame-times "$work/times.txt" --screenshot "$work/shot.png" \
  2>"$work/stderr.txt" &
gpid=$!

# Our windows: "ID WxH+X+Y" for each window titled "Varko Zeel".
windows() { xwininfo -root -tree | grep '"Varko Zeel"' | sed -E 's/^ *(0x[0-9a-f]+) .* ([0-9]+x[0-9]+\+[0-9]+\+[0-9]+) .*/\1 \2/'; }
opened=""
for _ in $(seq 150); do
  kill -0 "$gpid" 2>/dev/null || fail "the game ended early"
  while read -r id geo; do
    [ -z "$id" ] && continue
    w=${geo%%x*}; rest=${geo#*x}; h=${rest%%+*}; rest=${rest#*+}; x=${rest%%+*}; y=${rest#*+}
    if [ "$w" = 640 ] && [ "$h" = 480 ]; then opened=$id; break; fi
    # A question box: Yes, No, Cancel along the bottom; No is in the middle.
    xdotool mousemove --sync $((x + w / 2)) $((y + h - 27)) click 1
    sleep 0.3
  done < <(windows)
  [ -n "$opened" ] && break
  sleep 0.1
done
[ -n "$opened" ] || fail "no 640 x 480 window"

# Let it run for about two seconds of frames, then ask it to quit.
for _ in $(seq 100); do [ "$(wc -l < "$work/times.txt" 2>/dev/null || echo 0)" -ge 200 ] && break; sleep 0.1; done
# (SIGINT would be ignored: background jobs of a script start with it ignored.)
kill -TERM "$gpid"
# ended WHAT SHOT: the game ends within 10 s, with status 0 and a 640 x 480
# screenshot.
ended() {
  for _ in $(seq 100); do kill -0 "$gpid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$gpid" 2>/dev/null && fail "$1: still running after 10 s"
  wait "$gpid"
  local status=$?
  gpid=""
  [ $status -eq 0 ] || fail "$1: ended with status $status"
  file "$2" | grep -q "PNG image data, 640 x 480" || fail "$1: screenshot: $(file "$2")"
}
ended "a quit request" "$work/shot.png"

# Answers on the command line stand in for the boxes: nobody clicks, and
# the run ends by itself after its frames.
SDL_AUDIODRIVER=dummy "$game" --data "$data" --answers no --frames 3 --screenshot "$work/answered.png" \
  2>"$work/stderr.txt" &
gpid=$!
ended "--answers no --frames 3 (a question box?)" "$work/answered.png"

# A question box up and nobody answering: SIGTERM still ends the game at
# once, with status 0, as Cancel would.
SDL_AUDIODRIVER=dummy "$game" --data "$data" 2>"$work/stderr.txt" &
gpid=$!
boxed=""
for _ in $(seq 100); do
  kill -0 "$gpid" 2>/dev/null || fail "the game ended before its question box"
  [ -n "$(windows)" ] && { boxed=1; break; }
  sleep 0.1
done
[ -n "$boxed" ] || fail "no question box"
kill -TERM "$gpid"
for _ in $(seq 50); do kill -0 "$gpid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$gpid" 2>/dev/null && fail "SIGTERM during a question box: still running after 5 s"
wait "$gpid"
status=$?
gpid=""
[ $status -eq 0 ] || fail "SIGTERM during a question box: status $status"

# Frame times are reported, not judged: a loaded machine runs late (the
# pacing rules themselves are tested on the virtual clock).
n=$(wc -l < "$work/times.txt")
[ "$n" -ge 200 ] || fail "only $n frames"
awk 'NR>1 && $2<p{bad=1} {p=$2} END{exit bad}' "$work/times.txt" || fail "frame times go backwards"
median=$(awk 'NR>1{print int(($2-p)/1000+0.5)} {p=$2}' "$work/times.txt" | sort -n | awk '{a[NR]=$1} END{print a[int(NR/2)]}')
echo "platform window: all good ($n frames, median frame $median ms)"
