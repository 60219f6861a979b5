#!/bin/bash
# Online play in two real windows under Xvfb, as two people at two
# computers would: one hosts, one joins, both steer their players with
# their keys, the second pauses with P and both windows show the same
# paused game to the pixel; P again, then Escape on the host ends the level
# for both (status 0 each, the host keeps the save).
# Usage: online_window.sh GAME_BINARY GAME_DIR
set -u
game=$1
data=$2
source "$(dirname "$0")/window_common.sh"
vz_window_setup onlinewin Xvfb xdotool xwininfo import compare
fail() { echo "FAIL: $*"; [ -n "${VZ_KEEP:-}" ] && cp "$work"/*.png /tmp/ 2>/dev/null; for f in host join; do [ -f "$work/$f.txt" ] && grep -v "cannot open the sound" "$work/$f.txt" | head; done; exit 1; }
vz_start_xvfb 1400x600
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_AUDIODRIVER=dummy
port=$((30000 + $$ % 20000))
for k in host join; do mkdir -p "$work/$k"; ln -s "$(realpath "$data")/Data" "$work/$k/Data"; done

"$game" --data "$work/host" --answers no,no --host $port --level 2 --players 1 --computers 2 \
  --dump-state "$work/end.json" >"$work/host.txt" 2>&1 &
gpid=$!
sleep 0.5
"$game" --data "$work/join" --answers no,no --join 127.0.0.1:$port >"$work/join.txt" 2>&1 &
jpid=$!
trap 'kill $jpid 2>/dev/null; vz_window_cleanup' EXIT

windows() { xwininfo -root -tree | grep '"Varko Zeel"' | grep -o '^ *0x[0-9a-f]*' | tr -d ' '; }
ids=()
for _ in $(seq 100); do
  mapfile -t ids < <(windows)
  [ ${#ids[@]} -ge 2 ] && grep -q "the game starts" "$work/join.txt" && break
  sleep 0.1
done
[ ${#ids[@]} -ge 2 ] || fail "two windows did not open"
# Which window is whose: each process's own.
host_win="" join_win=""
for id in "${ids[@]}"; do
  case $(xdotool getwindowpid "$id" 2>/dev/null) in
    $gpid) host_win=$id ;;
    $jpid) join_win=$id ;;
  esac
done
[ -n "$host_win" ] && [ -n "$join_win" ] || fail "cannot tell the windows apart"
xdotool windowmove --sync "$host_win" 0 0
xdotool windowmove --sync "$join_win" 700 0
sleep 1
# Keys as a person types them: into the window that has the focus.
keys() {
  local win=$1; shift
  xdotool windowfocus --sync "$win"
  xdotool "$@"
}

# Each steers its own player: the host's runs right, the joiner's left.
keys "$host_win" keydown Right
sleep 1.2
keys "$host_win" keyup Right
keys "$join_win" keydown Left
sleep 1.2
keys "$join_win" keyup Left
sleep 0.5
keys "$join_win" key p
sleep 1.5
import -window root "$work/paused.png"
convert "$work/paused.png" -crop 640x480+0+0 +repage "$work/host.png"
convert "$work/paused.png" -crop 640x480+700+0 +repage "$work/join.png"
differ=$(compare -metric AE "$work/host.png" "$work/join.png" null: 2>&1 | cut -d' ' -f1)
[ "${differ%.*}" -lt 3000 ] 2>/dev/null || fail "the two windows show different games ($differ pixels differ)"
colours=$(convert "$work/host.png" -format '%k' info:)
[ "$colours" -gt 50 ] || fail "the host's window shows no game ($colours colours)"
keys "$join_win" key p
sleep 0.5
keys "$host_win" key Escape
for _ in $(seq 100); do kill -0 $gpid 2>/dev/null || kill -0 $jpid 2>/dev/null || break; sleep 0.1; done
wait $gpid; hs=$?
wait $jpid; js=$?
gpid=""
[ $hs = 0 ] && [ $js = 0 ] || fail "the host ended with $hs, the other with $js"
grep -q "the host has ended the level" "$work/join.txt" || fail "the other computer was not told"
[ -f "$work/host/save.vrk" ] && [ ! -e "$work/join/save.vrk" ] || fail "the save is not the host's alone"
# Where the two players stand at the start, and where they ended up.
"$game" --headless --data "$work/join" --answers no,no --level 2 --players 2 --frames 30 --dump-state "$work/start.json" \
  >/dev/null 2>&1 || fail "the headless start"
python3 - "$work/start.json" "$work/end.json" <<'PY' || fail "the players did not go where their keys sent them"
import json, sys
start, end = (json.load(open(f)) for f in sys.argv[1:3])
print("player 1: x %d -> %d, player 2: x %d -> %d" % (start["playerX"][0], end["playerX"][0], start["playerX"][1], end["playerX"][1]))
sys.exit(0 if end["playerX"][0] > start["playerX"][0] + 20 and end["playerX"][1] < start["playerX"][1] - 20 else 1)
PY
echo "online in two windows: both steer, both show the same paused game ($differ pixels apart), Escape on the host ends it"
