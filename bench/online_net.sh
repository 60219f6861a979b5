#!/bin/bash
# Four computers in network namespaces at a 120 ms round trip (20 ms of
# jitter, 5% loss), 30 seconds of scripted play: the waits, the longest
# correction and the traffic to each other computer, as JSON on stdout.
# Usage: online_net.sh GAME_BINARY GAME_DIR [FRAMES]
set -u
here=$(dirname "$0")
frames=${3:-2250}
log=$(mktemp /tmp/vz-onlinebench-XXXXXX)
trap 'rm -f "$log"' EXIT
bash "$here/../tests/scripts/online_netns.sh" "$1" "$2" "$frames" 120 >"$log" 2>&1
status=$?
python3 - "$log" "$status" <<'PY'
import json, re, sys
text = open(sys.argv[1]).read()
status = int(sys.argv[2])
if status == 77:
    print(json.dumps({"error": "namespaces cannot be made here: " + text.strip()}))
    sys.exit(0)
rows = re.findall(r"session over at frame (\d+): (\d+) corrections \(longest (\d+) frames\), (\d+) waits, "
                  r"(\d+) time-sync holds.*?\(([\d.]+) KB/s to each of (\d+)", text)
rtt = re.search(r"measured ([\d.]+) ms", text)
if status != 0 or len(rows) != 4:
    print(json.dumps({"error": "the session failed: " + text[-400:]}))
    sys.exit(0)
print(json.dumps({
    "rtt_ms": float(rtt.group(1)) if rtt else None,
    "frames": int(rows[0][0]),
    "waits": max(int(r[3]) for r in rows),
    "longest": max(int(r[2]) for r in rows),
    "holds": max(int(r[4]) for r in rows),
    "kbps_per_peer": max(float(r[5]) for r in rows),
}))
PY
