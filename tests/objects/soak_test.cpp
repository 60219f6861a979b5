// Every level of the table, run for a while with players that wander over
// the rings, strike enemies and the boss and get hurt: the object tables
// must stay within the values they can hold in play.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ranges.h"
#include "level/level.h"
#include "shell/shell.h"
#include "world.h"

namespace {

void SetUpTableLevel(int level, int seed) {
  ResetWorld(level, seed);
  for (int p = 0; p < PLAYERS; ++p) gs.playerX[p] = 0;
  JoinPlayer(0, 500, 600);
  JoinPlayer(1, 540, 600);
  LoadLevel();
  UpdateRings();
  ApplyZoneParameters(level);
  ResetLevelBanner();  // the level start places the banner
  if (IsBossLevel(level)) PlaceBoss();
  gs.levelEnd = 0;
}

TEST(Soak, EveryLevelKeepsTheObjectTablesInRange) {
  char message[200];
  int levelsEnded = 0, bossesGone = 0, spawned = 0;
  for (int level = 1; level <= LEVEL_COUNT; ++level) {
    SetUpTableLevel(level, level);
    gs.spawnTimer = level * 7;
    for (int f = 0; f < 12000; ++f) {
      // Players hop from ring to ring; now and then one is hurt.
      for (int p = 0; p < 2; ++p) {
        if (f % 37 == p * 10) {
          const int i = Rand(0, RING_SLOTS - 1);
          if (gs.ringOwner[i] > -1) {
            gs.playerX[p] = std::clamp(gs.ringX[i] - 10, -10, 989);
            gs.playerY[p] = gs.ringY[i] - 10;
          }
        }
        if (f % 997 == 500 + p && gs.playerRings[p] > 0) DropRings(p, gs.playerRings[p]);
      }
      if (f % 211 == 0) {
        for (int j = 0; j < ENEMY_SLOTS; ++j) {
          if (gs.enemyKind[j] >= 0 && gs.enemyKind[j] <= 8) {
            DestroyEnemy(j, f % 2);
            break;
          }
        }
      }
      if (f % 150 == 0) HitBoss();
      StepWorld();
      ASSERT_TRUE(CheckStateRanges(gs, message, sizeof message))
          << "level " << level << " frame " << f << ": " << message;
    }
    levelsEnded += gs.levelEnd == 2;
    bossesGone += IsBossLevel(level) && gs.enemyKind[BOSS_SLOT] == -1;
    spawned += gs.enemiesSpawned;
  }
  // The run did exercise the objects: enemies came and went, rings were
  // collected to the end, bosses were beaten.
  EXPECT_GT(spawned, 300);
  EXPECT_GE(levelsEnded, 5);
  EXPECT_GE(bossesGone, 1);
}

}  // namespace
