/*
 * Steps the boss through UpdateObjects one frame at a time and checks its state, place and hit
 * points. In enemyState, 0 waits to enter, 1 and 2 sweep left and right, 3 shakes after a strike,
 * 4 escapes, 5 climbs and 6 dives. The tests write the boss's fields in gs directly to start from
 * a chosen spot, and the player's position serves as its target. Where rings or the level end
 * matter, UpdateRings runs before UpdateObjects in a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "world.h"

namespace {

// The player joins here. The ship turns around x kTx - 19 and kTx, so 481 and 500, and settles at
// y kTy - 35 or kTy - 34, so 565 or 566.
constexpr int kTx = 500, kTy = 600;

void BossLevel(int level, int seed = 1) {
  ResetWorld(level, seed);
  JoinPlayer(0, kTx, kTy);
  PlaceBoss();
}

// Steps until the boss leaves its hit state; returns the frames stepped,
// the one that ends the hit state included.
int RideOutHit(bool withRings) {
  int frames = 0;
  while (gs.enemyState[BOSS_SLOT] == 3 && frames < 1000) {
    if (withRings) UpdateRings();
    UpdateObjects();
    ++frames;
    if (gs.enemyState[BOSS_SLOT] == 3) HitBoss();  // strikes while shaking count for nothing
  }
  return frames;
}

TEST(Boss, PlacementAndEntryAtAnEdge) {
  bool left = false, right = false;
  // The seed decides the side of entry; twenty of them must show both.
  for (int seed = 1; seed <= 20; ++seed) {
    BossLevel(10, seed);
    EXPECT_EQ(gs.enemyKind[BOSS_SLOT], BOSS_KIND);
    EXPECT_EQ(gs.enemyState[BOSS_SLOT], 0);
    EXPECT_EQ(gs.enemyX[BOSS_SLOT], -100);
    EXPECT_EQ(gs.bossHits, 8);
    EXPECT_EQ(gs.spikeDrop, 20);
    UpdateObjects();
    const int x = gs.enemyX[BOSS_SLOT];
    if (gs.enemyState[BOSS_SLOT] == 1) {
      right = true;
      EXPECT_EQ(x, 1023);
      EXPECT_EQ(gs.enemyFacing[BOSS_SLOT], 0);
    } else {
      ASSERT_EQ(gs.enemyState[BOSS_SLOT], 2);
      left = true;
      EXPECT_EQ(x, -69);
      EXPECT_EQ(gs.enemyFacing[BOSS_SLOT], 1);
    }
    EXPECT_EQ(gs.bossFace, 1);
  }
  EXPECT_TRUE(left && right);
}

TEST(Boss, SpikeLowersEveryFiveFramesTo55) {
  BossLevel(10);
  UpdateObjects();
  EXPECT_EQ(gs.spikeDrop, 20);
  // With the entry frame this makes five updates, which lower the spike by one. Going from 20 to
  // 55 takes 35 such steps, 175 frames, so the 500 below also prove that it stops there.
  for (int f = 0; f < 4; ++f) UpdateObjects();
  EXPECT_EQ(gs.spikeDrop, 21);
  for (int f = 0; f < 500; ++f) UpdateObjects();
  EXPECT_EQ(gs.spikeDrop, 55);
}

TEST(Boss, SweepsOverItsTargetSettlesAboveItAndDivesOnlyAtATurnFromAbove) {
  for (int seed = 1; seed <= 4; ++seed) {
    BossLevel(10, seed);
    gs.enemyState[BOSS_SLOT] = 1;
    gs.enemyX[BOSS_SLOT] = 800;
    gs.enemyY[BOSS_SLOT] = kTy + 40;  // below the target: no dive until it has risen
    int dives = 0;
    bool settled = false;
    for (int f = 0; f < 20000; ++f) {
      const int s0 = gs.enemyState[BOSS_SLOT];
      const int x0 = gs.enemyX[BOSS_SLOT], y0 = gs.enemyY[BOSS_SLOT];
      UpdateObjects();
      const int s1 = gs.enemyState[BOSS_SLOT];
      const int x1 = gs.enemyX[BOSS_SLOT], y1 = gs.enemyY[BOSS_SLOT];
      // State before and after the step: the checks on x and y apply to frames that both begin and
      // end in a sweep, since a climb or dive moves by other rules.
      const bool sweeping0 = s0 == 1 || s0 == 2, sweeping1 = s1 == 1 || s1 == 2;
      if (sweeping0 && x0 >= kTx - 19 && x0 <= kTx && sweeping1) {
        // A turn to the left is acted on from the next frame, so the ship
        // shows one pixel past the target for that frame.
        ASSERT_GE(x1, kTx - 19);
        ASSERT_LE(x1, kTx + 1);
      }
      if (sweeping0 && sweeping1) {
        if (y0 > kTy - 34) {
          ASSERT_LT(y1, y0) << "rises toward the target";
        }
        if (y0 < kTy - 35) {
          ASSERT_GT(y1, y0) << "sinks toward the target";
        }
        if (y0 >= kTy - 35 && y0 <= kTy - 34) {
          ASSERT_GE(y1, kTy - 35);
          ASSERT_LE(y1, kTy - 34);
          settled = true;
        }
      }
      // State 5 opens a dive. Going left, the turn comes when the next pixel would be below 481;
      // going right, when it would be past 500.
      if (s1 == 5 && sweeping0) {
        ++dives;
        ASSERT_LT(y0, kTy) << "dives only from above the target";
        const bool turnLeft = s0 == 1 && x0 - 1 < kTx - 19;
        const bool turnRight = s0 == 2 && x0 + 1 > kTx;
        ASSERT_TRUE(turnLeft || turnRight) << "dives only at a turn";
      }
      if (s0 == 5 && s1 == 6) {
        ASSERT_LT(y0 - 2, 100) << "climbs above y 100 first";
      }
      if (s0 == 5 && s1 == 5) {
        ASSERT_EQ(y1, y0 - 2);
      }
      if (s0 == 6 && s1 == 6) {
        ASSERT_EQ(y1, y0 + 4);
      }
      if (s0 == 6 && s1 != 6) {
        ASSERT_GT(y1, std::min(kTy + 100, 700));
      }
    }
    EXPECT_TRUE(settled);
    EXPECT_GT(dives, 20);
  }
}

TEST(Boss, TurnsAtTheFieldEdges) {
  BossLevel(10);
  // The turning point beside this target would be x -10 - 19 = -29, outside the field, so it is
  // the edge that has to turn the ship.
  gs.playerX[0] = -10;  // target at the far left: x < 0 turns the ship
  gs.enemyState[BOSS_SLOT] = 1;
  gs.enemyX[BOSS_SLOT] = 5;
  gs.enemyY[BOSS_SLOT] = 900;  // below: no dives
  int minX = 1000;
  for (int f = 0; f < 40; ++f) {
    UpdateObjects();
    minX = std::min(minX, gs.enemyX[BOSS_SLOT]);
  }
  EXPECT_EQ(minX, 0);
  gs.playerX[0] = 989;
  gs.enemyState[BOSS_SLOT] = 2;
  gs.enemyX[BOSS_SLOT] = 950;
  gs.enemyY[BOSS_SLOT] = 900;
  int maxX = 0;
  for (int f = 0; f < 40; ++f) {
    UpdateObjects();
    maxX = std::max(maxX, gs.enemyX[BOSS_SLOT]);
  }
  EXPECT_EQ(maxX, 961) << "turns once x is above 960";
}

TEST(Boss, HitStateLasts91FramesAndCostsOneHitPoint) {
  BossLevel(10, 3);
  // Gets the entry over first, since it sets the state and x itself.
  UpdateObjects();
  gs.enemyState[BOSS_SLOT] = 1;
  gs.enemyX[BOSS_SLOT] = 480;
  gs.enemyY[BOSS_SLOT] = 300;
  HitBoss();
  EXPECT_EQ(gs.enemyState[BOSS_SLOT], 3);
  UpdateObjects();
  // The frame just stepped counts too; RideOutHit adds the other 90.
  int frames = 1;
  EXPECT_EQ(gs.bossHits, 7);
  EXPECT_EQ(gs.bossFace, 2);
  EXPECT_EQ(gs.explosionFrame[0], 0) << "an explosion on the ship";
  EXPECT_GE(gs.explosionX[0], gs.enemyX[BOSS_SLOT] - 20);
  EXPECT_LE(gs.explosionX[0], gs.enemyX[BOSS_SLOT] + 45);
  frames += RideOutHit(false);
  EXPECT_EQ(frames, 91);
  EXPECT_EQ(gs.bossHits, 7) << "no second strike while shaking";
  EXPECT_TRUE(gs.enemyState[BOSS_SLOT] == 1 || gs.enemyState[BOSS_SLOT] == 2);
  EXPECT_EQ(gs.bossHitTimer, 0);
}

TEST(Boss, HitPointsHeldAtOneWhileARingRemainsThenEscapeAndSlotFreed) {
  BossLevel(20, 5);
  gs.ringX[0] = gs.ringHomeX[0] = 100;
  gs.ringY[0] = gs.ringHomeY[0] = 100;
  gs.ringOwner[0] = gs.ringHomeOwner[0] = 0;
  UpdateRings();
  UpdateObjects();
  // Strike 7 brings the hit points from 8 to 1; strikes 8 to 11 must leave them there while the
  // ring remains.
  for (int strike = 1; strike <= 11; ++strike) {
    // Shaking drifts the ship up and to the left; let it settle back over
    // its target, then wait for a sweep (climbing and diving it cannot be struck).
    for (int f = 0; f < 300; ++f) {
      UpdateRings();
      UpdateObjects();
    }
    while (gs.enemyState[BOSS_SLOT] != 1 && gs.enemyState[BOSS_SLOT] != 2) {
      // An escape ends with the slot freed, not with a sweep, so without this stop the loop would
      // not end.
      ASSERT_NE(gs.enemyState[BOSS_SLOT], 4);
      UpdateRings();
      UpdateObjects();
    }
    HitBoss();
    ASSERT_EQ(RideOutHit(true), 91);
    EXPECT_EQ(gs.bossHits, std::max(8 - strike, 1)) << "strike " << strike;
    // An escape starts in the frame after the shaking ends, as the last strike below shows, so one
    // more frame is needed to rule it out.
    UpdateRings();
    UpdateObjects();
    EXPECT_NE(gs.enemyState[BOSS_SLOT], 4) << "no escape while the ring is left";
    EXPECT_EQ(gs.levelEnd, 0);
  }
  // The last ring collected: the next strike empties the hit points.
  gs.ringX[0] = gs.ringY[0] = -99;
  gs.ringOwner[0] = -1;
  gs.enemyState[BOSS_SLOT] = 1;
  gs.enemyX[BOSS_SLOT] = kTx - 10;
  gs.enemyY[BOSS_SLOT] = kTy - 34;
  HitBoss();
  RideOutHit(true);
  EXPECT_EQ(gs.bossHits, 0);
  UpdateRings();
  UpdateObjects();
  ASSERT_EQ(gs.enemyState[BOSS_SLOT], 4);
  EXPECT_EQ(gs.bossFace, 3);
  int frames = 0;
  while (gs.enemyKind[BOSS_SLOT] == BOSS_KIND && frames < 2000) {
    const int y = gs.enemyY[BOSS_SLOT];
    // UpdateRings sees the slot as the previous frame left it, so the level end comes with the
    // next call after the ship is gone, not in the same frame.
    UpdateRings();
    EXPECT_EQ(gs.levelEnd, 0) << "not while the ship is still here";
    UpdateObjects();
    if (gs.enemyKind[BOSS_SLOT] == BOSS_KIND) {
      EXPECT_EQ(gs.enemyY[BOSS_SLOT], y - 2);
    }
    ++frames;
  }
  EXPECT_EQ(gs.enemyKind[BOSS_SLOT], -1);
  EXPECT_EQ(gs.enemyX[BOSS_SLOT], -100);
  UpdateRings();
  EXPECT_EQ(gs.levelEnd, 2);
}

TEST(Boss, Level61EightStrikesAndEscapeToTheRight) {
  BossLevel(61, 6);
  UpdateObjects();
  for (int strike = 1; strike <= 8; ++strike) {
    // Forced back to a sweep, because a climbing or diving ship cannot be struck. With no ring
    // here to hold the hit points at 1, eight strikes take them to 0.
    gs.enemyState[BOSS_SLOT] = 1;
    HitBoss();
    UpdateRings();
    UpdateObjects();
    RideOutHit(true);
  }
  EXPECT_EQ(gs.bossHits, 0);
  gs.enemyFacing[BOSS_SLOT] = 0;
  gs.enemyX[BOSS_SLOT] = 500;
  gs.enemyY[BOSS_SLOT] = 300;
  gs.enemyState[BOSS_SLOT] = 1;
  UpdateObjects();
  ASSERT_EQ(gs.enemyState[BOSS_SLOT], 4);
  EXPECT_EQ(gs.enemyFacing[BOSS_SLOT], 1);
  EXPECT_EQ(gs.enemyX[BOSS_SLOT], 501) << "escapes to the right although it faced left";
  int x = gs.enemyX[BOSS_SLOT];
  while (gs.enemyKind[BOSS_SLOT] == BOSS_KIND) {
    UpdateObjects();
    if (gs.enemyKind[BOSS_SLOT] == BOSS_KIND) {
      EXPECT_EQ(gs.enemyX[BOSS_SLOT], x + 1);
      x = gs.enemyX[BOSS_SLOT];
    }
  }
  UpdateRings();
  EXPECT_EQ(gs.levelEnd, 2) << "no rings on level 61: the escape ends the level";
}

TEST(Boss, OnlyLevel61DropsFireballsWhileSweeping) {
  for (int level : {60, 61}) {
    BossLevel(level, 8);
    int downLeft = 0, downRight = 0, other = 0;
    for (int f = 0; f < 6000; ++f) {
      const int before = FireballsInUse();
      // Taken before the step, because a fireball starts from where the ship was before it moved.
      const int s = gs.enemyState[BOSS_SLOT];
      const int facing = gs.enemyFacing[BOSS_SLOT];
      const int x = gs.enemyX[BOSS_SLOT], y = gs.enemyY[BOSS_SLOT];
      UpdateObjects();
      if (FireballsInUse() > before) {
        for (int j = 0; j < FIREBALL_SLOTS; ++j) {
          // A new fireball leaves from the side the ship faces: 2 pixels left of x, or 54 right of
          // it, and 26 below y in both cases.
          if (gs.fireballDir[j] == 5 && gs.fireballX[j] == x - 2 && gs.fireballY[j] == y + 26 && facing == 0)
            ++downLeft;
          else if (gs.fireballDir[j] == 6 && gs.fireballX[j] == x + 54 && gs.fireballY[j] == y + 26 &&
                   facing == 1)
            ++downRight;
        }
        if (s != 1 && s != 2) ++other;
      }
      // Must come after the check, or the new fireball would have moved 2 pixels off its starting
      // place.
      UpdateFireballs();
    }
    if (level == 60) {
      EXPECT_EQ(downLeft + downRight + other, 0);
    } else {
      EXPECT_GT(downLeft, 0);
      EXPECT_GT(downRight, 0);
      EXPECT_EQ(other, 0);
    }
  }
}

TEST(Boss, PicksANewTargetWhenItsPlayerLeaves) {
  BossLevel(10, 9);
  JoinPlayer(3, 200, 500);
  gs.playerState[0] = -1;
  gs.clockSeconds = 10;
  for (int f = 0; f < 30; ++f) UpdateObjects();
  EXPECT_EQ(gs.bossTarget, 3) << "the only player left";
  JoinPlayer(0, kTx, kTy);
  bool sawZero = false;
  for (int n = 0; n < 40; ++n) {
    // Setting the clock to this moment before each step brings on the redraw 40 times without
    // running 40 minutes of frames.
    gs.clockSeconds = 4;
    gs.clockFrame = 0;
    UpdateObjects();
    sawZero = sawZero || gs.bossTarget == 0;
  }
  EXPECT_TRUE(sawZero) << "once a minute the target is drawn again";
}

}  // namespace
