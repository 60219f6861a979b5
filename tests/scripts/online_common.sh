# Shared by the online tests (sourced): scripted computers of one session
# on this machine, and the check that they all ended in the same game.

# online_script SEED FRAMES PLAYERS FILE: a harness script for a computer's
# local players (keyboard A, keyboard B, joysticks 0 and 1, in that order):
# directions held for a while, jumps, now and then P on the first.
online_script() {
  awk -v seed="$1" -v frames="$2" -v players="$3" 'BEGIN {
    srand(seed)
    split("Left Right Up Down", dirsA, " "); split("A D W S", dirsB, " ")
    for (f = 5; f < frames; f += 6 + int(rand() * 30)) {
      for (p = 1; p <= players; p++) {
        if (rand() < 0.5) continue
        d = 1 + int(rand() * 4); hold = 4 + int(rand() * 40); j = rand() < 0.4
        if (p == 1) { printf "%d down %s\n%d up %s\n", f, dirsA[d], f + hold, dirsA[d]; if (j) printf "%d tap RCtrl\n", f + 1 }
        if (p == 2) { printf "%d down %s\n%d up %s\n", f, dirsB[d], f + hold, dirsB[d]; if (j) printf "%d tap Space\n", f + 1 }
        if (p >= 3) {
          x = (d == 1) ? -1 : (d == 2) ? 1 : 0; y = (d == 3) ? -1 : (d == 4) ? 1 : 0
          printf "%d axis %d %d %d\n%d axis %d 0 0\n", f, p - 3, x, y, f + hold, p - 3
          if (j) printf "%d button %d 0 down\n%d button %d 0 up\n", f + 1, p - 3, f + 3, p - 3
        }
      }
      if (rand() < 0.03) printf "%d tap P\n%d tap P\n", f + 2, f + 40
    }
  }' | sort -n -s -k1,1 >"$4"
}

# online_session DIR PORT FRAMES LEVEL HOSTADDR "PLAYERS..." ["PREFIX..."]
# Runs one computer a PLAYERS entry (the first hosts), each with its own
# script, for FRAMES frames of the session; PREFIX entries (one a computer,
# "-" for none) go before each command (ip netns exec NAME). Leaves in DIR
# each computer's out.K, hash.K and inputs.K, and fails unless every one
# ended with status 0 and the same confirmed-frame hashes as the others and
# as an offline run of the logged inputs.
online_session() {
  local dir=$1 port=$2 frames=$3 level=$4 hostaddr=$5
  local -a players=($6) prefix=(${7:-})
  local n=${#players[@]} k pids=() status=0
  mkdir -p "$dir"
  for ((k = 0; k < n; k++)); do
    online_script $((k * 7 + port)) $((frames * 2)) "${players[k]}" "$dir/script.$k"
    local pre=""
    [ -n "${prefix[k]:-}" ] && [ "${prefix[k]}" != - ] && pre=${prefix[k]//_/ }
    local role=(--host "$port" --level "$level" --computers "$n" --seed "$port")
    [ "$k" -gt 0 ] && role=(--join "$hostaddr:$port")
    (cd "$dir" && exec $pre timeout 300 "$game" --headless --answers no,no --data "$data" "${role[@]}" --players "${players[k]}" \
      --script "$dir/script.$k" --frames "$frames" --check-ranges --hash-log "$dir/hash.$k" \
      --input-log "$dir/inputs.$k" >"$dir/out.$k" 2>&1) &
    pids+=($!)
    # The host first, then the others in order: player numbers go by it.
    if [ "$k" = 0 ]; then
      sleep 0.3
    else
      for _ in $(seq 100); do grep -q "computer $((k + 1)) joined" "$dir/out.0" && break; sleep 0.1; done
    fi
  done
  for ((k = 0; k < n; k++)); do
    wait "${pids[k]}" || { echo "FAIL: computer $((k + 1)) of $dir ended with status $?"; cat "$dir/out.$k"; status=1; }
  done
  [ $status = 0 ] || return 1
  for ((k = 1; k < n; k++)); do
    cmp -s "$dir/hash.0" "$dir/hash.$k" || { echo "FAIL: $dir: computers 1 and $((k + 1)) disagree"; diff "$dir/hash.0" "$dir/hash.$k" | head -5; return 1; }
  done
  [ "$(wc -l <"$dir/hash.0")" -eq $((frames + 1)) ] || { echo "FAIL: $dir: $(wc -l <"$dir/hash.0") hashes, not $((frames + 1))"; return 1; }
  (cd "$data" && "$game" --headless --answers no,no --level 1 --sync-test 0 --inputs "$dir/inputs.0" \
     --hash-log "$dir/hash.offline" >"$dir/out.offline" 2>&1) || { echo "FAIL: $dir: the offline run"; cat "$dir/out.offline"; return 1; }
  cmp -s "$dir/hash.0" "$dir/hash.offline" || { echo "FAIL: $dir: the session is not the offline run of its inputs"; diff "$dir/hash.0" "$dir/hash.offline" | head -5; return 1; }
  grep -h "session over" "$dir"/out.[0-9] | sed "s|^|$(basename "$dir"): |"
  return 0
}
