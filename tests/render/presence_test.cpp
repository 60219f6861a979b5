// The world layers beyond the image table: the tiles' dress and shadows,
// the enemies' zone dress, the boss's presence. None of it draws a random
// number, and each falls back to the table's picture.
#include <cstdio>
#include <functional>

#include "game/assets.h"
#include "game/extra_art.h"
#include "platform/test_hooks.h"
#include "render/render.h"
#include "render_fixture.h"

namespace {

using rtest::Capture;
using rtest::Grep;
using rtest::PlacePlayer;
using Lines = std::vector<std::string>;

int Picture(const char* name, int w, int h, int frames) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h * frames, 0xff6a5a4au);
  const int image = CreateImage(w * frames, h, w, h, frames, pixels.data());
  NameImage(image, name);
  return image;
}

// The extras as a full Data/ folder has them, for one test; the table's
// alone again afterwards.
class Presence : public rtest::RenderTest {
 protected:
  void SetUp() override {
    rtest::RenderTest::SetUp();
    static const int made[] = {
        Picture("imgShipZone", 64, 56, 2 * DRESS_LOOKS), Picture("imgShipFlash", 64, 56, 2),
        Picture("imgShipCracks", 64, 56, 6),             Picture("imgBossShadow", 64, 10, 4),
        Picture("imgBossSmoke", 16, 16, 8),              Picture("imgTileDress", 32, 32, 7 * TILE_DRESS_FRAMES),
        Picture("imgTileShadow", 32, 32, 21),            Picture("imgEnemyZone[3]", 8, 8, 16 * DRESS_LOOKS),
    };
    imgShipZone = made[0];
    imgShipFlash = made[1];
    imgShipCracks = made[2];
    imgBossShadow = made[3];
    imgBossSmoke = made[4];
    imgTileDress = made[5];
    imgTileShadow = made[6];
    imgEnemyZone[3] = made[7];
  }
  void TearDown() override {
    imgShipZone = imgShipFlash = imgShipCracks = imgBossShadow = imgBossSmoke = imgTileDress = imgTileShadow = 0;
    imgEnemyZone[3] = 0;
  }
  static void Boss(int x, int y, int facing, int state) {
    gs.enemyKind[19] = 9;
    gs.enemyX[19] = x;
    gs.enemyY[19] = y;
    gs.enemyFrame[19] = 0;
    gs.enemyFacing[19] = facing;
    gs.enemyState[19] = state;
  }
};

Lines Draws() {
  return Grep(Capture([] { DrawGameScreen(); }), "DrawFrame");
}

// What draws the boss, without the playfield around him.
Lines BossDraws() {
  Lines out;
  for (const std::string& l : Draws())
    if (l.find("imgShip") != std::string::npos || l.find("imgBoss") != std::string::npos ||
        l.find("imgEnemy[9]") != std::string::npos)
      out.push_back(l);
  return out;
}

TEST_F(Presence, CracksAndSmokeGrowAsTheBossIsHurt) {
  struct Case {
    int hits, facing;
    const char* cracks;  // the cracks' frame, or nullptr
    size_t plumes;
  };
  const Case cases[] = {
      {8, 0, nullptr, 0}, {7, 0, nullptr, 0}, {6, 0, "0", 0}, {4, 0, "1", 2},
      {2, 1, "5", 4},     {0, 0, "2", 6},     {-1, 1, "5", 6},
  };
  for (const Case& c : cases) {
    rtest::ResetState();
    PlacePlayer(0, 100, 100);
    Boss(300, 100, c.facing, BOSS_SWEEP_LEFT);
    gs.bossHits = c.hits;
    const Lines draws = BossDraws();
    const Lines cracks = Grep(draws, "DrawFrame imgShipCracks");
    if (c.cracks) {
      ASSERT_EQ(cracks.size(), 1u) << c.hits;
      EXPECT_EQ(cracks[0], std::string("DrawFrame imgShipCracks 300 100 ") + c.cracks) << c.hits;
    } else {
      EXPECT_TRUE(cracks.empty()) << c.hits;
    }
    // three exhaust puffs (frames 4-7) always, then one smoke plume a hit
    size_t smoke = 0, exhaust = 0;
    for (const std::string& l : Grep(draws, "DrawFrame imgBossSmoke")) {
      int x, y, f;
      ASSERT_EQ(std::sscanf(l.c_str(), "DrawFrame imgBossSmoke %d %d %d", &x, &y, &f), 3);
      (f >= 4 ? exhaust : smoke) += 1;
    }
    EXPECT_EQ(exhaust, 3u) << c.hits;
    EXPECT_EQ(smoke, c.plumes) << c.hits;
  }
}

