#!/usr/bin/env bash
# End to end in a real X window: the real SDL build under Xvfb, the real
# question box answered with a real click, a saved game resumed after the
# notice, real key events for both keyboard sets, pause, quit, the title
# screen with two players joining, a split-screen level, and quitting.
# Usage: e2e_window.sh GAME_BINARY GAME_DIR    (exit 77 = skipped)
set -u
bin=$1
game=$2
source "$(dirname "$0")/window_common.sh"
vz_window_setup e2e Xvfb xdotool xwininfo import convert
fail() { echo "FAIL: $*"; [ -f "$work/game.log" ] && sed 's/^/  game: /' "$work/game.log" | tail -20; exit 1; }

# A scratch working folder: the build's pictures and sounds, file by file.
for d in Graphics Sound Music; do
  mkdir -p "$work/Data/$d"
  for f in "$game/Data/$d"/*; do [ -f "$f" ] && ln -s "$f" "$work/Data/$d/"; done
done
rm -f "$work/Data/Graphics/1024.txt"
# A saved game on level 5 for one player on keyboard set A: 14 little-endian
# integers (level, emeralds, then lives, state and device of each player).
write_save() {
  : > "$1"
  for v in 5 0 3 0 10 3 -1 -1 3 -1 -1 3 -1 -1; do
    local u=$(( v & 0xffffffff ))
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((u & 255)) $((u >> 8 & 255)) $((u >> 16 & 255)) $((u >> 24 & 255)))" >> "$1"
  done
}
write_save "$work/save.vrk"
[ "$(stat -c %s "$work/save.vrk")" = 56 ] || fail "could not prepare the save file"

display=""
for n in $(seq 91 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 50); do
    DISPLAY=":$n" xwininfo -root >/dev/null 2>&1 && { display=":$n"; break; }
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$display" ] && break
  kill "$xpid" 2>/dev/null
  xpid=""
done
[ -n "$display" ] || { echo "SKIP: Xvfb could not start"; exit 77; }
export DISPLAY=$display
export SDL_AUDIODRIVER=dummy

# Window id, width and height of the top-level window named "Varko Zeel"
# whose size matches $1 (a pattern such as 640x480 or '[0-9]*x[0-9]*').
find_window() {
  xwininfo -root -tree 2>/dev/null | awk -v want="$1" '
    /"Varko Zeel"/ { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) {
      split($i, g, /[x+]/); size = g[1] "x" g[2];
      if (size ~ "^" want "$") { print $1, g[1], g[2], g[3], g[4]; exit } } }'
}
wait_window() {  # pattern timeout-seconds
  local w=""
  for _ in $(seq $(( $2 * 10 ))); do
    w=$(find_window "$1")
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$gpid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
shot() { import -window "$win" "$1" 2>/dev/null || fail "screenshot $1"; }
# Mean brightness (0-1) of a region WxH+X+Y of a screenshot.
mean() { convert "$1" -crop "$2" -colorspace Gray -format '%[fx:mean]' info:; }
# True when the region's mean brightness on screen now lies in lo..hi.
screen_is() {
  shot "$work/now.png"
  awk -v m="$(mean "$work/now.png" "$1")" -v lo="$2" -v hi="$3" 'BEGIN { exit !(m >= lo && m <= hi) }'
}
# wait_for WHAT SECONDS COMMAND...: polls, since a loaded machine runs the
# game slower than real time.
wait_for() {
  local what=$1 limit=$2
  shift 2
  for _ in $(seq $((limit * 5))); do
    "$@" && return 0
    kill -0 "$gpid" 2>/dev/null || fail "the game ended while waiting for $what"
    sleep 0.2
  done
  fail "timed out waiting for $what"
}
key() { xdotool key --delay 60 "$@"; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
level_in_save() { od -An -t d4 -N 4 "$work/save.vrk" 2>/dev/null | tr -d ' '; }
save_written() { [ "$(stat -c %s "$work/save.vrk" 2>/dev/null)" = 56 ]; }

cd "$work"
"$bin" >"$work/game.log" 2>&1 &
gpid=$!

# The first question is "Full screen?" (no marker yet). Answer No with a
# click on the middle button, which sits near the bottom of the box.
box=$(wait_window '[0-9]*x[0-9]*' 15) || fail "no question box appeared"
read -r bid bw bh bx by <<<"$box"
[ "$bw" -lt 600 ] || fail "expected the question box first, found a ${bw}x${bh} window"
xdotool mousemove $((bx + bw / 2)) $((by + bh - 25)) click 1

w=$(wait_window 640x480 15) || fail "the game window did not open"
read -r win _ <<<"$w"
name=$(xwininfo -id "$win" | sed -n 's/.*"\(.*\)".*/\1/p' | head -1)
[ "$name" = "Varko Zeel" ] || fail "window title is '$name'"
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"

