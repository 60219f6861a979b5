/*
 * Checks how UpdateRings hands out, collects and animates rings and ends the level, and how
 * DropRings gives collected rings back. A ring is one index into parallel arrays in gs: its
 * current place and owner, and its home place and owner. The owner code is four times the player
 * number; a collected ring has owner -1 and sits at -99, while its home entries stay and let it
 * return later. Tests lay out rings first, then join players, and then call UpdateRings, which
 * reassigns rings whose owner is absent.
 */
#include <gtest/gtest.h>

#include <set>

#include "world.h"

namespace {

// A normal level's ring list: 25 rings of each owner code on a grid, well
// away from where the tests put the players.
void HundredRings() {
  // Twenty rings to a row, 40 pixels apart: ring 25 lies at x 220, y 60 and has owner code 4,
  // which is player 1.
  for (int i = 0; i < RING_SLOTS; ++i) {
    gs.ringX[i] = gs.ringHomeX[i] = 20 + 40 * (i % 20);
    gs.ringY[i] = gs.ringHomeY[i] = 20 + 40 * (i / 20);
    gs.ringOwner[i] = gs.ringHomeOwner[i] = 4 * (i % 4);
  }
}

// Sets the current and the home entries alike, so the ring starts out resting at home.
void OneRing(int i, int x, int y, int owner) {
  gs.ringX[i] = gs.ringHomeX[i] = x;
  gs.ringY[i] = gs.ringHomeY[i] = y;
  gs.ringOwner[i] = gs.ringHomeOwner[i] = owner;
}

TEST(Rings, WithOnePlayerEveryRingIsHis) {
  for (int p = 0; p < 4; ++p) {
    ResetWorld(3, p + 1);
    HundredRings();
    JoinPlayer(p, 500, 700);
    UpdateRings();
    for (int i = 0; i < RING_SLOTS; ++i) {
      EXPECT_EQ(gs.ringOwner[i], 4 * p);
      EXPECT_EQ(gs.ringHomeOwner[i], 4 * p);
    }
  }
}

TEST(Rings, WithTwoPlayersAbsentOwnersRingsGoToEitherAtRandom) {
  ResetWorld(3, 12);
  HundredRings();
  JoinPlayer(1, 500, 700);
  JoinPlayer(3, 560, 700);
  UpdateRings();
  std::set<int> handedTo;
  for (int i = 0; i < RING_SLOTS; ++i) {
    // Recomputes the code HundredRings wrote, since UpdateRings has already overwritten both owner
    // arrays.
    const int loaded = 4 * (i % 4);
    EXPECT_TRUE(gs.ringOwner[i] == 4 || gs.ringOwner[i] == 12);
    EXPECT_EQ(gs.ringHomeOwner[i], gs.ringOwner[i]);
    if (loaded == 4 || loaded == 12) {
      EXPECT_EQ(gs.ringOwner[i], loaded) << "kept by a present owner";
    } else {
      handedTo.insert(gs.ringOwner[i]);
    }
  }
  // Comparing the whole set proves that both players received some of the absent owners' rings,
  // not that one got everything.
  EXPECT_EQ(handedTo, (std::set<int>{4, 12}));
}

TEST(Rings, APlayerLeavingMidLevelHandsOverOnlyHisUncollectedRings) {
  ResetWorld(3, 13);
  HundredRings();
  JoinPlayer(0, 500, 700);
  JoinPlayer(2, 560, 700);
  UpdateRings();
  // Player 2 has collected ring 2.
  gs.ringOwner[2] = -1;
  // Imitates a pickup by hand: owner -1 and position -99, with the home entries untouched. State
  // -1 below then takes player 2 out of the game.
  gs.ringX[2] = gs.ringY[2] = -99;
  gs.playerState[2] = -1;
  UpdateRings();
  for (int i = 0; i < RING_SLOTS; ++i)
    if (i != 2) {
      EXPECT_EQ(gs.ringOwner[i], 0);
    }
  EXPECT_EQ(gs.ringOwner[2], -1);
  EXPECT_EQ(gs.ringHomeOwner[2], 8) << "a collected ring stays with the player who left";
}

TEST(Rings, PickupOnlyByTheOwnerInStates0To11) {
  struct Row { int state; bool collects; };
  // The rows bracket the limit: 11 is the last state that collects and 12 the first that does not.
  const Row rows[] = {{0, true}, {7, true}, {8, true}, {11, true}, {12, false}, {13, false}, {20, false}};
  for (const Row& r : rows) {
    ResetWorld(3);
    OneRing(0, 300, 300, 4);
    OneRing(1, 900, 100, 4);  // keeps the level going
    JoinPlayer(0, 290, 290);   // overlaps the ring too, but it is not his
    JoinPlayer(1, 290, 290, r.state);
    // Sparkles use ten slots in rotation, so the expected slot is the one after this, with 0
    // following 9.
    const int last = gs.sparkleLast;
    UpdateRings();
    EXPECT_EQ(gs.playerRings[0], 0);
    if (r.collects) {
      EXPECT_EQ(gs.ringOwner[0], -1) << "state " << r.state;
      EXPECT_EQ(gs.ringX[0], -99);
      EXPECT_EQ(gs.ringY[0], -99);
      EXPECT_EQ(gs.ringHomeOwner[0], 4);
      EXPECT_EQ(gs.playerRings[1], 1);
      const int s = (last + 1) % 10;
      EXPECT_EQ(gs.sparkleLast, s);
      EXPECT_EQ(gs.sparkleBase[s], 20);
      EXPECT_EQ(gs.sparkleX[s], 300);
      EXPECT_EQ(gs.sparkleY[s], 300);
    } else {
      EXPECT_EQ(gs.ringOwner[0], 4) << "state " << r.state;
      EXPECT_EQ(gs.playerRings[1], 0);
      EXPECT_EQ(gs.sparkleLast, last);
    }
    EXPECT_EQ(gs.levelEnd, 0);
  }
}

TEST(Rings, TheLastRingEndsANormalLevel) {
  ResetWorld(3);
  OneRing(5, 300, 300, 0);
  JoinPlayer(0, 600, 600);
  UpdateRings();
  EXPECT_EQ(gs.levelEnd, 0);
  // The first update, with the player far away, shows that an uncollected ring holds the level
  // open. Moving him onto it makes pickup and level end happen in one call.
  gs.playerX[0] = 295;
  gs.playerY[0] = 290;
  UpdateRings();
  EXPECT_EQ(gs.playerRings[0], 1);
  EXPECT_EQ(gs.levelEnd, 2);
}

TEST(Rings, ABossLevelEndsOnlyOnceTheBossHasGone) {
  ResetWorld(10);
  JoinPlayer(0, 600, 600);
  // ResetWorld leaves no rings, so the boss alone keeps this level from ending.
  PlaceBoss();
  UpdateRings();
  EXPECT_EQ(gs.levelEnd, 0);
  FreeSlot(BOSS_SLOT);
  UpdateRings();
  EXPECT_EQ(gs.levelEnd, 2);
}

TEST(Rings, ClockTicksEveryNineFrames) {
  ResetWorld(3);
  OneRing(0, 300, 300, 0);
  int ticks = 0;
  for (int f = 0; f < 90; ++f) {
    const int before = gs.ringAnimFrame;
    UpdateRings();
    if (gs.ringAnimFrame != before) {
      ++ticks;
      // The animation frame runs 0 to 3 and starts over. With the timer back at 0 on a tick, 90
      // frames give 90 / 9 = 10 ticks.
      EXPECT_EQ(gs.ringAnimFrame, (before + 1) % 4);
      EXPECT_EQ(gs.ringAnimTimer, 0);
    }
  }
  EXPECT_EQ(ticks, 10);
}

// Takes an owner code, not a player number: RingsOf(4) counts the rings of player 1.
int RingsOf(int owner) {
  int n = 0;
  for (int i = 0; i < RING_SLOTS; ++i) n += gs.ringOwner[i] == owner;
  return n;
}

TEST(DropRings, ReturnsTheSmallerOf12AndTheCountOverThePlayer) {
  // The values lie on both sides of the limit of 12. With 30 the loop below runs out after his 25
  // rings, yet the counter still says 30; 12 come back in either case.
  for (int held : {1, 5, 11, 12, 13, 30}) {
    ResetWorld(3, held);
    HundredRings();
    JoinPlayer(0, 400, 500, 12);
    JoinPlayer(1, 600, 500);
    // Player 0 has collected `held` of his rings.
    int taken = 0;
    for (int i = 0; i < RING_SLOTS && taken < held; ++i) {
      if (gs.ringOwner[i] != 0) continue;
      gs.ringOwner[i] = -1;
      gs.ringX[i] = gs.ringY[i] = -99;
      ++taken;
    }
    gs.playerRings[0] = held;
    // Counted after the rings were taken, so the later difference is just what DropRings returned.
    const int before = RingsOf(0);
    DropRings(0, held);
    EXPECT_EQ(gs.playerRings[0], 0);
    EXPECT_EQ(RingsOf(0) - before, std::min(12, held)) << "held " << held;
    EXPECT_EQ(RingsOf(4), 25) << "nobody else's rings";
    for (int i = 0; i < RING_SLOTS; ++i) {
      if (gs.ringOwner[i] != 0 || gs.ringX[i] == gs.ringHomeX[i]) continue;
      // A dropped ring lands at most 29 pixels right of and 31 below the player's position at 400,
      // 500.
      EXPECT_GE(gs.ringX[i], 400);
      EXPECT_LE(gs.ringX[i], 429);
      EXPECT_GE(gs.ringY[i], 500);
      EXPECT_LE(gs.ringY[i], 531);
    }
  }
}

TEST(DropRings, NeverAsksForMoreRingsThanThePlayerHasCollected) {
  ResetWorld(3);
  HundredRings();
  JoinPlayer(0, 400, 500, 12);
  gs.ringOwner[0] = -1;
  gs.ringX[0] = gs.ringY[0] = -99;
  DropRings(0, 9);  // a count the ring list cannot back
  // Nine are asked for but one is collected: 24 + 1 = 25. The player's counter is cleared all the
  // same.
  EXPECT_EQ(RingsOf(0), 25);
  EXPECT_EQ(gs.playerRings[0], 0);
}

TEST(DropRings, DroppedRingsGlideHomeTwoPixelsPerAxisAndOnlyTheOwnerTakesThem) {
  ResetWorld(3, 17);
  OneRing(0, 100, 101, 0);
  OneRing(1, 900, 700, 0);  // keeps the level going
  gs.ringOwner[0] = -1;
  gs.ringX[0] = gs.ringY[0] = -99;
  JoinPlayer(0, 400, 500, 12);  // hurt: collects nothing while in state 12
  JoinPlayer(1, 0, 0);
  DropRings(0, 1);
  ASSERT_EQ(gs.ringOwner[0], 0);
  int x = gs.ringX[0], y = gs.ringY[0];
  // The longest way is on the y axis, from at most 531 to 101, which takes about 215 frames at 2
  // pixels; 300 leave time to see it settle.
  for (int f = 0; f < 300; ++f) {
    UpdateRings();
    const int nx = gs.ringX[0], ny = gs.ringY[0];
    const int ex = x > 100 ? x - 2 : x < 100 ? x + 2 : x;
    const int ey = y > 101 ? y - 2 : y < 101 ? y + 2 : y;
    // A ring at an odd distance steps over its home and is put one pixel beyond it: x 101 would go
    // to 99 and is set to 101 again, so it rests there instead of swinging back and forth. On the
    // y axis 102 plays the same part.
    ASSERT_EQ(nx, ex == 99 ? 101 : ex) << "frame " << f;
    ASSERT_EQ(ny, ey == 100 ? 102 : ey) << "frame " << f;
    x = nx;
    y = ny;
  }
  // Settled at home, or one pixel right of or below it for an odd offset.
  EXPECT_TRUE(x == 100 || x == 101);
  EXPECT_TRUE(y == 101 || y == 102);
  // Player 1 stands on it and cannot take it; player 0, back on his feet, can.
  gs.playerX[1] = x - 10;
  gs.playerY[1] = y - 10;
  UpdateRings();
  EXPECT_EQ(gs.ringOwner[0], 0);
  gs.playerX[0] = x - 10;
  gs.playerY[0] = y - 10;
  gs.playerState[0] = 0;
  UpdateRings();
  EXPECT_EQ(gs.ringOwner[0], -1);
  EXPECT_EQ(gs.playerRings[0], 1);
  EXPECT_EQ(gs.playerRings[1], 0);
}

TEST(Rings, BossHitPointsComeBackWhileRingsRemainBelowLevel61) {
  struct Row { int level; bool ring; int hitsAfter; };
  // The hits are set to 0 before the update. On levels 10 and 60 a remaining ring brings them back
  // to 1; with no ring left they stay 0.
  const Row rows[] = {{10, true, 1}, {60, true, 1}, {10, false, 0}, {61, false, 0}};
  for (const Row& r : rows) {
    ResetWorld(r.level);
    JoinPlayer(0, 600, 600);
    PlaceBoss();
    if (r.ring) OneRing(0, 100, 100, 0);
    gs.bossHits = 0;
    UpdateRings();
    EXPECT_EQ(gs.bossHits, r.hitsAfter) << r.level;
  }
}

}  // namespace
