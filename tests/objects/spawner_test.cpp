/*
 * Checks how enemies enter and leave the slot table. UpdateObjects advances gs.spawnTimer; when it
 * passes the interval it wraps to 0 and a spawn is attempted, held back by the cap on active
 * enemies and the quota that ApplyZoneParameters sets for the level. SpawnEnemy fills the lowest
 * free slot with a kind allowed on the level, and DestroyEnemy frees a slot and starts an
 * explosion and an animal. The timer and the sparkle rotation outlive ResetObjects, so tests set
 * them or read them first.
 */
#include <gtest/gtest.h>

#include <set>

#include "world.h"

namespace {

// A floor along the bottom so that walkers stay in the level.
void Floor() {
  // With 32-pixel tiles these rows cover y 672 to 767, the bottom of the field.
  for (int row = 21; row < 24; ++row) SetRow(row, 0, 31, 10);
}

TEST(Spawner, FirstRangeLevelCapsActiveAndQuotaWithAttempts501FramesApart) {
  for (int seed : {1, 2, 3}) {
    ResetWorld(1, seed);
    Floor();
    gs.spawnTimer = 0;
    int maxActive = 0;
    int lastAttempt = -1;
    int attempts = 0;
    int capHeld = 0;
    for (int f = 1; f <= 60000; ++f) {
      const int before = gs.enemiesSpawned;
      UpdateObjects();
      // A timer of 0 after an update marks an attempt, whether or not an enemy came of it. The
      // timer counts up to 500 and wraps one update later, hence 501 frames between attempts.
      if (gs.spawnTimer == 0) {
        if (lastAttempt >= 0) {
          ASSERT_EQ(f - lastAttempt, 501) << "seed " << seed;
        }
        lastAttempt = f;
        ++attempts;
      } else {
        ASSERT_EQ(gs.enemiesSpawned, before) << "a spawn outside an attempt";
      }
      ASSERT_LE(gs.enemiesSpawned - before, 1);
      maxActive = std::max(maxActive, OccupiedSlots());
      // Once the cap has held back two attempts, the players defeat
      // everything there is, so that the quota and not the cap ends the
      // spawning.
      capHeld = OccupiedSlots() == 5 ? capHeld + 1 : 0;
      // 1002 is two attempt periods of 501 frames, so a longer run at the cap must contain at
      // least two attempts that were turned down.
      if (capHeld > 1002) {
        for (int j = 0; j < ENEMY_SLOTS; ++j) {
          if (gs.enemyKind[j] > -1) DestroyEnemy(j, 0);
        }
        capHeld = 0;
      }
      ASSERT_LE(OccupiedSlots(), 5);
      // The quota counts spawns, not living enemies, so defeating them does not give any back.
      ASSERT_LE(gs.enemiesSpawned, 10);
    }
    // Starting from timer 0 the first attempt falls on frame 501, and 60000 / 501 gives 119 whole
    // periods.
    EXPECT_EQ(attempts, 60000 / 501);
    EXPECT_EQ(gs.enemiesSpawned, 10);
    EXPECT_EQ(maxActive, 5) << "the floor keeps walkers and leapers, so the cap is reached";
  }
}

TEST(Spawner, TimerCarriesOverIntoTheNextLevel) {
  ResetWorld(1);
  gs.spawnTimer = 420;
  // Stands for the level change: the object tables and the spawn count are cleared while the timer
  // keeps its 420. It needs 80 more frames to reach 500 and an 81st to wrap.
  ResetObjects();
  ApplyZoneParameters(2);
  EXPECT_EQ(gs.spawnTimer, 420);
  EXPECT_EQ(gs.enemiesSpawned, 0);
  for (int f = 0; f < 80; ++f) UpdateObjects();
  EXPECT_EQ(gs.spawnTimer, 500);
  UpdateObjects();
  EXPECT_EQ(gs.spawnTimer, 0) << "the first attempt comes 81 frames into the level";
}

TEST(Spawner, ZoneParametersByRange) {
  struct Row { int level, interval, maxActive, quota; };
  // Levels 10 and 11, and 40 and 41, sit on either side of a boundary. Level 61 has the same
  // values as 51.
  const Row rows[] = {{1, 500, 5, 10},   {10, 500, 5, 10},  {11, 450, 7, 15}, {25, 400, 10, 20},
                      {40, 350, 12, 25}, {41, 300, 15, 30}, {51, 250, 20, 35}, {61, 250, 20, 35}};
  for (const Row& r : rows) {
    // A leftover count, so that the check for 0 below can fail if the call does not clear it.
    gs.enemiesSpawned = 7;
    ApplyZoneParameters(r.level);
    EXPECT_EQ(gs.spawnInterval, r.interval) << r.level;
    EXPECT_EQ(gs.maxActiveEnemies, r.maxActive) << r.level;
    EXPECT_EQ(gs.enemyQuota, r.quota) << r.level;
    EXPECT_EQ(gs.enemiesSpawned, 0);
  }
}

TEST(Spawner, NoEnemyOnABossLevel) {
  for (int level : {10, 20, 60, 61}) {
    ResetWorld(level);
    int wraps = 0;
    for (int f = 0; f < 5000; ++f) {
      UpdateObjects();
      // Counting the wraps shows that attempts did come due, so the empty table is not just the
      // result of a timer standing still.
      wraps += gs.spawnTimer == 0;
    }
    EXPECT_EQ(OccupiedSlots(), 0) << level;
    EXPECT_EQ(gs.enemiesSpawned, 0) << level;
    EXPECT_GT(wraps, 0) << "the timer still counts and wraps";
  }
}

TEST(SpawnEnemy, KindsOfEachLevelRange) {
  struct Row { int level; std::set<int> kinds; };
  const Row rows[] = {{1, {0, 2, 5, 7}},  {15, {4, 7, 6, 2}}, {30, {0, 2, 3, 8}},
                      {33, {1, 5, 6, 2}}, {47, {3, 7, 0, 8}}, {55, {0, 1, 2, 3, 4, 5, 6, 7, 8}}};
  for (const Row& r : rows) {
    ResetWorld(r.level, r.level);
    std::set<int> seen;
    for (int n = 0; n < 400; ++n) {
      // Emptying slot 0 makes it the lowest free one, so every spawn lands where the next lines
      // read it. The 400 draws give each allowed kind ample chance to turn up.
      FreeSlot(0);
      SpawnEnemy();
      seen.insert(gs.enemyKind[0]);
    }
    EXPECT_EQ(seen, r.kinds) << "level " << r.level;
  }
}

TEST(SpawnEnemy, StartPositionsFacingsAndTheAppearSparkle) {
  // The facing code for right depends on the kind, while left is 0 for all nine. The sparkle
  // offsets below cover kinds 0 to 4, the ones that appear with a sparkle.
  static const int kRight[9] = {4, 2, 4, 4, 8, 2, 5, 4, 3};
  static const int kSparkleDx[5] = {12, 6, 16, 12, 21};
  // Level 55 can spawn all nine kinds, so one level is enough to check every table entry.
  ResetWorld(55, 9);
  std::set<int> kinds;
  for (int n = 0; n < 500; ++n) {
    ResetObjects();
    // ResetObjects does not touch the rotation, so the value differs between rounds and the wrap
    // from 9 to 0 gets checked too.
    const int lastBefore = gs.sparkleLast;
    SpawnEnemy();
    const int k = gs.enemyKind[0];
    kinds.insert(k);
    const int x = gs.enemyX[0], y = gs.enemyY[0];
    EXPECT_GE(x, 50);
    EXPECT_LE(x, 975);
    EXPECT_TRUE(gs.enemyFacing[0] == 0 || gs.enemyFacing[0] == kRight[k]) << k;
    EXPECT_EQ(gs.enemyState[0], 0);
    EXPECT_EQ(gs.enemyFrame[0], 0);
    EXPECT_EQ(gs.enemyStep[0], 0);
    EXPECT_EQ(gs.enemyAnimTimer[0], 0);
    if (k <= 4) {
      EXPECT_GE(y, 0);
      EXPECT_LE(y, 670);
      const int s = gs.sparkleLast;
      ASSERT_EQ(s, (lastBefore + 1) % 10);
      EXPECT_EQ(gs.sparkleBase[s], 32);
      EXPECT_EQ(gs.sparkleStep[s], 0);
      EXPECT_EQ(gs.sparkleX[s], x + kSparkleDx[k]);
      EXPECT_EQ(gs.sparkleY[s], y);
    } else {
      EXPECT_EQ(gs.sparkleLast, lastBefore) << "no appear sparkle for kind " << k;
      if (k == 5) {
        EXPECT_EQ(y, 770);
      }
      if (k == 6) {
        EXPECT_EQ(y, -40);
      }
      if (k >= 7) {
        EXPECT_GE(y, 0);
        EXPECT_LE(y, 700);
      }
    }
  }
  EXPECT_EQ(kinds.size(), 9u);
}

TEST(SpawnEnemy, TakesTheLowestFreeSlotAndNothingWhenFull) {
  ResetWorld(1);
  // Slots 0 and 2 are taken, so the spawn must go into the gap at 1 and not behind the last enemy.
  PlaceEnemy(0, 5, 100, 900, 0);
  PlaceEnemy(2, 5, 100, 900, 0);
  SpawnEnemy();
  EXPECT_GT(gs.enemyKind[1], -1);
  EXPECT_EQ(gs.enemyKind[3], -1);
  // Each slot gets its own x, so an overwritten slot would show up in the comparison with the
  // copy.
  for (int j = 0; j < ENEMY_SLOTS; ++j) PlaceEnemy(j, 5, 100 + j, 900, 0);
  const GameState before = gs;
  SpawnEnemy();
  for (int j = 0; j < ENEMY_SLOTS; ++j) {
    EXPECT_EQ(gs.enemyX[j], before.enemyX[j]);
  }
}

TEST(SpawnEnemy, SpawnedSlotStepsInTheSameFrame) {
  ResetWorld(1, 4);
  gs.spawnTimer = gs.spawnInterval;  // the next update attempts a spawn
  // Find a seed state whose attempt succeeds.
  for (int tries = 0; tries < 50 && OccupiedSlots() == 0; ++tries) {
    // With the timer at the interval each update attempts a spawn at once instead of after 501
    // frames. The loop ends right after the update that succeeded, so a timer of 1 there proves
    // that the new enemy was already stepped.
    gs.spawnTimer = gs.spawnInterval;
    UpdateObjects();
  }
  ASSERT_EQ(OccupiedSlots(), 1);
  // Every kind's step raises the animation timer from its spawn value 0.
  EXPECT_EQ(gs.enemyAnimTimer[0], 1);
}

TEST(Pools, ResetAndFreeSlotMarkers) {
  ResetWorld(1);
  for (int j = 0; j < ENEMY_SLOTS; ++j) {
    EXPECT_EQ(gs.enemyX[j], -100);
    EXPECT_EQ(gs.enemyY[j], -100);
    EXPECT_EQ(gs.enemyKind[j], -1);
    EXPECT_EQ(gs.enemyAnimTimer[j], -1);
  }
  for (int j = 0; j < FIREBALL_SLOTS; ++j) {
    EXPECT_EQ(gs.fireballDir[j], -1);
  }
  for (int j = 0; j < ANIMAL_SLOTS; ++j) {
    EXPECT_EQ(gs.animalDir[j], -2);
    EXPECT_EQ(gs.animalType[j], -2);
  }
  for (int j = 0; j < SPARKLE_SLOTS; ++j) {
    EXPECT_EQ(gs.sparkleX[j], -99);
    EXPECT_EQ(gs.sparkleBase[j], -1);
  }
  for (int j = 0; j < EXPLOSION_SLOTS; ++j) {
    EXPECT_EQ(gs.explosionTimer[j], -1);
  }
  for (int i = 0; i < RING_SLOTS; ++i) {
    EXPECT_EQ(gs.ringOwner[i], -1);
  }

  PlaceEnemy(4, 1, 300, 300, 1);
  // A value that neither a reset nor a spawn leaves behind. FreeSlot must not change it, whereas
  // ResetObjects sets the timer to -1.
  gs.enemyAnimTimer[4] = 7;
  FreeSlot(4);
  EXPECT_EQ(gs.enemyX[4], -100);
  EXPECT_EQ(gs.enemyY[4], -100);
  EXPECT_EQ(gs.enemyFrame[4], -1);
  EXPECT_EQ(gs.enemyKind[4], -1);
  EXPECT_EQ(gs.enemyState[4], -1);
  EXPECT_EQ(gs.enemyStep[4], -1);
  EXPECT_EQ(gs.enemyFacing[4], -1);
  EXPECT_EQ(gs.enemyAnimTimer[4], 7) << "a freed slot keeps its timer";

  gs.sparkleLast = 6;
  ResetObjects();
  EXPECT_EQ(gs.sparkleLast, 6) << "the sparkle rotation carries over";
}

TEST(DestroyEnemy, ExplosionAndAnimalAtTheKindsOffsets) {
  // Offsets from the enemy's position to its explosion, by kind; the animal starts 4 right of and
  // 1 below the explosion. For kind 4 at 400, 300 that is 410, 301 and then 414, 302.
  static const int ox[9] = {1, -5, 5, 2, 10, -4, -2, 4, 7};
  static const int oy[9] = {0, 2, 1, 7, 1, 0, 2, -2, -6};
  for (int k = 0; k < 9; ++k) {
    ResetWorld(1, k);
    // Slot 3 shows that the explosion and the animal take the first free slot of their own tables,
    // not the enemy's index.
    PlaceEnemy(3, k, 400, 300, 1);
    gs.enemyAnimTimer[3] = 5;
    DestroyEnemy(3, 0);
    EXPECT_EQ(gs.enemyKind[3], -1) << k;
    EXPECT_EQ(gs.enemyAnimTimer[3], 5);
    EXPECT_EQ(gs.explosionX[0], 400 + ox[k]) << k;
    EXPECT_EQ(gs.explosionY[0], 300 + oy[k]) << k;
    EXPECT_EQ(gs.explosionFrame[0], 0);
    EXPECT_EQ(gs.animalX[0], 400 + ox[k] + 4) << k;
    EXPECT_EQ(gs.animalY[0], 300 + oy[k] + 1) << k;
    EXPECT_EQ(gs.animalPhase[0], -1);
    EXPECT_TRUE(gs.animalDir[0] == 0 || gs.animalDir[0] == 21);
    EXPECT_TRUE(gs.animalType[0] == 0 || gs.animalType[0] == 3) << "level 1 frees species 0 or 3";
    EXPECT_EQ(gs.animalsFreed, 1);
  }
}

}  // namespace
