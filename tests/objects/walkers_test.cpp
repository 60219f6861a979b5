/*
 * Checks how enemies of kinds 0 to 4 find the ground, walk, turn, climb, fall and fire. A test
 * builds ground from 32-pixel tiles, places an enemy by its foot point with StandingY and the
 * kTestFoot offsets, and runs UpdateObjects. State 0 falls, 1 walks left and 2 walks right; 3 and
 * 4 are spent in place, 4 being the turn for kind 4 and the wait before firing for kind 2. Random
 * stops come with animation steps, so a large negative enemyAnimTimer keeps an enemy walking while
 * its path is measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "world.h"

namespace {

// Enemy y that puts kind k's foot point just above row `row`'s top.
int StandingY(int kind, int row) { return 32 * row - 1 - kTestFootY[kind]; }

TEST(GroundProbe, ObjectsSeeHazardsAsEmptyOrAsPlatform) {
  // a tells whether the foot point itself is in solid ground, b whether a point further down is.
  // False and true together mean standing: at y 319 over tile 1 the foot is free and the ground is
  // right below.
  struct Row { int tile; int footY; bool a, b; };
  // Foot at the tile's top row (y 320) or just above it (319).
  const Row rows[] = {
      {1, 319, false, true},  {1, 320, true, true},    {10, 319, false, true},
      {5, 320, false, false}, {-1, 320, false, false},
      {8, 335, false, false},  // the pit's solid lower half is not there for objects
      {7, 340, false, false}, {9, 340, false, false},
      {18, 319, false, true}, {17, 320, true, true},   {19, 335, true, false},
      {3, 335, false, true},  // springs stay as they are
  };
  for (const Row& r : rows) {
    ResetWorld(1);
    // Column 5, row 10 has its top left corner at x 160, y 320, which is the foot x passed to the
    // probe.
    SetTile(5, 10, r.tile);
    const ProbeHits h = GroundProbe(160, r.footY, 10, 0);
    EXPECT_EQ(h.a, r.a) << "tile " << r.tile << " y " << r.footY;
    EXPECT_EQ(h.b, r.b) << "tile " << r.tile << " y " << r.footY;
  }
}

TEST(GroundProbe, PointsOutsideTheFieldUseTheEdgeCellButNeverHitIt) {
  ResetWorld(1);
  // The edge cells are made solid on purpose. A point outside is looked up in the nearest one, so
  // the answer is false only because the position itself is checked as well.
  for (int c = 0; c < 32; ++c) SetTile(c, 0, 10);
  SetTile(31, 23, 10);
  EXPECT_TRUE(GroundProbe(0, 5, 0, 0).a);
  EXPECT_FALSE(GroundProbe(-3, 5, 0, 0).a) << "left of the field";
  EXPECT_FALSE(GroundProbe(5, -3, 0, 0).a) << "above the field";
  EXPECT_FALSE(GroundProbe(1030, 740, 0, 0).a) << "right of the field";
  EXPECT_FALSE(GroundProbe(1000, 770, 0, 0).a) << "below the field";
  // 767 is the last pixel row of row 23, as 24 * 32 = 768.
  EXPECT_TRUE(GroundProbe(1000, 767, 0, 0).a);
}

// Walks kind k on a platform of columns first..last of row 20 for many
// frames and checks that it never leaves it.
TEST(Walkers, TurnBackAtBothEdgesWithoutFalling) {
  for (int kind = 0; kind < 5; ++kind) {
    ResetWorld(1, 10 + kind);
    SetRow(20, 10, 14, 1);  // x 320..479
    // Row 20 starts at y 640, so the foot belongs at 639. Any fall or climb changes y, which makes
    // this one value enough to watch.
    const int y0 = StandingY(kind, 20);
    // Subtracting the foot offset puts the foot, not the enemy's x, at 400 in the middle of the
    // platform.
    PlaceEnemy(0, kind, 400 - kTestFootX[kind], y0, 1);
    int minFoot = 1 << 30, maxFoot = -(1 << 30);
    for (int f = 0; f < 6000; ++f) {
      UpdateObjects();
      ASSERT_EQ(gs.enemyKind[0], kind);
      ASSERT_EQ(gs.enemyY[0], y0) << "kind " << kind << " frame " << f;
      const int foot = gs.enemyX[0] + kTestFootX[kind];
      minFoot = std::min(minFoot, foot);
      maxFoot = std::max(maxFoot, foot);
    }
    // One pixel past each end for one frame, then back on the platform.
    EXPECT_EQ(minFoot, 319) << "kind " << kind << " reaches the left end";
    EXPECT_EQ(maxFoot, 480) << "kind " << kind << " reaches the right end";
  }
}

TEST(Walkers, ReverseAtTheFieldEdges) {
  ResetWorld(1, 3);
  SetRow(20, 0, 31, 1);
  PlaceEnemy(0, 1, 30, StandingY(1, 20), 1);
  int minX = 1000;
  for (int f = 0; f < 200; ++f) {
    UpdateObjects();
    minX = std::min(minX, gs.enemyX[0]);
  }
  // The same pattern as at a platform end: the foot goes to -1, is found to be outside, and turns
  // back, even though the ground reaches right up to the edge.
  EXPECT_EQ(minX + kTestFootX[1], -1) << "one pixel past the field's left edge, then back";
  EXPECT_EQ(gs.enemyY[0], StandingY(1, 20));
}

TEST(Walkers, CoverOnePixelEveryNFrames) {
  struct Row { int kind, frames, pixels; };
  // Kinds 1 and 3 move every frame, kind 0 every second, kind 2 every third and kind 4 every
  // fourth. Kind 2 runs 39 frames because 39 / 3 = 13 comes out even.
  const Row rows[] = {{0, 40, 20}, {1, 40, 40}, {2, 39, 13}, {3, 40, 40}, {4, 40, 10}};
  for (const Row& r : rows) {
    ResetWorld(1);
    SetRow(20, 0, 31, 1);
    PlaceEnemy(0, r.kind, 600, StandingY(r.kind, 20), 1);
    gs.enemyAnimTimer[0] = -1000;  // no animation step, so no random stop
    for (int f = 0; f < r.frames; ++f) UpdateObjects();
    EXPECT_EQ(600 - gs.enemyX[0], r.pixels) << "kind " << r.kind;
    EXPECT_EQ(gs.enemyState[0], 1);
  }
}

TEST(Walkers, ClimbARiseOnePixelAFrame) {
  ResetWorld(1, 5);
  SetRow(20, 0, 31, 1);
  SetTile(15, 19, 10);  // a block on the floor: a 32-pixel rise at x 480
  const int kind = 1;
  // Starts walking right with the foot at 470, ten pixels before the block.
  PlaceEnemy(0, kind, 470 - kTestFootX[kind], StandingY(kind, 20), 2, true);
  gs.enemyAnimTimer[0] = -100000;  // keep it walking
  int climbFrames = 0;
  for (int f = 0; f < 200; ++f) {
    const int x = gs.enemyX[0], y = gs.enemyY[0];
    UpdateObjects();
    if (gs.enemyY[0] != y) {
      ++climbFrames;
      ASSERT_EQ(gs.enemyY[0], y - 1) << "rises one pixel a frame";
      ASSERT_EQ(gs.enemyX[0], x) << "does not walk while the foot is embedded";
    }
  }
  // The block's top is at y 608 and the floor's at 640, so one pixel a frame makes 32 climbing
  // frames.
  EXPECT_EQ(climbFrames, 32);
  EXPECT_EQ(gs.enemyY[0], StandingY(kind, 19));
  EXPECT_GE(gs.enemyX[0] + kTestFootX[kind], 479) << "walks on the top of the block";
  // The block covers x 480 to 511; the range adds the one pixel a walker goes past an end before
  // it turns.
  EXPECT_LE(gs.enemyX[0] + kTestFootX[kind], 512);
}

TEST(Walkers, FallThroughHazard8AndWalkOnHazard18) {
  for (int hazard : {8, 18}) {
    ResetWorld(1, 6);
    // Row 18 lies in the way of the fall and row 22 catches whatever passes through it, so the
    // final height tells which of the two held.
    SetRow(18, 5, 15, hazard);
    SetRow(22, 0, 31, 1);
    const int kind = 0;
    PlaceEnemy(0, kind, 300, 400, 0);
    for (int f = 0; f < 200; ++f) UpdateObjects();
    ASSERT_EQ(gs.enemyKind[0], kind);
    EXPECT_EQ(gs.enemyY[0], StandingY(kind, hazard == 8 ? 22 : 18)) << "hazard " << hazard;
    EXPECT_NE(gs.enemyState[0], 0) << "it has landed";
    if (hazard == 18) {
      // And walks along it, over many frames, at that height.
      gs.enemyState[0] = 1;
      for (int f = 0; f < 2000; ++f) {
        UpdateObjects();
        ASSERT_EQ(gs.enemyY[0], StandingY(kind, 18));
      }
    }
  }
}

TEST(Walkers, FallFourPixelsAFrameAndAreFreedBelowTheField) {
  ResetWorld(1);
  PlaceEnemy(2, 3, 500, 600, 0);
  std::vector<int> ys;
  while (gs.enemyKind[2] == 3 && ys.size() < 100) {
    UpdateObjects();
    ys.push_back(gs.enemyY[2]);
  }
  ASSERT_GE(ys.size(), 2u);
  EXPECT_EQ(ys[0], 604);
  // 600 + 42 * 4 = 768 is still inside. The next step would give 772, so the slot is freed and the
  // last entry is the free marker -100; the last real height is therefore the one before it.
  EXPECT_EQ(ys[ys.size() - 2], 768);
  EXPECT_EQ(gs.enemyKind[2], -1) << "freed once y exceeds 768";
  EXPECT_EQ(gs.enemyY[2], -100);
}

TEST(Walkers, LandingStandsAtFrameZero) {
  ResetWorld(1);
  SetRow(20, 0, 31, 1);
  // Eight pixels are two falling steps. The second reaches the standing height, but the state
  // changes in the third update, when the probe finds ground below.
  PlaceEnemy(0, 0, 300, StandingY(0, 20) - 8, 0);
  // A frame other than 0, so that the reset on landing can be seen.
  gs.enemyFrame[0] = 2;
  UpdateObjects();
  EXPECT_EQ(gs.enemyState[0], 0);
  UpdateObjects();
  EXPECT_EQ(gs.enemyState[0], 0);
  UpdateObjects();  // now 8 pixels lower: foot free, ground below
  EXPECT_EQ(gs.enemyY[0], StandingY(0, 20));
  EXPECT_TRUE(gs.enemyState[0] == 3 || gs.enemyState[0] == 4 || gs.enemyState[0] == 1 ||
              gs.enemyState[0] == 2);
  EXPECT_EQ(gs.enemyFrame[0], 0);
}

TEST(Walkers, Kind2FiresBothWaysInOneFrame) {
  ResetWorld(1, 7);
  SetRow(20, 0, 31, 1);
  const int y = StandingY(2, 20);
  PlaceEnemy(0, 2, 500, y, 4);
  int f = 0;
  while (FireballsInUse() == 0 && f < 2000) {
    UpdateObjects();
    ++f;
    if (FireballsInUse() == 0) {
      ASSERT_EQ(gs.enemyState[0], 4);
      ASSERT_EQ(gs.enemyFrame[0], 3);
    }
  }
  ASSERT_EQ(FireballsInUse(), 2);
  // The left shot starts 1 pixel left of the enemy's x and the right one 37 right of it, with
  // direction codes 1 and 2. The left one is launched first and so gets the lower slot.
  EXPECT_EQ(gs.fireballX[0], 499);
  EXPECT_EQ(gs.fireballY[0], y + 3);
  EXPECT_EQ(gs.fireballDir[0], 1);
  EXPECT_EQ(gs.fireballX[1], 537);
  EXPECT_EQ(gs.fireballY[1], y + 3);
  EXPECT_EQ(gs.fireballDir[1], 2);
  EXPECT_TRUE(gs.enemyState[0] == 1 || gs.enemyState[0] == 2);
}

TEST(Walkers, Kind2WithOneFreeFireballSlotLaunchesOnlyTheLeftOne) {
  ResetWorld(1, 7);
  SetRow(20, 0, 31, 1);
  for (int j = 0; j < FIREBALL_SLOTS; ++j) {
    gs.fireballX[j] = 100;
    gs.fireballY[j] = 100;
    gs.fireballDir[j] = 1;
  }
  // Slot 6 becomes the one free slot. The left shot takes it, the right one finds none and is
  // dropped, and the enemy still leaves state 4.
  gs.fireballX[6] = gs.fireballY[6] = gs.fireballDir[6] = -1;
  PlaceEnemy(0, 2, 500, StandingY(2, 20), 4);
  for (int f = 0; f < 2000 && gs.enemyState[0] == 4; ++f) UpdateObjects();
  ASSERT_NE(gs.enemyState[0], 4);
  EXPECT_EQ(gs.fireballDir[6], 1);
  EXPECT_EQ(gs.fireballX[6], 499);
  EXPECT_EQ(FireballsInUse(), FIREBALL_SLOTS);
}

TEST(Walkers, Kind4TurnsAtAnEdgeThroughFrames4To7) {
  ResetWorld(1, 8);
  SetRow(20, 10, 20, 1);
  const int y = StandingY(4, 20);
  // The foot starts at 330, ten pixels from the platform's left end at 320. At one pixel every
  // four frames it steps off after about 44 frames, well within the limit of 200.
  PlaceEnemy(0, 4, 330 - kTestFootX[4], y, 1);
  gs.enemyAnimTimer[0] = -100000;  // no random stop on the way
  int f = 0;
  while (gs.enemyState[0] == 1 && f < 200) {
    UpdateObjects();
    ++f;
  }
  ASSERT_EQ(gs.enemyState[0], 4);
  EXPECT_EQ(gs.enemyX[0] + kTestFootX[4], 320) << "stepped back onto the platform";
  EXPECT_EQ(gs.enemyY[0], y);
  // The facing stays left for the whole turn and becomes 8, right, when the turn ends in state 2.
  EXPECT_EQ(gs.enemyFacing[0], 0);
  // Let the animation run from here: one turning frame per animation step.
  gs.enemyAnimTimer[0] = 0;
  const int x = gs.enemyX[0];
  std::vector<int> frames;
  while (gs.enemyState[0] == 4 && frames.size() < 200) {
    // Recorded before the update, so the list starts with frame 4, in which the turn begins.
    frames.push_back(gs.enemyFrame[0]);
    UpdateObjects();
    ASSERT_EQ(gs.enemyX[0], x) << "turning keeps the position";
  }
  std::vector<int> changes;
  for (size_t i = 0; i < frames.size(); ++i)
    if (i == 0 || frames[i] != frames[i - 1]) changes.push_back(frames[i]);
  EXPECT_EQ(changes, (std::vector<int>{4, 5, 6, 7}));
  // One animation step lasts 11 updates. Frame 5 is counted because it is shown for a full step in
  // the middle of the turn.
  EXPECT_EQ(std::count(frames.begin(), frames.end(), 5), 11);
  EXPECT_EQ(gs.enemyState[0], 2);
  EXPECT_EQ(gs.enemyFacing[0], 8);
  EXPECT_EQ(gs.enemyFrame[0], 0);
}

TEST(Walkers, Kind4TurnsFromStandingAndWalksTheOtherWay) {
  ResetWorld(1, 11);
  SetRow(20, 0, 31, 1);
  PlaceEnemy(0, 4, 500, StandingY(4, 20), 3, true);
  int f = 0;
  while (gs.enemyState[0] == 3 && f < 5000) {
    UpdateObjects();
    ++f;
  }
  ASSERT_EQ(gs.enemyState[0], 4) << "kind 4 leaves standing only by turning";
  EXPECT_EQ(gs.enemyX[0], 500);
  // f runs on from the first loop, so 10000 bounds both phases together.
  while (gs.enemyState[0] == 4 && f < 10000) {
    UpdateObjects();
    ++f;
  }
  EXPECT_EQ(gs.enemyState[0], 1);
  EXPECT_EQ(gs.enemyFacing[0], 0);
  // The loop ends in the update that enters state 1, and x is still 500: the first step to the
  // left comes later.
  EXPECT_EQ(gs.enemyX[0], 500);
}

}  // namespace
