#!/bin/bash
# The include rules of src/README.md, read from the sources: includes run
# one way, platform <- game <- level, player, objects, render, audio <-
# shell <- main, and the platform's private headers stay inside it.
# Usage: layering.sh GAME_BINARY GAME_DIR (neither is used)
set -u
src=$(cd "$(dirname "$0")/../.." && pwd)
cd "$src" || exit 1
bad=0
# check FOLDER ALLOWED-REGEX: every quoted include in FOLDER must match.
check() {
  local folder=$1 allowed=$2
  while IFS= read -r line; do
    local header=${line#*\"}
    header=${header%%\"*}
    if ! [[ $header =~ $allowed ]]; then
      echo "FAIL: $line"
      bad=1
    fi
  done < <(grep -rn --include='*.cpp' --include='*.h' '^#include "' "$folder")
}
subsystem='^(game/[a-z_]+\.h|platform/platform\.h|level/level\.h|player/player\.h|objects/objects\.h|render/render\.h|audio/audio\.h)$'
check src/platform '^platform/[a-z_]+\.h$'
check src/game '^(game/[a-z_]+\.h|platform/(platform|harness)\.h)$'
check src/level "$subsystem"
check src/player "$subsystem|^player/internal\.h$"
check src/objects "$subsystem|^objects/kinds\.h$"
check src/render '^(game/[a-z_]+\.h|platform/platform\.h|render/(render|views)\.h)$'
check src/audio "$subsystem"
check src/shell '^(game|level|player|objects|render|audio|shell)/[a-z_]+\.h$|^platform/(platform|harness)\.h$|^varko_zeel\.h$'
# Tools and benchmarks sit on top like main, but do not reach into the shell.
for folder in tools bench; do
  if grep -rn --include='*.cpp' --include='*.h' '^#include "shell/' "$folder"; then bad=1; fi
done
[ $bad -eq 0 ] && echo "includes follow the layers"
exit $bad
