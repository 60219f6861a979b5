#!/bin/bash
# A short fuzzing round in CI: builds the four libFuzzer targets with clang
# (scripts/fuzz) into a scratch folder and runs each for a few seconds from
# the committed seeds. Skipped where clang's libFuzzer is not installed, and
# in the sanitizer pass of scripts/test, since the fuzzers carry their own
# sanitizers. The long round is scripts/fuzz itself.
# Usage: robust_fuzz.sh GAME_BINARY GAME_DIR (both unused)
set -u
[ -n "${VZ_SANITIZED:-}" ] && { echo "skipped: the fuzzers run in the normal pass"; exit 77; }
command -v clang++ >/dev/null || { echo "skipped: no clang++"; exit 77; }
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > /tmp/vz-fuzz-probe.cpp
clang++ -fsanitize=fuzzer /tmp/vz-fuzz-probe.cpp -o /tmp/vz-fuzz-probe 2>/dev/null ||
  { rm -f /tmp/vz-fuzz-probe.cpp; echo "skipped: clang has no libFuzzer (libclang-rt-14-dev)"; exit 77; }
rm -f /tmp/vz-fuzz-probe.cpp /tmp/vz-fuzz-probe
out=$(mktemp -d /tmp/vz-fuzzci-XXXXXX)
trap 'rm -rf "$out"' EXIT
bash "$(dirname "$0")/../../scripts/fuzz" --time "${VZ_FUZZ_SECONDS:-8}" --out "$out"
