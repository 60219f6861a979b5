/*
 * Checks the short-lived objects kept in fixed arrays inside gs: fireballs, explosions, sparkles
 * and freed animals. A spawn call fills a slot, an update call moves or ages it once per frame,
 * and the end of its life writes negative marks into the slot. After ResetWorld the first
 * fireball, explosion or animal lands in slot 0, so the tests can read that index directly.
 * Sparkles differ: a new one overwrites the oldest, and UpdateRings moves them on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "world.h"

namespace {

TEST(Fireballs, MoveByDirectionAndLeaveTheKeepRectangle) {
  struct Row { int dir, dx, dy; };
  const Row rows[] = {{1, -2, 0}, {2, 2, 0}, {5, -2, 2}, {6, 2, 2}};
  for (const Row& r : rows) {
    ResetWorld(1);
    SpawnFireball(500, 300, r.dir);
    ASSERT_EQ(gs.fireballDir[0], r.dir);
    // The position is tracked here on its own: in the frame that removes the fireball the slot
    // already holds -1, so these two still tell where it left.
    int x = 500, y = 300, frames = 0;
    while (gs.fireballDir[0] == r.dir && frames < 1000) {
      UpdateFireballs();
      x += r.dx;
      y += r.dy;
      ++frames;
      if (gs.fireballDir[0] == r.dir) {
        ASSERT_EQ(gs.fireballX[0], x);
        ASSERT_EQ(gs.fireballY[0], y);
      }
    }
    EXPECT_EQ(gs.fireballX[0], -1);
    EXPECT_EQ(gs.fireballY[0], -1);
    // From x 500 the left mover is removed at -16 after 258 frames and the right one at 1026. The
    // diagonal ones leave by the bottom instead: from y 300 they reach 772 after 236 frames, with
    // x still inside.
    EXPECT_TRUE(x < -15 || x > 1025 || y > 770) << "removed only once outside";
    EXPECT_TRUE(x >= -17 && x <= 1027 && y <= 772) << "and at once";
  }
}

TEST(Fireballs, LaunchedOutsideIsRemovedInTheSameUpdate) {
  ResetWorld(1);
  // Already left of -15: spawning does not turn it away, the first update does.
  SpawnFireball(-20, 300, 5);
  EXPECT_EQ(gs.fireballDir[0], 5);
  UpdateFireballs();
  EXPECT_EQ(gs.fireballDir[0], -1);
}

TEST(Fireballs, LowestFreeSlotAndNothingWhenFull) {
  ResetWorld(1);
  for (int j = 0; j < FIREBALL_SLOTS; ++j) SpawnFireball(10 * j, 100, 2);
  for (int j = 0; j < FIREBALL_SLOTS; ++j) {
    EXPECT_EQ(gs.fireballX[j], 10 * j);
  }
  SpawnFireball(777, 100, 1);
  for (int j = 0; j < FIREBALL_SLOTS; ++j) {
    EXPECT_NE(gs.fireballX[j], 777);
  }
  gs.fireballDir[4] = gs.fireballX[4] = gs.fireballY[4] = -1;
  SpawnFireball(777, 100, 1);
  EXPECT_EQ(gs.fireballX[4], 777);
}

TEST(Explosions, DrawnIn64FramesWithFrame0In12AndTheOthersIn13) {
  ResetWorld(1);
  SpawnExplosion(200, 300);
  std::vector<int> shown(5, 0);
  int drawn = 0;
  for (int f = 0; f < 100; ++f) {
    UpdateExplosions();  // in the frame it was spawned, before drawing
    if (gs.explosionFrame[0] > -1) {
      ++drawn;
      ++shown[gs.explosionFrame[0]];
    }
  }
  EXPECT_EQ(drawn, 64);
  // A picture lasts 13 updates, but the first update runs before the first drawing, so frame 0 is
  // seen 12 times. 12 + 4 * 13 gives 64, and update 65 frees the slot.
  EXPECT_EQ(shown, (std::vector<int>{12, 13, 13, 13, 13}));
  EXPECT_EQ(gs.explosionX[0], -1);
  EXPECT_EQ(gs.explosionTimer[0], -1);
}

TEST(Explosions, LowestFreeSlotAndNothingWhenFull) {
  ResetWorld(1);
  for (int j = 0; j < EXPLOSION_SLOTS; ++j) SpawnExplosion(j, j);
  SpawnExplosion(555, 555);
  for (int j = 0; j < EXPLOSION_SLOTS; ++j) {
    EXPECT_EQ(gs.explosionX[j], j);
  }
}

TEST(Sparkles, RingBufferOverwritesTheOldest) {
  ResetWorld(1);
  // The next sparkle goes to slot 8, then 9, then round to 0, so the tenth, with x 109, ends in
  // slot 7.
  gs.sparkleLast = 7;
  for (int n = 0; n < 10; ++n) StartSparkle(100 + n, 200, 16);
  for (int j = 0; j < SPARKLE_SLOTS; ++j) {
    EXPECT_EQ(gs.sparkleStep[j], 0) << "all ten in use";
  }
  EXPECT_EQ(gs.sparkleX[8], 100) << "the first went to the slot after the last used";
  EXPECT_EQ(gs.sparkleX[7], 109);
  // Moves the old sparkles to step 1, so that the 0 in slot 8 proves a fresh start.
  StepSparkles();
  StartSparkle(555, 666, 28);
  EXPECT_EQ(gs.sparkleLast, 8);
  EXPECT_EQ(gs.sparkleX[8], 555) << "the eleventh takes the oldest one's slot";
  EXPECT_EQ(gs.sparkleY[8], 666);
  EXPECT_EQ(gs.sparkleBase[8], 28);
  EXPECT_EQ(gs.sparkleStep[8], 0);
  EXPECT_EQ(gs.sparkleStep[9], 1);
}

TEST(Sparkles, ShowFourStepsOnTheRingClockAndLast28To36Frames) {
  ResetWorld(3);
  gs.ringX[0] = gs.ringHomeX[0] = 100;
  gs.ringY[0] = gs.ringHomeY[0] = 100;
  gs.ringOwner[0] = gs.ringHomeOwner[0] = 0;
  int shortest = 1000, longest = 0;
  // Steps change when the nine-frame ring clock turns over, and a sparkle may start anywhere in
  // it. The first step lasts 1 to 9 frames and the next three 9 each, hence 28 to 36.
  for (int phase = 0; phase < 9; ++phase) {
    ResetObjects();
    gs.ringOwner[0] = 0;
    gs.ringAnimTimer = phase;
    StartSparkle(10, 10, 32);
    const int j = gs.sparkleLast;
    int frames = 0;
    std::vector<int> steps;
    while (gs.sparkleStep[j] > -1) {
      steps.push_back(gs.sparkleStep[j]);
      UpdateRings();
      ++frames;
    }
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 3);
    EXPECT_EQ(gs.sparkleX[j], -99);
    EXPECT_EQ(gs.sparkleBase[j], -1);
    shortest = std::min(shortest, frames);
    longest = std::max(longest, frames);
  }
  EXPECT_EQ(shortest, 28);
  EXPECT_EQ(longest, 36);
}

TEST(Animals, FullPoolFreesNoAnimalAndDoesNotCount) {
  ResetWorld(1);
  for (int j = 0; j < ANIMAL_SLOTS; ++j) SpawnAnimal(100, 100, 0);
  EXPECT_EQ(gs.animalsFreed, 20);
  PlaceEnemy(0, 0, 400, 300, 1);
  DestroyEnemy(0, 0);
  EXPECT_EQ(gs.animalsFreed, 20);
  EXPECT_EQ(gs.enemyKind[0], -1) << "the enemy is still defeated";
  EXPECT_EQ(gs.explosionFrame[0], 0);
  for (int j = 0; j < ANIMAL_SLOTS; ++j) {
    EXPECT_EQ(gs.animalX[j], 100);
  }
}

TEST(Animals, The31stAnimalGivesEveryPlayerInTheGameALife) {
  ResetWorld(1);
  JoinPlayer(0, 100, 100);
  JoinPlayer(2, 300, 100, 14);
  gs.playerLives[0] = 3;
  gs.playerLives[1] = 5;
  gs.playerLives[2] = 0;
  gs.playerLives[3] = 2;
  gs.animalsFreed = 29;
  SpawnAnimal(100, 100, 0);
  EXPECT_EQ(gs.animalsFreed, 30);
  EXPECT_EQ(gs.playerLives[0], 3);
  // The count went from 29 to 30 without a reward; this animal makes it start again at 0, and
  // players 0 and 2, the ones that joined, gain a life.
  SpawnAnimal(100, 100, 21);
  EXPECT_EQ(gs.animalsFreed, 0);
  EXPECT_EQ(gs.playerLives[0], 4);
  EXPECT_EQ(gs.playerLives[1], 5) << "out of the game";
  EXPECT_EQ(gs.playerLives[2], 1);
  EXPECT_EQ(gs.playerLives[3], 2) << "out of the game";
}

TEST(Animals, SpeciesByLevelRange) {
  struct Row { int level; std::set<int> species; };
  const Row rows[] = {{1, {0, 3}},   {12, {6, 9}},   {30, {15, 18}},
                      {35, {6, 12}}, {50, {0, 18}}, {61, {0, 3, 6, 9, 12, 15, 18}}};
  for (const Row& r : rows) {
    ResetWorld(r.level, r.level);
    std::set<int> seen;
    for (int n = 0; n < 300; ++n) {
      // Frees slot 0, so that each draw lands where animalType is read.
      ResetObjects();
      SpawnAnimal(100, 100, 0);
      seen.insert(gs.animalType[0]);
    }
    EXPECT_EQ(seen, r.species) << r.level;
  }
}

TEST(Animals, RunnersFallOverAGapAndLeaveBelow780) {
  ResetWorld(1, 3);
  SpawnAnimal(500, 300, 21);
  gs.animalType[0] = 6;  // runs 1 pixel a frame
  gs.animalPhase[0] = 1;
  std::vector<int> ys;
  while (gs.animalDir[0] == 21 && ys.size() < 200) {
    UpdateAnimals();
    ys.push_back(gs.animalY[0]);
  }
  ASSERT_GE(ys.size(), 3u);
  EXPECT_EQ(ys[0], 304);
  EXPECT_EQ(ys[1], 308);
  // The last entry is read after the slot was cleared, so the final position in play is the one
  // before it: 300 + 4 * 120 = 780.
  EXPECT_EQ(ys[ys.size() - 2], 780);
  EXPECT_EQ(gs.animalType[0], -2);
  EXPECT_EQ(gs.animalX[0], -2);
}

TEST(Animals, RunnersKeepToTheGroundAndFlyersRiseDiagonally) {
  ResetWorld(1, 4);
  SetRow(20, 0, 31, 1);
  // Row 20 has its top at y 20 * 32 = 640, and a runner's y stays 27 above the ground it runs on.
  SpawnAnimal(500, 640 - 27, 0);
  gs.animalType[0] = 12;
  gs.animalPhase[0] = 1;
  SpawnAnimal(500, 400, 21);
  gs.animalType[1] = 15;
  gs.animalPhase[1] = 1;
  for (int f = 0; f < 100; ++f) {
    const int x0 = gs.animalX[0], x1 = gs.animalX[1], y1 = gs.animalY[1];
    UpdateAnimals();
    ASSERT_EQ(gs.animalX[0], x0 - 2);
    ASSERT_EQ(gs.animalY[0], 640 - 27);
    ASSERT_EQ(gs.animalX[1], x1 + 2);
    ASSERT_EQ(gs.animalY[1], y1 - 1);
  }
}

TEST(Animals, SpringUpThenSetOff) {
  ResetWorld(1, 5);
  SetRow(22, 0, 31, 1);
  SpawnAnimal(500, 600, 0);
  gs.animalType[0] = 3;
  int f = 0;
  while (gs.animalPhase[0] == -1 && f < 1000) {
    const int y = gs.animalY[0];
    UpdateAnimals();
    ++f;
    if (gs.animalPhase[0] == -1) {
      ASSERT_EQ(gs.animalY[0], y - 4);
    }
  }
  EXPECT_EQ(gs.animalPhase[0], 1) << "running species skip the sinking phase";
}

}  // namespace
