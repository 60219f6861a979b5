/*
 * Checks the stored level table, then the code that loads a level from it and the code that turns
 * pressed tiles back. The table tests read kLevelTable directly: a record holds a tile set number,
 * the tiles row by row, then three numbers per ring slot. The LevelTest cases work on the global
 * gs instead: they pick levelNumber and call LoadLevel, or write levelMap by hand, and compare the
 * map after a counted number of AnimateTiles calls.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/state.h"
#include "level/level.h"

namespace {

// Resets the global gs before each test, because maps, rings and springTimer left by one test
// would otherwise carry into the next.
class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override { InitGameState(); }
  // Row by row, so with 32 columns Cell(4, 22) is 4 + 32 * 22 = 708 and the cell below it is 32
  // further on.
  static int Cell(int c, int r) { return c + LEVEL_COLUMNS * r; }
};

// Steps over the tile set number and the tiles, then three numbers per entry: x, y and owner code.
// Levels count from 1, records from 0.
const int32_t* RingEntry(int level, int i) { return &kLevelTable[level - 1][1 + LEVEL_CELLS + 3 * i]; }
int32_t TableCell(int level, int c, int r) { return kLevelTable[level - 1][1 + c + 32 * r]; }

TEST(LevelTable, EveryRecordKeepsTheTableRules) {
  const std::set<int> allowed = {-1, 0, 1, 2, 3, 5, 6, 8, 10, 11, 12, 13, 15, 16, 18};
  int springsOnGround = 0;
  for (int level = 1; level <= LEVEL_COUNT; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const int32_t* rec = kLevelTable[level - 1];
    // Ten levels share a tile set: 1 to 10 give 0, 51 to 60 give 5. Level 61 would give 6 by the
    // division, so it is named apart.
    EXPECT_EQ(rec[0], level == 61 ? 5 : (level - 1) / 10);
    for (int r = 0; r < LEVEL_ROWS; ++r)
      for (int c = 0; c < LEVEL_COLUMNS; ++c) {
        const int t = TableCell(level, c, r);
        EXPECT_TRUE(allowed.count(t)) << "tile " << t << " at " << c << "," << r;
        if (t == 3) {
          // Must stop the test, because one row further down TableCell would read past the tiles
          // into the ring entries.
          ASSERT_LT(r, LEVEL_ROWS - 1) << "spring in the bottom row at column " << c;
          // A base, or (once in the table) plain ground that its first use
          // turns into one.
          const int below = TableCell(level, c, r + 1);
          EXPECT_TRUE(below == 13 || below == 1) << "spring without base at " << c << "," << r;
          if (below == 1) ++springsOnGround;
        }
      }
    int used = 0, perOwner[4] = {0, 0, 0, 0};
    bool emptySeen = false;
    for (int i = 0; i < RING_SLOTS; ++i) {
      const int32_t* e = RingEntry(level, i);
      if (e[2] == -1) {
        EXPECT_EQ(e[0], -99);
        EXPECT_EQ(e[1], -99);
        emptySeen = true;
        continue;
      }
      EXPECT_FALSE(emptySeen) << "used ring entry " << i << " after an empty one";
      ASSERT_TRUE(e[2] == 0 || e[2] == 4 || e[2] == 8 || e[2] == 12) << "owner " << e[2];
      ++used;
      ++perOwner[e[2] / 4];
      // Rings sit at a fixed offset of 8, 12 inside a 32-pixel cell: x 136 is 8 + 4 * 32, column
      // 4, and y 556 is 12 + 17 * 32, row 17.
      EXPECT_EQ((e[0] - 8) % 32, 0) << "ring x " << e[0];
      EXPECT_EQ((e[1] - 12) % 32, 0) << "ring y " << e[1];
      EXPECT_GE(e[0], 8);
      EXPECT_LE(e[0], 1000);
      EXPECT_GE(e[1], 12);
      // This is 12 + 22 * 32, so the bottom row, 23, must not hold a ring.
      EXPECT_LE(e[1], 716);
      // A ring sits in an empty cell, where it can be seen and reached.
      EXPECT_EQ(TableCell(level, (e[0] - 8) / 32, (e[1] - 12) / 32), -1) << "ring inside a tile";
    }
    EXPECT_EQ(used, level == 10 ? 4 : level == 61 ? 0 : 100);
    // Rings are shared equally between the four codes: 25 each of 100, or one each on level 10.
    for (int o = 0; o < 4; ++o) EXPECT_EQ(perOwner[o] * 4, used) << "owner code " << 4 * o;
  }
  EXPECT_LE(springsOnGround, 1);
}

TEST(LevelTable, HoldsTheStoredTileTotals) {
  std::map<int, int> count;
  for (int level = 1; level <= LEVEL_COUNT; ++level)
    for (int k = 0; k < LEVEL_CELLS; ++k) ++count[kLevelTable[level - 1][1 + k]];
  // The totals add up to 46848, which is 61 levels of 768 cells. With 125 springs and 124 bases,
  // one spring has to stand on plain ground. Comparing whole maps also fails on a tile value that
  // is not listed.
  const std::map<int, int> stored = {{-1, 38726}, {0, 808},  {1, 4510}, {2, 813},  {3, 125},
                                     {5, 45},     {6, 100},  {8, 211},  {10, 254}, {11, 715},
                                     {12, 66},    {13, 124}, {15, 38},  {16, 102}, {18, 211}};
  EXPECT_EQ(count, stored);
}

TEST(LevelTable, PlatformsMostlyRunFromALeftEndToARightEnd) {
  // Across the whole table most runs of platform tiles start with a 0 and end with a 2.
  int runs = 0, capped = 0;
  for (int level = 1; level <= LEVEL_COUNT; ++level)
    for (int r = 0; r < LEVEL_ROWS; ++r)
      for (int c = 0; c < LEVEL_COLUMNS; ++c)
        if (TableCell(level, c, r) == 0) {
          // Scans right to the first 2, empty cell or map edge; other tiles, even another 0, count
          // as inside the run. Since c does not jump to e, such an inner 0 is counted again as a
          // run of its own.
          int e = c + 1;
          while (e < LEVEL_COLUMNS && TableCell(level, e, r) != 2 && TableCell(level, e, r) != -1) ++e;
          ++runs;
          if (e < LEVEL_COLUMNS && TableCell(level, e, r) == 2) ++capped;
        }
  EXPECT_GT(runs, 61 * 4);
  EXPECT_GT(capped * 10, runs * 8);
}

TEST_F(LevelTest, LevelTenLoadsExactly) {
  gs.levelNumber = 10;
  // A wrong value on purpose, so the 0 expected below has to come from LoadLevel.
  gs.tileSet = 3;
  LoadLevel();
  EXPECT_EQ(gs.tileSet, 0);
  EXPECT_EQ(gs.levelMap[22 * 32 + 4], 3);
  EXPECT_EQ(gs.levelMap[23 * 32 + 4], 13);
  int expected[LEVEL_CELLS];
  for (int& v : expected) v = -1;
  auto set = [&](int r, int c0, int c1, int t) {
    for (int c = c0; c <= c1; ++c) expected[Cell(c, r)] = t;
  };
  set(14, 2, 2, 0); set(14, 3, 5, 1); set(14, 6, 6, 2);
  set(14, 25, 25, 0); set(14, 26, 28, 1); set(14, 29, 29, 2);
  set(22, 4, 4, 3); set(22, 27, 27, 3);
  set(23, 0, 0, 0); set(23, 1, 3, 1); set(23, 4, 4, 13); set(23, 5, 26, 1);
  set(23, 27, 27, 13); set(23, 28, 30, 1); set(23, 31, 31, 2);
  for (int k = 0; k < LEVEL_CELLS; ++k) EXPECT_EQ(gs.levelMap[k], expected[k]) << "cell " << k;
  const int rings[4][3] = {{136, 556, 0}, {136, 588, 4}, {872, 556, 8}, {872, 588, 12}};
  for (int i = 0; i < RING_SLOTS; ++i) {
    const int x = i < 4 ? rings[i][0] : -99, y = i < 4 ? rings[i][1] : -99,
              o = i < 4 ? rings[i][2] : -1;
    EXPECT_EQ(gs.ringX[i], x) << i;
    EXPECT_EQ(gs.ringY[i], y) << i;
    EXPECT_EQ(gs.ringOwner[i], o) << i;
    EXPECT_EQ(gs.ringHomeX[i], x) << i;
    EXPECT_EQ(gs.ringHomeY[i], y) << i;
    EXPECT_EQ(gs.ringHomeOwner[i], o) << i;
  }
}

TEST_F(LevelTest, FinalLevelHasNoRingsAndOnlyTheBottomRows) {
  // Level 1 fills 100 ring slots, so a slot that level 61 failed to clear would show up below.
  gs.levelNumber = 1;
  LoadLevel();  // something to overwrite
  gs.levelNumber = 61;
  LoadLevel();
  EXPECT_EQ(gs.tileSet, 5);
  for (int i = 0; i < RING_SLOTS; ++i) {
    EXPECT_EQ(gs.ringX[i], -99);
    EXPECT_EQ(gs.ringY[i], -99);
    EXPECT_EQ(gs.ringOwner[i], -1);
    EXPECT_EQ(gs.ringHomeX[i], -99);
    EXPECT_EQ(gs.ringHomeY[i], -99);
    EXPECT_EQ(gs.ringHomeOwner[i], -1);
  }
  const std::set<int> posts = {0, 5, 10, 15, 20, 25, 28};
  for (int r = 0; r < LEVEL_ROWS; ++r)
    for (int c = 0; c < LEVEL_COLUMNS; ++c) {
      const int t = gs.levelMap[Cell(c, r)];
      if (r < 21) {
        EXPECT_EQ(t, -1) << c << "," << r;
      } else if (r == 21) {
        const bool onPlatform = c <= 5 || (c >= 10 && c <= 20) || (c >= 25 && c <= 30);
        if (onPlatform) {
          EXPECT_TRUE(t == 0 || t == 1 || t == 10 || t == 2) << c;
        } else {
          EXPECT_EQ(t, -1) << c;
        }
        if (c == 0 || c == 10 || c == 25) {
          EXPECT_EQ(t, 0) << c;
        }
        if (c == 5 || c == 20 || c == 30) {
          EXPECT_EQ(t, 2) << c;
        }
      } else if (r == 22) {
        EXPECT_EQ(t, posts.count(c) ? 5 : -1) << c;
      } else {
        EXPECT_TRUE(t == 10 || t == 11) << c;
      }
    }
}

TEST_F(LevelTest, LoadingReplacesEverythingAChangedLevelLeftBehind) {
  gs.levelNumber = 4;
  LoadLevel();
  const GameState fresh = gs;
  // The value 7 occurs nowhere in the table, so a cell that LoadLevel skips cannot pass by chance.
  for (int& v : gs.levelMap) v = 7;
  gs.ringX[3] = -99;
  gs.ringOwner[3] = -1;
  gs.ringHomeOwner[50] = 12;
  LoadLevel();
  for (int k = 0; k < LEVEL_CELLS; ++k) ASSERT_EQ(gs.levelMap[k], fresh.levelMap[k]);
  EXPECT_EQ(gs.ringX[3], fresh.ringX[3]);
  EXPECT_EQ(gs.ringOwner[3], fresh.ringOwner[3]);
  EXPECT_EQ(gs.ringHomeOwner[50], fresh.ringHomeOwner[50]);
}

// A pressed spring is tile 4 over tile 14; AnimateTiles puts it back.
struct SpringCase {
  const char* name;
  std::vector<int> cells;        // pressed springs, in the order they were pressed
  std::vector<int> restoredAt;   // calls after which each is 3 over 13 again
};

TEST_F(LevelTest, SharedSpringCounter) {
  const SpringCase cases[] = {
      {"one spring", {Cell(4, 22)}, {16}},
      {"two springs: the higher cell first", {Cell(4, 10), Cell(27, 22)}, {24, 8}},
      {"two springs in one row", {Cell(3, 5), Cell(9, 5)}, {24, 8}},
  };
  // The expected calls fit one counter shared by the pressed springs: each adds one per call, and
  // the spring that brings it to 16 is restored and the counter starts again from 0. Two springs
  // reach 16 at call 8, on the later cell in the map; the other then needs 16 calls alone, ending
  // at 24.
  for (const SpringCase& sc : cases) {
    SCOPED_TRACE(sc.name);
    InitGameState();
    for (int& v : gs.levelMap) v = -1;
    for (int k : sc.cells) {
      gs.levelMap[k] = 4;
      gs.levelMap[k + 32] = 14;
    }
    std::vector<int> restored(sc.cells.size(), 0);
    for (int call = 1; call <= 40; ++call) {
      AnimateTiles();
      for (size_t s = 0; s < sc.cells.size(); ++s) {
        const int k = sc.cells[s];
        if (restored[s] == 0 && gs.levelMap[k] == 3) {
          EXPECT_EQ(gs.levelMap[k + 32], 13);
          restored[s] = call;
        }
        if (restored[s] == 0) {
          EXPECT_EQ(gs.levelMap[k], 4);
          EXPECT_EQ(gs.levelMap[k + 32], 14);
        }
      }
    }
    for (size_t s = 0; s < sc.cells.size(); ++s) EXPECT_EQ(restored[s], sc.restoredAt[s]) << s;
    EXPECT_EQ(gs.springTimer, 0);
  }
}

TEST_F(LevelTest, SpringCounterCarriesOverBetweenFrames) {
  for (int& v : gs.levelMap) v = -1;
  // Six short of 16, so the sixth call restores the spring.
  gs.springTimer = 10;
  gs.levelMap[Cell(5, 5)] = 4;
  gs.levelMap[Cell(5, 6)] = 14;
  for (int call = 1; call <= 5; ++call) {
    AnimateTiles();
    EXPECT_EQ(gs.levelMap[Cell(5, 5)], 4) << call;
  }
  AnimateTiles();
  EXPECT_EQ(gs.levelMap[Cell(5, 5)], 3);
  EXPECT_EQ(gs.levelMap[Cell(5, 6)], 13);
}

TEST_F(LevelTest, PressedSinkingFloorTurnsBackAfterOneCall) {
  for (int& v : gs.levelMap) v = -1;
  // The first and last cells, to show that the scan covers the map from end to end.
  gs.levelMap[Cell(0, 0)] = 12;
  gs.levelMap[Cell(31, 23)] = 12;
  gs.levelMap[Cell(6, 7)] = 11;
  gs.levelMap[Cell(7, 7)] = 1;
  AnimateTiles();
  EXPECT_EQ(gs.levelMap[Cell(0, 0)], 11);
  EXPECT_EQ(gs.levelMap[Cell(31, 23)], 11);
  EXPECT_EQ(gs.levelMap[Cell(6, 7)], 11);
  EXPECT_EQ(gs.levelMap[Cell(7, 7)], 1);
  EXPECT_EQ(gs.springTimer, 0);
}

TEST_F(LevelTest, StoredPressedFloorIsRestoredAfterTheFirstFrame) {
  // Level 61's floor and any stored 12: a 12 survives loading and lasts one frame.
  for (int level = 1; level <= LEVEL_COUNT; ++level) {
    gs.levelNumber = level;
    LoadLevel();
    int twelves = 0;
    // LoadLevel must keep the 12s as they are; the change to 11 belongs to AnimateTiles.
    for (int k = 0; k < LEVEL_CELLS; ++k) twelves += kLevelTable[level - 1][1 + k] == 12;
    int seen = 0;
    for (int k = 0; k < LEVEL_CELLS; ++k) seen += gs.levelMap[k] == 12;
    EXPECT_EQ(seen, twelves);
    AnimateTiles();
    for (int k = 0; k < LEVEL_CELLS; ++k) {
      ASSERT_NE(gs.levelMap[k], 12) << "level " << level;
      if (kLevelTable[level - 1][1 + k] == 12) {
        EXPECT_EQ(gs.levelMap[k], 11);
      }
    }
  }
}

}  // namespace
