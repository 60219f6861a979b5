#!/bin/bash
# A whole game, played from scripts, against logs kept from an earlier
# build: the splash, the title with joining, every level won through the
# cheat keys, the emeralds, the ending scenes and credits at 640 x 480 and
# 1024 x 768, a saved game quit and continued, a game over, and back to the
# title. Every drawing call and every sound call must be the same, frame by
# frame, and so must the game state: tests/robust/wholegame/ keeps the sound
# logs whole and SHA-256 hashes of every 100 frames of the draw logs and
# state dumps.
#
# Usage: whole_game.sh GAME_BINARY GAME_DIR
# After a deliberate change of what the game draws, plays or does,
# regenerate the kept logs from any build and commit them:
#   VZ_UPDATE_GOLDEN=1 bash tests/scripts/whole_game.sh build/varko-zeel build/game
set -u
game=$(realpath "$1")
data=$(realpath "$2")
here=$(cd "$(dirname "$0")/../robust/wholegame" && pwd)
work=$(mktemp -d /tmp/vz-wholegame-XXXXXX)
trap '[ -n "${VZ_KEEP:-}" ] || rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# A scratch working folder: no save, no unlock marker (the first run's
# ending writes it).
source "$(dirname "$0")/scratch_common.sh"
vz_scratch "$data" "$work/game"

# name, then the run's own flags; the runs share the folder, in this order.
runs=(
  "run1 --seed 11 --answers no"
  "run2a --seed 12 --answers no,no"
  "run2b --seed 13 --answers no,no"
  "run3 --seed 3 --level 31 --players 1 --answers no,no"
  "run4 --seed 14 --answers yes,no --joysticks 2"
)
fail=0
for r in "${runs[@]}"; do
  set -- $r
  name=$1; shift
  "$game" --headless --data "$work/game" "$@" --script "$here/$name.txt" --frames 40000 \
    --draw-log "$work/$name.draw" --sound-log "$work/$name.sound" \
    --dump-state "$work/$name.state" --dump-every 1 2>"$work/$name.err"
  status=$?
  if [ $status -ne 0 ] || [ -s "$work/$name.err" ]; then
    echo "FAIL: $name exited $status"; cat "$work/$name.err"; fail=1; continue
  fi
  frames=$(wc -l < "$work/$name.state")
  # A run that reached the frame limit was left waiting somewhere.
  [ "$frames" -lt 40000 ] || { echo "FAIL: $name never ended by itself"; fail=1; }
  { python3 "$here/blocks.py" draw "$work/$name.draw"; python3 "$here/blocks.py" state "$work/$name.state"; } \
    > "$work/$name.blocks"
  if [ -n "${VZ_UPDATE_GOLDEN:-}" ]; then
    cp "$work/$name.blocks" "$here/$name.blocks"
    cp "$work/$name.sound" "$here/$name.sound"
    echo "whole game: $name: $frames frames, wrote $here/$name.blocks and $name.sound"
    continue
  fi
  for k in blocks sound; do
    if ! diff -q "$here/$name.$k" "$work/$name.$k" >/dev/null; then
      first=$(diff "$here/$name.$k" "$work/$name.$k" | grep -m 1 '^[<>]')
      echo "FAIL: $name: the $k differ from the kept ones, first at: $first"
      fail=1
    fi
  done
  [ $fail -eq 0 ] && echo "whole game: $name: $frames frames match"
done

# What each run is for must have happened (a changed level can stop a run
# short of it): the end of the game, a save and its notice, a game over.
ends() { grep -o '"levelEnd":[0-9]' "$work/$1.state" | sort -u | tr '\n' ' '; }
for want in "run1 4" "run3 3" "run4 4"; do
  set -- $want
  ends "$1" | grep -q "\"levelEnd\":$2" || { echo "FAIL: $1 never reached levelEnd $2 ($(ends "$1"))"; fail=1; }
done
# The saved game continues where it was quit.
grep -q '"levelNumber":3,' "$work/run2b.state" || { echo "FAIL: run2b did not continue at level 3"; fail=1; }
[ $fail -eq 0 ] && [ -z "${VZ_UPDATE_GOLDEN:-}" ] && echo "whole game: every run matches the kept logs"
exit $fail
