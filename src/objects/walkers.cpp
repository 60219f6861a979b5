// Kinds 0-4: walkers that patrol platforms, turn back at every edge and
// stand still now and then. Kind 2 fires both ways; kind 4 turns slowly.
#include "game/state.h"
#include "objects/kinds.h"
#include "objects/objects.h"
#include "platform/platform.h"

namespace {

struct WalkerKind {
  int animLimit;    // animation step when the timer exceeds this
  int lastFrame;    // last walking frame
  int divider;      // highest divider value; -1 moves every frame
  int stopChance;   // walking to standing, 1 in n per animation step
  int startChance;  // standing to walking, 1 in n per frame
};
constexpr WalkerKind kWalker[5] = {
    {10, 3, 1, 100, 100},
    {5, 1, -1, 100, 100},
    {10, 2, 2, 100, 100},
    {10, 3, -1, 51, 51},
    {10, 3, 3, 100, 100},
};

constexpr int WALK_LEFT = 1, WALK_RIGHT = 2, STAND = 3, SPECIAL = 4;

}  // namespace

void objkinds::StepWalker(int j, bool a, bool b) {
  const int kind = gs.enemyKind[j];
  const WalkerKind& k = kWalker[kind];

  // Animation.
  gs.enemyAnimTimer[j] += 1;
  if (gs.enemyAnimTimer[j] > k.animLimit && gs.enemyState[j] > 0) {
    if (kind != 4 || gs.enemyState[j] < SPECIAL) {
      gs.enemyFrame[j] += 1;
      if (gs.enemyFrame[j] > k.lastFrame) gs.enemyFrame[j] = 0;
    }
    gs.enemyAnimTimer[j] = 0;
    if ((gs.enemyState[j] == WALK_LEFT || gs.enemyState[j] == WALK_RIGHT) && Chance(k.stopChance))
      gs.enemyState[j] = STAND;
  }

  // Movement divider: slow kinds move only when it comes round to 0.
  bool mayMove = true;
  if (k.divider >= 0) {
    gs.enemyStep[j] += 1;
    if (gs.enemyStep[j] > k.divider) gs.enemyStep[j] = 0;
    mayMove = gs.enemyStep[j] == 0;
  }

  // Landing.
  if (gs.enemyState[j] == 0 && (a || b)) {
    gs.enemyFrame[j] = 0;
    gs.enemyState[j] = STAND;
  }

  // Walking needs a free foot over solid ground. With nothing under the
  // foot the walker has just stepped over an edge (and the ground step has
  // dropped it 4): undo both and walk the other way.
  if (gs.enemyState[j] == WALK_LEFT) {
    gs.enemyFacing[j] = 0;
    if (!a && b && mayMove) gs.enemyX[j] -= 1;
    if (!a && !b) {
      gs.enemyX[j] += 1;
      gs.enemyY[j] -= 4;
      b = true;
      gs.enemyState[j] = kind == 4 ? SPECIAL : WALK_RIGHT;
    }
  }
  if (gs.enemyState[j] == WALK_RIGHT) {
    gs.enemyFacing[j] = kRightFacing[kind];
    if (!a && b && mayMove) gs.enemyX[j] += 1;
    if (!a && !b) {
      gs.enemyX[j] -= 1;
      gs.enemyY[j] -= 4;
      b = true;
      gs.enemyState[j] = kind == 4 ? SPECIAL : WALK_LEFT;
    }
  }

  if (gs.enemyState[j] == STAND) {
    gs.enemyFrame[j] = 0;
    if (Chance(k.startChance)) gs.enemyState[j] = kind == 4 ? SPECIAL : Rand(1, 2);
    if (kind == 2 && Chance(51)) gs.enemyState[j] = SPECIAL;
  }

  if (gs.enemyState[j] == SPECIAL && kind == 2) {
    // Firing pose: one shot each way, then walk on.
    gs.enemyFrame[j] = 3;
    if (Chance(26)) {
      SpawnFireball(gs.enemyX[j] - 1, gs.enemyY[j] + 3, 1);
      SpawnFireball(gs.enemyX[j] + 37, gs.enemyY[j] + 3, 2);
      gs.enemyState[j] = Rand(1, 2);
    }
  }

  if (gs.enemyState[j] == SPECIAL && kind == 4) {
    // Turning: frames 4-7 of the old facing, one per animation step.
    if (gs.enemyFrame[j] < 4) gs.enemyFrame[j] = 4;
    if (gs.enemyAnimTimer[j] == 0) gs.enemyFrame[j] += 1;
    if (gs.enemyFrame[j] > 7) {
      gs.enemyFrame[j] = 0;
      if (gs.enemyFacing[j] == 0) {
        gs.enemyState[j] = WALK_RIGHT;
        gs.enemyFacing[j] = kRightFacing[4];
      } else {
        gs.enemyState[j] = WALK_LEFT;
        gs.enemyFacing[j] = 0;
      }
    }
  }
}
