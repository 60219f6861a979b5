#!/bin/bash
# Time attack through the game binary: T on the title leads to the level
# choice, jump starts a run of level 1, Escape leaves it and the run is
# kept as last-run.vzr, which --verify plays again to the same frame count;
# the same with the direct start (--time-attack), and a run changed by hand
# stops matching.
# Usage: time_attack.sh GAME_BINARY GAME_DIR
set -u
game=$(realpath "$1")
data=$(realpath "$2")
[ -d "$data/Data/Graphics" ] || { echo "no game data in $data"; exit 77; }
work=$(mktemp -d /tmp/vz-timeattack-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "$(dirname "$0")/scratch_common.sh"
vz_scratch "$data" "$work"
cd "$work" || exit 1
field() { grep -o "\"$2\":-\?[0-9]*" "$1" | tail -1 | cut -d: -f2; }

# The title listens from frame 502; the choice fades in by about frame 690.
{
  echo "600 tap T"
  echo "720 tap RCtrl"
  for f in $(seq 900 40 1500); do echo "$f down Right"; echo "$((f + 25)) up Right"; echo "$((f + 5)) tap RCtrl"; done
  echo "1599 tap Escape"
} >title.txt
"$game" --headless --data . --seed 4 --script title.txt --frames 1598 --dump-state before.json --dump-screen \
  2>err.txt || fail "title run: $(cat err.txt)"
[ "$(field before.json screen)" = 12 ] || fail "not in a run at frame 1598 (screen $(field before.json screen))"
played=$(field before.json runFrame)
"$game" --headless --data . --seed 4 --script title.txt --frames 1700 --dump-state after.json --dump-screen \
  2>err.txt || fail "title run: $(cat err.txt)"
[ "$(field after.json screen)" = 11 ] || fail "Escape did not lead back to the level choice"
[ -f last-run.vzr ] || fail "no last-run.vzr"
out=$("$game" --data . --verify last-run.vzr) || fail "verify: $out"
# Escape is read at the start of the frame after the last one played.
case "$out" in
  "level 1, 1 player, $((played + 1)) frames ("*", left): OK") ;;
  *) fail "verify said: $out (the run had played $played frames by frame 1598)" ;;
esac

# The direct start, and a jump turned the other way.
printf '5 down Right\n60 up Right\n70 tap RCtrl\n100 down Left\n160 up Left\n300 tap Escape\n' >direct.txt
"$game" --headless --data . --level 3 --players 2 --time-attack --script direct.txt --frames 310 2>err.txt ||
  fail "direct run: $(cat err.txt)"
out=$("$game" --data . --verify last-run.vzr) || fail "verify: $out"
case "$out" in "level 3, 2 players, "*"left): OK") ;; *) fail "direct: $out" ;; esac
sed 's/^\([0-9]*\) controls 0 2 0$/\1 controls 0 1 0/' last-run.vzr >edited.vzr
cmp -s last-run.vzr edited.vzr && fail "nothing to edit in the run"
out=$("$game" --data . --verify edited.vzr)
status=$?
[ $status = 1 ] || fail "an edited run: status $status ($out)"
case "$out" in *"stops matching at frame "*) ;; *) fail "edited: $out" ;; esac
"$game" --headless --time-attack 2>/dev/null && fail "--time-attack without --level was taken"

# A session recorded with --record replays as the same run, to its end hash.
"$game" --headless --data . --level 3 --players 2 --time-attack --script direct.txt --frames 310 \
  --record session.vzr 2>err.txt || fail "recorded run: $(cat err.txt)"
grep -q '^#! time-attack$' session.vzr || fail "the recording does not say it is a time-attack run"
"$game" --headless --data . --replay session.vzr 2>err.txt || fail "replay of the run: $(cat err.txt)"
echo "time attack: title run of $played frames and a direct run verified; an edited run caught"
