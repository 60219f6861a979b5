#!/bin/bash
# The ground stands apart from the background in every zone, as measured in
# screenshots of the first and fifth level of each (see scripts/contrast).
# Usage: art_contrast.sh GAME_BINARY GAME_DIR
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
exec bash "$here/scripts/contrast" "$1" "$2" --check
