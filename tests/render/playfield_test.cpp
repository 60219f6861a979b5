#include <set>

#include "game/assets.h"
#include "level/level.h"
#include "platform/test_hooks.h"
#include "render/render.h"
#include "render_fixture.h"

namespace {

using rtest::Capture;
using rtest::Grep;
using rtest::PlacePlayer;
using Lines = std::vector<std::string>;

class Playfield : public rtest::RenderTest {};

// Both prefixes are matched in one pass, so the calls keep their order and each origin can be seen
// to follow its own viewport.
Lines ViewCalls(const Lines& log) {
  Lines out;
  for (const std::string& l : log)
    if (l.rfind("SetViewport", 0) == 0 || l.rfind("SetOrigin", 0) == 0) out.push_back(l);
  return out;
}

// One player to place: index is the slot in gs, and look goes to gs.playerLook, which is added to
// the view's y origin.
struct P {
  int index, x, y, look;
};

struct LayoutCase {
  const char* name;
  std::vector<P> players;
  // Matters in the cases without players: the camera then takes its x from here and stays at the
  // bottom of the level.
  int lastDeathX;
  Lines expected;  // every SetViewport and SetOrigin of one frame
};

TEST_F(Playfield, ViewLayoutsAndCameraClamps) {
  // An origin is half the view size less 23, minus the player's position, held so that the view
  // stays inside the 1024 by 768 level, plus the viewport's corner. Player 0 at x 979 in a view
  // 320 wide gives 160 - 23 - 979 = -842, held at 320 - 1024 = -704. Player 3 at (700, 400) in the
  // same case gives 137 - 700 + 320 = -243 and 97 - 400 + 240 = -63. Views go to the players
  // present in index order, so a missing player leaves no gap.
  const std::vector<LayoutCase> cases = {
      {"one player at the top-left corner", {{0, 0, 0, 0}}, 0,
       {"SetViewport 0 0 640 480", "SetOrigin 0 0", "SetOrigin 0 0", "SetViewport 0 0 640 480"}},
      {"one player at the bottom-right", {{0, 1000, 740, 0}}, 0,
       {"SetViewport 0 0 640 480", "SetOrigin -384 -288", "SetOrigin 0 0", "SetViewport 0 0 640 480"}},
      {"one player looking up", {{2, 500, 400, 40}}, 0,
       {"SetViewport 0 0 640 480", "SetOrigin -203 -143", "SetOrigin 0 0", "SetViewport 0 0 640 480"}},
      {"two players 1 and 3", {{1, 100, 100, 0}, {3, 900, 700, 0}}, 0,
       {"SetViewport 0 0 640 240", "SetOrigin 0 -3", "SetViewport 0 240 640 240", "SetOrigin -384 -288",
        "SetOrigin 0 0", "SetViewport 0 0 640 480"}},
      {"three players, player 1 out", {{0, 400, 300, 0}, {2, 500, 350, 0}, {3, 600, 100, 0}}, 0,
       {"SetViewport 0 0 640 160", "SetOrigin -103 -243", "SetViewport 0 160 640 160", "SetOrigin -203 -133",
        "SetViewport 0 320 640 160", "SetOrigin -303 277", "SetOrigin 0 0", "SetViewport 0 0 640 480"}},
      {"four players, player 0 at the right edge",
       {{0, 979, 200, 0}, {1, 10, 10, 0}, {2, 500, 760, 0}, {3, 700, 400, 0}}, 0,
       {"SetViewport 0 0 320 240", "SetOrigin -704 -103", "SetViewport 320 0 320 240", "SetOrigin 320 0",
        "SetViewport 0 240 320 240", "SetOrigin -363 -288", "SetViewport 320 240 320 240", "SetOrigin -243 -63",
        "SetOrigin 0 0", "SetViewport 0 0 640 480"}},
      {"nobody left, died mid-level", {}, 600,
       {"SetViewport 0 0 640 480", "SetOrigin -303 -288", "SetOrigin 0 0", "SetViewport 0 0 640 480"}},
      {"nobody left, died at the left edge", {}, 0,
       {"SetViewport 0 0 640 480", "SetOrigin 0 -288", "SetOrigin 0 0", "SetViewport 0 0 640 480"}},
      {"nobody left, died at the right edge", {}, 1010,
       {"SetViewport 0 0 640 480", "SetOrigin -384 -288", "SetOrigin 0 0", "SetViewport 0 0 640 480"}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Players of the case before would otherwise stay in the game and change the number of views.
    rtest::ResetState();
    for (const P& p : c.players) {
      PlacePlayer(p.index, p.x, p.y);
      gs.playerLook[p.index] = p.look;
    }
    gs.lastDeathX = c.lastDeathX;
    EXPECT_EQ(ViewCalls(Capture([] { DrawGameScreen(); })), c.expected);
  }
}

TEST_F(Playfield, ViewportClipsTheWorldToEachView) {
  // Four views: the top-left view's last column is the level's last column,
  // and nothing of player 0's view spills into player 1's.
  PlacePlayer(0, 979, 200);
  PlacePlayer(1, 10, 10);
  PlacePlayer(2, 500, 760);
  PlacePlayer(3, 700, 400);
  DrawGameScreen();
  // Row 200 lies in the top two views. The bar between them covers columns 319 and 320, so the
  // samples are taken just beside it.
  const uint32_t* px = BackBufferPixels();
  // Origin (-704, -103): screen x 318 shows level x 1022, still the first
  // sky picture's right half; a camera past the edge would show the second
  // picture's left half there.
  EXPECT_EQ(px[200 * 640 + 318], rtest::ImageColour(imgSkyTR));
  EXPECT_EQ(px[200 * 640 + 321], rtest::ImageColour(imgSkyTL));  // player 1's view starts at level x 0
}

TEST_F(Playfield, DrawsEveryLayerInOrderWithSharedRandomFrames) {
  PlacePlayer(1, 300, 200);
  gs.playerFrame[1] = 5;
  gs.playerFacing[1] = 33;
  gs.skyScroll = -5;
  gs.tileSet = 2;
  gs.levelMap[0] = 3;
  gs.levelMap[33] = 7;
  gs.ringOwner[5] = 4;
  gs.ringX[5] = 100;
  gs.ringY[5] = 120;
  gs.ringAnimFrame = 2;
  gs.sparkleBase[3] = 16;
  gs.sparkleStep[3] = 2;
  gs.sparkleX[3] = 50;
  gs.sparkleY[3] = 60;
  gs.enemyKind[4] = 3;
  gs.enemyX[4] = 400;
  gs.enemyY[4] = 500;
  gs.enemyFrame[4] = 2;
  gs.enemyFacing[4] = 4;
  gs.enemyKind[19] = 9;
  gs.enemyX[19] = 600;
  gs.enemyY[19] = 300;
  gs.enemyFacing[19] = 0;
  gs.enemyState[19] = 1;
  gs.spikeDrop = 12;
  gs.bossFace = 2;
  gs.animalType[2] = 12;
  gs.animalPhase[2] = -1;
  gs.animalDir[2] = 3;
  gs.animalX[2] = 70;
  gs.animalY[2] = 80;
  gs.fireballDir[0] = 1;
  gs.fireballX[0] = 10;
  gs.fireballY[0] = 20;
  gs.explosionFrame[9] = 4;
  gs.explosionX[9] = 30;
  gs.explosionY[9] = 40;

  SeedRandom(777);
  const int flame = Rand(0, 2);
  const int fireball = Rand(0, 1);
  SeedRandom(777);
  const Lines log = Capture([] { DrawGameScreen(); });

  const Lines expected = {
      "SetColour 255 255 255",
      "SetViewport 0 0 640 480",
      "SetOrigin -3 0",
      "DrawFrame imgZoneSky[2][0] -5 0 0",
      "DrawFrame imgZoneSky[2][1] 507 0 0",
      "DrawFrame imgZoneSky[2][2] -5 384 0",
      "DrawFrame imgZoneSky[2][3] 507 384 0",
      "DrawFrame imgZoneSky[2][0] 1019 0 0",
      "DrawFrame imgZoneSky[2][1] 1531 0 0",
      "DrawFrame imgZoneSky[2][2] 1019 384 0",
      "DrawFrame imgZoneSky[2][3] 1531 384 0",
      "DrawFrame imgTiles 0 0 43",
      "DrawFrame imgTiles 32 32 47",
      "DrawFrame imgRings 100 120 6",
      "DrawFrame imgRings 50 60 18",
      "DrawFrame imgEnemy[3] 400 500 6",
      "DrawFrame imgBoss[2] 622 312 0",
      "DrawFrame imgEnemy[9] 600 300 0",
      "DrawFrame imgBoss[1] 656 332 " + std::to_string(flame),
      "DrawFrame imgBoss[0] 600 300 3",
      "DrawFrame imgAnimals 70 80 15",
      "DrawFrame imgPlayer[1] 300 200 38",
      "SetBlend 1",
      "SetAlpha 1",
      "DrawFrame imgFireball 10 20 " + std::to_string(fireball),
      "DrawFrame imgExplosion 30 40 4",
      "SetOrigin 0 0",
      "SetViewport 0 0 640 480",
      // the status display, each part on its dark strip
      "SetBlend 3", "SetAlpha 0.55", "SetColour 6 8 26", "DrawRect 2 2 60 43", "DrawRect 1 3 1 41",
      "DrawRect 62 3 1 41", "SetAlpha 0.6", "SetColour 170 180 230", "DrawRect 3 2 58 1", "SetBlend 1",
      "SetAlpha 1", "SetColour 255 255 255",
      "DrawFrame imgFace 4 4 1",
      "DrawFrame imgDigits 30 13 10",
      "DrawFrame imgDigits 38 13 3",
      "DrawFrame imgRings 18 27 4",
      "DrawFrame imgDigits 38 30 0",
      "SetBlend 3", "SetAlpha 0.55", "SetColour 6 8 26", "DrawRect 277 9 88 19", "DrawRect 276 10 1 17",
      "DrawRect 365 10 1 17", "SetAlpha 0.6", "SetColour 170 180 230", "DrawRect 278 9 86 1", "SetBlend 1",
      "SetAlpha 1", "SetColour 255 255 255",
      "DrawFrame imgTime 281 13 0",
      "DrawFrame imgDigits 321 13 0",
      "DrawFrame imgDigits 329 13 0",
      "DrawFrame imgDigits 337 13 11",
      "DrawFrame imgDigits 345 13 0",
      "DrawFrame imgDigits 353 13 0",
      "SetColour 255 255 255",
  };
  EXPECT_EQ(log, expected);
}

TEST_F(Playfield, BossFacingRightWithoutFlameAndEveryExpression) {
  PlacePlayer(0, 100, 100);
  gs.enemyKind[19] = 9;
  gs.enemyX[19] = 500;
  gs.enemyY[19] = 200;
  gs.enemyFrame[19] = 0;
  gs.enemyFacing[19] = 1;
  gs.enemyState[19] = 3;  // no flame in this state
  gs.spikeDrop = 4;
  gs.bossFace = 4;
  const Lines boss = Grep(Capture([] { DrawGameScreen(); }), "DrawFrame imgBoss");
  const Lines ship = Grep(Capture([] { DrawGameScreen(); }), "DrawFrame imgEnemy[9]");
  // Without the flame two parts remain. Their offsets depend on the facing: imgBoss[2] is at 500 +
  // 30 here, but at 600 + 22 in the test above, where enemyFacing is 0. Its y is the ship's plus
  // spikeDrop, 200 + 4.
  EXPECT_EQ(boss, (Lines{"DrawFrame imgBoss[2] 530 204 0", "DrawFrame imgBoss[0] 500 200 11"}));
  EXPECT_EQ(ship, (Lines{"DrawFrame imgEnemy[9] 500 200 1"}));

  // Random expressions stay in their ranges and use both ends.
  struct Face {
    int face;
    std::set<int> frames;
  };
  gs.enemyState[19] = 0;
  for (const Face& f : {Face{0, {7, 8}}, Face{1, {12, 13}}, Face{3, {7, 8, 9}}}) {
    gs.bossFace = f.face;
    std::set<int> seenPilot, seenFlame;
    for (int seed = 1; seed <= 60; ++seed) {
      SeedRandom(seed);
      const Lines log = Grep(Capture([] { DrawGameScreen(); }), "DrawFrame imgBoss");
      // The draw order makes log[1] the flame and log[2] the pilot's face. The count is asserted
      // first because a shorter log would be indexed past its end.
      ASSERT_EQ(log.size(), 3u);
      int x, y, frame;
      // The [1] in the format is matched literally, as only a bracket right after % starts a scan
      // set.
      ASSERT_EQ(std::sscanf(log[1].c_str(), "DrawFrame imgBoss[1] %d %d %d", &x, &y, &frame), 3);
      EXPECT_EQ(x, 487);
      EXPECT_EQ(y, 232);
      seenFlame.insert(frame);
      ASSERT_EQ(std::sscanf(log[2].c_str(), "DrawFrame imgBoss[0] %d %d %d", &x, &y, &frame), 3);
      seenPilot.insert(frame);
    }
    // Fixed seeds make the sets repeatable. Comparing whole sets fails both on a frame outside the
    // range and on one that never comes up.
    EXPECT_EQ(seenPilot, f.frames) << "bossFace " << f.face;
    EXPECT_EQ(seenFlame, (std::set<int>{3, 4, 5}));
  }
}

TEST_F(Playfield, FreeSlotsDrawNothing) {
  PlacePlayer(0, 100, 100);
  // The mark of a free slot differs by pool: animals have both -2 and -1, and fireballs use
  // direction 0.
  gs.enemyKind[3] = -1;
  gs.animalType[0] = -2;
  gs.animalType[1] = -1;
  gs.explosionFrame[0] = -1;
  gs.fireballDir[0] = 0;
  gs.sparkleBase[0] = -1;
  const Lines log = Grep(Capture([] { DrawGameScreen(); }), "DrawFrame");
  for (const char* img : {"imgEnemy", "imgBoss", "imgAnimals", "imgExplosion", "imgFireball", "imgTiles"})
    EXPECT_TRUE(Grep(log, std::string("DrawFrame ") + img).empty()) << img;
}

TEST_F(Playfield, PlayersSortedByFeetLineLowerIndexOnTop) {
  PlacePlayer(0, 10, 300);
  PlacePlayer(1, 20, 300);
  PlacePlayer(2, 30, 100);
  PlacePlayer(3, 40, 500);
  const auto frames = rtest::Frames(Capture([] {
    DrawGameScreen();
    Present();
  }));
  ASSERT_EQ(frames.size(), 1u);
  const Lines players = Grep(frames[0], "DrawFrame imgPlayer");
  // Each of the four views draws all four players, so the first four lines are the top-left view
  // alone. They come in order of y, and a later line covers an earlier one; players 0 and 1 tie at
  // 300, and the lower index goes last.
  ASSERT_EQ(players.size(), 16u);  // four views
  EXPECT_EQ(Lines(players.begin(), players.begin() + 4),
            (Lines{"DrawFrame imgPlayer[2] 30 100 0", "DrawFrame imgPlayer[1] 20 300 0",
                   "DrawFrame imgPlayer[0] 10 300 0", "DrawFrame imgPlayer[3] 40 500 0"}));

  // Feet lines outside 0..812 are not drawn; 0 and 812 are.
  rtest::ResetState();
  // The feet line is y + 44: -44 gives 0 and 768 gives 812, both drawn, while -45 and 769 give -1
  // and 813. Two players in four views leave 8 lines.
  PlacePlayer(0, 10, -44);
  PlacePlayer(1, 20, -45);
  PlacePlayer(2, 30, 768);
  PlacePlayer(3, 40, 769);
  const Lines edge = Grep(Capture([] { DrawGameScreen(); }), "DrawFrame imgPlayer");
  EXPECT_EQ(Lines(edge.begin(), edge.begin() + 2),
            (Lines{"DrawFrame imgPlayer[0] 10 -44 0", "DrawFrame imgPlayer[2] 30 768 0"}));
  EXPECT_EQ(edge.size(), 8u);
}

TEST_F(Playfield, SameFeetLinePlayerZeroCoversPlayerOne) {
  PlacePlayer(0, 300, 300);
  PlacePlayer(1, 300, 300);
  gs.bannerTimer = 300;
  DrawGameScreen();
  // Top view follows player 0 to origin (-3, -203): the sprites overlap at screen (300, 97).
  EXPECT_EQ(BackBufferPixels()[110 * 640 + 310], rtest::ImageColour(imgPlayer[0]));
}

TEST_F(Playfield, InvulnerablePlayerFlickersFromTheSharedGenerator) {
  PlacePlayer(0, 300, 300);
  gs.playerInvuln[0] = 5;
  gs.playerFrame[0] = 2;
  bool seenFaint = false, seenSolid = false;
  for (int seed = 1; seed <= 40; ++seed) {
    SeedRandom(seed);
    // The peeked number predicts the draw because nothing else in this state takes a random
    // number, so the flicker gets the first one after the seed.
    const bool faint = Rand(0, 1) == 1;
    SeedRandom(seed);
    const Lines log = Capture([] { DrawGameScreen(); });
    Lines around;
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i].rfind("DrawFrame imgPlayer", 0) == 0)
        around.assign(log.begin() + static_cast<long>(i) - 2, log.begin() + static_cast<long>(i) + 3);
    const Lines expectFaint = {"SetBlend 3", "SetAlpha 0.2", "DrawFrame imgPlayer[0] 300 300 2", "SetBlend 1",
                               "SetAlpha 1"};
    if (faint) {
      EXPECT_EQ(around, expectFaint);
      seenFaint = true;
    } else {
      // A solid draw has no faint settings before it, so only the lines from the draw on are
      // compared. The return to blend 1 and alpha 1 follows in both cases.
      EXPECT_EQ(Lines(around.begin() + 2, around.end()), Lines(expectFaint.begin() + 2, expectFaint.end()));
      EXPECT_NE(around[1], "SetAlpha 0.2");
      seenSolid = true;
    }
  }
  EXPECT_TRUE(seenFaint);
  EXPECT_TRUE(seenSolid);