// The shadow lies on the first ground below the ship's middle column,
// larger the nearer he flies; with no ground below there is none.
TEST_F(Presence, ShadowOnTheFirstGroundBelow) {
  struct Case {
    int y, groundRow, kind;
    const char* shadow;  // nullptr: none
  };
  const Case cases[] = {
      {500, 20, 1, "DrawFrame imgBossShadow 300 635 1"},  // 84 below the ship
      {560, 20, 1, "DrawFrame imgBossShadow 300 635 0"},  // 24 below
      {100, 20, 1, "DrawFrame imgBossShadow 300 635 3"},  // far above: the smallest
      {500, 20, 8, "DrawFrame imgBossShadow 300 651 1"},  // a pit's floor lies half a tile down
      {500, 20, 5, nullptr},                              // a post is no ground
      {640, 20, 1, nullptr},                              // the ground is above his keel
  };
  for (const Case& c : cases) {
    rtest::ResetState();
    PlacePlayer(0, 100, 100);
    Boss(300, c.y, 0, BOSS_SWEEP_LEFT);
    gs.levelMap[(332 / 32) + 32 * c.groundRow] = c.kind;
    const Lines shadow = Grep(BossDraws(), "DrawFrame imgBossShadow");
    if (c.shadow) {
      EXPECT_EQ(shadow, (Lines{c.shadow})) << c.y << " " << c.kind;
    } else {
      EXPECT_TRUE(shadow.empty()) << c.y << " " << c.kind;
    }
  }
}

// The trim of his zone (the final level's own), the flash while hit, and
// the random numbers of flame and pilot exactly as the table's drawing
// draws them: with or without the extras the stream goes on the same.
TEST_F(Presence, TrimFlashAndTheSameRandomNumbers) {
  struct Case {
    int level, state, timer;
    const char* ship;
    bool flash;
  };
  const Case cases[] = {
      {10, BOSS_SWEEP_LEFT, 0, "DrawFrame imgShipZone 300 100 0", false},
      {30, BOSS_SWEEP_LEFT, 0, "DrawFrame imgShipZone 300 100 4", false},
      {61, BOSS_SWEEP_LEFT, 0, "DrawFrame imgShipZone 300 100 12", false},
      {20, BOSS_HIT, 0, "DrawFrame imgShipZone 300 100 2", true},
      {20, BOSS_HIT, 4, "DrawFrame imgShipZone 300 100 2", false},
      {20, BOSS_HIT, 7, "DrawFrame imgShipZone 300 100 2", true},
  };
  for (const Case& c : cases) {
    rtest::ResetState();
    PlacePlayer(0, 100, 100);
    gs.levelNumber = c.level;
    Boss(300, 100, 0, c.state);
    gs.bossHitTimer = c.timer;
    SeedRandom(41);
    const Lines draws = BossDraws();
    const int after = Rand(0, 1 << 30);
    EXPECT_EQ(Grep(draws, "DrawFrame imgShipZone"), (Lines{c.ship})) << c.level;
    EXPECT_EQ(Grep(draws, "DrawFrame imgShipFlash").size(), c.flash ? 1u : 0u) << c.level << " " << c.timer;
    // the same frame drawn from the table's pictures alone
    const int keep[5] = {imgShipZone, imgShipFlash, imgShipCracks, imgBossShadow, imgBossSmoke};
    imgShipZone = imgShipFlash = imgShipCracks = imgBossShadow = imgBossSmoke = 0;
    SeedRandom(41);
    const Lines table = BossDraws();
    EXPECT_EQ(Rand(0, 1 << 30), after) << "the extras drew a random number, level " << c.level;
    EXPECT_EQ(Grep(table, "DrawFrame imgEnemy[9]"), (Lines{"DrawFrame imgEnemy[9] 300 100 0"}));
    imgShipZone = keep[0];
    imgShipFlash = keep[1];
    imgShipCracks = keep[2];
    imgBossShadow = keep[3];
    imgBossSmoke = keep[4];
  }
}

