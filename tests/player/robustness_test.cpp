// The level checker drives the player steps on copies of arbitrary game
// states: every step must stay inside its tables whatever it is given.
#include <random>

#include "player_fixture.h"

namespace {

// Runs 3000 rounds of random game states through the input, update, move, terrain and hurt steps
// for one random player. Each round fills gs, keeps a copy, runs the steps in frame order and then
// checks ranges and every changed map cell against the copy. The fixed seed repeats the same
// engine sequence, so a failing round can be met again.
TEST_F(PlayerTest, StepsOnWildStatesKeepTheirPromises) {
  std::mt19937 rng(12345);
  auto any = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // The draw below uses indexes 0 to 19, so it must change along with the length of this list.
  const int states[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 99, 15, 50, -7};
  for (int round = 0; round < 3000; ++round) {
    for (int& cell : gs.levelMap) cell = any(-3, 24);
    gs.tileSet = any(-1, 8);
    gs.screenWidth = any(0, 1) ? 640 : 1024;
    gs.cheatMode = any(0, 1);
    for (int j = 0; j < ENEMY_SLOTS; ++j) {
      gs.enemyKind[j] = any(-2, 11);
      gs.enemyX[j] = any(-200, 1200);
      gs.enemyY[j] = any(-200, 1000);
      gs.enemyFrame[j] = any(-3, 12);
      gs.enemyFacing[j] = any(-1, 40);
      gs.enemyState[j] = any(-1, 6);
    }
    for (int j = 0; j < FIREBALL_SLOTS; ++j) {
      gs.fireballX[j] = any(-100, 1100);
      gs.fireballY[j] = any(-100, 900);
      gs.fireballDir[j] = any(-1, 3);
    }
    gs.spikeDrop = any(-100, 700);
    gs.bossHitTimer = any(0, 3);
    for (int p = 0; p < PLAYERS; ++p) {
      gs.playerControl[p] = any(-2, 13);
      gs.playerState[p] = states[any(0, 19)];
      gs.playerTimer[p] = any(-5, 300);
      gs.playerFacing[p] = any(0, 3) == 0 ? any(-5, 70) : (any(0, 1) ? 0 : 33);
      gs.playerFrame[p] = any(-5, 40);
      gs.playerPace[p] = any(-5, 45);
      gs.playerPaceTick[p] = any(-5, 30);
      gs.playerBallTick[p] = any(-5, 30);
      gs.playerStepTick[p] = any(-5, 30);
      gs.playerStraightUp[p] = any(0, 1);
      gs.playerJumpLatch[p] = any(0, 1);
      // Always even going in, because the check after the steps wants it even coming out.
      gs.playerLook[p] = 2 * any(-150, 150);
      gs.playerX[p] = any(-10, 989);
      gs.playerY[p] = any(-3000, 3000);
      gs.playerInvuln[p] = any(0, 300);
      gs.playerLives[p] = any(-1, 12);
      gs.playerRings[p] = any(0, 20);
    }
    const GameState before = gs;
    const int p = any(0, 3);
    ReadPlayerInput(p);
    EXPECT_GE(gs.playerDir[p], 0);
    EXPECT_LE(gs.playerDir[p], 8);
    UpdatePlayer(p);
    MovePlayer(p);
    CollidePlayerTerrain(p);
    HurtPlayer(p, any(-100, 1100));
    EXPECT_GE(gs.playerX[p], -10);
    EXPECT_LE(gs.playerX[p], 989);
    EXPECT_GE(gs.playerInvuln[p], 0);
    EXPECT_LE(gs.playerInvuln[p], 300);
    EXPECT_EQ(gs.playerLook[p] % 2, 0);
    // The terrain changes only by pressing springs and the sinking floor.
    for (int k = 0; k < LEVEL_CELLS; ++k) {
      const int was = before.levelMap[k], now = gs.levelMap[k];
      if (was == now) continue;
      // A pressed spring also turns the cell below it into 14. That cell may have held anything in
      // a random map, so only its new value and the 4 above it are checked; k >= 32 keeps the look
      // upward inside the map.
      EXPECT_TRUE((was == 3 && now == 4) || (now == 14 && k >= 32 && gs.levelMap[k - 32] == 4) ||
                  (was == 11 && now == 12))
          << "cell " << k << " " << was << " -> " << now;
    }
    // Out-of-range players are ignored.
    const GameState mid = gs;
    // One below the first index, one past the last, and one far outside.
    for (int bad : {-1, 4, 1000}) {
      ReadPlayerInput(bad);
      UpdatePlayer(bad);
      MovePlayer(bad);
      CollidePlayerTerrain(bad);
      HurtPlayer(bad, 0);
    }
    EXPECT_EQ(HashState(gs), HashState(mid));
    // The checks above do not stop the test by themselves, so this ends it at the first bad round.
    if (HasFailure()) break;
  }
}

}  // namespace
