#!/bin/bash
# The desktop conventions in a real X server with no window manager: full
# screen fills the screen (letterboxed) and Alt+Enter goes back to the same
# window and out again, without its Alt reaching the game; the window
# losing the focus pauses the level; a game recorded in the window replays
# headless to the same state, frame by frame; and with no sound device the
# game says so in one line.
# Usage: desktop_window.sh GAME_BINARY GAME_DIR    (exit 77 = skipped)
set -u
game=$1
data=$2
[ -d "$data/Data/Graphics" ] || { echo "no game data in $data"; exit 77; }
source "$(dirname "$0")/window_common.sh"
vz_window_setup desktop Xvfb xdotool xwininfo import
fail() { [ -n "${VZ_DEBUG_DIR:-}" ] && cp -r "$work"/. "$VZ_DEBUG_DIR"/; echo "FAIL: $*"; [ -f "$work/stderr.txt" ] && head -5 "$work/stderr.txt"; [ -f "$work/replay.txt" ] && grep "^[0-9]" "$work/replay.txt" | tail -8; exit 1; }

vz_start_xvfb
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# The machine's own sound: none here, and the game must say so in one line.
unset SDL_AUDIODRIVER

geometry() { xwininfo -root -tree | grep '("varko-zeel"' | sed -E 's/.* ([0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+) .*/\1/' | head -1; }
# The colour of one pixel of the whole screen, as "R,G,B".
pixel() { import -window root -crop 1x1+$1+$2 -depth 8 txt:- 2>/dev/null | sed -n '2s/^[^(]*(\([0-9,]*\)).*/\1/p'; }
frames() { if [ -f "$work/window.json" ]; then wc -l < "$work/window.json"; else echo 0; fi; }
wait_frames() { for _ in $(seq 600); do [ "$(frames)" -ge "$1" ] && return 0; sleep 0.05; done; fail "frame $1 never came"; }
clock_at() { sed -n "${1}p" "$work/window.json" | grep -o '"clock[A-Za-z]*":[0-9]*' | tr '\n' ' '; }

# Level 1, two players on the keyboard sets, full screen from the start.
"$game" --data "$data" --answers yes,yes --level 1 --players 2 --frames 900 --record "$work/replay.txt" \
  --dump-state "$work/window.json" --dump-every 1 2>"$work/stderr.txt" &
gpid=$!
wait_frames 60
[ "$(geometry)" = "1280x1024+0+0" ] || fail "full screen is $(geometry), not the whole 1280 x 1024 screen"
# 640 x 480 scaled to 1280 x 960: black bars of 32 rows above and below,
# the picture from corner to corner in between.
[ "$(pixel 640 8)" = "0,0,0" ] || fail "no letterbox bar at the top: $(pixel 640 8)"
[ "$(pixel 640 1016)" = "0,0,0" ] || fail "no letterbox bar at the bottom"
[ "$(pixel 8 120)" != "0,0,0" ] && [ "$(pixel 1272 120)" != "0,0,0" ] || fail "the picture does not reach the sides"

# Alt+Enter as a person types it: Alt, then Enter a moment later. One
# xdotool run times the keys, so that a busy machine starting the next
# xdotool late does not stretch the moment past the wait for Enter.
alt_enter() { xdotool keydown 64 sleep 0.03 key Return sleep 0.05 keyup 64; sleep 0.4; }
alt_enter
[ "$(geometry)" = "640x480+320+272" ] || fail "Alt+Enter back gave $(geometry), not the 640 x 480 window"
alt_enter
[ "$(geometry)" = "1280x1024+0+0" ] || fail "Alt+Enter again gave $(geometry)"
alt_enter
[ "$(geometry)" = "640x480+320+272" ] || fail "the window came back as $(geometry)"
grep -Eq '^[0-9]+ (down|up) LAlt$' "$work/replay.txt" && fail "the Alt of Alt+Enter reached the game"
# Left Alt alone still jumps for set B.
xdotool keydown 64; sleep 0.3; xdotool keyup 64; sleep 0.2
grep -q ' down LAlt$' "$work/replay.txt" || fail "left Alt on its own did not reach the game"

# Some play on both sets.
xdotool keydown Right; sleep 0.4; xdotool keydown 105; sleep 0.2; xdotool keyup 105; sleep 0.3; xdotool keyup Right
xdotool keydown d; sleep 0.5; xdotool key space; sleep 0.2; xdotool keyup d; sleep 0.2

# The focus goes elsewhere: the level pauses as P would, and P resumes it.
xdotool windowfocus --sync "$(xwininfo -root | grep -o 'Window id: 0x[0-9a-f]*' | grep -o '0x.*')" 2>/dev/null
sleep 0.5
lost=$(frames)
sleep 0.5
grep -q ' unfocus$' "$work/replay.txt" || fail "the window did not lose the focus"
[ "$(clock_at $((lost - 5)))" = "$(clock_at "$(frames)")" ] || fail "the level ran on without the focus"
xdotool windowfocus --sync "$(xwininfo -root -tree | grep '("varko-zeel"' | awk '{ print $1 }' | head -1)" 2>/dev/null
xdotool key p; sleep 0.5
now=$(frames)
sleep 0.3
[ "$(clock_at "$now")" != "$(clock_at "$(frames)")" ] || fail "P did not resume after the focus came back"
xdotool keydown Left; sleep 0.3; xdotool keyup Left
wait_frames 900
wait "$gpid"
status=$?
gpid=""
[ $status = 0 ] || fail "the windowed game ended with status $status"

# One line about the sound device, none of libasound's.
grep -q '^ALSA lib' "$work/stderr.txt" && fail "libasound's lines reached stderr"
[ "$(grep -ci 'sound' "$work/stderr.txt")" -le 1 ] || fail "more than one line about the sound: $(cat "$work/stderr.txt")"

# The recording, played headless: the same state after every frame.
"$game" --headless --data "$data" --replay "$work/replay.txt" --frames 900 \
  --dump-state "$work/headless.json" --dump-every 1 2>"$work/replay.err" || fail "replay: $(cat "$work/replay.err")"
[ "$(wc -l < "$work/headless.json")" = 900 ] || fail "the replay gave $(wc -l < "$work/headless.json") frames"
if ! cmp -s "$work/window.json" "$work/headless.json"; then
  line=$(cmp "$work/window.json" "$work/headless.json" | grep -o 'line [0-9]*')
  fail "the replay differs from the game from frame ${line#line }"
fi
[ "$(grep -c '^[0-9]' "$work/replay.txt")" -ge 10 ] || fail "hardly anything was recorded"

# Played back in a window, keys pressed meanwhile ignored: the same state
# and, at the end, the same picture as headless.
"$game" --data "$data" --replay "$work/replay.txt" --frames 450 --dump-state "$work/again.json" --dump-every 1 \
  --screenshot "$work/again.png" 2>/dev/null &
gpid=$!
sleep 2
xdotool key Left key space
wait "$gpid" || fail "the replay in a window failed"
gpid=""
"$game" --headless --data "$data" --replay "$work/replay.txt" --frames 450 --screenshot "$work/headless.png" 2>/dev/null ||
  fail "headless screenshot"
head -450 "$work/headless.json" | cmp -s - "$work/again.json" || fail "the replay in a window differs"
cmp -s "$work/again.png" "$work/headless.png" || fail "the replay in a window shows another picture"
echo ok
