// A tiny world for the player tests: the shared headless start, tile masks,
// a one-pixel probe and block-shaped sprites built in memory, an empty
// level to lay tiles into, and one frame of the player steps.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixture/headless.h"
#include "game/assets.h"
#include "game/codes.h"
#include "game/state.h"
#include "objects/objects.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "player/player.h"

namespace fixture {

// Body block of the test player inside its 45 x 47 frame.
constexpr int kBodyLeft = 12, kBodyRight = 32, kBodyTop = 2;  // to the bottom row 46
constexpr int kFloorRow = 23;
constexpr int kStandY = 691;  // feet on row 23 (y 736)

inline int TileMasks() {
  const int w = 32 * 20, h = 32 * 7;
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0);
  for (int set = 0; set < 7; ++set)
    for (int kind = 0; kind < 20; ++kind)
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
          if (TileShapeSolid(kind, x, y)) px[static_cast<size_t>(32 * set + y) * w + 32 * kind + x] = 0xFF000000u;
  return CreateImage(w, h, 32, 32, 140, px.data());
}

}  // namespace fixture

class PlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool started = false;
    if (started) return;
    started = true;
    // The sound log tells which effects were played.
    fixture::Options options;
    options.soundLog = true;
    fixture::StartHeadless(options);
    const int16_t quiet[4] = {0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) {
      effects_[i] = CreateSound(quiet, 2, 0);
      NameSound(effects_[i], ("sfx[" + std::to_string(i) + "]").c_str());
    }
    SetVirtualJoystickCount(2);
    masks_ = fixture::TileMasks();
    probe_ = fixture::BlockStrip(1, 1, 1, 0, 0, 0, 0);
    body_ = fixture::BlockStrip(45, 47, 66, fixture::kBodyLeft, fixture::kBodyRight, fixture::kBodyTop, 46);
    enemy_ = fixture::BlockStrip(32, 32, 4, 0, 31, 0, 31);
    fireball_ = fixture::BlockStrip(12, 12, 1, 0, 11, 0, 11);
    spike_ = fixture::BlockStrip(12, 16, 1, 0, 11, 0, 15);
  }

  void SetUp() override {
    ASSERT_NE(masks_, 0);
    ASSERT_NE(body_, 0);
    InitGameState();
    SeedRandom(7);
    FlushKeys();
    imgTileMasks = masks_;
    imgProbe = probe_;
    for (int& img : imgPlayer) img = body_;
    for (int& img : imgEnemy) img = enemy_;
    imgFireball = fireball_;
    imgBoss[2] = spike_;
    for (int i = 0; i < 16; ++i) sfx[i] = effects_[i];
    Effects();  // forget the sounds of earlier tests
    gs.screenWidth = 640;
    gs.levelNumber = 1;
    gs.tileSet = 0;
    for (int& cell : gs.levelMap) cell = -1;
    ResetObjects();
    for (int i = 0; i < RING_SLOTS; ++i) gs.ringHomeOwner[i] = -1;
    NewGamePlayers();
    for (int p = 0; p < PLAYERS; ++p) gs.playerControl[p] = CONTROL_NONE;
  }

  // Tiles of one kind along a row, columns c0..c1.
  static void Tiles(int row, int c0, int c1, int kind) {
    for (int c = c0; c <= c1; ++c) gs.levelMap[c + 32 * row] = kind;
  }
  static void Floor() { Tiles(fixture::kFloorRow, 0, 31, 1); }
  static int Cell(int c, int r) { return gs.levelMap[c + 32 * r]; }

  // Puts player p in play at (x, y), standing still unless told otherwise.
  static void Put(int p, int x, int y, int state = PLAYER_STAND, int facing = FACING_RIGHT) {
    gs.playerControl[p] = CONTROL_KEYS_A + (p & 1);
    gs.playerState[p] = state;
    gs.playerX[p] = x;
    gs.playerY[p] = y;
    gs.playerFacing[p] = facing;
    gs.playerDir[p] = DIR_NONE;
    gs.playerJumpHeld[p] = 0;
  }

  // One frame of the player steps with the direction and jump set by hand.
  static void Frame(int p = 0) {
    UpdatePlayer(p);
    MovePlayer(p);
    CollidePlayerTerrain(p);
  }
  static void Frames(int n, int p = 0) {
    for (int i = 0; i < n; ++i) Frame(p);
  }
  // Every player in play, in index order, as the frame loop does.
  static void FrameAll() {
    for (int p = 0; p < PLAYERS; ++p)
      if (gs.playerState[p] != PLAYER_OUT) Frame(p);
  }

  // The effect numbers played since the last call, in order.
  static std::vector<int> Effects() {
    std::vector<int> played;
    for (const std::string& line : fixture::NewLogLines(fixture::SoundLogPath(), soundLogRead_)) {
      const size_t at = line.find("PlaySound sfx[");
      if (at != std::string::npos) played.push_back(std::atoi(line.c_str() + at + 14));
    }
    return played;
  }

  static int masks_, probe_, body_, enemy_, fireball_, spike_;
  static int effects_[16];
  static long soundLogRead_;
};

inline int PlayerTest::effects_[16] = {};
inline long PlayerTest::soundLogRead_ = 0;

inline int PlayerTest::masks_ = 0;
inline int PlayerTest::probe_ = 0;
inline int PlayerTest::body_ = 0;
inline int PlayerTest::enemy_ = 0;
inline int PlayerTest::fireball_ = 0;
inline int PlayerTest::spike_ = 0;
