#!/bin/bash
# Online sessions over loopback, real sockets in real time: two, three and
# four computers as processes of this machine in every mix of players,
# scripted, each ending in the same game as the others and as one computer
# playing the logged inputs. Then what a player can get wrong: no host
# there, a full session, one already started, a computer or the host lost.
#
# Usage: online_loopback.sh GAME_BINARY GAME_DIR [FRAMES]
#   FRAMES  frames of each session (default 900: 12 seconds)
set -u
game=$(realpath "$1")
data=$(realpath "$2")
frames=${3:-900}
work=$(mktemp -d /tmp/vz-online-XXXXXX)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
source "$(dirname "$0")/online_common.sh"
# Ports of our own, apart for each run of the script (CTest may run the
# sanitizer build's beside it).
base=$((20000 + ($$ % 400) * 100))
fail=0

# want STATUS TEXT -- COMMAND...: the command ends with STATUS, saying TEXT.
want() {
  local status=$1 text=$2
  shift 3
  local out rc
  out=$("$@" 2>&1)
  rc=$?
  if [ $rc != "$status" ] || ! grep -q "$text" <<<"$out"; then
    echo "FAIL: $* ended with $rc, wanted $status and \"$text\":"
    echo "$out"
    fail=1
  fi
}
cd "$data" || exit 1
# A working folder of its own, with the build's pictures and sounds.
mkdir -p "$work/home"
ln -s "$data/Data" "$work/home/Data"
common=(--headless --answers no,no --data "$work/home")
# Nothing here may hang the suite: every game has a time limit.
game_timed() { timeout 120 "$game" "$@"; }

# Sessions side by side: 1+1, 2+1+1, 1+1+1+1, 2+2, 3+1; the mistakes below
# run beside them.
i=0
pids=()
for mix in "1 1" "2 1 1" "1 1 1 1" "2 2" "3 1"; do
  online_session "$work/s$i" $((base + i)) "$frames" $((3 + 7 * i)) 127.0.0.1 "$mix" >"$work/r$i" 2>&1 &
  pids+=($!)
  i=$((i + 1))
done

# Nobody at the port: a clear message within the five seconds.
want 2 "cannot reach the host at 127.0.0.1:$((base + 50))" -- game_timed "${common[@]}" --join 127.0.0.1:$((base + 50))
want 2 "cannot reach the host" -- game_timed "${common[@]}" --join no-such-host.invalid
want 2 "needs --level" -- game_timed "${common[@]}" --host $((base + 51))

# A full session: the host plays three and waits for one more computer,
# which brings two.
game_timed "${common[@]}" --host $((base + 52)) --level 2 --players 3 --computers 2 --frames 150 >"$work/full.host" 2>&1 &
host=$!
sleep 0.3
want 2 "the session is full" -- game_timed "${common[@]}" --join 127.0.0.1:$((base + 52)) --players 2
# One player fits; then the game is on and a third computer is turned away.
game_timed "${common[@]}" --join 127.0.0.1:$((base + 52)) --players 1 --frames 150 >"$work/full.join" 2>&1 &
joiner=$!
# The game is on once the host has it (a busy machine takes a while to start one).
for _ in $(seq 100); do grep -q "the game starts" "$work/full.host" && break; sleep 0.1; done
want 2 "already started" -- game_timed "${common[@]}" --join 127.0.0.1:$((base + 52))
wait $host || { echo "FAIL: the host of the full session"; cat "$work/full.host"; fail=1; }
wait $joiner || { echo "FAIL: the joiner of the full session"; cat "$work/full.join"; fail=1; }

# Escape on the host ends the level for everyone; the host keeps its save
# (the game is its), the other computer's folder is left as it was.
host_quits() {
  local fail=0
  mkdir -p "$work/quit.host" "$work/quit.join"
  ln -s "$data/Data" "$work/quit.host/Data"
  ln -s "$data/Data" "$work/quit.join/Data"
  printf '100 tap Escape\n' >"$work/quit.script"
  printf '50 tap Escape\n' >"$work/quit.joinscript"
  game_timed --headless --answers no,no --data "$work/quit.host" --host $((base + 55)) --level 3 --computers 2 \
    --script "$work/quit.script" >"$work/quit.hostout" 2>&1 &
  local host=$!
  sleep 0.3
  game_timed --headless --answers no,no --data "$work/quit.join" --join 127.0.0.1:$((base + 55)) \
    --script "$work/quit.joinscript" >"$work/quit.joinout" 2>&1
  local rc=$?
  wait $host || { echo "FAIL: the host that quit ended with $?"; cat "$work/quit.hostout"; fail=1; }
  [ $rc = 0 ] && grep -q "the host has ended the level" "$work/quit.joinout" ||
    { echo "FAIL: the other computer when the host quit ended with $rc:"; cat "$work/quit.joinout"; fail=1; }
  [ -f "$work/quit.host/save.vrk" ] || { echo "FAIL: the host kept no save"; fail=1; }
  [ ! -e "$work/quit.join/save.vrk" ] || { echo "FAIL: the other computer's folder got a save"; fail=1; }
  return $fail
}

