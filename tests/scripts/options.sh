#!/bin/bash
# The options screen and the assists from outside, headless: keys bound by
# pressing them (the game's own keys and keys already bound refused), a pad
# working the screen, every change saved at once while a flag given for the
# run stays out of the file; a game at half speed is frame for frame the
# full-speed game, only shown slower; a recording made with assists replays
# to the same states.
# Usage: options.sh GAME_BINARY GAME_DIR
set -u
game=$(realpath "$1")
data=$(realpath "$2")
[ -d "$data/Data/Graphics" ] || { echo "no game data in $data"; exit 77; }
work=$(mktemp -d /tmp/vz-options-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/scratch_common.sh"
vz_scratch "$data" "$work"
cfg=$work/settings.txt
# Screen codes in the dumps: 5 the title, 15 the options.
field() { grep -o "\"$2\":[-0-9]*" "$work/$1.json" | tail -1 | grep -o '[-0-9]*$'; }

# From the title: its first frame, then input once it has faded in.
"$game" --headless --data "$work" --seed 5 --answers no --frames 700 --draw-log "$work/look.log" 2>/dev/null
first=$(awk '/^Present$/ { n++ } /DrawFrame imgTitleLogo/ { print n; exit }' "$work/look.log")
[ -n "$first" ] || fail "no title screen within 700 frames"
t=$((first + 60))
title() {  # title NAME FRAMES SCRIPT [ARGS...]: a run from the start with the options' file
  local name=$1 frames=$2 script=$3; shift 3
  "$game" --headless --data "$work" --seed 5 --answers no --settings "$cfg" --frames "$frames" --script "$script" \
    --dump-state "$work/$name.json" --dump-screen "$@" 2>"$work/$name.err" || fail "$name run: $(cat "$work/$name.err")"
}

# Keys: F2 opens the options; two rows down is set A's left. P is the
# game's own key, A is set B's left already, Escape keeps the key; J is bound.
cat >"$work/bind.txt" <<EOF
$t tap F2
$((t + 2)) tap Down
$((t + 4)) tap Down
$((t + 6)) tap Enter
$((t + 8)) tap P
EOF
title refused $((t + 10)) "$work/bind.txt"
[ "$(field refused screen)" = 15 ] || fail "F2 did not open the options: screen $(field refused screen)"
[ "$(field refused optionsNote)" = 3 ] || fail "P was not refused as the game's own key"
grep -qx 'keys-a = Left Right Up Down RCtrl RShift' "$cfg" || fail "a refused key changed the file: $(cat "$cfg")"
cat >>"$work/bind.txt" <<EOF
$((t + 10)) tap Enter
$((t + 12)) tap A
EOF
title taken $((t + 14)) "$work/bind.txt"
[ "$(field taken optionsNote)" = 4 ] && [ "$(field taken optionsNoteSet)" = 1 ] ||
  fail "A, set B's left, was not refused as bound already"
cat >>"$work/bind.txt" <<EOF
$((t + 14)) tap Enter
$((t + 16)) tap Escape
$((t + 18)) tap Enter
$((t + 20)) tap J
$((t + 22)) tap Escape
EOF
title bound $((t + 24)) "$work/bind.txt"
grep -qx 'keys-a = J Right Up Down RCtrl RShift' "$cfg" || fail "J was not bound and saved: $(cat "$cfg")"
[ "$(field bound screen)" = 5 ] || fail "Escape did not go back to the title"

# A pad: Start opens, the stick goes down a row and left turns the effects
# down, the second button goes back. The flag's speed stays out of the file.
cat >"$work/pad.txt" <<EOF
$t button 0 7 down
$((t + 1)) button 0 7 up
$((t + 3)) axis 0 0 1
$((t + 4)) axis 0 0 0
$((t + 6)) axis 0 -1 0
$((t + 7)) axis 0 0 0
$((t + 9)) button 0 1 down
$((t + 10)) button 0 1 up
EOF
title pad $((t + 12)) "$work/pad.txt" --joysticks 1 --game-speed 50
grep -qx 'effects-volume = 90' "$cfg" || fail "the pad did not turn the effects down: $(cat "$cfg")"
grep -qx 'game-speed = 100' "$cfg" || fail "the one run's --game-speed reached the file"
[ "$(field pad screen)" = 5 ] || fail "the pad's second button did not go back to the title"

# Half speed: the same frames as at full speed (the music's hand-over keeps
# to the clock, as the music does), each shown twice as long.
printf '0 down Right\n90 down RCtrl\n100 up RCtrl\n200 up Right\n210 down Left\n300 down RShift\n320 up RShift\n' \
  >"$work/play.txt"
level() {  # level NAME [ARGS...]: 600 frames of level 3 with four players
  local name=$1; shift
  "$game" --headless --data "$work" --seed 11 --level 3 --players 4 --frames 600 --script "$work/play.txt" \
    --dump-state "$work/$name.dump" --dump-every 1 "$@" 2>"$work/$name.err" || fail "$name run: $(cat "$work/$name.err")"
  sed -E 's/"millisecs":[0-9]+//; s/"assistSpeed":[0-9]+//; s/"music(StartTime|Channel|LoopChannel)":[0-9]+//g' \
    "$work/$name.dump" >"$work/$name.cmp"
}
level full --no-damage on
level half --no-damage on --game-speed 50
[ "$(wc -l <"$work/full.cmp")" -ge 600 ] || fail "too few states dumped"
cmp -s "$work/full.cmp" "$work/half.cmp" || fail "half speed is not frame for frame the full-speed game: $(diff "$work/full.cmp" "$work/half.cmp" | head -c 600)"
ms_full=$(tail -1 "$work/full.dump" | grep -o '"millisecs":[0-9]*' | grep -o '[0-9]*$')
ms_half=$(tail -1 "$work/half.dump" | grep -o '"millisecs":[0-9]*' | grep -o '[0-9]*$')
[ $((ms_half * 10)) -ge $((ms_full * 19)) ] || fail "half speed took $ms_half ms against $ms_full"
echo "600 frames: $ms_full ms at full speed, $ms_half ms at 50%"

# A recording with assists plays back to the same states.
level recorded --game-speed 70 --no-damage on --lives 6 --record "$work/assists.replay"
grep -qx '#! setting game-speed = 70' "$work/assists.replay" && grep -qx '#! setting lives = 6' "$work/assists.replay" ||
  fail "the assists are not in the recording: $(grep '^#!' "$work/assists.replay")"
"$game" --headless --data "$work" --replay "$work/assists.replay" --frames 600 --dump-state "$work/replayed.dump" \
  --dump-every 1 2>"$work/replayed.err" || fail "replay: $(cat "$work/replayed.err")"
cmp -s "$work/recorded.dump" "$work/replayed.dump" || fail "the replay differs: $(diff "$work/recorded.dump" "$work/replayed.dump" | head -c 600)"
grep -q '"playerLives":\[6,6,6,6\]' "$work/recorded.dump" || fail "six lives at the start were not given"
# Owner marks and colour presets are only drawn: the same game with them
# as without, and the marks' shapes drawn only while they are on (with a
# colour-blind-safe preset, or asked for).
rects() { grep -c '^DrawRect' "$work/$1.log"; }
marks() {  # marks NAME [ARGS...]
  local name=$1; shift
  "$game" --headless --data "$work" --seed 11 --level 3 --players 4 --frames 600 --script "$work/play.txt" \
    --dump-state "$work/$name.dump" --dump-every 1 --draw-log "$work/$name.log" --log-frames 590-590 "$@" \
    2>"$work/$name.err" || fail "$name run: $(cat "$work/$name.err")"
}
marks plain --no-damage on
marks marked --no-damage on --owner-marks on
marks safe --no-damage on --colours okabe-ito
marks safe-unmarked --no-damage on --colours contrast --owner-marks off
cmp -s "$work/plain.dump" "$work/full.dump" || fail "a draw log changed the game"
for run in marked safe safe-unmarked; do
  cmp -s "$work/plain.dump" "$work/$run.dump" || fail "$run: marks or colours changed the game"
done
[ "$(rects marked)" -gt "$(rects plain)" ] || fail "no marks drawn with --owner-marks on"
[ "$(rects safe)" = "$(rects marked)" ] || fail "a safe preset did not bring the marks"
[ "$(rects safe-unmarked)" = "$(rects plain)" ] || fail "marks drawn with --owner-marks off"
echo "options: ok"
