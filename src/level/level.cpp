#include "level/level.h"

// kLevelTable itself is generated from levels/*.txt by tools/levelc.

void LoadLevel() {
  for (int i = 0; i < LEVEL_CELLS; ++i) gs.levelMap[i] = TILE_EMPTY;
  LoadLevelRecord(kLevelTable[gs.levelNumber - 1]);
}

void LoadLevelRecord(const int32_t* rec) {
  int at = 0;
  gs.tileSet = rec[at++];
  for (int i = 0; i < LEVEL_CELLS; ++i) gs.levelMap[i] = rec[at++];
  for (int i = 0; i < RING_SLOTS; ++i) {
    gs.ringX[i] = gs.ringHomeX[i] = rec[at++];
    gs.ringY[i] = gs.ringHomeY[i] = rec[at++];
    gs.ringOwner[i] = gs.ringHomeOwner[i] = rec[at++];
  }
}

namespace {

// True when no cell holds a pressed spring or sinking block: one branch-free
// pass the compiler turns into vector compares (AVX2 where the processor has
// it: the level checker calls this millions of times).
#if defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
bool AllAtRest() {
  int pressed = 0;
  for (int k = 0; k < LEVEL_CELLS; ++k)
    pressed |= (gs.levelMap[k] == TILE_SPRING_PRESSED) | (gs.levelMap[k] == TILE_SINKING_PRESSED);
  return pressed == 0;
}

}  // namespace

void AnimateTiles() {
  // Nearly every frame has nothing pressed.
  if (AllAtRest()) return;
  for (int i = 0; i < LEVEL_CELLS; ++i) {
    if (gs.levelMap[i] == TILE_SPRING_PRESSED) {
      // One counter serves every pressed spring, so with several pressed at
      // once only the one whose count passes 15 springs back this frame.
      gs.springTimer += 1;
      if (gs.springTimer > 15) {
        gs.levelMap[i] = TILE_SPRING;
        // A pressed spring never sits in the bottom row; guard the cell below anyway.
        if (i + LEVEL_COLUMNS < LEVEL_CELLS) gs.levelMap[i + LEVEL_COLUMNS] = TILE_SPRING_BASE;
        gs.springTimer = 0;
      }
    }
    if (gs.levelMap[i] == TILE_SINKING_PRESSED) gs.levelMap[i] = TILE_SINKING;
  }
}

// The sky behind the level drifts left a pixel a step and wraps after one
// level width (its two copies side by side fill the view).
void StepSky() {
  gs.skyScroll -= 1;
  if (gs.skyScroll < -LEVEL_COLUMNS * 32) gs.skyScroll = 0;
}

void AdvanceSky() {
  gs.skyScrollTimer += 1;
  if (gs.skyScrollTimer > 2) {
    gs.skyScrollTimer = 0;
    StepSky();
  }
}
