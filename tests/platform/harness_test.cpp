// The harness: command line, script lines, frame ranges, answers and the
// timing of scripted input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

using vzp::ScriptEvent;

struct ScriptCase {
  const char* line;
  std::vector<ScriptEvent> events;
};

// Fields that a key event doesn't use keep their defaults, which ExpectSame leaves out of the
// comparison.
ScriptEvent Key(long frame, int code, bool down) {
  ScriptEvent e;
  e.frame = frame;
  e.kind = vzp::SCRIPT_KEY;
  e.code = code;
  e.down = down;
  return e;
}

ScriptEvent Axis(long frame, int port, float x, float y) {
  ScriptEvent e;
  e.frame = frame;
  e.kind = vzp::SCRIPT_AXIS;
  e.code = port;
  e.x = x;
  e.y = y;
  return e;
}

// For pad events code holds the port, not a key, and the button number has its own field.
ScriptEvent Button(long frame, int port, int button, bool down) {
  ScriptEvent e;
  e.frame = frame;
  e.kind = vzp::SCRIPT_BUTTON;
  e.code = port;
  e.button = button;
  e.down = down;
  return e;
}

void ExpectSame(const std::vector<ScriptEvent>& got, const std::vector<ScriptEvent>& want) {
  // The sizes must match before the loop, as it indexes both lists by the length of got. A failed
  // assertion leaves only this helper, not the calling test.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].frame, want[i].frame) << i;
    EXPECT_EQ(got[i].kind, want[i].kind) << i;
    EXPECT_EQ(got[i].code, want[i].code) << i;
    EXPECT_EQ(got[i].down, want[i].down) << i;
    if (want[i].kind == vzp::SCRIPT_BUTTON) {
      EXPECT_EQ(got[i].button, want[i].button) << i;
    }
    if (want[i].kind == vzp::SCRIPT_AXIS) {
      EXPECT_EQ(got[i].x, want[i].x) << i;
      EXPECT_EQ(got[i].y, want[i].y) << i;
    }
  }
}

TEST(Script, LinesGiveEvents) {
  // A tap becomes two events, down on the given frame and up on the next, so "5 tap Space"
  // releases at frame 6. Keys may be given by name, by letter in either case, or by number, and a
  // comment or blank line succeeds with no events.
  const ScriptCase cases[] = {
      {"0 down Left", {Key(0, VK_LEFT, true)}},
      {"12 up RCtrl", {Key(12, VK_RCONTROL, false)}},
      {"5 tap Space", {Key(5, VK_SPACE, true), Key(6, VK_SPACE, false)}},
      {"  7\tdown   Escape  # leave the level", {Key(7, VK_ESCAPE, true)}},
      {"3 down 65", {Key(3, 65, true)}},
      {"3 down w", {Key(3, 'W', true)}},
      {"3 down Z", {Key(3, 'Z', true)}},
      {"1 down P", {Key(1, 'P', true)}},
      {"9 tap F12", {Key(9, VK_F12, true), Key(10, VK_F12, false)}},
      {"2 down LAlt", {Key(2, VK_LMENU, true)}},
      {"2 down LShift", {Key(2, VK_LSHIFT, true)}},
      {"2 down Enter", {Key(2, VK_RETURN, true)}},
      {"4 axis 1 -0.5 1", {Axis(4, 1, -0.5f, 1.0f)}},
      {"4 axis 0 0.15 0", {Axis(4, 0, 0.15f, 0.0f)}},
      {"8 button 2 0 down", {Button(8, 2, 0, true)}},
      {"8 button 0 3 up", {Button(8, 0, 3, false)}},
      {"# only a comment", {}},
      {"", {}},
      {"   ", {}},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<ScriptEvent> got;
    std::string error;
    ASSERT_TRUE(vzp::ParseScriptLine(c.line, got, error)) << error;
    ExpectSame(got, c.events);
  }
}