  // A player who is not invulnerable takes no random number.
  gs.playerInvuln[0] = 0;
  const uint64_t before = gs.randState;
  DrawGameScreen();
  EXPECT_EQ(gs.randState, before);
}

TEST_F(Playfield, SeparatorBars) {
  struct Case {
    int players;
    Lines bars;
  };
  // The bars are two pixels thick and straddle the border between views: the one at 239 covers
  // rows 239 and 240 around the border at 240, and the thirds at 160 and 320 get bars from 159 and
  // 319.
  const std::vector<Case> cases = {
      {1, {}},
      {2, {"DrawFrame imgSplit 0 239 0"}},
      {3, {"DrawFrame imgSplit 0 159 0", "DrawFrame imgSplit 0 319 0"}},
      {4, {"DrawFrame imgSplit 0 239 0", "DrawFrame imgSplit2 319 0 0"}},
  };
  for (const Case& c : cases) {
    rtest::ResetState();
    for (int p = 0; p < c.players; ++p) PlacePlayer(p, 100 * p, 100);
    const Lines log = Capture([] { DrawGameScreen(); });
    EXPECT_EQ(Grep(log, "DrawFrame imgSplit"), c.bars) << c.players << " players";
  }
}

TEST_F(Playfield, EveryViewDrawsTheWholeSkyAndMap) {
  for (int p = 0; p < 4; ++p) PlacePlayer(p, 200 * p, 100);
  // c % 20 leaves no cell empty, so each view draws all 768. The last, 767, is column 31, row 23:
  // x 31 * 32 = 992, y 23 * 32 = 736, frame 767 % 20 = 7.
  for (int c = 0; c < LEVEL_CELLS; ++c) gs.levelMap[c] = c % 20;
  const Lines log = Capture([] { DrawGameScreen(); });
  EXPECT_EQ(Grep(log, "DrawFrame imgTiles").size(), 4u * 768u);
  EXPECT_EQ(Grep(log, "DrawFrame imgSky").size(), 4u * 8u);
  EXPECT_EQ(Grep(log, "DrawFrame imgTiles")[767], "DrawFrame imgTiles 992 736 7");
}

