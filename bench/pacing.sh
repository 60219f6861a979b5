#!/bin/bash
# Frame pacing on the real clock: runs the windowed game in a private X
# server for a while and reports how long its frames lasted. Goal: 75 frames
# a second, i.e. frames of 13, 13, 14 ms (mean 13.33 ms), few late ones.
# Usage: bench/pacing.sh [BUILD_DIR] [SECONDS]   (default build/, 10 s)
set -u
build=${1:-build}
seconds=${2:-10}
game=$build/varko-zeel
[ -x "$game" ] || { echo "no $game: build first"; exit 1; }
for tool in Xvfb xdotool xwininfo; do command -v $tool >/dev/null || { echo "needs $tool"; exit 1; }; done
work=$(mktemp -d /tmp/vz-pacing-XXXXXX)
xpid=""
gpid=""
trap '[ -n "$gpid" ] && kill $gpid 2>/dev/null; [ -n "$xpid" ] && kill $xpid 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$work/display" 2>/dev/null &
xpid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
SDL_AUDIODRIVER=dummy "$game" --data "$build/game" --frame-times "$work/times.txt" 2>/dev/null &
gpid=$!
# Answer every question box with No (the middle button) until the window is up.
for _ in $(seq 150); do
  up=""
  while read -r geo; do
    w=${geo%%x*}; rest=${geo#*x}; h=${rest%%+*}; rest=${rest#*+}; x=${rest%%+*}; y=${rest#*+}
    if [ "$w" -ge 640 ]; then up=1; break; fi
    xdotool mousemove --sync $((x + w / 2)) $((y + h - 27)) click 1
    sleep 0.3
  done < <(xwininfo -root -tree | grep '"Varko Zeel"' | grep -o '[0-9]*x[0-9]*+[0-9]*+[0-9]*' | head -1)
  [ -n "$up" ] && break
  sleep 0.1
done
sleep "$seconds"
kill -TERM $gpid
wait $gpid 2>/dev/null
gpid=""
# Skip the first second (start-up and the splash's own waits).
awk 'NR>1 {d=($2-p)/1000.0; if ($2 > 1000000 + t0) print d} NR==1{t0=$2} {p=$2}' "$work/times.txt" | sort -n |
  awk '{a[NR]=$1; s+=$1; if ($1 > 16) late++}
       END {if (!NR) {print "no frames"; exit 1}
            printf "frames %d  mean %.2f ms  median %.1f  p1 %.1f  p99 %.1f  max %.1f  over 16 ms: %d\n",
                   NR, s/NR, a[int(NR/2)+1], a[int(NR/100)+1], a[int(NR*0.99)], a[NR], late}'
