#!/bin/bash
# The controls card and the title's jump-key line, read back from the draw
# log: the title names the jump keys as bound (below the prompt, above the
# maker line); F1 on the title shows the card and F1 closes it; F1 during
# a level pauses it with the card up, F1 takes the card away and P resumes;
# the card puts the pad's buttons first when a pad was used last.
# Usage: controls_card.sh GAME_BINARY GAME_DIR
set -u
game=$1
data=$2
[ -d "$data/Data/Graphics" ] || { echo "no game data in $data"; exit 77; }
work=$(mktemp -d /tmp/vz-card-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# text LOG FRAME Y: the letters and digits drawn on row Y in frame FRAME,
# left to right (the fonts draw no spaces; digits are the status digits or
# the menu font's own).
text() {
  awk -v want="$2" -v row="$3" '
    /^Present$/ { n++; next }
    n == want && $1 == "DrawFrame" && $4 == row && ($2 == "imgMenuFont" || $2 == "imgDigits") { print $3, $2, $5 }
    n == want && $1 == "DrawFrame" && $4 == row + 3 && $2 == "imgDigits" { print $3, $2, $5 }
    n == want && $1 == "DrawFrame" && $4 == row && $2 == "imgMenuDigits" { print $3, "imgDigits", $5 }' "$1" |
    sort -n | awk '{ printf "%s", ($2 == "imgDigits" ? $3 : sprintf("%c", $3 + 65)) } END { print "" }'
}
run() {  # run NAME FRAMES SCRIPT [ARGS...]
  local name=$1 frames=$2 script=$3; shift 3
  "$game" --headless --data "$data" --seed 5 --frames "$frames" --script "$script" \
    --draw-log "$work/$name.log" --dump-state "$work/$name.json" --dump-every 1 "$@" 2>"$work/$name.err" ||
    fail "$name run: $(cat "$work/$name.err")"
}
: >"$work/none.txt"

# The title screen, once it has faded in.
run title 700 "$work/none.txt" --answers no
first=$(awk '/^Present$/ { n++ } /DrawFrame imgTitleLogo/ { print n; exit }' "$work/title.log")
[ -n "$first" ] || fail "no title screen"
shown=$((first + 100))
[ "$(text "$work/title.log" $shown 400)" = SETARCTRLRSHIFTSETBSPACELALT ] ||
  fail "title line: $(text "$work/title.log" $shown 400)"
[ "$(text "$work/title.log" $shown 426)" = F1CONTROLSF2OPTIONSTTIMEATTACK ] || fail "hint: $(text "$work/title.log" $shown 426)"
[ "$(text "$work/title.log" $shown 460)" = AVARKOZEELTEAMGAME ] || fail "maker line moved"

# Bound keys are what the line names.
run bound 700 "$work/none.txt" --answers no --keys-a Left,Right,Up,Down,J,186
[ "$(text "$work/bound.log" $shown 400)" = SETAJ186SETBSPACELALT ] || fail "bound: $(text "$work/bound.log" $shown 400)"

# F1 on the title: the card, then F1 again: gone; nobody joined meanwhile.
printf '%d tap F1\n%d tap RCtrl\n%d tap F1\n' $((first + 80)) $((first + 90)) $((first + 100)) >"$work/t.txt"
run title-card $((first + 110)) "$work/t.txt" --answers no
[ "$(text "$work/title-card.log" $((first + 95)) 32)" = CONTROLS ] || fail "no card on the title"
[ "$(text "$work/title-card.log" $((first + 95)) 72)" = SETAMOVELEFTRIGHTUPDOWN ] ||
  fail "card set A: $(text "$work/title-card.log" $((first + 95)) 72)"
[ -z "$(text "$work/title-card.log" $((first + 105)) 32)" ] || fail "the card stayed up"
grep -q '"playerControl":\[-1,-1,-1,-1\]' <(tail -1 "$work/title-card.json") || fail "a jump joined through the card"

# F1 in a level: paused with the card; F1 takes the card away, still paused;
# P resumes.
printf '50 tap F1\n80 tap F1\n110 tap P\n' >"$work/p.txt"
run level 160 "$work/p.txt" --level 1 --players 1
[ "$(text "$work/level.log" 70 32)" = CONTROLS ] || fail "no card over the paused level"
grep -c "DrawFrame imgPause" "$work/level.log" | grep -qv '^0$' || fail "not paused"
[ -z "$(text "$work/level.log" 95 32)" ] || fail "F1 did not take the card away"
clock() { sed -n "${1}p" "$work/level.json" | grep -o '"clockFrame":[0-9]*'; }
[ "$(clock 60)" = "$(clock 100)" ] || fail "the level ran on during the pause"
[ "$(clock 130)" != "$(clock 150)" ] || fail "P did not resume"

# A pad used last puts its buttons at the top of the card (a handheld has
# nothing else); a key of a set played since puts the sets back on top.
# The F1 that opens the card is the game's own key and changes neither.
printf '20 axis 0 1 0\n30 axis 0 0 0\n50 tap F1\n70 tap F1\n80 tap Left\n90 tap F1\n' >"$work/pad.txt"
run pad 110 "$work/pad.txt" --level 1 --players 1 --joysticks 1
[ "$(text "$work/pad.log" 60 72)" = PADMOVESTICKORDPAD ] || fail "pad card, first row: $(text "$work/pad.log" 60 72)"
[ "$(text "$work/pad.log" 60 95)" = JUMPABXORY ] || fail "pad card, second row: $(text "$work/pad.log" 60 95)"
[ "$(text "$work/pad.log" 60 128)" = SETAMOVELEFTRIGHTUPDOWN ] || fail "pad card, set A: $(text "$work/pad.log" 60 128)"
[ "$(text "$work/pad.log" 100 72)" = SETAMOVELEFTRIGHTUPDOWN ] || fail "after a key: $(text "$work/pad.log" 100 72)"
[ "$(text "$work/pad.log" 100 184)" = PADMOVESTICKORDPAD ] || fail "after a key, the pad: $(text "$work/pad.log" 100 184)"
echo ok
