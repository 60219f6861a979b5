// Shared between the object files: the kind steps run by UpdateObjects and
// the per-kind tables they read.
#pragma once

#include "game/codes.h"

namespace objkinds {

// Frame widths of kinds 0-9 (the appear sparkle is centred on them).
extern const int kEnemyFrameWidth[ENEMY_KINDS];
// Frame offset of the right-facing half of each kind's strip.
extern const int kRightFacing[ENEMY_KINDS];

inline bool IsWalker(int kind) { return kind >= ENEMY_WALKER_FIRST && kind <= ENEMY_WALKER_LAST; }

// Kind steps: called for an occupied slot once per frame. The walkers get
// the probe pair of their ground step.
void StepWalker(int slot, bool a, bool b);
void StepLeaper(int slot);   // kind 5
void StepDropper(int slot);  // kind 6
void StepHoverer(int slot);  // kind 7
void StepDarter(int slot);   // kind 8
void StepBoss();             // kind 9, slot BOSS_SLOT

// A 1 in n chance, as one fixed value of the draw.
bool Chance(int n);

// The ground step of a running animal (fall, climb, press a tile 11).
void AnimalGroundStep(int slot);

}  // namespace objkinds

using namespace objkinds;