TEST_F(Presence, EnemiesInTheirZonesDress) {
  struct Case {
    int level, kind;
    const char* drawn;
  };
  const Case cases[] = {
      {1, 3, "DrawFrame imgEnemyZone[3] 40 50 5"},     // the meadow: look 0
      {25, 3, "DrawFrame imgEnemyZone[3] 40 50 37"},   // the glacier: look 2 of 16 frames
      {61, 3, "DrawFrame imgEnemyZone[3] 40 50 101"},  // the final level's own look
      {25, 2, "DrawFrame imgEnemy[2] 40 50 5"},        // no dress for this kind: the table's
  };
  for (const Case& c : cases) {
    rtest::ResetState();
    PlacePlayer(0, 100, 100);
    gs.levelNumber = c.level;
    gs.enemyKind[4] = c.kind;
    gs.enemyX[4] = 40;
    gs.enemyY[4] = 50;
    gs.enemyFrame[4] = 4;
    gs.enemyFacing[4] = 1;
    Lines enemy;
    for (const std::string& l : Draws())
      if (l.find("imgEnemy") != std::string::npos) enemy.push_back(l);
    EXPECT_EQ(enemy, (Lines{c.drawn})) << c.level << " kind " << c.kind;
  }
}

// A ledge with air below is drawn from the dress's ledge frames (column
// variants in the middle) and casts its shadow into the cells below; the
// same tiles over ground use the ground frames and cast none.
TEST_F(Presence, LedgesGetAnUndersideAndAShadow) {
  rtest::ResetState();
  PlacePlayer(0, 100, 100);
  gs.tileSet = 2;
  const int row = 10;
  const int kinds[5] = {0, 1, 1, 1, 2};
  for (int k = 0; k < 5; ++k) gs.levelMap[5 + k + 32 * row] = kinds[k];
  const int base = 2 * TILE_DRESS_FRAMES;
  auto at = [](const char* img, int col, int r, int frame) {
    return std::string("DrawFrame ") + img + " " + std::to_string(32 * col) + " " + std::to_string(32 * r) + " " +
           std::to_string(frame);
  };
  const Lines ledge = Draws();
  EXPECT_EQ(Grep(ledge, "DrawFrame imgTileDress"),
            (Lines{at("imgTileDress", 5, row, base + 13), at("imgTileDress", 6, row, base + 4 + 2),
                   at("imgTileDress", 7, row, base + 4 + 3), at("imgTileDress", 8, row, base + 4 + 0),
                   at("imgTileDress", 9, row, base + 15)}));
  EXPECT_EQ(Grep(ledge, "DrawFrame imgTileShadow"),
            (Lines{at("imgTileShadow", 5, row + 1, 6), at("imgTileShadow", 6, row + 1, 7),
                   at("imgTileShadow", 7, row + 1, 7), at("imgTileShadow", 8, row + 1, 7),
                   at("imgTileShadow", 9, row + 1, 8)}));
  for (int k = 0; k < 5; ++k) gs.levelMap[5 + k + 32 * (row + 1)] = 10;
  const Lines ground = Draws();
  EXPECT_EQ(Grep(ground, "DrawFrame imgTileShadow"), Lines{});
  EXPECT_EQ(Grep(ground, "DrawFrame imgTileDress").front(), at("imgTileDress", 5, row, base + 12));
  EXPECT_EQ(Grep(ground, "DrawFrame imgTileDress").back(), at("imgTileDress", 9, row + 1, base + 8 + 1));
  // without the dress, the table's frames
  const int keep = imgTileDress;
  imgTileDress = 0;
  EXPECT_EQ(Grep(Draws(), "DrawFrame imgTiles").front(), at("imgTiles", 5, row, 40));
  imgTileDress = keep;
}

}  // namespace
