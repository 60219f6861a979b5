// Time attack: runs played by a bot that chases the final level's ship, the
// best times with their recordings, the ghost, and --verify.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/screen.h"
#include "game/settings.h"
#include "platform/harness.h"
#include "platform/test_hooks.h"
#include "shell/runs.h"
#include "shell/screens.h"
#include "shell/shell.h"
#include "shell_fixture.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct Spot {
  int x[PLAYERS], y[PLAYERS], state[PLAYERS];
};

// Four players on the devices of a run (keyboard A, keyboard B, pads 0, 1)
// wait side by side on the middle platform (the floor below sinks) and
// jump when the ship sweeps in at their heads or a fireball comes at them.
// For the first `idle` frames they only stand.
class ShipChaser {
 public:
  explicit ShipChaser(int idle) : idle_(idle) {}

  void Steer(int frame) {
    for (int p = 0; p < PLAYERS; ++p) {
      int dir = 0;  // -1 left, 1 right
      const int home = 430 + 14 * p;
      if (gs.playerX[p] < home - 4) dir = 1;
      if (gs.playerX[p] > home + 4) dir = -1;
      bool want = false;
      if (frame >= idle_ && gs.enemyKind[BOSS_SLOT] == BOSS_KIND) {
        const int cx = gs.enemyX[BOSS_SLOT] + 32, cy = gs.enemyY[BOSS_SLOT] + 11;
        const int px = gs.playerX[p] + 22, py = gs.playerY[p];
        want = std::abs(px - cx) < 70 && cy > py - 100 && cy < py + 50;
        for (int f = 0; f < FIREBALL_SLOTS; ++f) {
          const int d = gs.fireballDir[f], fx = gs.fireballX[f] + 6, fy = gs.fireballY[f] + 6;
          if (d != 5 && d != 6) continue;
          const bool coming = d == 5 ? fx > px && fx - px < 110 : fx < px && px - fx < 110;
          if (coming && std::abs(fy - (py + 24)) < 28) want = true;
        }
      }
      // A jump is a press held for 12 frames, then 3 frames let go.
      if (held_[p] > 0) {
        if (++held_[p] > 15) held_[p] = 0;
      } else if (want) {
        held_[p] = 1;
      }
      Set(p, frame >= idle_ ? dir : 0, held_[p] > 0 && held_[p] <= 12);
    }
  }

  static void Release() {
    for (int p = 0; p < PLAYERS; ++p) Set(p, 0, false);
  }

 private:
  static void Set(int p, int dir, bool jump) {
    if (p < 2) {
      const KeySet& k = gSettings.keys[p];
      InjectKey(k.left, dir < 0);
      InjectKey(k.right, dir > 0);
      InjectKey(k.jump, jump);
    } else {
      InjectJoyAxis(p - 2, static_cast<float>(dir), 0.0f);
      InjectJoyButton(p - 2, 0, jump);
    }
  }
  int idle_;
  int held_[PLAYERS] = {};
};

