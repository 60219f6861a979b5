// The player's state machine: one pass a frame. The state rules are
// separate tests in ascending order of state code, so a move to a higher
// state acts in this same frame and a move to a lower one from the next.
#include "audio/audio.h"
#include "player/internal.h"

using namespace player;

namespace {

constexpr int kSkidPaceCap = 40;

// A frame outside lo..hi starts the cycle again at lo.
void ClampFrame(int p, int lo, int hi) {
  int& f = gs.playerFrame[p];
  if (f < lo || f > hi) f = lo;
}

// The ball cycle runs 21..25 and wraps both ways.
void ClampBallFrame(int p) {
  int& f = gs.playerFrame[p];
  if (f < 21) f = 25;
  if (f > 25) f = 21;
}

void ClampPace(int p) {
  int& pace = gs.playerPace[p];
  if (pace < PACE_TOP) pace = PACE_TOP;
  if (pace > PACE_STOP) pace = PACE_STOP;
}

// Counts the speed-level clock; true (and restarted) once it passes limit.
bool AdjustmentTick(int p, int limit) {
  if (++gs.playerPaceTick[p] <= limit) return false;
  gs.playerPaceTick[p] = 0;
  return true;
}

// Faster pace spins the ball faster. `reach` lets the roll step on the limit
// itself, one frame sooner than in the air.
void BallAnimation(int p, bool reach) {
  int limit = gs.playerPace[p] - 5;
  if (limit < 2) limit = 2;
  if (limit > 7) limit = 7;
  const int tick = ++gs.playerBallTick[p];
  if (reach ? tick >= limit : tick > limit) {
    gs.playerFrame[p] += 1;
    gs.playerBallTick[p] = 0;
  }
  ClampBallFrame(p);
}

// Any direction but the pure forward one: nothing, up or down, a diagonal
// or the opposite way.
bool NotForward(int p) {
  const int dir = gs.playerDir[p];
  return dir == DIR_NONE || dir >= DIR_UP || Opposite(p);
}

void StandRule(int p) {
  gs.playerFrame[p] = 0;
  gs.playerTimer[p] += 1;
  gs.playerPace[p] = PACE_STOP;
  if (gs.playerTimer[p] > 500) {
    gs.playerTimer[p] = 0;
    gs.playerState[p] = PLAYER_IDLE;
  }
  const int dir = gs.playerDir[p];
  if (dir == DIR_UP) {
    gs.playerTimer[p] = 0;
    gs.playerState[p] = PLAYER_LOOK_UP;
  } else if (dir == DIR_DOWN) {
    gs.playerTimer[p] = 0;
    gs.playerState[p] = PLAYER_LOOK_DOWN;
  }
  if (dir == DIR_LEFT) {
    gs.playerFacing[p] = FACING_LEFT;
    gs.playerTimer[p] = 0;
    gs.playerState[p] = PLAYER_RUN;
  } else if (dir == DIR_RIGHT) {
    gs.playerFacing[p] = FACING_RIGHT;
    gs.playerTimer[p] = 0;
    gs.playerState[p] = PLAYER_RUN;
  }
}

void IdleRule(int p) {
  gs.playerTimer[p] += 1;
  // Two slow steps into the waiting pose, then a quicker back and forth.
  const int wait = gs.playerFrame[p] < 3 ? 60 : 30;
  if (gs.playerTimer[p] > wait) {
    gs.playerFrame[p] += 1;
    gs.playerTimer[p] = 0;
  }
  if (gs.playerFrame[p] < 1) gs.playerFrame[p] = 1;
  if (gs.playerFrame[p] > 4) gs.playerFrame[p] = 3;
  if (gs.playerDir[p] != DIR_NONE || gs.playerJumpHeld[p] == 1) Stand(p);
}

// The view pans only while the player is still looking, so the offset never
// passes its limits.
void LookUpRule(int p) {
  gs.playerFrame[p] = 5;
  gs.playerTimer[p] = 0;
  const int dir = gs.playerDir[p];
  if (dir != DIR_UP && dir != DIR_UP_LEFT && dir != DIR_UP_RIGHT) {
    gs.playerTimer[p] = 0;
    gs.playerState[p] = PLAYER_STAND;
    return;
  }
  gs.playerLook[p] += 2;
}

void LookDownRule(int p) {
  gs.playerFrame[p] = 6;
  gs.playerTimer[p] = 0;
  const int dir = gs.playerDir[p];
  if (dir != DIR_DOWN && dir != DIR_DOWN_LEFT && dir != DIR_DOWN_RIGHT) {
    gs.playerTimer[p] = 0;
    gs.playerState[p] = PLAYER_STAND;
    return;
  }
  gs.playerLook[p] -= 2;
}

void RunRule(int p) {
  gs.playerTimer[p] += 1;
  if (gs.playerTimer[p] > gs.playerPace[p]) {
    gs.playerTimer[p] = 0;
    gs.playerFrame[p] += 1;
  }
  ClampFrame(p, 7, 12);
  if (AdjustmentTick(p, 4)) {
    const int dir = gs.playerDir[p];
    int& pace = gs.playerPace[p];
    const bool left = gs.playerFacing[p] == FACING_LEFT;
    if (dir == (left ? DIR_LEFT : DIR_RIGHT)) pace -= 1;
    if (dir == (left ? DIR_RIGHT : DIR_LEFT)) pace += 2;
    // Braked hard enough: the runner turns round.
    if (left && dir == DIR_RIGHT && pace > 15) gs.playerFacing[p] = FACING_RIGHT;
    else if (!left && dir == DIR_LEFT && pace > 15) gs.playerFacing[p] = FACING_LEFT;
    if (dir == DIR_NONE) {
      pace += 4;
      if (pace > PACE_STOP) Stand(p);
    }
    if (dir >= DIR_UP || Opposite(p)) {
      pace += 6;
      if (pace > PACE_STOP) Stand(p);
    }
  }
  if (gs.playerPace[p] < PACE_TOP) {
    gs.playerPace[p] = PACE_TOP;
    gs.playerState[p] = PLAYER_SPRINT;
  }
  if (gs.playerPace[p] > PACE_STOP) gs.playerPace[p] = PACE_STOP;
}

void SprintRule(int p) {
  gs.playerTimer[p] += 1;
  if (gs.playerTimer[p] > gs.playerPace[p]) {
    gs.playerTimer[p] = 0;
    gs.playerFrame[p] += 1;
  }
  ClampFrame(p, 13, 16);
  gs.playerPaceTick[p] += 1;
  const int dir = gs.playerDir[p];
  const bool left = gs.playerFacing[p] == FACING_LEFT;
  int& pace = gs.playerPace[p];
  if (dir == (left ? DIR_RIGHT : DIR_LEFT) && pace < 6) {
    gs.playerTimer[p] = 0;
    gs.playerState[p] = PLAYER_SKID;
    PlayEffect(SFX_SLIDE, p);
  }
  if (gs.playerPaceTick[p] > 10) {
    if (dir == (left ? DIR_LEFT : DIR_RIGHT)) pace -= 1;
    if (gs.playerState[p] != PLAYER_SKID) {
      bool slowed = false;
      if (dir == DIR_NONE) {
        pace += 7;
        slowed = true;
      }
      if (dir >= DIR_UP || Opposite(p)) {
        pace += 12;
        slowed = true;
      }
      if (slowed && pace > 10) {
        pace = PACE_TOP;
        gs.playerState[p] = PLAYER_RUN;
      }
    }
    gs.playerPaceTick[p] = 0;
  }
  if (pace < PACE_TOP) pace = PACE_TOP;
  if (pace > 10) {
    pace = PACE_TOP;
    gs.playerState[p] = PLAYER_RUN;
  }
}

void PushRule(int p) {
  const int dir = gs.playerDir[p];
  const bool left = gs.playerFacing[p] == FACING_LEFT;
  if (left ? Leftward(dir) : Rightward(dir)) gs.playerTimer[p] += 1;
  else if (left ? Rightward(dir) : Leftward(dir)) Stand(p);
  if (gs.playerTimer[p] > 30) {
    gs.playerTimer[p] = 0;
    gs.playerFrame[p] += 1;
  }
  ClampFrame(p, 17, 20);
  if (dir == DIR_NONE || dir == DIR_UP || dir == DIR_DOWN) Stand(p);
}

void JumpRule(int p) {
  if (gs.playerTimer[p] < 200) gs.playerTimer[p] += 1;
  const int dir = gs.playerDir[p];
  int& pace = gs.playerPace[p];
  // Only a slow ball can turn in the air, and turning costs speed.
  if (pace > 7) {
    const int before = gs.playerFacing[p];
    if (Leftward(dir)) gs.playerFacing[p] = FACING_LEFT;
    if (Rightward(dir)) gs.playerFacing[p] = FACING_RIGHT;
    if (gs.playerFacing[p] != before) pace += 10;
  }
  if (AdjustmentTick(p, 10)) {
    const bool left = gs.playerFacing[p] == FACING_LEFT;
    if (left ? Leftward(dir) : Rightward(dir)) pace -= 2;
    if (left ? Rightward(dir) : Leftward(dir)) pace += 1;
    if (NotForward(p)) pace += 2;
    // A straight-up jump drifts once a pure side is held.
    if (gs.playerStraightUp[p] == 1 && (dir == DIR_LEFT || dir == DIR_RIGHT)) {
      gs.playerStraightUp[p] = 0;
      pace = 12;
    }
  }
  ClampPace(p);
  BallAnimation(p, false);
}

void RollRule(int p) {
  if (AdjustmentTick(p, 20)) {
    const int dir = gs.playerDir[p];
    const bool left = gs.playerFacing[p] == FACING_LEFT;
    gs.playerPace[p] += 1;
    if (left ? Rightward(dir) : Leftward(dir)) gs.playerPace[p] += 1;
  }
  ClampPace(p);
  BallAnimation(p, true);
  if (gs.playerPace[p] >= PACE_STOP) Stand(p);
}

void SkidRule(int p) {
  const int dir = gs.playerDir[p];
  gs.playerTimer[p] += 1;
  if (gs.playerTimer[p] > 10) {
    gs.playerTimer[p] = 0;
    gs.playerFrame[p] += 1;
    gs.playerPace[p] += 1;
    if (dir != DIR_NONE && dir != DIR_UP && dir != DIR_DOWN) gs.playerPace[p] += 1;
    // Held up or down the skid never ends; past 20 every pace slides alike,
    // so the number is only kept from growing without end.
    if (gs.playerPace[p] > kSkidPaceCap) gs.playerPace[p] = kSkidPaceCap;
  }
  ClampFrame(p, 27, 28);
  if (gs.playerPace[p] > PACE_STOP) {
    if (dir == DIR_NONE) {
      Stand(p);
    } else if (dir != DIR_UP && dir != DIR_DOWN) {
      // The facing stays: holding the other way turns at the first adjustment.
      gs.playerTimer[p] = 0;
      gs.playerState[p] = PLAYER_RUN;
      gs.playerPace[p] = PACE_STOP;
    }
  }
}

void BalanceRule(int p) {
  gs.playerTimer[p] += 1;
  if (gs.playerTimer[p] > 50) {
    gs.playerTimer[p] = 0;
    gs.playerFrame[p] += 1;
  }
  ClampFrame(p, 29, 30);
  const int dir = gs.playerDir[p];
  if (dir == DIR_LEFT || dir == DIR_RIGHT) {
    gs.playerFacing[p] = dir == DIR_LEFT ? FACING_LEFT : FACING_RIGHT;
    gs.playerTimer[p] = 0;
    gs.playerPace[p] = PACE_STOP;
    gs.playerState[p] = PLAYER_RUN;
  }
  // The jump itself starts from standing in the terrain step.
  if (gs.playerJumpHeld[p] == 1) Stand(p);
}

void RollStart(int p) {
  const int st = gs.playerState[p];
  if ((st != PLAYER_RUN && st != PLAYER_SPRINT && st != PLAYER_SKID) || gs.playerPace[p] >= 19) return;
  const int dir = gs.playerDir[p];
  const bool left = gs.playerFacing[p] == FACING_LEFT;
  if (dir == DIR_DOWN || dir == (left ? DIR_DOWN_LEFT : DIR_DOWN_RIGHT)) {
    gs.playerState[p] = PLAYER_ROLL;
    gs.playerTimer[p] = 0;
    PlayEffect(SFX_SPIN, p);
    // May dip below full speed for this frame; the roll rule clamps it.
    gs.playerPace[p] -= 2;
  }
}

// Fewer pixels to pan on a split screen.
void ViewLimits(int p, int inPlay) {
  int upper = 218, lower = -236;
  if (inPlay == 2 || inPlay == 4) {
    upper = 96;
    lower = -116;
  } else if (inPlay == 3) {
    upper = 56;
    lower = -76;
  }
  if (gs.playerState[p] == PLAYER_LOOK_UP && gs.playerLook[p] > upper) gs.playerLook[p] = upper;
  if (gs.playerState[p] == PLAYER_LOOK_DOWN && gs.playerLook[p] < lower) gs.playerLook[p] = lower;
}

}  // namespace

