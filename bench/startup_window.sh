#!/usr/bin/env bash
# The start-up row of scripts/bench by itself, for measuring it again and
# again: launch to the first splash frame in a window (an Xvfb of its own)
# against SDL alone showing one black frame.
#   bench/startup_window.sh [BUILD_DIR [RUNS]]   (default build-bench, 15)
# The build needs VZ_BUILD_BENCH=ON (vz_bare_window, libvz_present_clock.so).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
runs=${2:-15}
for f in varko-zeel bench/vz_bare_window bench/libvz_present_clock.so; do
  [ -e "$build/$f" ] || { echo "$build/$f is missing (configure with -DVZ_BUILD_BENCH=ON and build)" >&2; exit 1; }
done
work=$(mktemp -d /tmp/vz-startup-XXXXXX)
xpid=""
trap '[ -n "$xpid" ] && kill "$xpid" 2>/dev/null; rm -rf "$work"' EXIT
# The game's data as the bench's window runs see it: low resolution (no
# 1024.txt), no saved game.
for d in Graphics Sound Music; do
  mkdir -p "$work/Data/$d"
  for f in "$build/game/Data/$d"/*; do [ -f "$f" ] && ln -sf "$f" "$work/Data/$d/"; done
done
rm -f "$work/Data/Graphics/1024.txt"
# The server picks a free display and writes it once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb could not start" >&2; exit 1; }
display=":$(cat "$work/display")"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
DISPLAY=$display SDL_AUDIODRIVER=dummy python3 "$root/bench/startup_window.py" "$build/varko-zeel" \
  "$build/bench/vz_bare_window" "$work" "$build/bench/libvz_present_clock.so" "$runs"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
