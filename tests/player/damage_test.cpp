// Contacts with enemies, fireballs and the boss's spike; being hurt,
// knocked back, dying, coming back and running out of lives.
#include <algorithm>

#include "audio/audio.h"
#include "player_fixture.h"

namespace {

using fixture::kStandY;

// In the tables' `cheat` column: 1 the cheat mode, ASSIST the no-damage assist.
constexpr int ASSIST = 2;
void Protect(int cheat) {
  gs.cheatMode = cheat == 1 ? 1 : 0;
  gs.assistNoDamage = cheat == ASSIST ? 1 : 0;
}

// A 32 x 32 block enemy of kind 0 (the test strip) in slot j.
void PutEnemy(int j, int x, int y, int kind = 0, int state = 0) {
  gs.enemyKind[j] = kind;
  gs.enemyX[j] = x;
  gs.enemyY[j] = y;
  gs.enemyFrame[j] = 0;
  gs.enemyFacing[j] = 0;
  gs.enemyState[j] = state;
}

// A lower pace is a faster ball, so an after below the pace means the bounce speeds the player up.
struct BounceCase {
  int pace, after;
};

class EnemyBounce : public PlayerTest, public ::testing::WithParamInterface<BounceCase> {};

// The contact is handled before the rise's rule in the same frame: the timer drops from 40 to 0
// and counts to 1, and y goes from 650 to 647. The rise starts at the y of the contact, so its top
// is measured from 650.
TEST_P(EnemyBounce, JumpingOntoAnEnemyDestroysItAndStartsAFreshRise) {
  const BounceCase& c = GetParam();
  Put(0, 400, 650, PLAYER_JUMP, FACING_RIGHT);
  // Past the 25 rising frames of a jump, so the ball is on its way down when it meets the enemy.
  gs.playerTimer[0] = 40;
  gs.playerPace[0] = c.pace;
  gs.playerStraightUp[0] = 1;
  gs.playerJumpHeld[0] = 1;
  PutEnemy(3, 410, 690);
  Frame();
  EXPECT_EQ(gs.enemyKind[3], -1);  // destroyed: the slot is free
  EXPECT_EQ(gs.playerState[0], PLAYER_JUMP);
  EXPECT_EQ(gs.playerTimer[0], 1);
  EXPECT_EQ(gs.playerPace[0], c.after);
  EXPECT_EQ(gs.playerStraightUp[0], 0);
  EXPECT_EQ(gs.playerY[0], 647);  // the first frame of the rise
  int top = gs.playerY[0];
  for (int i = 0; i < 30; ++i) {
    Frame();
    top = std::min(top, gs.playerY[0]);
  }
  EXPECT_EQ(top, 650 - 95);
}

// Paces 12 and 17 gain two levels, 18 and 20 go straight to 13, and 5 stays at 5, where steering
// in the air stops too.
INSTANTIATE_TEST_SUITE_P(Paces, EnemyBounce,
                         ::testing::Values(BounceCase{12, 10}, BounceCase{17, 15},
                                           BounceCase{18, 13}, BounceCase{20, 13},
                                           BounceCase{5, 5}));

// Unlike a jump, a roll does not bounce: state and pace come out unchanged, and one update has to
// deal with both overlapping enemies instead of stopping at the first.
TEST_F(PlayerTest, RollingThroughTwoEnemiesDestroysBothAndRollsOn) {
  Floor();
  Put(0, 400, kStandY, PLAYER_ROLL, FACING_RIGHT);
  gs.playerPace[0] = 8;
  PutEnemy(2, 405, 700);
  PutEnemy(5, 420, 710);
  PutEnemy(6, 600, 700);  // out of reach
  UpdatePlayer(0);
  EXPECT_EQ(gs.enemyKind[2], -1);
  EXPECT_EQ(gs.enemyKind[5], -1);
  EXPECT_EQ(gs.enemyKind[6], 0);
  EXPECT_EQ(gs.playerState[0], PLAYER_ROLL);
  EXPECT_EQ(gs.playerPace[0], 8);
}

// Both players overlap the enemy. Player 0 falls on it as a ball and frees the slot; if player 1
// were tested first, the standing player would be hurt instead of staying in PLAYER_STAND.
TEST_F(PlayerTest, EnemyDestroyedByPlayerZeroIsGoneBeforePlayerOneIsTested) {
  Floor();
  Put(0, 400, 650, PLAYER_JUMP, FACING_RIGHT);
  gs.playerTimer[0] = 40;
  Put(1, 405, kStandY);
  PutEnemy(0, 410, 690);
  FrameAll();
  EXPECT_EQ(gs.enemyKind[0], -1);
  EXPECT_EQ(gs.playerState[1], PLAYER_STAND);
}

// Invuln and cheat each protect on their own; without them the rings decide between a knockback
// and death.
struct TouchCase {
  int state, rings, invuln, cheat;
  int outcome;  // 0 nothing, 1 knocked back (rings gone), 2 dying
};

class EnemyTouch : public PlayerTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(EnemyTouch, AnyTouchButABallsHurts) {
  const TouchCase& c = GetParam();
  Floor();
  Put(0, 400, kStandY, c.state, FACING_RIGHT);
  gs.playerPace[0] = 10;
  gs.playerTimer[0] = 5;
  gs.playerRings[0] = c.rings;
  gs.playerInvuln[0] = c.invuln;
  Protect(c.cheat);
  PutEnemy(7, 420, 700);  // its centre 436 is right of the player's 422
  UpdatePlayer(0);
  EXPECT_EQ(gs.enemyKind[7], 0);
  if (c.outcome == 0) {
    EXPECT_EQ(gs.playerState[0], c.state);
    EXPECT_EQ(gs.playerRings[0], c.rings);
  } else if (c.outcome == 1) {
    EXPECT_EQ(gs.playerState[0], PLAYER_HURT_BACK);  // knocked left, facing right
    EXPECT_EQ(gs.playerRings[0], 0);
    EXPECT_EQ(gs.playerTimer[0], 1);
    EXPECT_EQ(gs.playerInvuln[0], 1);
    const std::vector<int> played = Effects();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), SFX_SPIKE);
  } else {
    EXPECT_EQ(gs.playerState[0], PLAYER_DYING);
    EXPECT_EQ(gs.playerTimer[0], 1);
    EXPECT_EQ(Effects(), std::vector<int>{SFX_DEFEAT});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyTouch,
    ::testing::Values(TouchCase{PLAYER_RUN, 5, 0, 0, 1}, TouchCase{PLAYER_RUN, 0, 0, 0, 2},
                      TouchCase{PLAYER_STAND, 1, 0, 0, 1}, TouchCase{PLAYER_SKID, 0, 0, 0, 2},
                      TouchCase{PLAYER_SPRUNG, 2, 0, 0, 1}, TouchCase{PLAYER_RUN, 5, 40, 0, 0},
                      TouchCase{PLAYER_RUN, 0, 1, 0, 0}, TouchCase{PLAYER_RUN, 0, 0, 1, 0},
                      TouchCase{PLAYER_SPRUNG, 0, 0, 1, 0}, TouchCase{PLAYER_RUN, 0, 0, ASSIST, 0},
                      TouchCase{PLAYER_SKID, 4, 0, ASSIST, 0},
                      // Out of action: no contact at all.
                      TouchCase{PLAYER_DYING, 0, 0, 0, 0}, TouchCase{PLAYER_HURT_BACK, 0, 0, 0, 0}));