TEST_F(Playfield, HighResolutionIsOneViewWithoutViewport) {
  // This changes gs.screenWidth only; the open display stays 640 by 480, so the test looks at
  // logged calls and not at pixels.
  rtest::ResetState(1024);
  PlacePlayer(0, 100, 100);
  PlacePlayer(2, 900, 600);
  const Lines log = Capture([] { DrawGameScreen(); });
  EXPECT_EQ(ViewCalls(log), (Lines{"SetOrigin 0 0"}));
  EXPECT_EQ(Grep(log, "DrawFrame imgSky").size(), 8u);
  EXPECT_TRUE(Grep(log, "DrawFrame imgSplit").empty());
  EXPECT_EQ(Grep(log, "DrawFrame imgPlayer").size(), 2u);
}

TEST_F(Playfield, BrightnessTintsPlayfieldAndStatusButNotBanner) {
  PlacePlayer(0, 300, 300);
  gs.bannerTimer = 50;
  gs.bannerCircleX = 351;
  gs.bannerNameX = 219;
  gs.screenBrightness = 255;
  DrawGameScreen();
  // A copy is kept to compare with the next frame. Brightness 500 has to give the same picture as
  // 255, so higher values act as full brightness.
  const std::vector<uint32_t> full(BackBufferPixels(), BackBufferPixels() + 640 * 480);
  gs.screenBrightness = 500;
  DrawGameScreen();
  EXPECT_TRUE(std::equal(full.begin(), full.end(), BackBufferPixels()));

  gs.screenBrightness = 0;
  DrawGameScreen();
  const uint32_t* px = BackBufferPixels();
  EXPECT_EQ(px[450 * 640 + 600], 0xff000000u);                       // sky
  EXPECT_EQ(px[5 * 640 + 5], 0xff000000u);                           // face of the status block
  EXPECT_EQ(px[170 * 640 + 352], rtest::ImageColour(imgCircle));     // the banner's circle
}

