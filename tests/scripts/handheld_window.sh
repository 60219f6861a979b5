#!/bin/bash
# A handheld's 1280 x 800 display in a real X server: full screen keeps the
# picture's shape, with black bars left and right and the picture from top
# to bottom; the window carries the game's icon and the class the desktop
# entry names (StartupWMClass), so a desktop shows the right icon for it.
# Usage: handheld_window.sh GAME_BINARY GAME_DIR    (exit 77 = skipped)
set -u
game=$1
data=$2
[ -d "$data/Data/Graphics" ] || { echo "no game data in $data"; exit 77; }
source "$(dirname "$0")/window_common.sh"
vz_window_setup handheld Xvfb xwininfo xprop import
fail() { echo "FAIL: $*"; exit 1; }
entry=$(cd "$(dirname "$0")/../.." && pwd)/dist/net.varkozeel.varko_zeel.desktop

vz_start_xvfb 1280x800
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_AUDIODRIVER=dummy
window() { xwininfo -root -tree | grep '("varko-zeel"' | awk '{ print $1 }' | head -1; }
geometry() { xwininfo -root -tree | grep '("varko-zeel"' | sed -E 's/.* ([0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+) .*/\1/' | head -1; }
pixel() { import -window root -crop 1x1+$1+$2 -depth 8 txt:- 2>/dev/null | sed -n '2s/^[^(]*(\([0-9,]*\)).*/\1/p'; }
frames() { if [ -f "$work/state.json" ]; then wc -l < "$work/state.json"; else echo 0; fi; }
wait_frames() { for _ in $(seq 600); do [ "$(frames)" -ge "$1" ] && return 0; sleep 0.05; done; fail "frame $1 never came"; }

# Level 1 full screen at 640 x 480 (answers: full screen, 32 bits).
"$game" --data "$data" --answers yes,yes --level 1 --players 1 --frames 600 \
  --dump-state "$work/state.json" --dump-every 1 2>"$work/stderr.txt" &
gpid=$!
wait_frames 60
[ "$(geometry)" = "1280x800+0+0" ] || fail "full screen is $(geometry), not the whole 1280 x 800 screen"
# 640 x 480 scaled by 5/3 is 1067 x 800 (SDL rounds to 1066): bars of 107
# columns on either side, the picture in between from the top row to the
# bottom one.
for x in 4 100 1180 1275; do
  for y in 10 400 790; do
    [ "$(pixel $x $y)" = "0,0,0" ] || fail "no black bar at $x,$y: $(pixel $x $y)"
  done
done
lit=0
for x in 112 640 1168; do
  for y in 0 2 400 797 799; do
    [ "$(pixel $x $y)" != "0,0,0" ] && lit=$((lit + 1))
  done
done
[ $lit -ge 12 ] || fail "the picture does not fill the screen's height between the bars ($lit of 15 points lit)"
# Square pixels: the picture's width over its height is 4:3.
row=$(import -window root -crop 1280x1+0+400 -depth 8 txt:- 2>/dev/null | awk -F'[,:]' 'NR > 1 && $0 !~ /#000000/ { print $1 }' |
  sort -n | sed -n '1p;$p' | tr '\n' ' ')
set -- $row
width=$(($2 - $1 + 1))
[ "$width" -ge 1064 ] && [ "$width" -le 1068 ] || fail "the picture is $width columns wide at 800 rows, not 4:3"

# The window's class and icon, as a desktop reads them.
id=$(window)
[ -n "$id" ] || fail "no window"
class=$(xprop -id "$id" WM_CLASS | sed 's/.*= //')
want=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$want" ] || fail "the desktop entry names no StartupWMClass"
[ "$class" = "\"$want\", \"$want\"" ] || fail "the window's class is $class, the desktop entry's $want"
# xprop draws the icon in characters, a space for a clear pixel.
xprop -id "$id" _NET_WM_ICON >"$work/icon.txt"
grep -q 'Icon (64 x 64):' "$work/icon.txt" || fail "no 64 x 64 window icon: $(head -c 200 "$work/icon.txt")"
[ "$(tail -n +2 "$work/icon.txt" | tr -d ' \t\n' | wc -c)" -ge 1000 ] || fail "the window icon is blank"

wait "$gpid"
status=$?
gpid=""
[ $status = 0 ] || fail "the game ended with status $status: $(head -3 "$work/stderr.txt")"
echo ok
