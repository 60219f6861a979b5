#!/bin/bash
# Soak: four players driven by the seeded random-input bot (tools/soakbot)
# across many levels, with --check-ranges: every game table is checked after
# every frame and any C++ allocation once play has begun fails the run, as
# does any sanitizer report in a sanitizer build.
#
# Usage: robust_soak.sh GAME_BINARY GAME_DIR [FRAMES [JOBS [SEED]]]
#   FRAMES  frames to soak in all (default 24000: the short CTest run)
#   JOBS    runs side by side, FRAMES / JOBS each (default 4)
#   SEED    base seed of the bot and the game (default 1)
# scripts/soak calls it for the long run.
#
# The bot is blind: once in a while it ends the run itself by pressing Escape
# on a title screen with nobody joined, which quits the game (exit 0, as it
# should). Such a run counts the frames it got through and the next run goes
# on with a new seed until FRAMES are done.
set -u
game=$(realpath "$1")
data=$(realpath "$2")
total=${3:-24000}
jobs=${4:-4}
seed=${5:-1}
bot=$(dirname "$game")/tools/soakbot/soakbot
[ -x "$bot" ] || { echo "no soak bot at $bot"; exit 1; }
work=$(mktemp -d /tmp/vz-soak-XXXXXX)
[ -n "${VZ_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

source "$(dirname "$0")/scratch_common.sh"
scratch() { vz_scratch "$data" "$1"; }

# One lane of the soak: runs until its share of frames is done. Writes
# "frames runs" to its result file, or fails with the run's messages.
lane() {
  local lane=$1 want=$2 done=0 runs=0
  local dir="$work/lane$lane"
  mkdir -p "$dir"
  scratch "$dir/game"
  while [ "$done" -lt "$want" ]; do
    local left=$((want - done)) s=$((seed * 1000 + lane * 100 + runs))
    "$bot" --seed "$s" --frames "$left" --out "$dir/script.txt" || return 1
    local args=(--headless --data "$dir/game" --seed "$s" --script "$dir/script.txt" --frames "$left"
                --joysticks 2 --check-ranges --dump-state "$dir/dump$runs.jsonl" --dump-every 250)
    # The first run starts straight in a level; later ones go through the
    # splash, the save check and the title screen like a player would.
    if [ "$runs" -eq 0 ]; then args+=(--level 1 --players 4); else args+=(--answers no,no,no); fi
    "$game" "${args[@]}" 2>"$dir/stderr$runs.txt"
    local rc=$?
    # With the build's own Data/ nothing is missing: any message is a fault.
    if [ $rc -ne 0 ] || [ -s "$dir/stderr$runs.txt" ]; then
      echo "FAIL: lane $lane run $runs (seed $s) exited $rc after $done frames of the lane:"
      tail -n 30 "$dir/stderr$runs.txt"
      echo "repeat with: $bot --seed $s --frames $left --out script.txt; $game ${args[*]}"
      return 1
    fi
    local reached
    reached=$(tail -n 1 "$dir/dump$runs.jsonl" | grep -o '"frame":[0-9]*' | cut -d: -f2)
    [ -n "$reached" ] && [ "$reached" -gt 0 ] || { echo "FAIL: lane $lane run $runs made no frames"; return 1; }
    done=$((done + reached))
    runs=$((runs + 1))
    # Keep the dumps small: only the fields the summary reads.
    grep -o '"levelNumber":[0-9-]*,"levelEnd":[0-9-]*,"screenBrightness":[0-9-]*,"cheatMode":[0-9]*' \
      "$dir/dump$((runs - 1)).jsonl" >> "$dir/summary.txt"
    rm -f "$dir/dump$((runs - 1)).jsonl"
  done
  echo "$done $runs" > "$dir/result"
}

start=$(date +%s)
per=$(( (total + jobs - 1) / jobs ))
pids=()
for ((j = 0; j < jobs; ++j)); do
  lane "$j" "$per" > "$work/lane$j.log" 2>&1 &
  pids+=($!)
done
failed=0
for ((j = 0; j < jobs; ++j)); do
  wait "${pids[$j]}" || failed=1
  cat "$work/lane$j.log"
done
[ $failed -eq 0 ] || exit 1
elapsed=$(( $(date +%s) - start ))

frames=0 runs=0
for ((j = 0; j < jobs; ++j)); do
  read -r f r < "$work/lane$j/result"
  frames=$((frames + f))
  runs=$((runs + r))
done
cat "$work"/lane*/summary.txt > "$work/all.txt"
# Level 0: before the first game of a run (splash, title screen).
levels=$(grep -o '"levelNumber":[0-9]*' "$work/all.txt" | cut -d: -f2 | sort -un | grep -v '^0$' | tr '\n' ' ')
count_levels=$(echo "$levels" | wc -w)
bosses=$(for l in $levels; do [ $((l % 10)) -eq 0 ] || [ "$l" -eq 61 ] && echo "$l"; done | tr '\n' ' ')
ends() { grep -c "\"levelEnd\":$1," "$work/all.txt"; }
echo "soak: $frames frames in $runs runs ($jobs side by side), ${elapsed}s; no range violation, no allocation during play"
echo "soak: $count_levels levels seen: $levels"
echo "soak: boss levels seen: ${bosses:-none}"
echo "soak: samples every 250 frames: playing $(ends 0), quit $(ends 1), complete $(ends 2), game over $(ends 3), game end $(ends 4)"
[ "$frames" -ge "$total" ] || { echo "FAIL: only $frames of $total frames"; exit 1; }
# A soak that never leaves level 1 proves little: the bot must get around.
if [ "$total" -ge 20000 ]; then
  [ "$count_levels" -ge 3 ] && [ "$(ends 2)" -gt 0 ] || { echo "FAIL: the bot did not get beyond a level or two"; exit 1; }
fi
exit 0
