#!/bin/bash
# The real start-up from outside: the maker splash, then the title screen,
# joined by a press made during its fade-in and started by player one's
# second press, into level 1.
# Usage: title_join.sh GAME_BINARY GAME_DIR
set -u
game=$1
data=$2
[ -d "$data/Data/Graphics" ] || { echo "no game data in $data"; exit 77; }
work=$(mktemp -d /tmp/vz-title-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A working folder of our own: no save file, no unlock marker.
cp -r "$data/Data" "$work/" || fail "copy the game data"
rm -f "$work/Data/Graphics/1024.txt"
run() {  # run NAME FRAMES [SCRIPT]
  local script=()
  [ -n "${3:-}" ] && script=(--script "$3")
  "$game" --headless --data "$work" --seed 5 --answers no --frames "$2" "${script[@]}" \
    --dump-state "$work/$1.json" --draw-log "$work/$1.log" 2>"$work/$1.err" || fail "$1 run: $(cat "$work/$1.err")"
}
controls() { grep -o '"playerControl":\[[^]]*\]' "$work/$1.json"; }

# Where the title screen begins: the number of Presents before its first frame.
run look 700
first=$(awk '/^Present$/ { n++ } /DrawFrame imgTitleLogo/ { print n; exit }' "$work/look.log")
[ -n "$first" ] || fail "the title screen did not appear within 700 frames"
grep -q "DrawFrame imgMakerLogo" "$work/look.log" || fail "no maker splash before the title"

# Right Ctrl pressed in the 20th frame of the fade-in counts on the 51st.
printf '%d tap RCtrl\n' $((first + 20)) > "$work/join.txt"
run before $((first + 51)) "$work/join.txt"
[ "$(controls before)" = '"playerControl":[-1,-1,-1,-1]' ] || fail "joined before frame 51: $(controls before)"
run after $((first + 52)) "$work/join.txt"
[ "$(controls after)" = '"playerControl":[10,-1,-1,-1]' ] || fail "not joined on frame 51: $(controls after)"
grep -q "DrawFrame imgMenuFont 74 28 17" "$work/after.log" || fail "no READY for player one"

# The second press starts the game: 51 frames of fade, a black frame and
# a second of silence, then level 1 with player one in it.
printf '%d tap RCtrl\n%d tap RShift\n' $((first + 20)) $((first + 60)) > "$work/start.txt"
run game $((first + 200)) "$work/start.txt"
grep -q '"levelNumber":1,' "$work/game.json" || fail "not on level 1"
grep -q '"playerState":\[0,-1,-1,-1\]' "$work/game.json" || fail "player one not in play: $(grep -o '"playerState":\[[^]]*\]' "$work/game.json")"
tail -n 2000 "$work/game.log" | grep -q "DrawFrame imgTiles" || fail "the level is not drawn"
echo "title join: ok (title from frame $first)"
