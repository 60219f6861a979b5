// Kinds 5-8 ignore the terrain: the leaper from below, the dropper from
// above, and the two flyers that cross the field.
#include "game/state.h"
#include "objects/kinds.h"
#include "objects/objects.h"
#include "platform/platform.h"

namespace {

// Animation step when the timer exceeds limit; frames 0 to last.
void Animate(int j, int limit, int last) {
  gs.enemyAnimTimer[j] += 1;
  if (gs.enemyAnimTimer[j] > limit) {
    gs.enemyFrame[j] += 1;
    if (gs.enemyFrame[j] > last) gs.enemyFrame[j] = 0;
    gs.enemyAnimTimer[j] = 0;
  }
}

// Flyers enter at an edge at a random height, whatever SpawnEnemy drew.
void EnterFromEdge(int j, int maxY, int leftX) {
  gs.enemyFrame[j] = 0;
  gs.enemyY[j] = Rand(0, maxY);
  if (Rand(0, 1) == 0) {
    gs.enemyState[j] = 1;
    gs.enemyX[j] = LEVEL_WIDTH;
  } else {
    gs.enemyState[j] = 2;
    gs.enemyX[j] = leftX;
  }
}

// Hover frames 2 and 3, counting up from the flying frame.
void HoverFrame(int j) {
  gs.enemyFrame[j] += 1;
  if (gs.enemyFrame[j] > 3) gs.enemyFrame[j] = 2;
}

}  // namespace

void objkinds::StepLeaper(int j) {
  Animate(j, 20, 1);
  int& y = gs.enemyY[j];
  if (gs.enemyState[j] == 0) {
    // Falls faster the lower it is; turns well below the field.
    y += 1;
    if (y > 420) y += 1;
    if (y > 440) y += 1;
    if (y > 460) y += 1;
    if (y > 950) {
      gs.enemyState[j] = 1;
      gs.enemyFacing[j] = Rand(0, 1) == 1 ? kRightFacing[5] : 0;
    }
  }
  if (gs.enemyState[j] == 1) {
    // Slows to a pixel a frame near the top of the leap.
    y -= 1;
    if (y > 400) y -= 1;
    if (y > 450) y -= 1;
    if (y > 500) y -= 1;
    if (y < 400) gs.enemyState[j] = 0;
  }
}

void objkinds::StepDropper(int j) {
  Animate(j, 10, 3);
  if (gs.enemyState[j] == 0) {
    gs.enemyFrame[j] = 4;  // hanging
    if (gs.enemyY[j] < -6) gs.enemyY[j] += 1;
    if (Chance(201)) {
      gs.enemyState[j] = 1;
      gs.enemyFrame[j] = 0;
    }
  }
  if (gs.enemyState[j] == 1) {
    gs.enemyY[j] += 2;
    if (gs.enemyY[j] > 700 || Chance(201)) gs.enemyState[j] = Rand(2, 3);
    // Dart aside once below a player (an empty player slot never counts).
    if (Rand(0, 1) == 1) {
      const int p = Rand(0, 3);
      if (gs.playerState[p] > -1 && gs.enemyY[j] > gs.playerY[p]) gs.enemyState[j] = Rand(2, 3);
    }
  }
  if (gs.enemyState[j] == 2) {
    gs.enemyFacing[j] = 0;
    gs.enemyX[j] -= 2;
  }
  if (gs.enemyState[j] == 3) {
    gs.enemyFacing[j] = kRightFacing[6];
    gs.enemyX[j] += 2;
  }
  if (gs.enemyX[j] < -40 || gs.enemyX[j] > 1040) FreeSlot(j);
}

void objkinds::StepHoverer(int j) {
  gs.enemyAnimTimer[j] += 1;
  if (gs.enemyAnimTimer[j] > 4) {
    if (gs.enemyState[j] < 3) {
      gs.enemyFrame[j] += 1;
      if (gs.enemyFrame[j] > 1) gs.enemyFrame[j] = 0;
    }
    gs.enemyAnimTimer[j] = 0;
    if ((gs.enemyState[j] == 1 || gs.enemyState[j] == 2) && Chance(100)) gs.enemyState[j] = 3;
  }

  if (gs.enemyState[j] == 0) EnterFromEdge(j, 620, -45);
  if (gs.enemyState[j] == 1) {
    gs.enemyFacing[j] = 0;
    gs.enemyX[j] -= 2;
    if (gs.enemyX[j] < -45) {
      FreeSlot(j);
      return;
    }
  }
  if (gs.enemyState[j] == 2) {
    gs.enemyFacing[j] = kRightFacing[7];
    gs.enemyX[j] += 2;
    if (gs.enemyX[j] > LEVEL_WIDTH) {
      FreeSlot(j);
      return;
    }
  }
  if (gs.enemyState[j] == 3) {
    HoverFrame(j);
    if (Chance(51)) {
      if (gs.enemyFacing[j] == 0)
        SpawnFireball(gs.enemyX[j] + 6, gs.enemyY[j] + 34, 5);
      else
        SpawnFireball(gs.enemyX[j] + 28, gs.enemyY[j] + 34, 6);
      gs.enemyState[j] = 4;
    }
  }
  if (gs.enemyState[j] == 4) {
    HoverFrame(j);
    if (Chance(100)) {
      gs.enemyFrame[j] = 0;
      gs.enemyState[j] = gs.enemyFacing[j] == 0 ? 1 : 2;
    }
  }
}

void objkinds::StepDarter(int j) {
  Animate(j, 4, 1);
  if (gs.enemyState[j] == 0) EnterFromEdge(j, 730, -55);
  if (gs.enemyState[j] == 1) {
    gs.enemyFacing[j] = 0;
    gs.enemyX[j] -= 4;
    if (gs.enemyX[j] < -55) {
      FreeSlot(j);
      return;
    }
  }
  if (gs.enemyState[j] == 2) {
    gs.enemyFacing[j] = kRightFacing[8];
    gs.enemyX[j] += 4;
    if (gs.enemyX[j] > LEVEL_WIDTH) FreeSlot(j);
  }
}