# After the maker splash, the notice: its first letters left of where the
# maker logo stood.
wait_for "the saved-game notice" 60 screen_is 60x16+135+220 0.05 1
cp "$work/now.png" "$work/notice.png"
# Level 5 resumed and faded in. The game has read the save; take it away
# so that the quit below must write it anew.
wait_for "the resumed level" 60 screen_is 640x480+0+0 0.3 1
rm -f "$work/save.vrk"
# Run right, jump with right Ctrl (X keycode 105) and right Shift (62).
hold Right 1.0
key 105
sleep 0.4
key 62
sleep 0.5
key p
sleep 0.5
shot "$work/pause.png"
key p
sleep 0.5
key Escape
wait_for "the save after quitting level 5" 30 save_written
[ "$(level_in_save)" = 5 ] || fail "the save file holds level '$(level_in_save)' after quitting level 5"
cp "$work/save.vrk" "$work/save.level5"

# Title screen: join with set A (right Ctrl) and set B (Space), start.
# (the logo over its dusk scene: about 0.35 once it has faded in)
wait_for "the title screen" 30 screen_is 640x200+0+80 0.1 0.45
cp "$work/now.png" "$work/title.png"
key 105
sleep 0.3
key space
sleep 0.3
key 105
wait_for "the split-screen level" 30 screen_is 640x480+0+0 0.3 1
# Both keyboard sets at once.
xdotool keydown Right keydown d
sleep 1.5
xdotool keyup Right keyup d
key 105 space
sleep 1
shot "$work/split.png"
top=$(mean "$work/split.png" 640x200+0+20)
bottom=$(mean "$work/split.png" 640x200+0+260)
awk -v t="$top" -v b="$bottom" 'BEGIN { exit !(t > 0.2 && b > 0.2) }' ||
  fail "a view of the split screen is dark ($top, $bottom)"
# The separator between the two views: one flat row at y 239 (left of
# x 340, where the level banner's act circle may still be crossing it).
sep=$(convert "$work/split.png" -crop 340x1+0+239 -colorspace Gray -format '%[fx:standard_deviation]' info:)
awk -v s="$sep" 'BEGIN { exit !(s < 0.05) }' || fail "no view separator at y 239 (deviation $sep)"
key p
sleep 0.4
key p
sleep 0.3
key Escape
wait_for "the title screen again" 30 screen_is 640x200+0+80 0.1 0.45
cmp -s "$work/save.vrk" "$work/save.level5" || fail "quitting level 1 changed the save"
# Escape with nobody joined quits the game (once the title screen listens).
sleep 2
key Escape
for _ in $(seq 100); do kill -0 "$gpid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$gpid" 2>/dev/null && fail "the game did not quit from the title screen"
wait "$gpid"
status=$?
gpid=""
[ "$status" = 0 ] || fail "the game exited with status $status"

# The 1024 x 768 window is given the frame from a back buffer whose rows are
# longer than the picture's: paused, what the window shows must be what the
# game's own screenshot of its last frame holds (the run ends paused).
printf '1024 x 768 graphics mode unlocked.' >"$work/Data/Graphics/1024.txt"
"$bin" --answers yes,no --level 12 --players 1 --seed 3 --frames 900 --screenshot "$work/last1024.png" \
  >"$work/game.log" 2>&1 &
gpid=$!
w=$(wait_window 1024x768 20) || fail "the 1024 x 768 window did not open"
read -r win _ <<<"$w"
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 2
key p
# Paused once two looks half a second apart are the same.
still() {
  shot "$work/w1.png"
  sleep 0.5
  shot "$work/window1024.png"
  [ "$(compare -metric AE "$work/w1.png" "$work/window1024.png" null: 2>&1)" = 0 ]
}
wait_for "the paused 1024 x 768 window" 6 still
wait "$gpid"
status=$?
gpid=""
[ "$status" = 0 ] || fail "the 1024 x 768 run exited with status $status"
differ=$(compare -metric AE -fuzz 3% "$work/window1024.png" "$work/last1024.png" null: 2>&1)
[ "$differ" = 0 ] || fail "the 1024 x 768 window differs from the frame drawn in $differ pixels"
if [ -n "${VZ_E2E_KEEP:-}" ]; then cp "$work"/*.png "$VZ_E2E_KEEP"/ 2>/dev/null; fi
echo "PASS: window, question box, resume, both keyboard sets, pause, quit, title, split screen, 1024 x 768 window"
