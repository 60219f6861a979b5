// Level data: the built-in table of 61 levels, the loader and the tile map's
// own per-frame animation.
#pragma once

#include <cstdint>

#include "game/state.h"

// 61 records of 1069 integers: zone header, 768 cells, 100 rings (x, y, owner).
extern const int32_t kLevelTable[LEVEL_COUNT][LEVEL_RECORD_SIZE];

void LoadLevel();
// Copies one record (header, cells, rings) into the live tables and the
// rings' home copy; LoadLevel's work on a record of its choosing.
void LoadLevelRecord(const int32_t* record);
void AnimateTiles();
// The sky's drift: a step every third frame of play (AdvanceSky, called by
// the frame loop), and one more on every tick of the ring clock and of the
// ending scenes (StepSky).
void AdvanceSky();
void StepSky();
