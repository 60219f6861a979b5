#!/bin/bash
# The sync test over every level: random input for 1 to 4 players, the last
# N frames (1 to 8) stepped again at every frame, every frame's state
# compared with a straight run. On a few levels the draw and sound logs of
# N = 8 must also be those of N = 0: a frame stepped again is neither drawn
# again nor heard again.
#
# Usage: online_sync.sh GAME_BINARY GAME_DIR [FRAMES [JOBS]]
#   FRAMES  frames a level (default 300: the short CTest run; the soak
#           passes more)
#   JOBS    runs side by side (default 4)
set -u
game=$(realpath "$1")
data=$(realpath "$2")
frames=${3:-300}
jobs=${4:-4}
work=$(mktemp -d /tmp/vz-sync-XXXXXX)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
cd "$data" || exit 1

# One line a run: level players N seed. Every level once with its own count
# of players and N; every level once more with four players and N = 8.
# The sanitizer build (three times slower to start) keeps the first round.
for level in $(seq 1 61); do
  echo "$level $((1 + level % 4)) $((1 + level % 8)) $level"
  [ -n "${VZ_SANITIZED:-}" ] || echo "$level 4 8 $((level + 100))"
done >"$work/runs"

run() {
  local level=$1 players=$2 back=$3 seed=$4
  if ! "$game" --headless --answers no,no --seed "$seed" --level "$level" --players "$players" \
      --sync-test "$back" --frames "$frames" --check-ranges >"$work/out.$level.$players.$back.$seed" 2>&1; then
    echo "FAIL: $game --headless --answers no,no --seed $seed --level $level --players $players --sync-test $back --frames $frames --check-ranges"
    cat "$work/out.$level.$players.$back.$seed"
    return 1
  fi
  grep -q "all equal" "$work/out.$level.$players.$back.$seed" || { echo "FAIL: no verdict for level $level"; return 1; }
}
export -f run
export game frames work
fail=0
xargs -P "$jobs" -L 1 bash -c 'run "$@"' _ <"$work/runs" || fail=1

# The logs of a straight run and of one stepping 8 frames back, on a boss
# level, a level with springs and the final level, four players each.
for level in 5 12 61; do
  for back in 0 8; do
    "$game" --headless --answers no,no --seed 9 --level $level --players 4 --sync-test $back --frames "$frames" \
      --draw-log "$work/draw.$back" --sound-log "$work/sound.$back" >/dev/null 2>&1 || { echo "FAIL: level $level N=$back"; fail=1; }
  done
  cmp -s "$work/draw.0" "$work/draw.8" || { echo "FAIL: level $level: the drawing differs when frames are stepped again"; fail=1; }
  cmp -s "$work/sound.0" "$work/sound.8" || { echo "FAIL: level $level: the sounds differ when frames are stepped again"; fail=1; }
  [ -s "$work/sound.0" ] || { echo "FAIL: level $level: no sound at all"; fail=1; }
done
[ $fail = 0 ] && echo "sync test: $(wc -l <"$work/runs") runs over 61 levels at $frames frames, logs equal on 3 levels"
exit $fail
