#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "game/state.h"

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
