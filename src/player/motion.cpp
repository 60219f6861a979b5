// Moving a player: a whole-pixel step every so many frames chosen by the
// pace, and the scripted rises and falls of jumps, springs, deaths and
// knockbacks. Gravity and the ground belong to the terrain step.
#include "player/internal.h"

using namespace player;

namespace {

struct Step {
  int s, d;  // s pixels once every d + 1 frames
};

Step PaceStep(int pace) {
  if (pace <= 5) return {5, 0};
  if (pace <= 7) return {4, 0};
  if (pace == 8) return {3, 0};
  if (pace <= 11) return {3, 1};
  if (pace == 12) return {2, 1};
  if (pace <= 15) return {2, 2};
  if (pace == 16) return {1, 2};
  return {1, 3};
}

// Rise of a jump while its timer runs 0..30 (negative is up).
int JumpRise(int t) {
  if (t <= 5) return -3;
  if (t <= 10) return -4;
  if (t <= 15) return -6;
  if (t <= 20) return -4;
  if (t <= 25) return -2;
  return 0;
}

// Spring throw and respawn rise.
int SpringRise(int t) {
  if (t <= 5) return -4;
  if (t <= 10) return -6;
  if (t <= 30) return -8;
  if (t <= 40) return -7;
  if (t <= 50) return -6;
  if (t <= 55) return -4;
  if (t <= 60) return -2;
  return 2;
}

// Death leap: up, then down ever faster out of the level.
int DeathRise(int t) {
  if (t <= 5) return -2;
  if (t <= 10) return -4;
  if (t <= 30) return -6;
  if (t <= 40) return -7;
  if (t <= 50) return -8;
  if (t <= 55) return -6;
  if (t <= 60) return -2;
  if (t <= 70) return 2;
  if (t <= 80) return 4;
  return 6;
}

// Knockback: the sideways step (negative is against the facing) and the
// vertical pixels per frame.
struct Knock {
  int s, dy;
};

Knock Knockback(int t) {
  if (t <= 10) return {-3, -1};
  if (t <= 30) return {-4, -2};
  if (t <= 40) return {-5, -1};
  if (t <= 50) return {-4, 1};
  if (t <= 55) return {-3, 2};
  if (t <= 60) return {-2, 2};
  if (t <= 70) return {-1, 2};
  return {-1, 0};
}

}  // namespace

void MovePlayer(int p) {
  if (!ValidPlayer(p)) return;
  const int st = gs.playerState[p];
  if (st == PLAYER_OUT || st == PLAYER_STAND || st == PLAYER_IDLE || st == PLAYER_LOOK_UP ||
      st == PLAYER_LOOK_DOWN || st == PLAYER_PUSH || st == PLAYER_BALANCE)
    return;

  int s = 1, d = gs.playerPace[p];
  if (st == PLAYER_RUN || st == PLAYER_ROLL || st == PLAYER_SKID || st == PLAYER_JUMP ||
      st == PLAYER_SPRUNG || st == PLAYER_RESPAWN) {
    const Step step = PaceStep(gs.playerPace[p]);
    s = step.s;
    d = step.d;
    if (st == PLAYER_RUN) d = 0;
    if (st == PLAYER_SKID) d += 1;
  }
  if (st == PLAYER_SPRINT) {
    s = 5;
    d = 0;
  }
  const bool hurt = st == PLAYER_HURT_BACK || st == PLAYER_HURT_AHEAD;
  if (hurt) {
    s = Knockback(gs.playerTimer[p]).s;
    d = 0;
  }

  const int t = gs.playerTimer[p];
  int& y = gs.playerY[p];
  if (st == PLAYER_JUMP) {
    if (t >= 26 && t <= 30) y += 2;
    if (t <= 30) {
      // Letting go runs the rise at double speed: a lower jump.
      if (gs.playerJumpHeld[p] == 0) gs.playerTimer[p] += 1;
      y += JumpRise(t);
      // Near the top with the control still held: that press is used up.
      if (gs.playerTimer[p] >= 26 && gs.playerTimer[p] <= 30) gs.playerJumpLatch[p] = 1;
    }
  } else if (st == PLAYER_SPRUNG || st == PLAYER_RESPAWN) {
    y += SpringRise(t);
  } else if (st == PLAYER_DYING) {
    y += DeathRise(t);
  } else if (hurt) {
    y += Knockback(t).dy;
  }

  if (gs.playerStraightUp[p] == 1) s = 0;
  if (st == PLAYER_HURT_AHEAD) s = -s;
  gs.playerStepTick[p] += 1;
  if (gs.playerStepTick[p] > d) {
    gs.playerX[p] += gs.playerFacing[p] == FACING_LEFT ? -s : s;
    gs.playerStepTick[p] = 0;
  }

  // The level's side edges are the only walls.
  int& x = gs.playerX[p];
  if (x < -10) x = -10;
  if (x > 989) x = 989;
  if (x == -10 || x == 989) {
    if (st == PLAYER_RUN || st == PLAYER_SPRINT) gs.playerState[p] = PLAYER_PUSH;
    if (st == PLAYER_ROLL || st == PLAYER_SKID) Stand(p);
  }
}
