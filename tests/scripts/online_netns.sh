#!/bin/bash
# Online sessions between network namespaces this test makes: four
# computers, each in its own namespace, joined through a bridge, every
# link delayed by a wirefilter (vde2) and 5% of every computer's incoming
# UDP dropped (nftables). For each round trip (0, 50, 100 and 200 ms, with
# 20 ms of jitter) a scripted four-player game ends with every computer's
# confirmed-frame hashes equal to each other's and to an offline run of the
# same inputs. Only the test's own namespaces are ever sent to. Skipped
# (status 77) where namespaces, taps or the tools cannot be had.
#
# Usage: online_netns.sh GAME_BINARY GAME_DIR [FRAMES [ROUND_TRIPS]]
#   FRAMES       frames of each session (default 1800: 24 seconds; the
#                long script passes 13500, three minutes)
#   ROUND_TRIPS  the round trips in ms to try (default "0 50 100 200")
set -u
game=$(realpath "$1")
data=$(realpath "$2")
frames=${3:-1800}
trips=${4:-0 50 100 200}
skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "network namespaces need root"
for tool in ip vde_switch wirefilter nft setsid; do command -v $tool >/dev/null || skip "no $tool"; done
[ -c /dev/net/tun ] || skip "no /dev/net/tun for the taps"
work=$(mktemp -d /tmp/vz-netns-XXXXXX)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
source "$(dirname "$0")/online_common.sh"
id=$(( $$ % 10000 ))
made=()

cleanup() {
  for pidfile in "$work"/*.pid; do
    [ -f "$pidfile" ] && kill -- -"$(cat "$pidfile")" 2>/dev/null
  done
  for pidfile in "$work"/*.pidfile; do
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
  done
  for ns in "${made[@]}"; do ip netns delete "$ns" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# network NAME SUBNET DELAY JITTER: four computers' namespaces NAME-0..3
# at 10.251.SUBNET.1-4, each linked to the switch's bridge through its own
# wirefilter (DELAY+JITTER ms each way), 5% of incoming UDP dropped.
network() {
  local name=$1 subnet=$2 delay=$3 jitter=$4 sw=$1-sw k
  ip netns add "$sw" || return 1
  made+=("$sw")
  ip -n "$sw" link add br0 type bridge && ip -n "$sw" link set br0 up || return 1
  for k in 0 1 2 3; do
    local h=$name-$k
    ip netns add "$h" || return 1
    made+=("$h")
    ip -n "$h" link set lo up
    ip link add e$id$k netns "$h" type veth peer name p$k netns "$sw" || return 1
    ip -n "$h" link set e$id$k name eth0
    ip -n "$h" addr add 10.251.$subnet.$((k + 1))/24 dev eth0
    ip -n "$h" link set eth0 up
    ip -n "$sw" link add b$k type bridge
    ip -n "$sw" link set p$k master b$k
    ip -n "$sw" tuntap add ta$k mode tap && ip -n "$sw" tuntap add tb$k mode tap || return 1
    ip -n "$sw" link set ta$k master b$k
    ip -n "$sw" link set tb$k master br0
    for l in p$k b$k ta$k tb$k; do ip -n "$sw" link set $l up; done
    ip netns exec "$sw" vde_switch --daemon --hub --tap ta$k --sock "$work/$name-vde$k" \
      --pidfile "$work/$name-vde$k.pidfile" </dev/null >"$work/$name-vde$k.log" 2>&1 || return 1
    # Its own process group, so that the cleanup ends the pipe and the filter.
    ip netns exec "$sw" setsid -f sh -c "echo \$\$ >'$work/$name-wf$k.pid'; sleep infinity |
      wirefilter -v '$work/$name-vde$k:tap://tb$k' -d $delay+$jitter" </dev/null >"$work/$name-wf$k.log" 2>&1
    ip netns exec "$h" nft -f - <<NFT || return 1
table inet vzloss {
  chain in { type filter hook input priority 0; meta l4proto udp numgen random mod 100 < 5 drop; }
}
NFT
  done
  # Every computer knows every other's hardware address up front.
  local a b mac
  for a in 0 1 2 3; do
    mac=$(ip -n "$name-$a" -o link show eth0 | grep -o 'link/ether [0-9a-f:]*' | cut -d' ' -f2)
    for b in 0 1 2 3; do
      [ $a != $b ] && ip -n "$name-$b" neigh replace 10.251.$subnet.$((a + 1)) lladdr "$mac" dev eth0 nud permanent
    done
  done
  sleep 0.5
  ip netns exec "$name-0" ping -c 1 -W 3 10.251.$subnet.4 >/dev/null 2>&1 ||
    { sleep 1; ip netns exec "$name-0" ping -c 1 -W 3 10.251.$subnet.4 >/dev/null 2>&1; }
}

fail=0
pids=()
n=0
for trip in $trips; do
  # Four wirefilters lie on a round trip (two each way): each gets a
  # quarter of it, and of the jitter.
  delay=$((trip / 4))
  jitter=5
  [ $delay -lt $jitter ] && delay=$jitter
  name=vz$id-$n
  network "$name" $((n + 1)) $delay $jitter || skip "the namespaces cannot be made here"
  rtt=$(ip netns exec "$name-0" ping -c 5 -i 0.2 -q 10.251.$((n + 1)).4 2>/dev/null | grep -o 'mdev = [0-9.]*/[0-9.]*' | cut -d/ -f2)
  echo "round trip $trip ms: measured ${rtt:-?} ms between computers 1 and 4"
  prefixes="ip_netns_exec_$name-0 ip_netns_exec_$name-1 ip_netns_exec_$name-2 ip_netns_exec_$name-3"
  online_session "$work/rtt$trip" 27960 "$frames" $((6 + n * 13)) 10.251.$((n + 1)).1 "1 1 1 1" "$prefixes" \
    >"$work/result$n" 2>&1 &
  pids+=($!)
  n=$((n + 1))
done
k=0
for trip in $trips; do
  wait "${pids[k]}" || fail=1
  sed "s|^|rtt $trip ms: |" "$work/result$k"
  k=$((k + 1))
done
[ $fail = 0 ] && echo "online between namespaces: every round trip in ($trips) ms with 5% loss agrees, $frames frames each"
exit $fail
