#!/bin/bash
# Flashing across real games: a game over on level 24 at 640 x 480 (deaths,
# the invulnerable flicker after each respawn, the level-end fades, the
# game-over tint) and a whole game at 1024 x 768 (the title's fades, every
# level's end, the emerald awards, the ending), measured frame by frame
# against three flashes a second over a quarter of the screen, with
# flashing calmed and not.
# Usage: flash_check.sh GAME_BINARY GAME_DIR
set -u
game=$(realpath "$1")
data=$(realpath "$2")
[ -d "$data/Data/Graphics" ] || { echo "no game data in $data"; exit 77; }
here=$(cd "$(dirname "$0")/../robust/wholegame" && pwd)
work=$(mktemp -d /tmp/vz-flash-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
source "$(dirname "$0")/scratch_common.sh"

check() {  # check NAME SCRIPT [ARGS...]
  local name=$1 script=$2; shift 2
  rm -rf "$work/game"
  vz_scratch "$data" "$work/game"
  "$game" --headless --data "$work/game" --script "$here/$script.txt" --frames 40000 --flash-check "$work/$name.txt" \
    "$@" 2>"$work/$name.err" || fail "$name: $(cat "$work/$name.err")"
  local worst
  worst=$(sed -n 's/^worst flashes a second over a quarter of the screen \([0-9]*\).*/\1/p' "$work/$name.txt")
  [ -n "$worst" ] || fail "$name: no figures: $(cat "$work/$name.txt")"
  echo "$name: $(tr '\n' ';' <"$work/$name.txt")"
  [ "$worst" -le 3 ] || fail "$name: $worst flashes a second over a quarter of the screen"
}
check game-over run3 --seed 3 --level 24 --players 1 --answers no,no
check game-over-calm run3 --seed 3 --level 24 --players 1 --answers no,no --calm-flashing on
check whole-1024 run4 --seed 14 --answers yes,no --joysticks 2
echo ok
