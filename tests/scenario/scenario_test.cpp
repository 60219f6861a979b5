// Whole-game scenarios through the headless harness: scripted input in,
// dumped state, logs and files out.
#include <algorithm>

#include "harness.h"

namespace {

// The states dumped after every frame.
std::vector<std::string> RunDumping(Harness& h, const std::string& args) {
  EXPECT_EQ(h.Run(args + " --dump-state dump.jsonl --dump-every 1"), 0) << h.ReadText("stderr.txt");
  return h.DumpLines("dump.jsonl");
}

// Script lines that switch the cheat on at frame f (left Shift + left Ctrl + F11).
std::string CheatOn(int f) {
  return std::to_string(f) + " down LShift\n" + std::to_string(f) + " down LCtrl\n" +
         std::to_string(f + 1) + " tap F11\n" + std::to_string(f + 3) + " up LShift\n" +
         std::to_string(f + 3) + " up LCtrl\n";
}

// Frames of a level-end fade from `start`: those whose brightness fell by 4
// since the frame before while levelEnd held `code`.
int FadeFrames(const std::vector<std::string>& dumps, int code, int start) {
  int frames = 0;
  long previous = start;
  bool fading = false;
  for (const std::string& d : dumps) {
    const long b = Harness::Field(d, "screenBrightness");
    if (Harness::Field(d, "levelEnd") == code) {
      if (b == start - 4) {
        fading = true;
        ++frames;
      } else if (fading && b == previous - 4) {
        ++frames;
      }
    }
    previous = b;
  }
  return frames;
}

}  // namespace

TEST(Scenario, LevelFadesInFromBlackOver64Frames) {
  Harness h;
  const auto dumps = RunDumping(h, "--seed 3 --level 1 --players 1 --frames 90");
  ASSERT_EQ(dumps.size(), 90u);
  size_t first = 0;
  while (first < dumps.size() && Harness::Field(dumps[first], "screenBrightness") != 4) ++first;
  ASSERT_LT(first + 63, dumps.size());
  EXPECT_EQ(Harness::Field(dumps[first - 1], "screenBrightness"), 0);
  EXPECT_EQ(Harness::Field(dumps[first + 62], "screenBrightness"), 252);
  EXPECT_EQ(Harness::Field(dumps[first + 63], "screenBrightness"), 255);
  EXPECT_EQ(Harness::Field(dumps.back(), "screenBrightness"), 255);
}

TEST(Scenario, QuitOnLevelSevenWritesTheSave) {
  Harness h;
  h.WriteText("quit.txt", "40 tap Escape\n");
  ASSERT_EQ(h.Run("--seed 4 --level 7 --players 2 --script quit.txt --frames 200"), 0);
  const std::string save = h.ReadText("save.vrk");
  ASSERT_EQ(save.size(), 56u);
  auto value = [&](int i) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(save.data()) + 4 * i;
    return static_cast<int>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<unsigned>(b[3]) << 24);
  };
  EXPECT_EQ(value(0), 7);
  EXPECT_EQ(value(1), 0);
  EXPECT_EQ(value(2), 3);
  EXPECT_NE(value(3), -1);
  EXPECT_EQ(value(4), 10);
  EXPECT_EQ(value(5), 3);
  EXPECT_NE(value(6), -1);
  EXPECT_EQ(value(7), 11);
  for (int p = 2; p < 4; ++p) {
    EXPECT_EQ(value(3 + 3 * p), -1) << "player " << p << " did not join";
    EXPECT_EQ(value(4 + 3 * p), -1);
  }
}

TEST(Scenario, QuitOnLevelOneLeavesAnOlderSaveAlone) {
  Harness h;
  const std::string old = SaveBytes({9, 1, 2, 0, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1});
  h.WriteText("save.vrk", old);
  h.WriteText("quit.txt", "40 tap Escape\n");
  ASSERT_EQ(h.Run("--seed 5 --level 1 --players 1 --script quit.txt --frames 200"), 0);
  EXPECT_EQ(h.ReadText("save.vrk"), old);
}

