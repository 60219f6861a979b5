/*
 * Drives enemies of kinds 5 to 8 through UpdateObjects and checks where they go. A test resets the
 * world, puts one enemy into slot 0 with a chosen position and state, then reads that slot of the
 * global gs after an update. The state number selects the movement, so a test either starts in the
 * state it wants to see or waits for the enemy to reach it. Chance plays a part in several moves;
 * those tests fix a seed, run over many seeds, or accept a range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "world.h"

namespace {

// State 0 sinks and state 1 rises. prevState holds the state after the previous update, so a turn
// is counted in the one frame where the state changes.
TEST(Leaper, SinksTurnsAt950RisesToAbout400AndNeverLeaves) {
  ResetWorld(1, 21);
  PlaceEnemy(0, 5, 300, 770, 0);
  int turnsDown = 0, turnsUp = 0;
  int minY = 10000, maxY = -10000;
  int prevState = 0;
  for (int f = 0; f < 20000; ++f) {
    const int y = gs.enemyY[0];
    UpdateObjects();
    ASSERT_EQ(gs.enemyKind[0], 5) << "the leaper never leaves by itself";
    const int dy = gs.enemyY[0] - y;
    ASSERT_LE(std::abs(dy), 4);
    if (gs.enemyState[0] == 1 && prevState == 0) {
      ++turnsUp;
      // y is the height before this update and 4 is the sinking speed down here: from 947 the step
      // reaches 951 and turns, from 946 it reaches 950 and does not. Rising 4 in the same frame
      // then brings 951 back to 947.
      EXPECT_GT(y + 4, 950);
      EXPECT_TRUE(gs.enemyFacing[0] == 0 || gs.enemyFacing[0] == 2);
    }
    if (gs.enemyState[0] == 0 && prevState == 1) {
      ++turnsDown;
      EXPECT_LT(gs.enemyY[0], 400);
    }
    prevState = gs.enemyState[0];
    minY = std::min(minY, gs.enemyY[0]);
    maxY = std::max(maxY, gs.enemyY[0]);
  }
  EXPECT_GT(turnsUp, 5);
  EXPECT_GT(turnsDown, 5);
  // Near the top it rises one pixel a frame, so it cannot jump over a value. 400 is not yet below
  // 400, and the next step lands on exactly 399.
  EXPECT_EQ(minY, 399);
  // The turn at 950 and the first rise share a frame, so y never shows above 950.
  EXPECT_GE(maxY, 947);
  EXPECT_LE(maxY, 950);
}

TEST(Leaper, SpeedsByHeight) {
  struct Row { int state, y, after; };
  // In both directions the speed grows from 1 to 4 pixels with depth, but the thresholds differ:
  // at y 459 a sinking leaper moves 4, while at y 451 a rising one moves 2.
  const Row rows[] = {{0, 100, 101}, {0, 420, 422}, {0, 439, 442}, {0, 459, 463}, {0, 800, 804},
                      {1, 399, 398}, {1, 401, 400}, {1, 451, 449}, {1, 501, 498}, {1, 800, 796}};
  for (const Row& r : rows) {
    ResetWorld(1);
    PlaceEnemy(0, 5, 300, r.y, r.state);
    UpdateObjects();
    EXPECT_EQ(gs.enemyY[0], r.after) << "state " << r.state << " y " << r.y;
  }
}

// State 0 hangs, state 1 drops, and states 2 and 3 dart left and right.
TEST(Dropper, HangsThenDropsAndTurnsAsideAtY700AtTheLatest) {
  for (int seed = 1; seed <= 20; ++seed) {
    ResetWorld(1, seed);
    PlaceEnemy(0, 6, 500, -40, 0);
    int f = 0;
    // The frame limit keeps a dropper that does not turn from looping forever; the assertion after
    // the loop then names the seed.
    while (gs.enemyState[0] < 2 && f < 100000) {
      UpdateObjects();
      ++f;
      if (gs.enemyState[0] == 0) {
        ASSERT_EQ(gs.enemyFrame[0], 4);
        ASSERT_LE(gs.enemyY[0], -6);
      }
    }
    ASSERT_GE(gs.enemyState[0], 2) << "seed " << seed;
    // A drop step is 2 pixels, so the bound leaves room for one step beyond 700.
    EXPECT_LE(gs.enemyY[0], 702) << "seed " << seed;
    const int y = gs.enemyY[0];
    const int dir = gs.enemyState[0] == 2 ? -2 : 2;
    const int x = gs.enemyX[0];
    UpdateObjects();
    EXPECT_EQ(gs.enemyX[0], x + dir);
    EXPECT_EQ(gs.enemyY[0], y);
    EXPECT_EQ(gs.enemyFacing[0], dir < 0 ? 0 : 5);
    // 400 frames at 2 pixels cover 800 pixels, more than the way from x 500 to either side.
    for (int n = 0; n < 400 && gs.enemyKind[0] == 6; ++n) UpdateObjects();
    EXPECT_EQ(gs.enemyKind[0], -1) << "darted out of the field";
  }
}

TEST(Dropper, HangingStopsSixPixelsAboveTheField) {
  int longest = 0;
  int dartedAtOnce = 0;
  for (int seed = 1; seed <= 10; ++seed) {
    ResetWorld(1, seed);
    PlaceEnemy(0, 6, 500, -40, 0);
    int expected = -40;
    int hanging = 0;
    while (true) {
      UpdateObjects();
      if (gs.enemyState[0] != 0) break;
      // Follows the hang independently of the game: from -40 it takes 34 frames to reach -6, and
      // the value stays there until the dropper lets go.
      expected = std::min(expected + 1, -6);
      ASSERT_EQ(gs.enemyY[0], expected);
      ++hanging;
    }
    // The frame it lets go it already drops 2; its own 1 in 201 chance to
    // dart aside may come in that very frame too (then it moves 2 aside).
    EXPECT_EQ(gs.enemyY[0], std::min(expected + 1, -6) + 2) << "seed " << seed;
    EXPECT_EQ(gs.enemyFrame[0], 0);
    const int state = gs.enemyState[0];
    ASSERT_TRUE(state >= 1 && state <= 3) << "seed " << seed;
    EXPECT_EQ(gs.enemyX[0], state == 1 ? 500 : state == 2 ? 498 : 502) << "seed " << seed;
    dartedAtOnce += state != 1;
    longest = std::max(longest, hanging);
  }
  EXPECT_LE(dartedAtOnce, 1) << "darting aside in the first frame of the drop is rare";
  // The stop is reached after 34 frames, so a hang of more than 40 also shows that it holds there.
  EXPECT_GT(longest, 40) << "some dropper hung long enough to reach the stop";
}

TEST(Dropper, TurnsOnlyBelowAPlayerInTheGame) {
  // With a player high up, most droppers turn soon after passing him; with
  // nobody in the game at that height, only the 1 in 201 chance or y 700.
  int earlyWithPlayer = 0, earlyWithout = 0;
  for (int seed = 1; seed <= 40; ++seed) {
    for (bool player : {true, false}) {
      ResetWorld(1, seed);
      if (player) JoinPlayer(2, 300, 100);
      PlaceEnemy(0, 6, 500, 90, 1);
      while (gs.enemyState[0] == 1) UpdateObjects();
      // From 90 to 130 there are 20 drop steps of 2 pixels. At 1 in 201 for a step, about a tenth
      // of the droppers turn that early by chance, some 4 of 40, which is well under the limit of
      // 12.
      if (gs.enemyY[0] < 130) (player ? earlyWithPlayer : earlyWithout) += 1;
    }
  }
  EXPECT_GT(earlyWithPlayer, 25);
  EXPECT_LT(earlyWithout, 12);
}

TEST(Flyers, Kinds7And8EnterFromAnEdgeInTheirFirstStep) {
  struct Row { int kind, left, speed, maxY; };
  // The entry edge is set and the first move made in the same update. Kind 7 is therefore seen at
  // 1022 or -43, not at 1024 or -45.
  const Row rows[] = {{7, -45, 2, 620}, {8, -55, 4, 730}};
  for (const Row& r : rows) {
    bool sawLeft = false, sawRight = false;
    for (int seed = 1; seed <= 30; ++seed) {
      ResetWorld(1, seed);
      PlaceEnemy(0, r.kind, 500, 350, 0);
      UpdateObjects();
      const int x = gs.enemyX[0], y = gs.enemyY[0];
      EXPECT_GE(y, 0);
      EXPECT_LE(y, r.maxY);
      EXPECT_EQ(gs.enemyFrame[0], 0);
      if (gs.enemyState[0] == 1) {
        sawRight = true;
        EXPECT_EQ(x, 1024 - r.speed);
        EXPECT_EQ(gs.enemyFacing[0], 0);
      } else {
        ASSERT_EQ(gs.enemyState[0], 2);
        sawLeft = true;
        EXPECT_EQ(x, r.left + r.speed);
        EXPECT_EQ(gs.enemyFacing[0], r.kind == 7 ? 4 : 3);
      }
    }
    EXPECT_TRUE(sawLeft && sawRight) << r.kind;
  }
}

TEST(Flyers, Kind8CrossesTheFieldIn270Frames) {
  ResetWorld(1);
  PlaceEnemy(0, 8, 1024, 300, 1);
  int frames = 0;
  while (gs.enemyKind[0] == 8) {
    UpdateObjects();
    ++frames;
  }
  // At 4 pixels a frame, 269 frames lead from 1024 to -52 and the 270th to -56, the first position
  // beyond -55.
  EXPECT_EQ(frames, 270);
}

TEST(Flyers, Kind7FiresAtMostOnceAHoverAndNotAtAllWithAFullPool) {
  for (bool full : {false, true}) {
    ResetWorld(1, 31);
    if (full)
      for (int j = 0; j < FIREBALL_SLOTS; ++j) {
        gs.fireballX[j] = gs.fireballY[j] = 50;
        gs.fireballDir[j] = 2;
      }
    PlaceEnemy(0, 7, 400, 300, 3, true);
    gs.enemyFrame[0] = 1;
    std::vector<int> frames;
    int shots = 0;
    while (gs.enemyState[0] >= 3 && frames.size() < 20000) {
      const int before = FireballsInUse();
      UpdateObjects();
      // The change over one update is summed, so a launch adds 1 in the frame it happens, and a
      // full pool must leave the sum at 0.
      shots += FireballsInUse() - before;
      if (gs.enemyState[0] >= 3) frames.push_back(gs.enemyFrame[0]);
      EXPECT_EQ(gs.enemyX[0], 400) << "hovering";
    }
    EXPECT_EQ(gs.enemyState[0], 2) << "flies on the way it faced";
    EXPECT_EQ(gs.enemyFrame[0], 0);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_TRUE(frames[0] == 2 || frames[0] == 3) << "counts up from flying frame 1";
    for (size_t i = 1; i < frames.size(); ++i) {
      EXPECT_TRUE(frames[i] == 2 || frames[i] == 3);
    }
    if (full) {
      EXPECT_EQ(shots, 0);
    } else {
      EXPECT_EQ(shots, 1);
      // The shot starts 28 pixels right of and 34 below the enemy's own position of 400, 300.
      EXPECT_EQ(gs.fireballX[0], 428);
      EXPECT_EQ(gs.fireballY[0], 334);
      EXPECT_EQ(gs.fireballDir[0], 6);
    }
  }
}

}  // namespace
