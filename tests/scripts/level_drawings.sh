#!/bin/bash
# The level files are what the drawings in tools/leveldesign make: each
# level within its tile budget (the budgets adding up to the table's
# totals), at least 80% of its tiles as drawn and at most 10 cells moved by
# balancing, at least 50 of its rings placed by hand, and the zone rules of
# the drawings (no hazard or hole in the meadow, 8 hazard cells from zone 3
# on). It builds nothing and plays nothing.
#
# Usage: level_drawings.sh GAME_BINARY GAME_DIR (both unused)
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
command -v python3 >/dev/null || { echo "python3 is missing"; exit 1; }
out=$(python3 "$here/tools/leveldesign/design.py" --check 2>&1)
status=$?
echo "$out" | grep -E "^ERROR" || true
[ $status -eq 0 ] && echo "level drawings: the level files are as drawn and keep every rule"
exit $status