// Each zone's tile set draws that zone's panorama in the sky's place; the
// bonus set has the first zone's.
TEST_F(Playfield, EachTileSetDrawsItsZonesPanorama) {
  // At width 1024 there is a single view, and the map is empty, so the first eight draws are the
  // sky's. The eighth is at x -7 + 1024 + 512 = 1529.
  rtest::ResetState(1024);
  PlacePlayer(0, 100, 100);
  gs.skyScroll = -7;
  const char* kFirst[7] = {"imgSkyTL", "imgZoneSky[1][0]", "imgZoneSky[2][0]", "imgZoneSky[3][0]",
                           "imgZoneSky[4][0]", "imgZoneSky[5][0]", "imgSkyTL"};
  const char* kLast[7] = {"imgSkyBR", "imgZoneSky[1][3]", "imgZoneSky[2][3]", "imgZoneSky[3][3]",
                          "imgZoneSky[4][3]", "imgZoneSky[5][3]", "imgSkyBR"};
  for (int set = 0; set < 7; ++set) {
    gs.tileSet = set;
    const Lines log = Capture([] { DrawGameScreen(); });
    const Lines draws = Grep(log, "DrawFrame img");
    ASSERT_GE(draws.size(), 8u);
    EXPECT_EQ(draws[0], std::string("DrawFrame ") + kFirst[set] + " -7 0 0") << "set " << set;
    EXPECT_EQ(draws[7], std::string("DrawFrame ") + kLast[set] + " 1529 384 0") << "set " << set;
  }
}