# Each computer chooses its own display: the host plays at 640 x 480 in four
# views' split screen, the other at 1024 x 768 (its folder has the unlock
# marker), and the game is the same on both.
mixed_displays() {
  local fail=0 d
  mkdir -p "$work/big/Data/Graphics" "$work/small"
  ln -s "$data/Data" "$work/small/Data"
  for d in Sound Music; do ln -s "$data/Data/$d" "$work/big/Data/$d"; done
  for f in "$data"/Data/Graphics/*; do ln -s "$f" "$work/big/Data/Graphics/"; done
  rm -f "$work/big/Data/Graphics/1024.txt"
  echo unlocked >"$work/big/Data/Graphics/1024.txt"
  online_script 5 900 2 "$work/big.script"
  game_timed --headless --answers no,no --data "$work/small" --host $((base + 56)) --level 4 --players 2 \
    --computers 2 --seed 4 --script "$work/big.script" --frames 450 --hash-log "$work/small.hash" >"$work/small.out" 2>&1 &
  local host=$!
  sleep 0.3
  game_timed --headless --answers yes,no --data "$work/big" --join 127.0.0.1:$((base + 56)) --players 2 \
    --script "$work/big.script" --frames 450 --hash-log "$work/big.hash" --dump-state "$work/big.json" \
    >"$work/big.out" 2>&1 || { echo "FAIL: the 1024 x 768 computer"; cat "$work/big.out"; fail=1; }
  wait $host || { echo "FAIL: the 640 x 480 host"; cat "$work/small.out"; fail=1; }
  grep -q '"screenWidth":1024' "$work/big.json" || { echo "FAIL: the joiner did not play at 1024 x 768"; fail=1; }
  cmp -s "$work/small.hash" "$work/big.hash" || { echo "FAIL: a 640 and a 1024 display play different games"; diff "$work/small.hash" "$work/big.hash" | head -3; fail=1; }
  return $fail
}

lost_computer() {
# A computer lost in play: the host drops it after five silent seconds and
# plays on to its last frame; its player is out.
game_timed "${common[@]}" --host $((base + 53)) --level 1 --players 1 --computers 3 --frames 900 \
  --dump-state "$work/lost.json" >"$work/lost.host" 2>&1 &
host=$!
sleep 0.3
game_timed "${common[@]}" --join 127.0.0.1:$((base + 53)) --frames 900 >"$work/lost.join" 2>&1 &
stays=$!
# Player numbers go by the order of joining: the one to be lost joins third.
for _ in $(seq 100); do grep -q "computer 2 joined" "$work/lost.host" && break; sleep 0.1; done
# Not under a time limit: it is stopped, then killed, below.
"$game" "${common[@]}" --join 127.0.0.1:$((base + 53)) --frames 900 >"$work/lost.gone" 2>&1 &
gone=$!
# Stopped in play, once the game is on.
for _ in $(seq 100); do grep -q "the game starts" "$work/lost.gone" && break; sleep 0.1; done
sleep 1
kill -STOP $gone
wait $host || { echo "FAIL: the host after a computer was lost"; cat "$work/lost.host"; fail=1; }
wait $stays || { echo "FAIL: the other computer after one was lost"; cat "$work/lost.join"; fail=1; }
kill -KILL $gone 2>/dev/null
wait $gone 2>/dev/null
grep -q "computer 3 (players 3) has been silent for 5 seconds" "$work/lost.host" ||
  { echo "FAIL: the host did not say computer 3 was dropped"; cat "$work/lost.host"; fail=1; }
grep -q "computer 3 (players 3) has left" "$work/lost.join" ||
  { echo "FAIL: the other computer was not told"; cat "$work/lost.join"; fail=1; }
grep -q '"playerState":\[[^]]*,[^]]*,-1,' "$work/lost.json" || { echo "FAIL: player 3 is still in play"; fail=1; }
return $fail
}

lost_host() {
# The host lost: every other computer ends with a message.
# Not under a time limit: it is killed below.
"$game" "${common[@]}" --host $((base + 54)) --level 1 --computers 2 >"$work/gone.host" 2>&1 &
host=$!
sleep 0.3
game_timed "${common[@]}" --join 127.0.0.1:$((base + 54)) >"$work/gone.join" 2>&1 &
joiner=$!
sleep 2
kill -KILL $host
wait $host 2>/dev/null
wait $joiner
rc=$?
[ $rc = 2 ] && grep -q "the host has been silent for 5 seconds: the session is over" "$work/gone.join" ||
  { echo "FAIL: the joiner when the host was lost ended with $rc:"; cat "$work/gone.join"; fail=1; }
return $fail
}
host_quits >"$work/quit.out" 2>&1 &
quitpid=$!
mixed_displays >"$work/mixed.out" 2>&1 &
mixedpid=$!
lost_computer >"$work/lost.out" 2>&1 &
lostpid=$!
lost_host >"$work/gone.out" 2>&1 &
gonepid=$!

wait $quitpid || fail=1
cat "$work/quit.out"
wait $mixedpid || fail=1
cat "$work/mixed.out"
wait $lostpid || fail=1
wait $gonepid || fail=1
cat "$work/lost.out" "$work/gone.out"
for ((k = 0; k < i; k++)); do
  wait "${pids[k]}" || fail=1
  cat "$work/r$k"
done
[ $fail = 0 ] && echo "online over loopback: 5 sessions of 2-4 computers agree, a 640 and a 1024 display agree, Escape on the host ends the level for both, and the 6 mistakes are caught"
exit $fail
