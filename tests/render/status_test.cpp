#include "game/assets.h"
#include "render/render.h"
#include "shell/shell.h"
#include "render_fixture.h"

namespace {

using rtest::Capture;
using rtest::Grep;
using rtest::PlacePlayer;
using Lines = std::vector<std::string>;

class Status : public rtest::RenderTest {};

TEST_F(Status, BlockPositionsForEveryLayout) {
  struct Case {
    int width;
    std::vector<int> players;
    Lines faces;
  };
  // At 640 a block's place follows its order among the players in the game: two are 240 apart,
  // three 160 apart (480 / 3), and four take the corners. At 1024 it follows the player number, in
  // columns 277 apart from 67, so player 2 stands at 67 + 2 * 277 = 621 even when alone.
  const std::vector<Case> cases = {
      {640, {}, {}},
      {640, {0}, {"DrawFrame imgFace 4 4 0"}},
      {640, {2}, {"DrawFrame imgFace 4 4 2"}},
      {640, {1, 3}, {"DrawFrame imgFace 4 4 1", "DrawFrame imgFace 4 244 3"}},
      {640, {0, 2, 3}, {"DrawFrame imgFace 4 4 0", "DrawFrame imgFace 4 164 2", "DrawFrame imgFace 4 324 3"}},
      {640, {0, 1, 2, 3},
       {"DrawFrame imgFace 4 4 0", "DrawFrame imgFace 581 4 1", "DrawFrame imgFace 4 244 2",
        "DrawFrame imgFace 581 244 3"}},
      {1024, {2}, {"DrawFrame imgFace 621 4 2"}},
      {1024, {0, 3}, {"DrawFrame imgFace 67 4 0", "DrawFrame imgFace 898 4 3"}},
      {1024, {1, 2}, {"DrawFrame imgFace 344 4 1", "DrawFrame imgFace 621 4 2"}},
  };
  for (const Case& c : cases) {
    rtest::ResetState(c.width);
    for (int p : c.players) PlacePlayer(p, 100, 100);
    EXPECT_EQ(Grep(Capture([] { DrawStatusDisplay(); }), "DrawFrame imgFace"), c.faces)
        << c.width << " wide, " << c.players.size() << " players";
  }
}

TEST_F(Status, BlockContentsInOrder) {
  PlacePlayer(0, 100, 100);
  PlacePlayer(1, 100, 100);
  gs.playerLives[1] = 4;
  gs.playerRings[1] = 105;
  const Lines log = Capture([] { DrawStatusDisplay(); });
  // Player 1 is second of two: block at (4, 244).
  const Lines expected = {
      "DrawFrame imgFace 4 244 1",      "DrawFrame imgDigits 30 253 10", "DrawFrame imgDigits 38 253 4",
      "DrawFrame imgRings 18 267 4",    "DrawFrame imgDigits 38 270 1",  "DrawFrame imgDigits 46 270 0",
      "DrawFrame imgDigits 54 270 5",
  };
  const Lines frames = Grep(log, "DrawFrame");
  ASSERT_GE(frames.size(), 12u);
  EXPECT_EQ(Lines(frames.begin() + 5, frames.begin() + 12), expected);
}

// A dark strip lies under every block and under the clock, drawn first,
// half see-through, and the playfield's tint and normal drawing are back
// before the block's pictures: they fade with the level like the rest.
TEST_F(Status, BackingUnderEveryBlockAndTheClockThenTheTintAgain) {
  struct Case {
    int width, brightness;
    std::vector<int> players;
    Lines strips;  // the strips' bodies, one a block, then the clock's
  };
  const std::vector<Case> cases = {
      {640, 255, {0}, {"DrawRect 2 2 60 43", "DrawRect 277 9 88 19"}},
      {640, 100, {1, 3}, {"DrawRect 2 2 60 43", "DrawRect 2 242 60 43", "DrawRect 277 9 88 19"}},
      {1024, 30, {2}, {"DrawRect 619 2 60 43", "DrawRect 469 9 88 19"}},
  };
  for (const Case& c : cases) {
    rtest::ResetState(c.width);
    for (int p : c.players) PlacePlayer(p, 100, 100);
    gs.screenBrightness = c.brightness;
    SetColour(c.brightness, c.brightness, c.brightness);
    const Lines log = Capture([] { DrawStatusDisplay(); });
    const std::string tint = "SetColour " + std::to_string(c.brightness) + " " + std::to_string(c.brightness) + " " +
                             std::to_string(c.brightness);
    Lines strips;
    for (size_t k = 0; k < log.size(); ++k) {
      if (log[k] != "SetAlpha 0.55") continue;
      ASSERT_LT(k + 2, log.size());
      strips.push_back(log[k + 2]);
      // what follows the strip: normal drawing in the tint, then a picture
      size_t n = k;
      while (n < log.size() && log[n].rfind("DrawFrame", 0) != 0) ++n;
      ASSERT_GE(n, 3u) << c.width;
      EXPECT_EQ(Lines(log.begin() + static_cast<long>(n) - 3, log.begin() + static_cast<long>(n)),
                (Lines{"SetBlend 1", "SetAlpha 1", tint}))
          << c.width << " " << c.brightness;
    }
    EXPECT_EQ(strips, c.strips) << c.width << " wide, brightness " << c.brightness;
  }
}

TEST_F(Status, RingCountCapBlinkAndLivesClamp) {
  struct Case {
    int rings, lives, clockFrame;
    Lines digits;  // every digit of the block, lives first
  };
  // Shown values are held to 0-999 rings and 0-9 lives. A ring count of 0 or less is hidden while
  // clockFrame is 60 to 74, a fifth of each second; 40 rings at clockFrame 70 stay visible.
  const std::vector<Case> cases = {
      {1000, 3, 0, {"DrawFrame imgDigits 38 13 3", "DrawFrame imgDigits 38 30 9", "DrawFrame imgDigits 46 30 9",
                    "DrawFrame imgDigits 54 30 9"}},
      {7, 12, 0, {"DrawFrame imgDigits 38 13 9", "DrawFrame imgDigits 38 30 7"}},
      {40, -2, 70, {"DrawFrame imgDigits 38 13 0", "DrawFrame imgDigits 38 30 4", "DrawFrame imgDigits 46 30 0"}},
      {0, 3, 0, {"DrawFrame imgDigits 38 13 3", "DrawFrame imgDigits 38 30 0"}},
      {0, 3, 59, {"DrawFrame imgDigits 38 13 3", "DrawFrame imgDigits 38 30 0"}},
      {0, 3, 60, {"DrawFrame imgDigits 38 13 3"}},
      {0, 3, 74, {"DrawFrame imgDigits 38 13 3"}},
      {-3, 3, 10, {"DrawFrame imgDigits 38 13 3", "DrawFrame imgDigits 38 30 0"}},
      {-3, 3, 65, {"DrawFrame imgDigits 38 13 3"}},
  };
  for (const Case& c : cases) {
    rtest::ResetState();
    PlacePlayer(0, 100, 100);
    gs.playerRings[0] = c.rings;
    gs.playerLives[0] = c.lives;
    gs.clockFrame = c.clockFrame;
    Lines digits;
    for (const std::string& l : Grep(Capture([] { DrawStatusDisplay(); }), "DrawFrame imgDigits")) {
      int x, y, f;
      // Leaves out the clock, whose digits start at x 321, and frame 10, which stands before the
      // lives and is not one of the numerals 0 to 9.
      if (std::sscanf(l.c_str(), "DrawFrame imgDigits %d %d %d", &x, &y, &f) == 3 && y > 13 - 1 && x < 100 &&
          f != 10)
        digits.push_back(l);
    }
    EXPECT_EQ(digits, c.digits) << "rings " << c.rings << " lives " << c.lives << " clockFrame " << c.clockFrame;
    EXPECT_EQ(gs.playerLives[0], c.lives) << "only the cheat changes the lives";
  }
}

TEST_F(Status, CheatModeKeepsLivesAtNineForPlayersInTheGame) {
  PlacePlayer(0, 100, 100);
  PlacePlayer(2, 100, 100);
  gs.playerLives[0] = 2;
  gs.playerLives[1] = 1;  // out of the game: no block
  gs.playerLives[2] = 0;
  gs.cheatMode = 1;
  KeepCheatLives();
  // The lives digit and the first ring digit share x 38, so lives[1] is player 0's ring count and
  // player 2's lives are found at lives[2].
  const Lines lives = Grep(Capture([] { DrawStatusDisplay(); }), "DrawFrame imgDigits 38 ");
  EXPECT_EQ(gs.playerLives[0], 9);
  EXPECT_EQ(gs.playerLives[1], 1);
  EXPECT_EQ(gs.playerLives[2], 9);
  EXPECT_EQ(lives[0], "DrawFrame imgDigits 38 13 9");
  EXPECT_EQ(lives[2], "DrawFrame imgDigits 38 253 9");
}

TEST_F(Status, ZoneClockDigits) {
  for (int width : {640, 1024}) {
    rtest::ResetState(width);
    gs.clockMinutes = 12;
    gs.clockSeconds = 5;
    const int s = width == 640 ? 0 : 192;
    const Lines log = Grep(Capture([] { DrawStatusDisplay(); }), "DrawFrame");
    const auto at = [](const char* img, int x, int f) {
      return std::string("DrawFrame ") + img + " " + std::to_string(x) + " 13 " + std::to_string(f);
    };
    EXPECT_EQ(log, (Lines{at("imgTime", 281 + s, 0), at("imgDigits", 321 + s, 1), at("imgDigits", 329 + s, 2),
                          at("imgDigits", 337 + s, 11), at("imgDigits", 345 + s, 0), at("imgDigits", 353 + s, 5)}))
        << width;
  }
}

TEST_F(Status, ZoneClockCountsAndStopsAtTwentyMinutes) {
  struct Case {
    int m, s, f, em, es, ef;
  };
  // Frames carry into seconds at 75 and seconds into minutes at 60. At 20:00 the frame count still
  // wraps while minutes and seconds stand, so the blink of an empty ring count goes on.
  for (const Case& c : {Case{0, 0, 73, 0, 0, 74}, Case{0, 0, 74, 0, 1, 0}, Case{0, 59, 74, 1, 0, 0},
                        Case{19, 59, 73, 19, 59, 74}, Case{19, 59, 74, 20, 0, 0}, Case{20, 0, 74, 20, 0, 0}}) {
    gs.clockMinutes = c.m;
    gs.clockSeconds = c.s;
    gs.clockFrame = c.f;
    AdvanceZoneClock();
    EXPECT_EQ(gs.clockMinutes, c.em) << c.m << ":" << c.s << "." << c.f;
    EXPECT_EQ(gs.clockSeconds, c.es) << c.m << ":" << c.s << "." << c.f;
    EXPECT_EQ(gs.clockFrame, c.ef) << c.m << ":" << c.s << "." << c.f;
  }
  // A second takes 75 frames; once at 20:00 it stays there.
  gs.clockMinutes = gs.clockSeconds = gs.clockFrame = 0;
  for (int i = 0; i < 75 * 61; ++i) AdvanceZoneClock();
  EXPECT_EQ(gs.clockMinutes, 1);
  EXPECT_EQ(gs.clockSeconds, 1);
  gs.clockMinutes = 19;
  gs.clockSeconds = 59;
  gs.clockFrame = 74;
  for (int i = 0; i < 75 * 100 + 13; ++i) AdvanceZoneClock();
  EXPECT_EQ(gs.clockMinutes, 20);
  EXPECT_EQ(gs.clockSeconds, 0);
  EXPECT_EQ(gs.clockFrame, 12);  // (74 + 7513) mod 75
}

TEST_F(Status, BannerRestPositionsByZone) {
  struct Case {
    int level, name, circle;
  };
  // Zones are ten levels long, (level - 1) / 10, so 10 still belongs with 1 and 11 begins the
  // next. The name's rest position depends on the zone, and the circle rests 132 to its right, as
  // in 219 and 351.
  const std::vector<Case> cases = {{1, 219, 351},  {10, 219, 351}, {11, 191, 323}, {21, 226, 358}, {31, 211, 343},
                                   {41, 218, 350}, {51, 226, 358}, {60, 226, 358}, {61, 179, 311}};
  for (int width : {640, 1024}) {
    for (const Case& c : cases) {
      rtest::ResetState(width);
      gs.levelNumber = c.level;
      ResetLevelBanner();
      EXPECT_EQ(gs.bannerNameX, -170);
      EXPECT_EQ(gs.bannerCircleX, width == 640 ? 754 : 1138);
      EXPECT_EQ(gs.bannerTimer, 0);
      for (int f = 0; f < 199; ++f) UpdateLevelBanner();
      const int d = width == 640 ? 0 : 192;
      EXPECT_EQ(gs.bannerNameX, c.name + d) << "level " << c.level << " width " << width;
      EXPECT_EQ(gs.bannerCircleX, c.circle + d) << "level " << c.level << " width " << width;
    }
  }
}

TEST_F(Status, BannerSlidesInRestsAndLeaves) {
  gs.levelNumber = 1;
  ResetLevelBanner();
  std::vector<int> name, circle;
  for (int f = 1; f <= 320; ++f) {
    UpdateLevelBanner();
    name.push_back(gs.bannerNameX);
    circle.push_back(gs.bannerCircleX);
  }
  EXPECT_EQ(name[0], -160);
  EXPECT_EQ(circle[0], 744);
  // Entry k is the state after k + 1 updates. The name moves 10 a frame: -170 + 380 = 210 after
  // 38, while 220 after 39 would overshoot.
  EXPECT_LT(name[37], 219);
  EXPECT_EQ(name[38], 219);    // cut back to the target on the 39th frame
  EXPECT_EQ(circle[39], 354);
  EXPECT_EQ(circle[40], 351);  // resting about 40 frames after the reset
  EXPECT_EQ(name[199], 219);   // still resting after 200 frames
  EXPECT_EQ(circle[199], 351);
  EXPECT_EQ(name[200], 209);   // leaving from then on
  EXPECT_EQ(circle[200], 361);
  EXPECT_EQ(name[319], -171);  // stops once past the left edge
  // The circle runs on until it is past x 1024, even in the 640 mode: 351 + 68 * 10 = 1031.
  EXPECT_EQ(circle[319], 1031);
  EXPECT_EQ(gs.bannerTimer, 300);

  // Drawn until the 300th frame, and never once the level has ended.
  rtest::ResetState();
  gs.levelNumber = 1;
  ResetLevelBanner();
  for (int f = 0; f < 299; ++f) UpdateLevelBanner();
  EXPECT_FALSE(Grep(Capture([] { DrawLevelBanner(); }), "DrawFrame imgCircle").empty());
  gs.levelEnd = 2;
  EXPECT_TRUE(Capture([] { DrawLevelBanner(); }).empty());
  gs.levelEnd = 0;
  UpdateLevelBanner();
  EXPECT_TRUE(Capture([] { DrawLevelBanner(); }).empty());

  // The cheat keys' level change restarts it from off screen.
  ResetLevelBanner();
  EXPECT_EQ(gs.bannerNameX, -170);
  EXPECT_EQ(Grep(Capture([] { DrawLevelBanner(); }), "DrawFrame imgCircle"), (Lines{"DrawFrame imgCircle 754 168 0"}));
}

TEST_F(Status, BannerZoneFrameAndActDigits) {
  struct Case {
    int width, level;
    Lines expected;
  };
  // The number is the act within the zone, (level - 1) % 10 + 1. Level 20 gives name frame 1 and
  // act 10, whose digits stand at the circle's x + 27 and + 42, on either side of the + 34 used
  // for a single one. Level 61 draws no number. At 1024 the y values are 130 lower, while x comes
  // straight from gs.
  const std::vector<Case> cases = {
      {640, 7, {"DrawFrame imgCircle 351 168 0", "DrawFrame imgLevelName 219 180 0", "DrawFrame imgDigitsBig 385 198 7"}},
      {640, 20,
       {"DrawFrame imgCircle 351 168 0", "DrawFrame imgLevelName 219 180 1", "DrawFrame imgDigitsBig 378 198 1",
        "DrawFrame imgDigitsBig 393 198 0"}},
      {640, 41, {"DrawFrame imgCircle 351 168 0", "DrawFrame imgLevelName 219 180 4", "DrawFrame imgDigitsBig 385 198 1"}},
      {640, 61, {"DrawFrame imgCircle 351 168 0", "DrawFrame imgLevelName 219 180 6"}},
      {1024, 59, {"DrawFrame imgCircle 351 298 0", "DrawFrame imgLevelName 219 310 5", "DrawFrame imgDigitsBig 385 328 9"}},
  };
  for (const Case& c : cases) {
    rtest::ResetState(c.width);
    gs.levelNumber = c.level;
    gs.bannerTimer = 100;
    gs.bannerCircleX = 351;
    gs.bannerNameX = 219;
    EXPECT_EQ(Capture([] { DrawLevelBanner(); }), c.expected) << "level " << c.level;
  }
}

TEST_F(Status, BannerIsDrawnUntintedAfterTheStatus) {
  PlacePlayer(0, 100, 100);
  gs.screenBrightness = 40;
  gs.bannerTimer = 10;
  gs.bannerCircleX = 400;
  gs.bannerNameX = 100;
  const Lines log = Capture([] { DrawGameScreen(); });
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log.front(), "SetColour 40 40 40");
  // The colour goes back to 255 between the clock's last digit and the banner, so brightness 40
  // tints the status but not the banner. The act digit follows the circle: 400 + 34 = 434.
  EXPECT_EQ(Lines(log.end() - 5, log.end()),
            (Lines{"DrawFrame imgDigits 353 13 0", "SetColour 255 255 255", "DrawFrame imgCircle 400 168 0",
                   "DrawFrame imgLevelName 100 180 0", "DrawFrame imgDigitsBig 434 198 1"}));
}

}  // namespace