TEST(Script, BadLinesAreRefused) {
  // Several of these sit outside a range rather than being malformed: axis value 2, port 9, button
  // 40, and key codes 0 and 300.
  const char* bad[] = {"down Left",       "x down Left",       "-1 down Left",     "5 jump Left",
                       "5 down",          "5 down Nowhere",    "5 down Left Right", "5 axis 0 2 0",
                       "5 axis 9 0 0",    "5 axis 0 0",        "5 button 0 1",     "5 button 0 1 sideways",
                       "5 button 0 40 up", "5 down 0",          "5 down 300",       "5"};
  for (const char* line : bad) {
    std::vector<ScriptEvent> got;
    std::string error;
    EXPECT_FALSE(vzp::ParseScriptLine(line, got, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
    // A refused line must add nothing, so no half-read event reaches the caller.
    EXPECT_TRUE(got.empty()) << line;
  }
}

TEST(Harness, FrameRanges) {
  struct Case {
    const char* text;
    bool ok;
    long from, to;
  } cases[] = {{"10-20", true, 10, 20}, {"0-0", true, 0, 0}, {"7", true, 7, 7},   {"20-10", false, 0, 0},
               {"-5", false, 0, 0},     {"5-", false, 0, 0}, {"a-b", false, 0, 0}, {"", false, 0, 0},
               {"1-2-3", false, 0, 0}};
  for (const Case& c : cases) {
    long from = -1, to = -1;
    EXPECT_EQ(vzp::ParseFrameRange(c.text, from, to), c.ok) << c.text;
    // The ends are compared only on success. A single number such as "7" means a range of one
    // frame, with both ends 7.
    if (c.ok) {
      EXPECT_EQ(from, c.from) << c.text;
      EXPECT_EQ(to, c.to) << c.text;
    }
  }
}

int Parse(std::vector<const char*> args, RunOptions& out) {
  // The parser expects the program name in the first place, as in main, so the tests list only the
  // real arguments.
  args.insert(args.begin(), "varko-zeel");
  return ParseCommandLine(static_cast<int>(args.size()), const_cast<char**>(args.data()), out);
}

TEST(Harness, CommandLineFillsTheOptions) {
  RunOptions o;
  // The last flag uses the form with an equals sign, the others take their value from the next
  // argument. "--dump-every" is accepted here along with "--dump-state", but refused on its own in
  // the bad list below.
  ASSERT_EQ(Parse({"--headless", "--data", "game", "--seed", "42", "--answers", "yes,no,cancel", "--script",
                   "s.txt", "--frames", "300", "--level", "12", "--players", "3", "--joysticks", "2",
                   "--dump-state", "d.json", "--dump-every", "10", "--screenshot", "s.png", "--draw-log",
                   "draw.txt", "--sound-log", "sound.txt", "--log-frames", "5-9", "--audio-out", "a.wav",
                   "--frame-times=t.txt"},
                  o),
            0);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "game");
  EXPECT_TRUE(o.haveSeed);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.answers, (std::vector<int>{1, 0, -1}));
  EXPECT_EQ(o.scriptFile, "s.txt");
  EXPECT_EQ(o.frames, 300);
  EXPECT_EQ(o.level, 12);
  EXPECT_EQ(o.players, 3);
  EXPECT_EQ(o.joysticks, 2);
  EXPECT_EQ(o.dumpState, "d.json");
  EXPECT_EQ(o.dumpEvery, 10);
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.drawLog, "draw.txt");
  EXPECT_EQ(o.soundLog, "sound.txt");
  EXPECT_EQ(o.logFrom, 5);
  EXPECT_EQ(o.logTo, 9);
  EXPECT_EQ(o.audioOut, "a.wav");
  EXPECT_EQ(o.frameTimes, "t.txt");

  // With no arguments, the numeric options read -1 for not given. Zero would not do for logFrom,
  // since frame 0 is a valid start of a range.
  RunOptions plain;
  ASSERT_EQ(Parse({}, plain), 0);
  EXPECT_FALSE(plain.headless);
  EXPECT_FALSE(plain.haveSeed);
  EXPECT_EQ(plain.frames, -1);
  EXPECT_EQ(plain.logFrom, -1);
}

TEST(Harness, BadArgumentsAreRefused) {
  const std::vector<std::vector<const char*>> bad = {
      {"--frobnicate"}, {"--seed"},          {"--seed", "x"},       {"--frames", "-3"},
      {"--level", "0"}, {"--level", "62"},   {"--players", "5"},    {"--answers", "yes,maybe"},
      {"--log-frames", "9-2"}, {"--dump-every", "5"}, {"--joysticks", "99"}, {"stray"},
      // Flags without a value take none, not even an empty one.
      {"--headless=no"}, {"--check-ranges=no"}, {"--check-ranges="}, {"--version=2"}, {"--help=all"},
  };
  for (const auto& args : bad) {
    RunOptions o;
    testing::internal::CaptureStderr();
    // The result tells the caller how to go on: 0 means the options are filled, 1 that version or
    // help was printed, 2 that the arguments were refused with a message on stderr.
    EXPECT_EQ(Parse(args, o), 2) << args[0];
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty()) << args[0];
  }
}

