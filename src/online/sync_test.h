// The sync test (--sync-test N) and the random input it plays on.
#pragma once

#include <cstdint>
#include <vector>

#include "game/frame_input.h"

// frames x PLAYERS inputs (frame-major) for the first `players` players:
// directions held for a while, jumps, now and then P. The same seed gives
// the same inputs.
std::vector<PlayerInput> RandomInputs(uint32_t seed, long frames, int players);

// A loop for RunGameWith: the level given by --level, --sync-test's N.
void RunSyncTest(int firstLevel, int players);