namespace player {

void SprungRule(int p) {
  gs.playerTimer[p] += 1;
  if (gs.playerTimer[p] > 70) {
    gs.playerTimer[p] = 0;
    gs.playerState[p] = PLAYER_RUN;
  }
  const int dir = gs.playerDir[p];
  if (Leftward(dir)) gs.playerFacing[p] = FACING_LEFT;
  if (Rightward(dir)) gs.playerFacing[p] = FACING_RIGHT;
  if (AdjustmentTick(p, 10)) {
    const bool left = gs.playerFacing[p] == FACING_LEFT;
    if (left ? Leftward(dir) : Rightward(dir)) gs.playerPace[p] -= 1;
    if (left ? Rightward(dir) : Leftward(dir)) gs.playerPace[p] += 1;
    if (NotForward(p)) gs.playerPace[p] += 1;
    if (gs.playerStraightUp[p] == 1 && (dir == DIR_LEFT || dir == DIR_RIGHT)) gs.playerStraightUp[p] = 0;
  }
  ClampPace(p);
  gs.playerFrame[p] = 26;
}

}  // namespace player

void UpdatePlayer(int p) {
  if (!ValidPlayer(p)) return;
  CountInvulnerability(p);
  if (gs.playerJumpHeld[p] == 0) gs.playerJumpLatch[p] = 0;

  // Split-screen views leave less room to look around.
  int inPlay = 0;
  if (gs.screenWidth == 640)
    for (int q = 0; q < PLAYERS; ++q)
      if (gs.playerState[q] != PLAYER_OUT) ++inPlay;

  const int st0 = gs.playerState[p];
  if (st0 != PLAYER_LOOK_UP && st0 != PLAYER_LOOK_DOWN) {
    if (gs.playerLook[p] < 0) gs.playerLook[p] += 2;
    if (gs.playerLook[p] > 0) gs.playerLook[p] -= 2;
  }

  CheckFallingOut(p);
  TestContacts(p);

  if (gs.playerState[p] == PLAYER_STAND) StandRule(p);
  if (gs.playerState[p] == PLAYER_IDLE) IdleRule(p);
  if (gs.playerState[p] == PLAYER_LOOK_UP) LookUpRule(p);
  if (gs.playerState[p] == PLAYER_LOOK_DOWN) LookDownRule(p);
  if (gs.playerState[p] == PLAYER_RUN) RunRule(p);
  if (gs.playerState[p] == PLAYER_SPRINT) SprintRule(p);
  if (gs.playerState[p] == PLAYER_PUSH) PushRule(p);
  if (gs.playerState[p] == PLAYER_JUMP) JumpRule(p);
  if (gs.playerState[p] == PLAYER_ROLL) RollRule(p);
  if (gs.playerState[p] == PLAYER_SPRUNG) SprungRule(p);
  if (gs.playerState[p] == PLAYER_SKID) SkidRule(p);
  if (gs.playerState[p] == PLAYER_BALANCE) BalanceRule(p);
  if (gs.playerState[p] == PLAYER_DYING) DyingRule(p);
  if (gs.playerState[p] == PLAYER_HURT_BACK) HurtRule(p);
  if (gs.playerState[p] == PLAYER_HURT_AHEAD) HurtRule(p);
  if (gs.playerState[p] == PLAYER_RESPAWN) SprungRule(p);

  RollStart(p);
  if (gs.playerState[p] != PLAYER_JUMP && gs.playerState[p] != PLAYER_SPRUNG) gs.playerStraightUp[p] = 0;
  ViewLimits(p, inPlay);
}

void StepPlayer(int p) {
  ReadPlayerInput(p);
  UpdatePlayer(p);
  MovePlayer(p);
  CollidePlayerTerrain(p);
}