TEST(Harness, VersionAndHelp) {
  RunOptions o;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Parse({"--version"}, o), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Varko Zeel 1.04\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(Parse({"--help"}, o), 1);
  const std::string help = testing::internal::GetCapturedStdout();
  for (const char* flag : {"--headless", "--script", "--dump-every", "--log-frames", "--frame-times"})
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

TEST(Harness, HeadlessAnswersInOrderThenNo) {
  RunOptions o;
  o.headless = true;
  // Each question uses up one answer, whatever its text. After the fourth, further questions get
  // 0, which is no.
  o.answers = {1, -1, 0, 1};
  vzp::HeadlessStart(o);
  EXPECT_EQ(AskYesNoCancel("High resolution version?"), 1);
  EXPECT_EQ(AskYesNoCancel("Full screen?"), -1);
  EXPECT_EQ(AskYesNoCancel("?"), 0);
  EXPECT_EQ(AskYesNoCancel("?"), 1);
  EXPECT_EQ(AskYesNoCancel("?"), 0);
  EXPECT_EQ(AskYesNoCancel("?"), 0);
}

TEST(Harness, ScriptedEventsAreSeenFromTheFrameAfter) {
  char path[] = "/tmp/vz-script-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // Script frames count from the start of the process, and earlier tests may already have
  // presented some, so the script is written relative to the current count.
  const long f = PresentCount();
  std::FILE* s = std::fopen(path, "w");
  // The tap at f + 2 is listed before the events at f + 1, so this also checks that lines need not
  // be in frame order.
  std::fprintf(s, "# test\n%ld tap B\n%ld down A\n%ld button 1 2 down\n%ld axis 1 0.25 -0.75\n", f + 2, f + 1,
               f + 1, f + 3);
  std::fclose(s);
  RunOptions o;
  o.headless = true;
  o.scriptFile = path;
  // Clears presses left over from other tests, which would upset the KeyHit count below.
  FlushKeys();
  SetVirtualJoystickCount(2);
  vzp::HeadlessStart(o);
  // The script can go already, because the events below must still arrive without the file.
  std::remove(path);
  EXPECT_FALSE(KeyDown('A'));
  Present();  // f + 1
  EXPECT_TRUE(KeyDown('A'));
  // JoyDown takes the button first and the port second, the reverse of the script line and of
  // InjectJoyButton.
  EXPECT_TRUE(JoyDown(2, 1));
  EXPECT_FALSE(KeyDown('B'));
  Present();  // f + 2: B goes down
  EXPECT_TRUE(KeyDown('B'));
  Present();  // f + 3: and up again
  EXPECT_FALSE(KeyDown('B'));
  // The press is still counted although the key is up again, so a tap between two polls isn't
  // lost.
  EXPECT_EQ(KeyHit('B'), 1);
  // 0.25 and 0.75 have exact float values, so plain equality works here.
  EXPECT_EQ(JoyX(1), 0.25f);
  EXPECT_EQ(JoyY(1), -0.75f);
  // Key and joystick state belongs to the whole process, so what the script left held is released
  // for later tests.
  InjectKey('A', false);
  InjectJoyButton(1, 2, false);
  InjectJoyAxis(1, 0, 0);
}

}  // namespace

namespace {

// A second start (as test fixtures may do) resolves a relative data folder
// from where the process started, not from the folder the first start
// changed into.
TEST(Harness, RestartingFindsTheSameDataFolder) {
  char start[4096];
  ASSERT_NE(getcwd(start, sizeof start), nullptr);  // where the first start ran
  // The process id keeps test runs that share a working directory from colliding over the folder.
  const std::string name = "vz-start-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
  RunOptions o;
  o.headless = true;
  o.dataDir = name;
  PlatformStart(o);
  // By now the working directory is the data folder itself. Resolving the name from there would
  // look for a folder of the same name inside it, which doesn't exist.
  PlatformStart(o);
  char now[4096];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  EXPECT_EQ(std::string(now), std::string(start) + "/" + name);
  // Going back comes first: the relative name only resolves from the starting folder, and later
  // tests expect to run there.
  ASSERT_EQ(chdir(start), 0);
  rmdir(name.c_str());
}

}  // namespace