TEST_F(Playfield, SkyWrapsAfterShowingMinus1024) {
  PlacePlayer(0, 0, 0);
  // The two panoramas are 2048 pixels wide together, so at -1024 the second one just fills the
  // 1024-pixel level. One step further would bare the right edge, hence the wrap to 0.
  gs.skyScroll = -1023;
  StepSky();
  EXPECT_EQ(gs.skyScroll, -1024);
  EXPECT_EQ(Grep(Capture([] { DrawGameScreen(); }), "DrawFrame imgSkyTL")[0], "DrawFrame imgSkyTL -1024 0 0");
  StepSky();
  EXPECT_EQ(gs.skyScroll, 0);

  // AdvanceSky moves it every third frame of play.
  gs.skyScroll = 0;
  gs.skyScrollTimer = 0;
  std::vector<int> seen;
  for (int f = 0; f < 9; ++f) {
    AdvanceSky();
    seen.push_back(gs.skyScroll);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 0, -1, -1, -1, -2, -2, -2, -3}));
}

TEST_F(Playfield, DrawingAFrameAllocatesNothing) {
  for (int p = 0; p < 4; ++p) {
    PlacePlayer(p, 200 * p, 300);
    gs.playerInvuln[p] = 3;
  }
  for (int c = 0; c < LEVEL_CELLS; ++c) gs.levelMap[c] = c % 20;
  for (int r = 0; r < RING_SLOTS; ++r) gs.ringOwner[r] = 4 * (r % 4);
  gs.enemyKind[19] = 9;
  gs.fireballDir[0] = 1;
  gs.bannerTimer = 10;
  // One frame is drawn before counting, so anything allocated on first use is left out. Capture
  // stays out of the counted stretch, as its own strings and vectors would allocate.
  DrawGameScreen();
  const long before = AllocationCount();
  for (int i = 0; i < 50; ++i) DrawGameScreen();
  EXPECT_EQ(AllocationCount(), before);
}

}  // namespace