TEST(Scenario, SavedGameResumesAfterTheNoticeWithoutTheTitleScreen) {
  Harness h;
  h.WriteText("save.vrk", SaveBytes({5, 1, 2, 0, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  ASSERT_EQ(h.Run("--seed 6 --frames 1100 --dump-state end.json --draw-log draw.txt "
                  "--log-frames 600-700"),
            0);
  const std::string end = h.ReadText("end.json");
  EXPECT_EQ(Harness::Field(end, "levelNumber"), 5);
  EXPECT_EQ(Harness::Field(end, "emeraldsCollected"), 1);
  EXPECT_EQ(Harness::Field(end, "playerControl", 0), 11);
  EXPECT_EQ(Harness::Field(end, "playerLives", 0), 2);
  EXPECT_GE(Harness::Field(end, "playerState", 0), 0);
  EXPECT_EQ(Harness::Field(end, "playerState", 1), -1);
  // "PREVIOUS GAME SAVE LOADED", centred: its P at x 131, y 220.
  const std::string draw = h.ReadText("draw.txt");
  EXPECT_NE(draw.find("DrawFrame imgMenuFont 131 220 15"), std::string::npos);
}

TEST(Scenario, PauseStopsTheZoneClock) {
  Harness h;
  h.WriteText("pause.txt", "100 tap P\n400 tap P\n");
  const auto dumps = RunDumping(h, "--seed 7 --level 1 --players 1 --script pause.txt --frames 460");
  ASSERT_EQ(dumps.size(), 460u);
  auto clock = [&](int frame) {
    const std::string& d = dumps[frame - 1];
    return Harness::Field(d, "clockSeconds") * 75 + Harness::Field(d, "clockFrame");
  };
  const long paused = clock(110);
  EXPECT_EQ(clock(250), paused);
  EXPECT_EQ(clock(399), paused);
  EXPECT_EQ(clock(450) - clock(420), 30) << "the clock runs again after the second P";
}

TEST(Scenario, NormalLevelEndsWithA175FrameFade) {
  Harness h;
  h.WriteText("done.txt", CheatOn(20) + "40 tap F11\n");
  const auto dumps = RunDumping(h, "--seed 8 --level 3 --players 1 --script done.txt --frames 300");
  EXPECT_EQ(FadeFrames(dumps, 2, 500), 175);
  EXPECT_EQ(Harness::Field(dumps.back(), "levelNumber"), 4);
  EXPECT_EQ(Harness::Field(dumps.back(), "cheatMode"), 1);
}

TEST(Scenario, BossLevelWonEarlyGivesTheFinishTuneAndAnEmerald) {
  Harness h;
  h.WriteText("done.txt", CheatOn(20) + "40 tap F11\n");
  const auto dumps = RunDumping(h,
                                "--seed 9 --level 10 --players 1 --script done.txt --frames 1000 "
                                "--draw-log draw.txt --sound-log sound.txt --log-frames 40-1000");
  EXPECT_EQ(FadeFrames(dumps, 2, 500), 475);
  EXPECT_EQ(Harness::Field(dumps.back(), "emeraldsCollected"), 1);
  EXPECT_EQ(Harness::Field(dumps.back(), "levelNumber"), 11);
  const std::string draw = h.ReadText("draw.txt");
  EXPECT_NE(draw.find("DrawFrame imgEmeralds 314 234 0"), std::string::npos);
  const std::string sound = h.ReadText("sound.txt");
  const size_t finish = sound.find("PlaySound musicOther[1]");
  const size_t jingle = sound.find("PlaySound musicOther[2]");
  ASSERT_NE(finish, std::string::npos);
  ASSERT_NE(jingle, std::string::npos);
  EXPECT_LT(finish, jingle);
}

TEST(Scenario, SixthEmeraldRowStartsAt284) {
  Harness h;
  h.WriteText("save.vrk", SaveBytes({60, 5, 3, 0, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  h.WriteText("done.txt", CheatOn(1000) + "1020 tap F11\n");
  ASSERT_EQ(h.Run("--seed 10 --script done.txt --frames 1900 --dump-state end.json "
                  "--draw-log draw.txt --log-frames 1400-1900"),
            0);
  EXPECT_EQ(Harness::Field(h.ReadText("end.json"), "emeraldsCollected"), 6);
  const std::string draw = h.ReadText("draw.txt");
  EXPECT_NE(draw.find("DrawFrame imgEmeralds 284 234 0"), std::string::npos);
  EXPECT_NE(draw.find("DrawFrame imgEmeralds 354 234 5"), std::string::npos);
}

TEST(Scenario, FromTheSplashThroughTheTitleScreenIntoLevelOne) {
  Harness h;
  // The splash takes 452 frames and a second; the title screen listens
  // from its 51st frame.
  h.WriteText("join.txt", "600 tap RCtrl\n640 tap Space\n680 tap RCtrl\n");
  ASSERT_EQ(h.Run("--seed 11 --script join.txt --frames 900 --dump-state end.json"), 0);
  const std::string end = h.ReadText("end.json");
  EXPECT_EQ(Harness::Field(end, "levelNumber"), 1);
  EXPECT_EQ(Harness::Field(end, "playerControl", 0), 10);
  EXPECT_EQ(Harness::Field(end, "playerControl", 1), 11);
  EXPECT_EQ(Harness::Field(end, "playerControl", 2), -1);
  EXPECT_GE(Harness::Field(end, "playerState", 1), 0);
  EXPECT_EQ(Harness::Field(end, "levelEnd"), 0);
}

TEST(Scenario, LastLevelBossEscapesIntoTheCreditsAndBackToTheTitleScreen) {
  Harness h;
  h.WriteText("save.vrk", SaveBytes({30, 0, 3, 0, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
  // Four players jump over and over under the ship. The cheat keeps them
  // alive under the spike; their strikes still count.
  std::string script = CheatOn(20);
  for (int f = 100; f < 6000; f += 37) {
    const std::string at = std::to_string(f), after = std::to_string(f + 1);
    script += at + " tap RCtrl\n" + at + " tap Space\n" + at + " button 0 0 down\n" + after +
              " button 0 0 up\n" + at + " button 1 0 down\n" + after + " button 1 0 up\n";
  }
  h.WriteText("boss.txt", script);
  // The ship falls some 2700 frames in; the credits take about 8950 more.
  ASSERT_EQ(h.Run("--seed 12 --level 61 --players 4 --script boss.txt --frames 12500 "
                  "--sound-log sound.txt --log-frames 0-4000 --dump-state dump.jsonl --dump-every 50"),
            0)
      << h.ReadText("stderr.txt");
  const auto dumps = h.DumpLines("dump.jsonl");
  ASSERT_FALSE(dumps.empty());
  // The ship is struck down to 0 hit points and flies off; once it has left
  // the field the last level counts as done (no F11 here).
  bool escaping = false, done = false;
  for (const std::string& d : dumps) {
    const long level = Harness::Field(d, "levelNumber");
    if (level == 61 && Harness::Field(d, "bossHits") == 0 && Harness::Field(d, "enemyState", 19) == 4)
      escaping = true;
    if (level == 62 && Harness::Field(d, "levelEnd") == 4) done = escaping;
  }
  EXPECT_TRUE(escaping) << "the boss never escaped";
  EXPECT_TRUE(done) << "the game did not end after the escape";
  EXPECT_EQ(h.ReadText("Data/Graphics/1024.txt"), "1024 x 768 graphics mode unlocked.");
  EXPECT_FALSE(h.Exists("save.vrk")) << "the end of the game deletes the save";
  EXPECT_NE(h.ReadText("sound.txt").find("PlaySound musicOther[4]"), std::string::npos);
  const std::string& end = dumps.back();
  for (int p = 0; p < 4; ++p) EXPECT_EQ(Harness::Field(end, "playerControl", p), -1) << "title screen";
  EXPECT_EQ(Harness::Field(end, "emeraldsCollected"), 0) << "no emerald after level 61";
}

TEST(Scenario, LastLevelRunsOnWithTheClockOfTheSixthZone) {
  Harness h;
  // Cheat on at frame 21, F11 at frame 230: level 60 won after about three
  // seconds of the zone clock, then its fade and the emerald.
  h.WriteText("done.txt", CheatOn(20) + "229 tap F11\n");
  const auto dumps = RunDumping(h, "--seed 13 --level 60 --players 1 --script done.txt --frames 1200");
  size_t first = 0;
  while (first < dumps.size() && Harness::Field(dumps[first], "levelNumber") != 61) ++first;
  while (first < dumps.size() && Harness::Field(dumps[first], "levelEnd") != 0) ++first;
  ASSERT_LT(first, dumps.size()) << "level 61 never began";
  EXPECT_EQ(Harness::Field(dumps[first], "clockMinutes"), 0);
  EXPECT_EQ(Harness::Field(dumps[first], "clockSeconds"), 3);
  EXPECT_EQ(Harness::Field(dumps[first], "emeraldsCollected"), 1);
}

TEST(Scenario, LastLevelStartsEveryoneOnItsRaisedFloor) {
  // Started straight at level 61, and resumed from a save there with one
  // player in play and one who had run out of lives.
  struct Way {
    const char* what;
    const char* args;
    const char* save;
  };
  const std::string saved = SaveBytes({61, 0, 2, 0, 10, 0, -1, 11, -1, -1, -1, -1, -1, -1});
  const Way ways[] = {{"--level 61", "--seed 14 --level 61 --players 2 --frames 40", nullptr},
                      {"a save at level 61", "--seed 14 --answers no --frames 1100", saved.c_str()}};
  for (const Way& w : ways) {
    Harness h;
    if (w.save) h.WriteText("save.vrk", saved);
    const auto dumps = RunDumping(h, w.args);
    size_t first = 0;
    while (first < dumps.size() && !(Harness::Field(dumps[first], "levelNumber") == 61 &&
                                     Harness::Field(dumps[first], "screenBrightness") > 0))
      ++first;
    ASSERT_LT(first + 20, dumps.size()) << w.what;
    for (int p = 0; p < 2; ++p) {
      EXPECT_EQ(Harness::Field(dumps[first], "playerY", p), 627) << w.what << ", player " << p;
      EXPECT_EQ(Harness::Field(dumps[first + 20], "playerY", p), 627) << w.what << ", player " << p << " stands";
    }
  }
}

// The zones' own panoramas, the zone dress and the other pictures beside
// the image table are extra files: a Data/ folder that holds only the
// table's pictures plays every level, each zone under the table's sky with
// the table's tiles and enemies, and says nothing about the files it does
// not have.
TEST(Scenario, OnlyTheImageTablesPicturesPlayEveryLevel) {
  Harness h;
  static const char* const kTable[] = {
      "varko1", "varko2", "varko3", "varko4", "enemy1", "enemy2", "enemy3", "enemy4", "enemy5", "enemy6", "enemy7",
      "enemy8", "enemy9", "morbaxship", "morbax", "morbaxflame", "morbaxspike", "detect1x1", "numfont", "face", "pause",
      "fireball", "explode", "animals", "sky_tl", "sky_tr", "sky_bl", "sky_br", "time", "split", "split2", "levelname",
      "circle", "numfontbig", "emeralds", "bronnmere", "titlelogo", "menufont", "tileset", "tiledetect", "rings",
      "detectring"};
  std::string keep;
  for (const char* name : kTable) keep += std::string(" ! -name ") + name + ".png";
  Harness::Sh("find '" + h.Path("Data/Graphics") + "' -name '*.png'" + keep + " -delete");
  std::string script = CheatOn(5);
  for (int f = 160; f <= 16800; f += 160) script += std::to_string(f) + " tap F11\n";
  h.WriteText("every.txt", script);
  ASSERT_EQ(h.Run("--seed 1 --level 1 --players 1 --script every.txt --frames 17000 --check-ranges "
                  "--dump-state dump.jsonl --dump-every 20"),
            0)
      << h.ReadText("stderr.txt");
  std::vector<long> seen;
  for (const std::string& d : h.DumpLines("dump.jsonl")) {
    const long level = Harness::Field(d, "levelNumber");
    if (seen.empty() || seen.back() != level) seen.push_back(level);
  }
  ASSERT_GE(seen.size(), 61u);
  for (int l = 1; l <= 61; ++l) EXPECT_EQ(seen[static_cast<size_t>(l - 1)], l) << "levels played in order";
  EXPECT_EQ(h.ReadText("stderr.txt"), "");

  // A foundry level draws the table's sky there, and its own panorama when
  // the files are present.
  h.Run("--seed 1 --level 33 --players 1 --frames 30 --draw-log draws.txt --log-frames 29-29");
  EXPECT_NE(h.ReadText("draws.txt").find("DrawFrame imgSkyTL -12 0 0"), std::string::npos);
  EXPECT_NE(h.ReadText("draws.txt").find("DrawFrame imgTiles "), std::string::npos);
  EXPECT_EQ(h.ReadText("draws.txt").find("imgTileDress"), std::string::npos);
  Harness full;
  full.Run("--seed 1 --level 33 --players 1 --frames 30 --draw-log draws.txt --log-frames 29-29");
  EXPECT_NE(full.ReadText("draws.txt").find("DrawFrame imgZoneSky[3][0] -12 0 0"), std::string::npos);
  EXPECT_EQ(full.ReadText("draws.txt").find("DrawFrame imgSkyTL"), std::string::npos);
  EXPECT_NE(full.ReadText("draws.txt").find("DrawFrame imgTileDress "), std::string::npos);
}

// --dump-screen puts the screen state into every dump: which screen is up,
// in the order a start shows them (the blank frames of start-up, the
// splash, its black second, the title); a plain dump keeps the game state
// alone, as the tools reading it expect.
TEST(Scenario, DumpScreenFollowsTheScreensOfAStart) {
  Harness h;
  h.WriteText("script.txt", "250 tap Space\n");
  ASSERT_EQ(h.Run("--seed 4 --answers no --script script.txt --frames 420 --dump-state d.jsonl --dump-every 1 "
                  "--dump-screen"),
            0)
      << h.ReadText("stderr.txt");
  std::vector<int> shown;  // each screen as it first comes up
  for (const std::string& line : h.DumpLines("d.jsonl")) {
    const size_t at = line.find("\"screen\":");
    ASSERT_NE(at, std::string::npos) << line.substr(0, 80);
    const int screen = std::atoi(line.c_str() + at + 9);
    if (shown.empty() || shown.back() != screen) shown.push_back(screen);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 4, 5}));
  ASSERT_EQ(h.Run("--seed 4 --answers no --frames 3 --dump-state plain.json"), 0);
  EXPECT_EQ(h.ReadText("plain.json").find("\"screen\""), std::string::npos);
}
