#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "game/ranges.h"
#include "game/state.h"
#include "platform/test_hooks.h"

TEST(GameState, HashFollowsEveryFieldAndCopyRestores) {
  InitGameState();
  const uint64_t empty = HashState(gs);
  GameState copy = gs;
  gs.ringHomeOwner[99] = 12;
  EXPECT_NE(HashState(gs), empty);
  gs = copy;
  EXPECT_EQ(HashState(gs), empty);
  gs.randState ^= 1ull << 40;
  EXPECT_NE(HashState(gs), empty);
}

TEST(GameState, JsonNamesScalarsAndTables) {
  InitGameState();
  gs.levelNumber = 7;
  gs.playerX[2] = -10;
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* f = open_memstream(&buf, &len);
  WriteStateJson(f, gs);
  std::fclose(f);
  std::string json(buf, len);
  free(buf);
  EXPECT_NE(json.find("\"levelNumber\":7"), std::string::npos);
  EXPECT_NE(json.find("\"playerX\":[0,0,-10,0]"), std::string::npos);
  EXPECT_EQ(json.front(), '{');
  EXPECT_EQ(json.back(), '}');
}

// The one allocation counter every check of "nothing allocated during
// play" relies on sees each form of new.
TEST(AllocationCount, CountsNewAndNewArrays) {
  // Kept where the optimiser cannot drop a new paired with its delete.
  static int* volatile kept[3];
  const long before = AllocationCount();
  kept[0] = new int(1);
  kept[1] = new int[8];
  kept[2] = new (std::nothrow) int[4];
  const long made = AllocationCount() - before;
  delete kept[0];
  delete[] kept[1];
  delete[] kept[2];
  const long afterFree = AllocationCount() - before;
  EXPECT_EQ(made, 3);
  EXPECT_EQ(afterFree, 3) << "freeing is not counted";
}