// Drawing reads the state and never writes it: the same picture can be
// drawn any number of times (the pause loop and the level-end fade do). Only
// the random stream moves (the flicker, the flame and the pilot's face).
TEST_F(Playfield, DrawingLeavesTheGameStateAsItWas) {
  for (int width : {640, 1024}) {
    for (int players = 1; players <= PLAYERS; ++players) {
      rtest::ResetState(width);
      for (int p = 0; p < players; ++p) PlacePlayer(p, 100 + 200 * p, 300);
      gs.playerLives[0] = 2;
      gs.playerInvuln[0] = 40;
      gs.cheatMode = 1;
      gs.enemyKind[BOSS_SLOT] = BOSS_KIND;
      gs.enemyX[BOSS_SLOT] = 500;
      gs.enemyY[BOSS_SLOT] = 200;
      gs.bossFace = BOSS_FACE_MENACE;
      gs.bannerTimer = 50;
      gs.screenBrightness = 120;
      GameState before = gs;
      DrawGameScreen();
      DrawGameScreen();
      // The random stream may move, so its new value is copied over before the hashes are
      // compared; otherwise the flame alone would make them differ.
      before.randState = gs.randState;
      EXPECT_EQ(HashState(gs), HashState(before)) << width << " x " << players << " players";
      EXPECT_EQ(gs.playerLives[0], 2);
    }
  }
}
