#include "level/level.h"

// Placeholder until the level sources are compiled in.
const int32_t kLevelTable[LEVEL_COUNT][LEVEL_RECORD_SIZE] = {};

void LoadLevel() {}
void AnimateTiles() {}
