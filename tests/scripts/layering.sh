#!/bin/bash
# The layers of src/README.md, as the build holds them. For every module
# (and main) and every header of the game, the header is included with
# exactly the module's include folders: it must be found when the module may
# use it (its own headers, those of the libraries it links) and must not be
# found otherwise. Then every call from one module's library into another's
# must go to a library it links. The layout itself (build/layers.manifest)
# is written by cmake/modules.cmake from the libraries' links.
# The state's fields are written only by the modules the field list lets
# write them: a table of writes, compiled as each module compiles.
# Last, no include may climb out of its folder ("../") or, from tools,
# benchmarks and tests, name a path under src/: either would get around the
# include folders.
# Usage: layering.sh GAME_BINARY GAME_DIR (the manifest is beside the binary)
set -u
src=$(cd "$(dirname "$0")/../.." && pwd)
manifest=$(dirname "$1")/layers.manifest
[ -f "$manifest" ] || { echo "FAIL: no $manifest"; exit 1; }
bad=0
cxx=c++

declare -A owners  # header -> the libraries it belongs to (a door's header is also its module's own)
users=()
declare -A archive includes reach defines
while read -r kind a b c d; do
  case $kind in
    compiler) cxx=$a ;;
    header) owners[$b]+=" $a " ;;
    user) users+=("$a"); archive[$a]=$b; includes[$a]=$c; reach[$a]=",$d," ;;
    defines) defines[$a]=$b ;;
  esac
done < "$manifest"

# ---- includes --------------------------------------------------------------
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
checked=0
for user in "${users[@]}"; do
  flags=()
  IFS=, read -ra dirs <<< "${includes[$user]}"
  for d in "${dirs[@]}"; do [ -n "$d" ] && flags+=("-I$d"); done
  for header in "${!owners[@]}"; do
    allowed=no
    for owner in ${owners[$header]}; do
      [[ ${reach[$user]} == *",$owner,"* ]] && allowed=yes
    done
    # From a folder of its own, so that the file's folder adds nothing.
    printf '#include "%s"\n' "$header" > "$probe/probe.cpp"
    if "$cxx" -std=c++20 -E -w "${flags[@]}" "$probe/probe.cpp" -o /dev/null 2>/dev/null; then
      found=yes
    else
      found=no
    fi
    if [ $found != $allowed ]; then
      echo "FAIL: $user including $header: allowed $allowed, found $found"
      bad=1
    fi
    checked=$((checked + 1))
  done
done
[ $checked -gt 0 ] || { echo "FAIL: nothing in $manifest"; bad=1; }

# ---- writes to the state ---------------------------------------------------
# module | statement | compiles: the owner's writes and the listed shared
# ones do, any other does not, and drawing writes nothing.
writes='
objects | gs.enemyX[0] = 1;      | yes
objects | gs.playerX[0] = 1;     | no
objects | gs.playerRings[0] = 1; | yes
player  | gs.playerX[0] = 1;     | yes
player  | gs.enemyKind[0] = 1;   | no
player  | gs.levelMap[0] = 1;    | yes
level   | gs.skyScroll = 1;      | yes
level   | gs.musicTrack = 1;     | no
audio   | gs.musicTrack = 1;     | yes
audio   | gs.levelEnd = 1;       | no
shell   | gs.levelEnd = 1;       | yes
shell   | gs.enemyX[0] = 1;      | no
render  | int v = gs.levelEnd; (void)v; | yes
render  | gs.levelEnd = 1;       | no
'
while IFS='|' read -r module statement want; do
  module=$(echo $module); want=$(echo $want)
  [ -z "$module" ] && continue
  flags=()
  IFS=, read -ra dirs <<< "${includes[$module]}"
  for d in "${dirs[@]}"; do [ -n "$d" ] && flags+=("-I$d"); done
  IFS=, read -ra defs <<< "${defines[$module]:-}"
  for d in "${defs[@]}"; do [ -n "$d" ] && flags+=("-D$d"); done
  printf '#include "game/state.h"\nvoid Probe() { %s }\n' "$statement" > "$probe/write.cpp"
  if "$cxx" -std=c++20 -fsyntax-only "${flags[@]}" "$probe/write.cpp" 2>/dev/null; then got=yes; else got=no; fi
  if [ $got != "$want" ]; then
    echo "FAIL: $module: '$statement' compiles: $got, should: $want"
    bad=1
  fi
done <<< "$writes"

# ---- calls -----------------------------------------------------------------
# Which library defines each symbol, then each library's undefined symbols.
declare -A definer
for user in "${users[@]}"; do
  [ "${archive[$user]}" = - ] && continue
  while read -r sym; do definer[$sym]=$user; done < <(nm -g --defined-only "${archive[$user]}" 2>/dev/null |
    awk 'NF == 3 && $2 ~ /[TDBRVW]/ { print $3 }')
done
for user in "${users[@]}"; do
  [ "${archive[$user]}" = - ] && continue
  while read -r sym; do
    lib=${definer[$sym]:-}
    [ -z "$lib" ] || [ "$lib" = "$user" ] && continue
    # Linking a door (platform_harness) means calling its module.
    ok=no
    IFS=, read -ra libs <<< "${reach[$user]}"
    for l in "${libs[@]}"; do [ "${l%%_*}" = "$lib" ] && ok=yes; done
    if [ $ok = no ]; then
      echo "FAIL: $user calls $(echo "$sym" | c++filt) of $lib"
      bad=1
    fi
  done < <(nm -g --undefined-only "${archive[$user]}" 2>/dev/null | awk '$1 == "U" { print $2 }' | sort -u)
done

# ---- no climbing out -------------------------------------------------------
if grep -rn --include='*.cpp' --include='*.h' '^#include "\.\./' "$src/src"; then
  echo "FAIL: includes that leave their folder (above)"
  bad=1
fi
# Nor may the tools, benchmarks and tests name a source file's own path.
if grep -rn --include='*.cpp' --include='*.h' '^#include ".*src/' "$src/tools" "$src/bench" "$src/tests"; then
  echo "FAIL: includes of the sources by path (above)"
  bad=1
fi

[ $bad -eq 0 ] && echo "includes and calls follow the layers ($checked includes tried)"
exit $bad
