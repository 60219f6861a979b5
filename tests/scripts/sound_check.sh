#!/bin/bash
# The game's sound as players hear it, checked in renders of real play
# (levels 1, 10 and 45) and in the built tunes: no sample at full scale and
# the true peak under it, every effect where it must sit against the music
# (the hurt, a popped enemy, a boss hit and a lost life loudest, the
# announcements quietest), the intro handing over to its loop with no gap
# and no step, every loop long, varied, wide and dynamic enough, and no
# wave of the synthesizer folding back above -80 dBFS.
# Usage: sound_check.sh GAME_BINARY GAME_DIR
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
exec bash "$here/scripts/soundcheck" "$1" "$2" --check