class TimeAttack : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The game's pictures (for the contacts) from the build.
    for (const char* d : {"Graphics", "Sound", "Music"})
      Sh("mkdir -p Data/" + std::string(d) + " && for f in '" VZ_GAME_DIR "'/Data/" + d +
         "/*; do [ -f \"$f\" ] && ln -s \"$f\" Data/" + d + "/; done; rm -f Data/Graphics/1024.txt");
    static bool loaded = false;
    if (!loaded) {
      LoadAssets();
      WaitForAllSounds();
      loaded = true;
    }
    InitScreenState();
    gs.screenWidth = 640;
    ForgetBests();
    SetVirtualJoystickCount(2);
  }

  static void Sh(const std::string& cmd) { ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd; }

  // One run of level 61 with four players; the spots of every frame played.
  std::vector<Spot> PlayRun(ShipChaser bot, std::vector<Spot>* ghost = nullptr) {
    ss.runLevel = 61;
    ss.runPlayers = 4;
    BeginRun();
    std::vector<Spot> spots;
    while (ss.screen == SCREEN_RUN && ss.runFrame < 9000) {
      bot.Steer(ss.runFrame);
      StepOneFrame();
      Spot s{};
      for (int p = 0; p < PLAYERS; ++p) {
        s.x[p] = gs.playerX[p];
        s.y[p] = gs.playerY[p];
        s.state[p] = gs.playerState[p];
      }
      spots.push_back(s);
      if (ghost && ss.ghostShown) {
        Spot g{};
        for (int p = 0; p < PLAYERS; ++p) {
          g.x[p] = ss.ghostX[p];
          g.y[p] = ss.ghostY[p];
          g.state[p] = ss.ghostFrame[p];
        }
        ghost->push_back(g);
      }
    }
    ShipChaser::Release();
    return spots;
  }

  // The game binary's --verify on a run file: its status and what it printed.
  static int Verify(const std::string& path, std::string& out) {
    const std::string cmd = "'" VZ_BINARY_DIR "/varko-zeel' --data '" VZ_GAME_DIR "' --verify '" + path +
                            "' >verify.out 2>&1";
    const int status = std::system(cmd.c_str());
    out = ReadText("verify.out");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(TimeAttack, TwoRunsTheSecondFasterAgreeOnTimeBestGhostAndVerify) {
  const std::vector<Spot> slow = PlayRun(ShipChaser(0));
  ASSERT_EQ(ss.screen, SCREEN_RUN_RESULT);
  ASSERT_EQ(ss.runOutcome, RUN_DONE) << "the bot beat the ship";
  const int first = ss.runFrame;
  EXPECT_EQ(static_cast<int>(slow.size()), first) << "one frame played per frame shown";
  EXPECT_EQ(ss.runNewBest, 1);
  EXPECT_EQ(BestTime(61, 4), first);

  // The ship's moves follow the players', so a later start is now and then
  // the quicker run: the first of a few that beats the first run is the
  // second run. Those that do not leave the best as it was.
  std::vector<Spot> ghost, fast;
  int second = 0;
  for (const int idle : {500, 700, 300, 900, 150, 1100}) {
    ghost.clear();
    fast = PlayRun(ShipChaser(idle), &ghost);
    if (ss.runOutcome == RUN_DONE && ss.runFrame < first) {
      second = ss.runFrame;
      break;
    }
    EXPECT_EQ(ss.runNewBest, 0);
    EXPECT_EQ(BestTime(61, 4), first);
  }
  ASSERT_GT(second, 0) << "no bot run was quicker than " << first << " frames";
  EXPECT_EQ(ss.runNewBest, 1);
  EXPECT_EQ(ss.runSaved, 1);
  EXPECT_EQ(ss.runBest, first) << "the best it beat";

  // The ghost was the first run, frame for frame, as long as both ran.
  ASSERT_EQ(ghost.size(), fast.size() - 1) << "drawn every frame of the run but its last";
  for (size_t f = 0; f < ghost.size(); ++f)
    for (int p = 0; p < PLAYERS; ++p) {
      const bool in = slow[f].state[p] >= 0;
      ASSERT_EQ(ghost[f].state[p] >= 0, in) << "frame " << f << " player " << p;
      if (!in) continue;
      ASSERT_EQ(ghost[f].x[p], slow[f].x[p]) << "frame " << f << " player " << p;
      ASSERT_EQ(ghost[f].y[p], slow[f].y[p]) << "frame " << f << " player " << p;
    }

  // The bests file and the best's recording agree with the run.
  ForgetBests();
  EXPECT_EQ(BestTime(61, 4), second);
  EXPECT_NE(ReadText("bests.txt").find("best 61 4 " + std::to_string(second) + "\n"), std::string::npos);
  static RunRecord kept;
  char why[240];
  ASSERT_TRUE(ReadRunFile("best-61-4.vzr", kept, why, sizeof why)) << why;
  EXPECT_EQ(kept.frames, second);
  EXPECT_EQ(kept.seed, RunSeed(61, 4));

  std::string out;
  EXPECT_EQ(Verify(dir_ + "/best-61-4.vzr", out), 0) << out;
  const int f = second;
  char line[96];
  std::snprintf(line, sizeof line, "level 61, 4 players, %d frames (%d:%02d.%02d): OK\n", f, f / 4500, f / 75 % 60,
                f % 75 * 100 / 75);
  EXPECT_EQ(out, line);
}

// A run file changed by hand, cut, or from another build: refused with a
// clear message (status 2), or played and found not to match (status 1).
TEST_F(TimeAttack, EditedDamagedAndForeignRunsAreCaught) {
  PlayRun(ShipChaser(0));
  ASSERT_EQ(ss.runOutcome, RUN_DONE);
  const std::string good = ReadText("best-61-4.vzr");
  ASSERT_FALSE(good.empty());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    const size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? t : t.replace(at, from.size(), to);
  };
  // The first change of a control after frame 100, turned the other way.
  const size_t body = good.find("\n1", good.find("#! check 100 "));
  const std::string changeLine = good.substr(body + 1, good.find('\n', body + 1) - body);
  std::string turned = changeLine;
  turned[turned.size() - 2] = turned[turned.size() - 2] == '1' ? '0' : '1';  // the jump
  const size_t check = good.find("#! check 200 ");
  const std::string checkLine = good.substr(check, good.find('\n', check) - check + 1);
  std::string badCheck = checkLine;
  badCheck[badCheck.size() - 2] = badCheck[badCheck.size() - 2] == '0' ? '1' : '0';

  struct Case {
    const char* what;
    std::string text;
    int status;
    const char* says;
  };
  std::string huge(1 << 20, 'x');
  huge += '\n';
  std::vector<Case> cases = {
      {"a jump pressed that was not", replaced(changeLine, turned), 1, "stops matching at frame"},
      {"a hash along the way", replaced(checkLine, badCheck), 1, "stops matching at frame 200\n"},
      {"another version", replaced("#! version " + std::string(GameVersion()), "#! version 0.0.1"), 2,
       "recorded by version 0.0.1"},
      {"other levels", replaced("#! levels ", "#! levels f"), 2, "levels"},
      {"other rules", replaced("#! rules ", "#! rules 0"), 2, "rules"},
      {"another seed", replaced("#! seed 61068", "#! seed 61069"), 2, "seed"},
      {"no end", good.substr(0, good.find("#! end")), 2, "cut short"},
      {"cut in a line", good.substr(0, good.size() - 5), 2, "line"},
      {"a player not in the run", replaced(changeLine, "150 controls 7 1 0\n"), 2, "line"},
      {"binary junk", std::string("\x7f" "ELF\x01\x02\x00\x00", 8) + good, 2, "line 1"},
      {"empty", "", 2, "not a time-attack run"},
  };
  cases.push_back(Case{"a line a megabyte long", huge, 2, "line 1"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText("edited.vzr", c.text);
    std::string out;
    EXPECT_EQ(Verify(dir_ + "/edited.vzr", out), c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

// A damaged bests file: one warning, set aside, the bests start again and
// are written anew at the next best.
TEST_F(TimeAttack, DamagedBestsFileIsSetAsideAndStartedAgain) {
  const std::vector<std::string> damaged = {
      "reached 5\nbest 3 1 900\nbest 3 1 nine hundred\n",
      "reached 5\nbest 3 1 900",  // cut short
      "best 62 1 900\n",
      std::string("reached 5\n\x00\x01\x02\n", 12),
  };
  for (const std::string& text : damaged) {
    WriteText("bests.txt", text);
    ForgetBests();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(BestTime(3, 1), RUN_NO_TIME);
    EXPECT_EQ(LevelsReached(), 1);
    EXPECT_EQ(BestTime(4, 1), RUN_NO_TIME);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "varko-zeel: bests.txt is damaged; it is kept as bests.txt.damaged, and the best times start again\n");
    EXPECT_EQ(ReadText("bests.txt.damaged"), text);
    NoteLevelReached(7);
    ForgetBests();
    EXPECT_EQ(LevelsReached(), 7) << "written anew";
  }
}

// The bests file and each best's recording are replaced whole: a kill in
// the middle of a write leaves the old file or the new one, never a torn one.
TEST_F(TimeAttack, BestsFileSurvivesAKillDuringItsWrite) {
  static RunRecord run;
  RecordStart(run, 5, 1, 640);
  run.frames = 20;
  run.outcome = RUN_DONE;
  ASSERT_TRUE(SaveBest(run));
  for (int round = 0; round < 12; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int n = 0;; ++n) {
        run.frames = n % 25 + 1;
        NoteLevelReached(n % 60 + 2);
        SaveBest(run);
      }
    }
    usleep(2000 + 1500 * round);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ForgetBests();
    ::testing::internal::CaptureStderr();
    const int best = BestTime(5, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "round " << round;
    EXPECT_GE(best, 1);
    EXPECT_LE(best, 25);
    static RunRecord kept;
    char why[240];
    EXPECT_TRUE(ReadRunFile("best-05-1.vzr", kept, why, sizeof why)) << why;
  }
}

}  // namespace

namespace {

// A game from level `from` to the end with the split timer on, each level
// won through the cheat key `extra + 20 + level % 7` frames in; the frames
// each level was played, counted here as the frame loop steps it.
std::vector<int> PlayGameWithSplits(int from, int extra) {
  gSettings.splitTimer = 1;
  ss.directLevel = from;
  ss.directPlayers = 1;
  GameLoopTop();
  gs.cheatMode = 1;
  std::vector<int> played(LEVEL_COUNT, 0);
  for (int frame = 0; ss.screen != SCREEN_SPLITS && frame < 40000; ++frame) {
    if (ss.screen == SCREEN_LEVEL && played[gs.levelNumber - 1] == extra + 20 + gs.levelNumber % 7) {
      InjectKey(VK_F11, true);
      InjectKey(VK_F11, false);
    }
    StepOneFrame();
    // A frame that ends with the level up played it (its first frame comes
    // in the step that ends the fade before it); nothing here pauses.
    if (ss.screen == SCREEN_LEVEL) played[gs.levelNumber - 1] += 1;
  }
  return played;
}

}  // namespace

TEST_F(TimeAttack, SplitsTableAddsUpTheFramesOfAScriptedGame) {
  if (std::getenv("VZ_SANITIZED")) GTEST_SKIP() << "two games with their credits take too long in the sanitizer build";
  const std::vector<int> played = PlayGameWithSplits(1, 0);
  ASSERT_EQ(ss.screen, SCREEN_SPLITS) << "the game's end shows the table";
  for (int l = 1; l <= LEVEL_COUNT; ++l) {
    EXPECT_EQ(played[l - 1], 21 + l % 7) << "level " << l << " won on its frame";
    EXPECT_EQ(ss.splitFrames[l - 1], played[l - 1]) << "level " << l;
  }
  int game = 0;
  for (int z = 0; z < ZONES; ++z) {
    int zone = 0;
    for (int l = 10 * z + 1; l <= 10 * z + 10; ++l) zone += played[l - 1];
    EXPECT_EQ(ss.splitRow[z], zone) << "zone " << z + 1;
    EXPECT_EQ(ss.splitRowBest[z], RUN_NO_TIME);
    game += zone;
  }
  EXPECT_EQ(ss.splitRow[ZONES], played[FINAL_LEVEL - 1]);
  EXPECT_EQ(ss.splitRow[ZONES + 1], game + played[FINAL_LEVEL - 1]);
  EXPECT_NE(ReadText("bests.txt").find("zone 8 1 " + std::to_string(game + played[FINAL_LEVEL - 1]) + "\n"),
            std::string::npos);

  // A slower game of the last zone: its rows against those bests, which
  // stay; the zones not played are left out.
  std::vector<int32_t> first(ss.splitRow, ss.splitRow + SPLIT_ROWS);
  InitScreenState();
  const std::vector<int> slower = PlayGameWithSplits(51, 3);
  ASSERT_EQ(ss.screen, SCREEN_SPLITS);
  EXPECT_EQ(slower[50], played[50] + 3);
  for (int r = 0; r < SPLIT_ROWS; ++r) {
    const bool inGame = r == ZONES - 1 || r == ZONES;
    EXPECT_EQ(ss.splitRowBest[r], first[r]) << "row " << r;
    if (inGame)
      EXPECT_EQ(ss.splitRow[r], first[r] + 3 * (r == ZONES ? 1 : 10)) << "row " << r;
    else
      EXPECT_EQ(ss.splitRow[r], 0) << "row " << r;
  }
  EXPECT_EQ(BestSplit(55, 1), played[54]);
  ForgetBests();
  EXPECT_EQ(BestSplitRow(ZONES + 1, 1), first[ZONES + 1]) << "the quicker game's total stays the best";
}

// Temp files of the bests and the runs left by a game killed while writing
// them go at the next start; anything else of those names stays.
TEST_F(TimeAttack, StaleTempFilesOfTheBestsAndRunsAreRemoved) {
  for (const char* name : {"bests.txt.Ab12Cd", "best-05-1.vzr.zz99yy", "last-run.vzr.QQ11qq", "bests.txt.kept",
                           "best-05-1.vzr.toolong1", "bests.txt"})
    WriteText(name, "x\n");
  Sh("touch -d '2001-01-01' bests.txt.* best-05-1.vzr.* last-run.vzr.*");
  TidyBestsFiles();
  for (const char* gone : {"bests.txt.Ab12Cd", "best-05-1.vzr.zz99yy", "last-run.vzr.QQ11qq"})
    EXPECT_FALSE(std::ifstream(gone).good()) << gone;
  for (const char* kept : {"bests.txt.kept", "best-05-1.vzr.toolong1", "bests.txt"})
    EXPECT_TRUE(std::ifstream(kept).good()) << kept;
}