TEST_F(PlayerTest, CheatModeStillLetsBallsDestroyEnemies) {
  gs.cheatMode = 1;
  Put(0, 400, 650, PLAYER_JUMP, FACING_RIGHT);
  gs.playerTimer[0] = 40;
  PutEnemy(1, 410, 690);
  UpdatePlayer(0);
  EXPECT_EQ(gs.enemyKind[1], -1);
  EXPECT_EQ(gs.playerTimer[0], 1);
}

// The state before the contact, then the one expected after one update. A timerAfter of 1 means
// the jump restarted, 41 that the old count of 40 simply went on.
struct BossCase {
  int playerState, bossState, hitTimer;
  int bossAfter, playerAfter, timerAfter;
};

class BossTouch : public PlayerTest, public ::testing::WithParamInterface<BossCase> {};

// A ball moves the boss to state 3 from states 0, 2 and 3, and the hit timer decides the bounce:
// state 3 with timer 0 bounces, state 2 with timer 4 does not. State 4 takes no hit. A sprung
// player is hurt in state 1 but not in 3 or 4.
TEST_P(BossTouch, BallsHitTheBossAndBounceOnlyOffAFreshHit) {
  const BossCase& c = GetParam();
  Floor();
  Put(0, 400, 650, c.playerState, FACING_RIGHT);
  gs.playerTimer[0] = 40;
  gs.playerPace[0] = 12;
  PutEnemy(BOSS_SLOT, 410, 690, BOSS_KIND, c.bossState);
  gs.bossHitTimer = c.hitTimer;
  // The spike hangs at the boss's y plus spikeDrop, here 690 - 500 = 190, well above the player at
  // 650, so the outcome comes from the boss's body alone.
  gs.spikeDrop = -500;  // the spike far out of reach
  UpdatePlayer(0);
  EXPECT_EQ(gs.enemyKind[BOSS_SLOT], BOSS_KIND);
  EXPECT_EQ(gs.enemyState[BOSS_SLOT], c.bossAfter);
  EXPECT_EQ(gs.playerState[0], c.playerAfter);
  EXPECT_EQ(gs.playerTimer[0], c.timerAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BossTouch,
    ::testing::Values(BossCase{PLAYER_JUMP, 0, 0, 3, PLAYER_JUMP, 1},   // hit and bounce
                      BossCase{PLAYER_JUMP, 2, 4, 3, PLAYER_JUMP, 41},  // still reeling: no bounce
                      BossCase{PLAYER_JUMP, 3, 4, 3, PLAYER_JUMP, 41},
                      BossCase{PLAYER_JUMP, 3, 0, 3, PLAYER_JUMP, 1},
                      BossCase{PLAYER_JUMP, 4, 0, 4, PLAYER_JUMP, 41},
                      BossCase{PLAYER_SPRUNG, 3, 0, 3, PLAYER_SPRUNG, 41},
                      BossCase{PLAYER_SPRUNG, 4, 0, 4, PLAYER_SPRUNG, 41},
                      BossCase{PLAYER_SPRUNG, 1, 0, 1, PLAYER_DYING, 1}));

TEST_F(PlayerTest, RollingIntoTheBossHitsItWithoutABounce) {
  Floor();
  Put(0, 400, kStandY, PLAYER_ROLL, FACING_RIGHT);
  gs.playerPace[0] = 8;
  gs.playerTimer[0] = 3;
  PutEnemy(BOSS_SLOT, 410, 700, BOSS_KIND, 1);
  gs.spikeDrop = -500;
  UpdatePlayer(0);
  EXPECT_EQ(gs.enemyState[BOSS_SLOT], 3);
  EXPECT_EQ(gs.playerState[0], PLAYER_ROLL);
  EXPECT_EQ(gs.playerTimer[0], 3);
}

TEST_F(PlayerTest, FireballHurtsAndIsUsedUp) {
  Put(0, 400, 300, PLAYER_SPRUNG, FACING_LEFT);
  gs.playerTimer[0] = 10;
  gs.playerRings[0] = 2;
  // Both fireballs overlap the player. Slot 3 is met first and used up; slot 8 has to stay in
  // flight.
  const int slots[2] = {3, 8};
  for (int j : slots) {
    gs.fireballX[j] = 420;
    gs.fireballY[j] = 320;
    gs.fireballDir[j] = 1;
  }
  gs.fireballX[5] = 700;  // elsewhere
  gs.fireballY[5] = 320;
  gs.fireballDir[5] = 0;
  UpdatePlayer(0);
  // Centre 422 is left of the fireball's 426: knocked left, which is ahead
  // for a left-facing player.
  EXPECT_EQ(gs.playerState[0], PLAYER_HURT_AHEAD);
  EXPECT_EQ(gs.playerRings[0], 0);
  EXPECT_EQ(gs.fireballDir[3], -1);
  EXPECT_EQ(gs.fireballX[3], -1);
  EXPECT_EQ(gs.fireballY[3], -1);
  EXPECT_EQ(gs.fireballDir[8], 1);  // the hurt player tests nothing more
  EXPECT_EQ(gs.fireballDir[5], 0);
}

TEST_F(PlayerTest, FireballsPassThroughProtectedPlayers) {
  for (int cheat = 0; cheat <= ASSIST; ++cheat) {
    Put(0, 400, 300, PLAYER_SPRUNG, FACING_LEFT);
    gs.playerTimer[0] = 10;
    gs.playerInvuln[0] = cheat ? 0 : 20;
    Protect(cheat);
    gs.fireballX[0] = 420;
    gs.fireballY[0] = 320;
    gs.fireballDir[0] = 1;
    UpdatePlayer(0);
    EXPECT_EQ(gs.playerState[0], PLAYER_SPRUNG);
    EXPECT_EQ(gs.fireballDir[0], 1);
  }
}

struct SpikeCase {
  int bossFacing, bossState, invuln, playerAfter, cheat = 0;
};

class Spike : public PlayerTest, public ::testing::WithParamInterface<SpikeCase> {};

TEST_P(Spike, TheSpikeBelowTheShipHurts) {
  const SpikeCase& c = GetParam();
  PutEnemy(BOSS_SLOT, 300, 100, BOSS_KIND, c.bossState);
  gs.enemyFacing[BOSS_SLOT] = c.bossFacing;
  gs.spikeDrop = 560;  // spike at y 660-675, x 330-341 (facing 1) or 322-333
  // Body x 326-346: touches the spike either way; centre 336.
  Put(0, 314, 640, PLAYER_SPRUNG, FACING_RIGHT);
  gs.playerTimer[0] = 10;
  gs.playerInvuln[0] = c.invuln;
  Protect(c.cheat);
  UpdatePlayer(0);
  EXPECT_EQ(gs.playerState[0], c.playerAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Spike,
    ::testing::Values(SpikeCase{1, 0, 0, PLAYER_DYING}, SpikeCase{0, 2, 0, PLAYER_DYING},
                      SpikeCase{1, 3, 0, PLAYER_DYING}, SpikeCase{1, 4, 0, PLAYER_SPRUNG},
                      SpikeCase{1, 0, 9, PLAYER_SPRUNG}, SpikeCase{1, 0, 0, PLAYER_SPRUNG, ASSIST}));

TEST_F(PlayerTest, SpikeKnocksAwayFromItsCentre) {
  PutEnemy(BOSS_SLOT, 300, 100, BOSS_KIND, 0);
  gs.enemyFacing[BOSS_SLOT] = 1;
  gs.spikeDrop = 560;
  Put(0, 314, 640, PLAYER_SPRUNG, FACING_RIGHT);  // centre 336 = spike centre 330 + 6
  gs.playerTimer[0] = 10;
  gs.playerRings[0] = 1;
  UpdatePlayer(0);
  EXPECT_EQ(gs.playerState[0], PLAYER_HURT_AHEAD);  // dead centre: knocked right
  gs.enemyFacing[BOSS_SLOT] = 0;                    // spike centre now 328
  Put(0, 305, 640, PLAYER_SPRUNG, FACING_RIGHT);  // centre 327
  // The first hit took the ring and started the protection count. Without a new ring the second
  // would kill, and with the count still running it would be ignored.
  gs.playerRings[0] = 1;
  gs.playerInvuln[0] = 0;
  UpdatePlayer(0);
  EXPECT_EQ(gs.playerState[0], PLAYER_HURT_BACK);
}

struct KnockDirCase {
  int facing, centreOffset, state;  // player centre minus hazard centre
};

class KnockDirection : public PlayerTest, public ::testing::WithParamInterface<KnockDirCase> {};

TEST_P(KnockDirection, KnockedAwayFromTheHazardAndRightAtEqualCentres) {
  const KnockDirCase& c = GetParam();
  Put(0, 400, 300, PLAYER_RUN, c.facing);
  gs.playerRings[0] = 3;
  // HurtPlayer takes the hazard's centre x. The player's own centre is 400 + 22 = 422, so an
  // offset of -1 puts the hazard at 423, right of the player, and the knock goes left.
  HurtPlayer(0, 422 - c.centreOffset);
  EXPECT_EQ(gs.playerState[0], c.state);
  EXPECT_EQ(gs.playerTimer[0], 0);
  EXPECT_EQ(gs.playerRings[0], 0);
  // And the knockback really goes that way.
  const bool right = c.centreOffset >= 0;
  Frames(20);
  if (right) {
    EXPECT_GT(gs.playerX[0], 400);
  } else {
    EXPECT_LT(gs.playerX[0], 400);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnockDirection,
    ::testing::Values(KnockDirCase{FACING_LEFT, 0, PLAYER_HURT_BACK},
                      KnockDirCase{FACING_RIGHT, 0, PLAYER_HURT_AHEAD},
                      KnockDirCase{FACING_LEFT, 1, PLAYER_HURT_BACK},
                      KnockDirCase{FACING_RIGHT, 1, PLAYER_HURT_AHEAD},
                      KnockDirCase{FACING_LEFT, -1, PLAYER_HURT_AHEAD},
                      KnockDirCase{FACING_RIGHT, -1, PLAYER_HURT_BACK}));

TEST_F(PlayerTest, HurtWithoutRingsDies) {
  Put(0, 400, 300, PLAYER_RUN, FACING_LEFT);
  HurtPlayer(0, 0);
  EXPECT_EQ(gs.playerState[0], PLAYER_DYING);
  EXPECT_EQ(gs.playerTimer[0], 0);
}

// The count is held at 1 during the 80 knockback frames and runs once the player stands. It goes
// from 1 to 300 in 299 frames; the next frame clears it and tests contacts as well, so the waiting
// enemy strikes at once.
TEST_F(PlayerTest, InvulnerableThroughTheKnockbackAnd299FramesAfter) {
  Floor();
  Put(0, 400, kStandY, PLAYER_STAND, FACING_RIGHT);
  gs.playerRings[0] = 1;
  HurtPlayer(0, 500);
  int frames = 0;
  while (gs.playerState[0] != PLAYER_STAND && frames < 200) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 81);
  EXPECT_EQ(gs.playerInvuln[0], 1);
  EXPECT_EQ(gs.playerY[0], kStandY);
  // An enemy on top of the player does nothing while the count runs.
  PutEnemy(0, gs.playerX[0] + 5, 700);
  Frames(299);
  EXPECT_EQ(gs.playerInvuln[0], 300);
  EXPECT_EQ(gs.playerState[0], PLAYER_STAND);
  Frame();
  EXPECT_EQ(gs.playerInvuln[0], 0);
  EXPECT_EQ(gs.playerState[0], PLAYER_DYING);  // no rings left
}

struct DeathCase {
  int lives, cheat;
  int state, livesAfter;
};

class Death : public PlayerTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(Death, ALifeIsLostBelowTheLevelThenRespawnOrOut) {
  const DeathCase& c = GetParam();
  Floor();
  Put(0, 300, kStandY, PLAYER_RUN, FACING_RIGHT);
  gs.playerLives[0] = c.lives;
  Protect(c.cheat);
  HurtPlayer(0, 0);
  ASSERT_EQ(gs.playerState[0], PLAYER_DYING);
  int frames = 0, yBefore = 0;
  while (gs.playerState[0] == PLAYER_DYING && frames < 400) {
    const int xBefore = gs.playerX[0];
    yBefore = gs.playerY[0];
    Frame();
    ++frames;
    EXPECT_EQ(gs.lastDeathX, xBefore);
    if (gs.playerState[0] == PLAYER_DYING) {
      EXPECT_EQ(gs.playerLives[0], c.lives);
    }
  }
  EXPECT_GT(frames, 100);
  EXPECT_GT(yBefore, 800);  // out through the bottom when the life was taken
  EXPECT_EQ(gs.playerState[0], c.state);
  EXPECT_EQ(gs.playerLives[0], c.livesAfter);
  if (c.state == PLAYER_RESPAWN) {
    EXPECT_EQ(Effects(), (std::vector<int>{SFX_DEFEAT, SFX_RETURN}));
    EXPECT_EQ(gs.playerInvuln[0], 1);
    EXPECT_EQ(gs.playerPace[0], 20);
    EXPECT_EQ(gs.playerTimer[0], 1);  // the rise's rule ran in the same frame
    EXPECT_EQ(gs.playerFrame[0], 26);
    EXPECT_EQ(gs.playerY[0], yBefore - 4);
    const int x = gs.playerX[0], y = gs.playerY[0];
    Frames(69);
    EXPECT_EQ(gs.playerState[0], PLAYER_RESPAWN);
    EXPECT_EQ(gs.playerY[0], y - 366 + 20);  // up through the floor, terrain untested
    // At the x of its death, drifting a pixel every 4 frames at pace 20.
    EXPECT_GE(gs.playerX[0], x + 17);
    EXPECT_LE(gs.playerX[0], x + 18);
    Frame();
    EXPECT_EQ(gs.playerState[0], PLAYER_RUN);
    EXPECT_EQ(gs.playerInvuln[0], 71);
  } else {
    EXPECT_EQ(Effects(), std::vector<int>{SFX_DEFEAT});
    EXPECT_EQ(gs.playerTimer[0], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Lives, Death,
                         ::testing::Values(DeathCase{3, 0, PLAYER_RESPAWN, 2},
                                           DeathCase{2, 0, PLAYER_RESPAWN, 1},
                                           DeathCase{1, 0, PLAYER_OUT, 0},
                                           DeathCase{0, 0, PLAYER_OUT, -1},
                                           DeathCase{1, 1, PLAYER_RESPAWN, 1},
                                           // A fall with the assist on costs nothing.
                                           DeathCase{1, ASSIST, PLAYER_RESPAWN, 1}));

TEST_F(PlayerTest, FallingOutOfTheLevelIsAlwaysADeath) {
  for (int cheat = 0; cheat <= ASSIST; ++cheat) {
    Put(0, 300, 891, PLAYER_JUMP, FACING_RIGHT);
    gs.playerTimer[0] = 60;
    gs.playerRings[0] = 4;
    gs.playerInvuln[0] = 10;
    Protect(cheat);
    UpdatePlayer(0);
    EXPECT_EQ(gs.playerState[0], PLAYER_DYING);
    // The no-damage assist keeps the rings; the fall comes back as a respawn.
    EXPECT_EQ(gs.playerRings[0], cheat == ASSIST ? 4 : 0);
    EXPECT_EQ(gs.playerTimer[0], 1);
    const std::vector<int> played = Effects();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), SFX_DEFEAT);
  }
  Put(0, 300, 890, PLAYER_JUMP, FACING_RIGHT);
  gs.playerTimer[0] = 60;
  UpdatePlayer(0);
  EXPECT_EQ(gs.playerState[0], PLAYER_JUMP);
}

TEST_F(PlayerTest, WholeLivesCycleEndsOutOfPlay) {
  // Three falls from a bottomless level: two respawns, then out.
  Put(0, 300, 600, PLAYER_JUMP, FACING_RIGHT);
  gs.playerTimer[0] = 60;
  // A respawn lasts many frames, so it is counted on the change into the state, with last holding
  // the previous frame's state.
  int respawns = 0, frames = 0, last = gs.playerState[0];
  while (gs.playerState[0] != PLAYER_OUT && frames < 5000) {
    Frame();
    ++frames;
    if (gs.playerState[0] == PLAYER_RESPAWN && last != PLAYER_RESPAWN) ++respawns;
    last = gs.playerState[0];
  }
  EXPECT_EQ(respawns, 2);
  EXPECT_EQ(gs.playerState[0], PLAYER_OUT);
  EXPECT_EQ(gs.playerLives[0], 0);
}

}  // namespace
