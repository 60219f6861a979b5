// A tiny world for the object tests: the shared headless start, tile masks as
// drawn in the tile table, opaque blocks for the sprites, an empty level.
#pragma once

#include "game/assets.h"
#include "game/state.h"
#include "objects/objects.h"
#include "platform/platform.h"

// Empties the level (every cell -1, tile set 0), takes every player out of
// the game, empties the pools and seeds the generator.
void ResetWorld(int level = 1, int seed = 1);

// Puts player p in the game at (x, y) in state `state`.
void JoinPlayer(int p, int x, int y, int state = 0);

void SetTile(int column, int row, int tile);
// Tiles `tile` in columns first..last of one row.
void SetRow(int row, int first, int last, int tile);

// Fills slot j with an enemy of `kind` at (x, y), in `state`, with the
// facing given (0 left, otherwise the kind's right-facing offset), step 0,
// timer 0, frame 0.
void PlaceEnemy(int j, int kind, int x, int y, int state, bool facingRight = false);

// The frame loop's object part: rings, objects, fireballs, explosions, animals.
void StepWorld(int frames = 1);

int OccupiedSlots();
int FireballsInUse();

// Frame sizes of the enemy kinds (and the boss) used by the fixture strips.
extern const int kTestFrameW[10];
extern const int kTestFrameH[10];
extern const int kTestFrames[10];
// Foot points of the walkers.
extern const int kTestFootX[5];
extern const int kTestFootY[5];
