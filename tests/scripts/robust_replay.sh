#!/bin/bash
# Replay against the golden hashes: the scripted four-player run of
# tests/robust/replay.txt (3000 frames over levels 1, 2 and 4) dumps the
# whole game state after every frame; the SHA-256 of every block of 100
# frames must equal tests/robust/replay.golden. The same golden file serves
# every build type (normal, sanitizer, Release), so each one that runs this
# test shows that it plays exactly like the others. It builds nothing.
#
# Usage: robust_replay.sh GAME_BINARY GAME_DIR
# After a deliberate change of the game's behaviour (or of replay.txt),
# regenerate the golden file from any build and commit it:
#   VZ_UPDATE_GOLDEN=1 bash tests/scripts/robust_replay.sh build/varko-zeel build/game
set -u
game=$(realpath "$1")
data=$(realpath "$2")
here=$(cd "$(dirname "$0")/../robust" && pwd)
golden=$here/replay.golden
work=$(mktemp -d /tmp/vz-replay-XXXXXX)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

source "$(dirname "$0")/scratch_common.sh"
vz_scratch "$data" "$work/game"

args=(--headless --data "$work/game" --seed 7 --level 1 --players 4 --script "$here/replay.txt"
      --frames 3000 --check-ranges --dump-state "$work/dump.jsonl" --dump-every 1)
"$game" "${args[@]}" 2>"$work/stderr.txt" || { echo "FAIL: the replay run exited $?"; cat "$work/stderr.txt"; exit 1; }
[ "$(wc -l < "$work/dump.jsonl")" -eq 3000 ] || { echo "FAIL: $(wc -l < "$work/dump.jsonl") dumped frames, not 3000"; exit 1; }

# One hash per block of 100 frames, named by the block's last frame.
(cd "$work" && split -l 100 -d -a 3 dump.jsonl block.)
for b in "$work"/block.*; do
  last=$(tail -n 1 "$b" | grep -o '^{"frame":[0-9]*' | cut -d: -f2)
  echo "$last $(sha256sum < "$b" | cut -d' ' -f1)"
done > "$work/hashes.txt"

if [ -n "${VZ_UPDATE_GOLDEN:-}" ]; then
  {
    echo "# SHA-256 of each block of 100 frames of state dumps (frame = the block's last)"
    echo "# of the replay in tests/scripts/robust_replay.sh. Regenerate after a deliberate"
    echo "# change of the game's behaviour, from any build:"
    echo "#   VZ_UPDATE_GOLDEN=1 bash tests/scripts/robust_replay.sh build/varko-zeel build/game"
    cat "$work/hashes.txt"
  } > "$golden"
  echo "replay: wrote $golden"
  exit 0
fi

[ -f "$golden" ] || { echo "FAIL: no golden file $golden"; exit 1; }
first=$(grep -v '^#' "$golden" | diff - "$work/hashes.txt" | grep -m 1 '^[<>]' | awk '{print $2}')
if [ -n "$first" ]; then
  echo "FAIL: the replay differs from the golden hashes, first in the 100 frames up to frame $first."
  echo "If the game's behaviour was changed on purpose, regenerate and commit the golden file:"
  echo "  VZ_UPDATE_GOLDEN=1 bash tests/scripts/robust_replay.sh BUILD/varko-zeel BUILD/game"
  exit 1
fi
echo "replay: 3000 frames match the golden hashes"
