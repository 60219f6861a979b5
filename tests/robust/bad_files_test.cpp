// Whatever is on the disk, the real game binary must not crash and must not
// lose a saved game: a missing or broken Data/ folder (one message, status
// 2), missing files, truncated and corrupt pictures
// and sounds, save files of every wrong size and value, folders where files
// belong, and writes that fail. Each case runs the game headless in its own
// scratch working folder (see ../scenario/harness.h); in the sanitizer build
// the same runs are checked by AddressSanitizer and UBSan.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>

#include <cctype>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../scenario/harness.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

// Every asset file of the build, as the game names it ("Data/Sound/jump.ogg").
std::vector<std::string> AssetFiles(const std::string& ext) {
  std::vector<std::string> files;
  for (const char* sub : {"Graphics", "Sound", "Music"}) {
    const std::string dir = std::string(VZ_GAME_DIR) + "/Data/" + sub;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
          files.push_back(std::string("Data/") + sub + "/" + name);
      }
      closedir(d);
    }
  }
  return files;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string CaseName(const char* what) {
  std::string name;
  for (const char* c = what; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

std::string ReadOriginal(const std::string& rel) {
  std::ifstream in(std::string(VZ_GAME_DIR) + "/" + rel, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// 0 nothing, 1 file, 2 folder, 3 something else (a link, a device).
int FileTypeAt(const Harness& h, const std::string& rel) {
  struct stat st;
  if (lstat(h.Path(rel).c_str(), &st) != 0) return 0;
  if (S_ISDIR(st.st_mode)) return 2;
  return S_ISREG(st.st_mode) ? 1 : 3;
}

// Runs the game as Harness::Run does, but ends it after `seconds` (status
// 124) so that a run that hangs fails instead of holding up the tests.
int RunWithin(const Harness& h, int seconds, const std::string& args) {
  const std::string cmd = "cd '" + h.Dir() + "' && timeout " + std::to_string(seconds) + " '" VZ_BINARY_DIR
                          "/varko-zeel' --headless --data '" + h.Dir() + "' " + args + " 2>'" + h.Dir() +
                          "/stderr.txt'";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the game on a "full disk": no file it writes can grow past 0 bytes
// (`ulimit -f 0`, with SIGXFSZ as a shell leaves it: a write past the limit
// would end the game unless it ignores the signal). stdout and stderr come
// back together in `output` (through a pipe, which the limit does not
// touch), so --dump-state /dev/stdout still works.
int RunOnFullDisk(const Harness& h, const std::string& args, std::string& output) {
  const std::string cmd = "exec '" VZ_BINARY_DIR "/varko-zeel' --headless --data '" + h.Dir() + "' " + args;
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    signal(SIGXFSZ, SIG_DFL);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
    if (chdir(h.Dir().c_str()) == 0) execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) output.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names in the scratch folder beside Data/ and the harness's own files.
std::vector<std::string> LeftInFolder(const Harness& h) {
  std::vector<std::string> names;
  if (DIR* d = opendir(h.Dir().c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != ".." && name != "Data" && name.find(".txt") == std::string::npos &&
          name.find(".json") == std::string::npos)
        names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Replaces the linked asset by a file of its own.
void Replace(const Harness& h, const std::string& rel, const std::string& bytes) {
  unlink(h.Path(rel).c_str());
  h.WriteText(rel, bytes);
}

// Every third of `files`, in name order: fewer than half of the table's
// pictures, which a game still plays without.
std::vector<std::string> AThird(std::vector<std::string> files) {
  std::sort(files.begin(), files.end());
  std::vector<std::string> some;
  for (size_t i = 0; i < files.size(); i += 3) some.push_back(files[i]);
  return some;
}

// The lines of a text, without their newlines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A broken Data/ folder: one line that names the folder looked in and how
// to name another, and status 2 before any window opens. The runs are
// windowed with no display, where a game that went on to the window would
// end with status 1 and "no display found" instead.
void ExpectBrokenData(const Harness& h, const std::string& what) {
  const std::string cmd = "cd '" + h.Dir() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" VZ_BINARY_DIR
                          "/varko-zeel' --data '" + h.Dir() + "' --frames 10 2>'" + h.Dir() + "/stderr.txt' </dev/null";
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << what << "\n" << h.ReadText("stderr.txt");
  const std::vector<std::string> lines = Lines(h.ReadText("stderr.txt"));
  ASSERT_EQ(lines.size(), 1u) << what << "\n" << h.ReadText("stderr.txt");
  EXPECT_NE(lines[0].find(h.Dir()), std::string::npos) << what << ": " << lines[0];
  EXPECT_NE(lines[0].find("--data DIR"), std::string::npos) << what << ": " << lines[0];
}

// Players run and jump, cheat mode goes on and F11 completes the level, so
// the run draws, plays and sets up more than one level.
constexpr const char* kWalk =
    "0 down Right\n5 down D\n5 axis 0 1 0\n5 axis 1 -1 0\n20 tap RCtrl\n25 tap Space\n"
    "30 button 0 0 down\n40 button 0 0 up\n60 down LShift\n61 down LCtrl\n63 tap F11\n"
    "66 up LCtrl\n67 up LShift\n90 down Down\n120 up Down\n150 tap F11\n200 tap P\n210 tap P\n";

TEST(BadFiles, NoDataFolderStopsWithOneMessage) {
  Harness h;
  Harness::Sh("rm -rf '" + h.Path("Data") + "'");
  ExpectBrokenData(h, "no Data/");
  EXPECT_NE(h.ReadText("stderr.txt").find("no Data folder in " + h.Dir()), std::string::npos);
  // A file where the folder belongs is no folder either.
  h.WriteText("Data", "not a folder");
  ExpectBrokenData(h, "a file named Data");
}

// Every sound and a third of the pictures missing: the game plays, naming
// each missing file once.
TEST(BadFiles, MissingFilesPlayAndWarnOncePerFile) {
  Harness h;
  std::vector<std::string> gone = AThird(AssetFiles(".png"));
  for (const std::string& f : AssetFiles(".ogg")) gone.push_back(f);
  ASSERT_GE(gone.size(), 50u);
  for (const std::string& f : gone) Harness::Sh("rm -f '" + h.Path(f) + "'");
  h.WriteText("walk.txt", kWalk);
  ASSERT_EQ(h.Run("--seed 1 --level 1 --players 1 --frames 300 --check-ranges --script walk.txt "
                  "--dump-state end.json"), 0)
      << h.ReadText("stderr.txt");
  const std::string err = h.ReadText("stderr.txt");
  // The pictures beside the image table (the zones' own panoramas, the
  // zone dress, the boss's effects, the tiles' dress and shadows, the status
  // and card pictures) are extras that a Data/ folder may leave out: their
  // absence is silent.
  auto optional = [](const std::string& f) {
    static const char* const kExtras[] = {"_zones.png", "morbaxflash.png", "morbaxcracks.png", "morbaxshadow.png",
                                          "morbaxsmoke.png", "tiledress.png", "tileshadow.png", "statusring.png",
                                          "menudigits.png", "cardframe.png", "titlescene.png"};
    for (const char* e : kExtras)
      if (f.find(e) != std::string::npos) return true;
    return f.find("Graphics/sky") != std::string::npos && f.find("sky_") == std::string::npos;
  };
  for (const std::string& f : gone) EXPECT_EQ(Count(err, f + ":"), optional(f) ? 0 : 1) << f << " in:\n" << err;
  EXPECT_EQ(Harness::Field(h.ReadText("end.json"), "levelNumber"), 2) << "F11 moved on to level 2";
  // The whole flow too: splash, title screen, nobody joins.
  ASSERT_EQ(h.Run("--seed 1 --answers no --frames 900"), 0) << h.ReadText("stderr.txt");
}

// One picture missing: it plays as handle 0, with one line naming it.
TEST(BadFiles, OneMissingPictureIsOneLine) {
  for (const char* file : {"Data/Graphics/rings.png", "Data/Graphics/tileset.png", "Data/Graphics/varko1.png"}) {
    Harness h;
    Harness::Sh("rm -f '" + h.Path(file) + "'");
    ASSERT_EQ(h.Run("--seed 1 --level 1 --players 1 --frames 100"), 0) << file << "\n" << h.ReadText("stderr.txt");
    const std::vector<std::string> lines = Lines(h.ReadText("stderr.txt"));
    ASSERT_EQ(lines.size(), 1u) << file << "\n" << h.ReadText("stderr.txt");
    EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
  }
}

struct Damage {
  const char* what;
  std::function<std::string(const std::string& original)> make;
};

std::string Flipped(std::string s, size_t from, size_t step) {
  for (size_t i = from; i < s.size(); i += step) s[i] = static_cast<char>(s[i] ^ 0x5a);
  return s;
}

std::string Noise(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (char& c : s) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    c = static_cast<char>(seed);
  }
  return s;
}

// The same damage done to every picture and every sound at once.
const Damage kDamage[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"one byte", [](const std::string& s) { return s.substr(0, 1); }},
    {"header only", [](const std::string& s) { return s.substr(0, 60); }},
    {"cut in half", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
    {"last byte missing", [](const std::string& s) { return s.substr(0, s.size() - 1); }},
    {"damaged after the headers", [](const std::string& s) { return Flipped(s, s.size() / 3, 61); }},
    {"damaged near the start", [](const std::string& s) { return Flipped(s, 40, 97); }},
    {"noise of the same size", [](const std::string& s) { return Noise(s.size(), 77); }},
};

class DamagedAssets : public ::testing::TestWithParam<int> {};

TEST_P(DamagedAssets, GameRunsOn) {
  const Damage& d = kDamage[GetParam()];
  Harness h;
  const std::vector<std::string> pictures = AThird(AssetFiles(".png")), sounds = AssetFiles(".ogg");
  for (const std::string& f : pictures) Replace(h, f, d.make(ReadOriginal(f)));
  for (const std::string& f : sounds) Replace(h, f, d.make(ReadOriginal(f)));
  h.WriteText("walk.txt", kWalk);
  // A boss level (ship, pilot, spike, boss tune), then on through F11.
  EXPECT_EQ(h.Run("--seed 2 --level 10 --players 4 --frames 400 --check-ranges --script walk.txt"), 0)
      << d.what << "\n" << h.ReadText("stderr.txt");
  // Splash and title screen.
  EXPECT_EQ(h.Run("--seed 2 --answers no --frames 600"), 0) << d.what << "\n" << h.ReadText("stderr.txt");
  const std::string err = h.ReadText("stderr.txt");
  EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
  EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
}

// The same damage to every picture is a broken install.
TEST_P(DamagedAssets, EveryPictureDamagedStopsWithOneMessage) {
  const Damage& d = kDamage[GetParam()];
  Harness h;
  for (const std::string& f : AssetFiles(".png")) Replace(h, f, d.make(ReadOriginal(f)));
  ExpectBrokenData(h, d.what);
  EXPECT_NE(h.ReadText("stderr.txt").find(h.Dir() + "/Data/Graphics"), std::string::npos) << h.ReadText("stderr.txt");
}

// Each picture with its picture data changed and its checksum made right
// again: whole to the look before the window, but no picture loads. The
// game says so once they have been tried, and stops.
TEST(BadFiles, WholeButUndecodablePicturesStopAfterLoading) {
  Harness h;
  for (const std::string& f : AssetFiles(".png")) {
    std::string png = ReadOriginal(f);
    const size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos) << f;
    const auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<unsigned char>(png[at])); };
    const uint32_t length = byte(idat - 4) << 24 | byte(idat - 3) << 16 | byte(idat - 2) << 8 | byte(idat - 1);
    for (size_t i = idat + 4; i < idat + 4 + length; i += 7) png[i] = static_cast<char>(png[i] ^ 0x5a);
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(&png[idat]), length + 4));
    for (int i = 0; i < 4; ++i) png[idat + 4 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
    Replace(h, f, png);
  }
  EXPECT_EQ(h.Run("--seed 2 --level 1 --players 1 --frames 100"), 2) << h.ReadText("stderr.txt");
  const std::vector<std::string> lines = Lines(h.ReadText("stderr.txt"));
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("pictures in " + h.Dir() + "/Data/Graphics cannot be loaded"), std::string::npos)
      << lines.back();
  EXPECT_NE(lines.back().find("--data DIR"), std::string::npos) << lines.back();
}

INSTANTIATE_TEST_SUITE_P(EveryAsset, DamagedAssets,
                         ::testing::Range(0, static_cast<int>(sizeof kDamage / sizeof kDamage[0])),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return CaseName(kDamage[info.param].what);
                         });

TEST(BadFiles, PicturesAndSoundsSwappedRunOn) {
  Harness h;
  const std::string aPicture = ReadOriginal("Data/Graphics/varko1.png");
  const std::string aSound = ReadOriginal("Data/Sound/jump.ogg");
  for (const std::string& f : AThird(AssetFiles(".png"))) Replace(h, f, aSound);
  for (const std::string& f : AssetFiles(".ogg")) Replace(h, f, aPicture);
  h.WriteText("walk.txt", kWalk);
  EXPECT_EQ(h.Run("--seed 3 --level 1 --players 2 --frames 300 --check-ranges --script walk.txt"), 0)
      << h.ReadText("stderr.txt");
}

TEST(BadFiles, PictureTooSmallForItsFramesDrawsWhatItHas) {
  Harness h;
  // A whole strip of 66 player frames cut down to one 45 x 47 frame, and a
  // picture of 1 x 1 for everything else.
  const uint32_t frame[45 * 47] = {0xff102030};
  const uint32_t dot = 0xffff0000;
  for (const std::string& f : AssetFiles(".png")) {
    unlink(h.Path(f).c_str());
    const bool player = f.find("varko") != std::string::npos;
    ASSERT_TRUE(player ? WritePng(h.Path(f).c_str(), frame, 45, 47) : WritePng(h.Path(f).c_str(), &dot, 1, 1));
  }
  h.WriteText("walk.txt", kWalk);
  EXPECT_EQ(h.Run("--seed 4 --level 10 --players 4 --frames 300 --check-ranges --script walk.txt"), 0)
      << h.ReadText("stderr.txt");
}

// ---- the save file -----------------------------------------------------------

const std::vector<int> kSave = {7, 2, 3, 0, 10, 1, 4, 11, 0, -1, -1, 0, -1, -1};

std::string SaveWith(std::initializer_list<std::pair<int, int>> changes) {
  std::vector<int> v = kSave;
  for (auto [index, value] : changes) v[index] = value;
  return SaveBytes(v);
}

struct SaveCase {
  const char* what;
  std::string bytes;
  bool resumes;  // the notice and a resumed game, or else the title screen
};

// Runs past the splash and looks at frames 455-470, where the title screen
// shows its logo and the save notice does not; a resumed game must be
// playing the saved level by frame 1100 (the notice is over by then).
void CheckSaveFlow(const SaveCase& c) {
  Harness h;
  h.WriteText("save.vrk", c.bytes);
  const std::string frames = c.resumes ? "1100" : "470";
  ASSERT_EQ(h.Run("--seed 5 --answers no --frames " + frames +
                  " --draw-log draw.txt --log-frames 455-470 --dump-state end.json"), 0)
      << c.what << "\n" << h.ReadText("stderr.txt");
  const bool title = h.ReadText("draw.txt").find("imgTitleLogo") != std::string::npos;
  const std::string end = h.ReadText("end.json");
  if (c.resumes) {
    EXPECT_FALSE(title) << c.what << ": the notice, not the title screen";
    EXPECT_EQ(Harness::Field(end, "levelNumber"), 7) << c.what;
  } else {
    EXPECT_TRUE(title) << c.what << ": a bad save must lead to the title screen";
    EXPECT_EQ(Harness::Field(end, "levelNumber"), 0) << c.what << ": no game was started";
  }
  EXPECT_EQ(h.ReadText("save.vrk"), c.bytes) << c.what << ": the file itself is left alone";
}

const std::vector<SaveCase>& SaveCases() {
  static const std::string good = SaveBytes(kSave);
  static const std::vector<SaveCase> cases = {
      {"0 bytes", "", false},
      {"10 bytes", good.substr(0, 10), false},
      {"55 bytes", good.substr(0, 55), false},
      {"56 bytes", good, true},
      {"57 bytes", good + "x", true},
      {"level 0", SaveWith({{0, 0}}), false},
      {"level 62", SaveWith({{0, 62}}), false},
      {"level -2147483648", SaveWith({{0, INT_MIN}}), false},
      {"emeralds -1", SaveWith({{1, -1}}), false},
      {"emeralds 7", SaveWith({{1, 7}}), false},
      {"lives -1", SaveWith({{2, -1}}), true},  // ran out, came back, died again
      {"lives 0 and 250", SaveWith({{2, 0}, {5, 250}}), true},  // a long game gathers many
      {"lives -2147483648", SaveWith({{2, INT_MIN}}), false},
      {"lives 2147483647", SaveWith({{5, INT_MAX}}), false},
      {"state 15", SaveWith({{3, 15}}), false},
      {"state 98", SaveWith({{6, 98}}), false},
      {"device 12", SaveWith({{4, 12}}), false},
      {"device -2", SaveWith({{7, -2}}), false},
      {"nobody joined", SaveWith({{4, -1}, {7, -1}}), false},
      {"every byte 0xff", std::string(56, '\xff'), false},
      {"noise", Noise(56, 5), false},
  };
  return cases;
}

class SaveFiles : public ::testing::TestWithParam<size_t> {};

TEST_P(SaveFiles, LeadToTheRightScreen) { CheckSaveFlow(SaveCases()[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(EveryKind, SaveFiles, ::testing::Range<size_t>(0, SaveCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return CaseName(SaveCases()[info.param].what);
                         });

TEST(BadFiles, FolderNamedSaveFileIsNoSaveAndCannotBeWrittenOver) {
  Harness h;
  Harness::Sh("mkdir '" + h.Path("save.vrk") + "'");
  ASSERT_EQ(h.Run("--seed 6 --answers no --frames 470 --draw-log draw.txt --log-frames 455-470"), 0)
      << h.ReadText("stderr.txt");
  EXPECT_NE(h.ReadText("draw.txt").find("imgTitleLogo"), std::string::npos) << "title screen";
  // Quitting on level 3 tries to save: the folder stays, nothing else is
  // left behind, and the game goes on to the title screen.
  h.WriteText("quit.txt", "100 tap Escape\n");
  ASSERT_EQ(h.Run("--seed 6 --level 3 --players 2 --script quit.txt --frames 400 --dump-state end.json"), 0)
      << h.ReadText("stderr.txt");
  EXPECT_NE(h.ReadText("stderr.txt").find("cannot write save.vrk"), std::string::npos) << h.ReadText("stderr.txt");
  EXPECT_EQ(FileTypeAt(h, "save.vrk"), 2);
  EXPECT_EQ(LeftInFolder(h), std::vector<std::string>{"save.vrk"}) << "nothing else left behind";
  EXPECT_EQ(Harness::Field(h.ReadText("end.json"), "playerControl", 0), -1) << "on the title screen";
}

// ---- writes that fail -------------------------------------------------------

// Quitting on level 7 saves. When the save cannot be written, the save from
// before (level 5) is still there, byte for byte, and the game goes on to
// the title screen. Tests run as root, so a read-only folder cannot stand in
// for the failure; a full disk can.
TEST(BadFiles, FailedSaveKeepsTheOldSave) {
  const std::string old = SaveWith({{0, 5}});
  Harness h;
  h.WriteText("save.vrk", old);
  h.WriteText("quit.txt", "100 tap Escape\n");
  std::string output;
  ASSERT_EQ(RunOnFullDisk(h, "--seed 8 --level 7 --players 2 --script quit.txt --frames 400 --dump-state /dev/stdout",
                          output),
            0)
      << output;
  EXPECT_EQ(h.ReadText("save.vrk"), old);
  EXPECT_EQ(Count(output, "cannot write save.vrk"), 1) << output;
  EXPECT_EQ(Harness::Field(output.substr(output.find('{')), "playerControl", 0), -1) << "title screen";
  EXPECT_EQ(LeftInFolder(h), std::vector<std::string>{"save.vrk"}) << "the half-written file is gone";
  // The same quit on a disk with room does replace it.
  ASSERT_EQ(h.Run("--seed 8 --level 7 --players 2 --script quit.txt --frames 400"), 0) << h.ReadText("stderr.txt");
  EXPECT_EQ(h.ReadText("save.vrk").substr(0, 4), std::string("\x07\0\0\0", 4));
  EXPECT_EQ(LeftInFolder(h), std::vector<std::string>{"save.vrk"});
}

// The save is written to a fresh file beside it: a link or a FIFO under any
// name it might once have used is neither followed nor waited on.
TEST(BadFiles, SaveGoesAroundLinksAndFifosInItsWay) {
  Harness h;
  h.WriteText("victim", "keep");
  Harness::Sh("cd '" + h.Dir() + "' && ln -s victim save.vrk.tmp && mkfifo save.vrk.new");
  h.WriteText("quit.txt", "100 tap Escape\n");
  ASSERT_EQ(RunWithin(h, 60, "--seed 8 --level 7 --players 2 --script quit.txt --frames 400"), 0)
      << h.ReadText("stderr.txt");
  EXPECT_EQ(h.ReadText("victim"), "keep");
  EXPECT_EQ(FileTypeAt(h, "save.vrk"), 1) << "a file of its own, not a link";
  EXPECT_EQ(h.ReadText("save.vrk").substr(0, 4), std::string("\x07\0\0\0", 4));
  EXPECT_EQ(FileTypeAt(h, "save.vrk.tmp"), 3);
  EXPECT_EQ(LeftInFolder(h), (std::vector<std::string>{"save.vrk", "save.vrk.new", "save.vrk.tmp", "victim"}));
}

// Only regular files are files. A FIFO where a picture, a sound, the save or
// the marker belongs would hold the game in open() for ever; it counts as
// missing (a warning for an asset) and the game plays on.
TEST(BadFiles, FifosInPlaceOfFilesAreNoFiles) {
  const char* const kPlaces[] = {"Data/Graphics/varko1.png", "Data/Graphics/tileset.png", "Data/Sound/jump.ogg",
                                 "Data/Music/ombrel_l.ogg",  "save.vrk",                  "Data/Graphics/1024.txt"};
  Harness h;
  for (const char* place : kPlaces) Harness::Sh("rm -f '" + h.Path(place) + "' && mkfifo '" + h.Path(place) + "'");
  h.WriteText("quit.txt", "100 tap Escape\n");
  // Quitting level 2 saves (not into the FIFO), then the title screen.
  ASSERT_EQ(RunWithin(h, 60, "--seed 2 --level 2 --players 1 --script quit.txt --frames 400 --dump-state end.json"), 0)
      << h.ReadText("stderr.txt");
  const std::string err = h.ReadText("stderr.txt");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Count(err, std::string(kPlaces[i]) + ":"), 1) << kPlaces[i] << "\n" << err;
  EXPECT_EQ(Count(err, "cannot write save.vrk"), 1) << err;
  EXPECT_EQ(FileTypeAt(h, "save.vrk"), 3) << "the FIFO is left as it was";
  EXPECT_EQ(Harness::Field(h.ReadText("end.json"), "playerControl", 0), -1) << "title screen";
  // Start-up: no save to resume, no marker (so the first answer is "Full
  // screen?"), the splash and the title screen.
  ASSERT_EQ(RunWithin(h, 60, "--seed 2 --answers yes,yes --frames 600 --dump-state end.json"), 0)
      << h.ReadText("stderr.txt");
  EXPECT_EQ(Harness::Field(h.ReadText("end.json"), "screenWidth"), 640);
  EXPECT_EQ(Harness::Field(h.ReadText("end.json"), "levelNumber"), 0) << "no game resumed";
}

TEST(BadFiles, ReadOnlyFolderWritesNothingAndPlaysOn) {
  if (geteuid() == 0)
    GTEST_SKIP() << "running as root, where a read-only folder cannot be enforced; "
                    "FailedSaveKeepsTheOldSave covers the failed writes";
  Harness h;
  const std::string old = SaveWith({{0, 5}});
  h.WriteText("save.vrk", old);
  h.WriteText("quit.txt", "100 tap Escape\n");
  Harness::Sh("chmod 555 '" + h.Dir() + "'");
  const int status = h.Run("--seed 8 --level 7 --players 2 --script quit.txt --frames 400 --dump-state /dev/null");
  Harness::Sh("chmod 755 '" + h.Dir() + "'");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(h.ReadText("save.vrk"), old);
  EXPECT_EQ(FileTypeAt(h, "save.vrk.tmp"), 0);
}

// The end of the game writes the unlock marker; on a full disk it cannot,
// and the game still goes through the credits to the title screen. Some
// 9000 frames: too slow for the sanitizer build.
TEST(BadFiles, UnlockMarkerThatCannotBeWrittenIsLeftOut) {
  if (std::getenv("VZ_SANITIZED")) GTEST_SKIP() << "the credits take too long in the sanitizer build";
  Harness h;
  h.WriteText("save.vrk", SaveWith({{0, 5}}));
  h.WriteText("end.txt", "10 down LShift\n11 down LCtrl\n13 tap F11\n16 up LCtrl\n17 up LShift\n100 tap F11\n");
  std::string output;
  ASSERT_EQ(RunOnFullDisk(h, "--seed 9 --level 61 --players 1 --script end.txt --frames 9300 --dump-state /dev/stdout",
                          output),
            0)
      << output;
  EXPECT_EQ(FileTypeAt(h, "Data/Graphics/1024.txt"), 0);
  EXPECT_EQ(Count(output, "cannot write Data/Graphics/1024.txt"), 1) << output;
  EXPECT_EQ(FileTypeAt(h, "save.vrk"), 0) << "the finished game's save is removed";
  EXPECT_EQ(Harness::Field(output.substr(output.find('{')), "playerControl", 0), -1) << "title screen";
}

// A folder named like the marker is no marker: the high resolution question
// is not asked, so the first answer goes to "Full screen?".
TEST(BadFiles, FolderNamedLikeTheMarkerUnlocksNothing) {
  Harness h;
  Harness::Sh("mkdir '" + h.Path("Data/Graphics/1024.txt") + "'");
  ASSERT_EQ(h.Run("--seed 10 --answers yes,yes --frames 5 --dump-state end.json"), 0) << h.ReadText("stderr.txt");
  EXPECT_EQ(Harness::Field(h.ReadText("end.json"), "screenWidth"), 640);
  // With a real marker the same answers give the high resolution version.
  Harness::Sh("rmdir '" + h.Path("Data/Graphics/1024.txt") + "'");
  h.WriteText("Data/Graphics/1024.txt", "1024 x 768 graphics mode unlocked.");
  ASSERT_EQ(h.Run("--seed 10 --answers yes,yes --frames 5 --dump-state end.json"), 0) << h.ReadText("stderr.txt");
  EXPECT_EQ(Harness::Field(h.ReadText("end.json"), "screenWidth"), 1024);
}

// ---- signals -------------------------------------------------------------------

// Starts the game in the scratch folder with stderr into `errFd`; returns
// its process id.
pid_t StartGame(const Harness& h, const std::string& args, int errFd) {
  const std::string cmd = "exec '" VZ_BINARY_DIR "/varko-zeel' --headless --data '" + h.Dir() + "' " + args;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(errFd, 2);
    // As started from a terminal, whatever the test runner ignores.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, SIG_DFL);
    if (chdir(h.Dir().c_str()) == 0) execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The exit status once the game has ended, waiting at most 20 s (then it is
// killed): -1 when it was ended by a signal, -2 when it did not end.
int WaitForGame(pid_t pid) {
  for (int i = 0; i < 400; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(50000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -2;
}

// SIGTERM, SIGINT and SIGHUP during a level end the game as closing the
// window does: the level counts as quit and the save is written.
TEST(BadFiles, EndSignalsDuringALevelSaveAsEscapeWould) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    Harness h;
    // The cheat keeps the player alive however long the run takes.
    h.WriteText("cheat.txt", "10 down LShift\n11 down LCtrl\n13 tap F11\n16 up LCtrl\n17 up LShift\n");
    const std::string err = h.Path("stderr.txt");
    const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const pid_t pid = StartGame(h, "--seed 3 --level 4 --players 2 --script cheat.txt --dump-state dump.jsonl "
                                   "--dump-every 100", fd);
    close(fd);
    ASSERT_GT(pid, 0);
    // Signalled once the level is well under way (a slow build takes a while
    // to load).
    for (int i = 0; i < 400 && h.DumpLines("dump.jsonl").size() < 3; ++i) usleep(50000);
    kill(pid, sig);
    EXPECT_EQ(WaitForGame(pid), 0) << h.ReadText("stderr.txt");
    const std::string save = h.ReadText("save.vrk");
    ASSERT_EQ(save.size(), 56u);
    EXPECT_EQ(save[0], 4) << "the level being played";
    EXPECT_EQ(save[16], 10) << "player 0 on keyboard set A";
    EXPECT_GE(h.DumpLines("dump.jsonl").size(), 3u) << "the level was playing when the signal came";
  }
}

// Warnings into a pipe whose reader has gone: the game plays on (SIGPIPE
// used to end it at its first warning).
TEST(BadFiles, StderrIntoAClosedPipeDoesNotEndTheGame) {
  Harness h;
  Harness::Sh("rm -rf '" + h.Path("Data/Sound") + "' '" + h.Path("Data/Music") + "'");  // a warning for every sound
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const pid_t pid = StartGame(h, "--seed 3 --level 1 --players 1 --frames 60", fds[1]);
  close(fds[1]);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitForGame(pid), 0);
}

// ---- outputs ---------------------------------------------------------------------

// A recording that cannot be written (a full disk) ends the run with status
// 2 and says so, as the other outputs do.
TEST(BadFiles, RecordingOnAFullDiskFailsTheRun) {
  Harness h;
  std::string output;
  EXPECT_EQ(RunOnFullDisk(h, "--seed 3 --level 1 --players 1 --frames 60 --record rec.txt", output), 2) << output;
  EXPECT_NE(output.find("cannot write " + h.Path("rec.txt")), std::string::npos) << output;
}

// A run's recording: level 2, two players, 300 frames of input.
std::string Record(const Harness& h, const std::string& name) {
  h.WriteText("walk.txt", kWalk);
  EXPECT_EQ(h.Run("--seed 11 --level 2 --players 2 --script walk.txt --frames 300 --record " + name), 0)
      << h.ReadText("stderr.txt");
  return h.ReadText(name);
}

// With stdin, stdout and stderr closed at start the outputs are opened on
// other descriptors: the warnings (every sound is missing) go nowhere, and
// the state dump and the recording hold only themselves.
TEST(BadFiles, ClosedStandardDescriptorsAreNotTakenByOutputs) {
  Harness h;
  Harness::Sh("rm -rf '" + h.Path("Data/Sound") + "' '" + h.Path("Data/Music") + "'");
  h.WriteText("walk.txt", kWalk);
  for (const char* closed : {"2>&-", ">&- 2>&-", "<&- >&- 2>&-"}) {
    SCOPED_TRACE(closed);
    const std::string cmd = "cd '" + h.Dir() + "' && '" VZ_BINARY_DIR "/varko-zeel' --headless --data '" + h.Dir() +
                            "' --seed 11 --level 2 --players 2 --script walk.txt --frames 300 --record rec.txt "
                            "--dump-state state.json " + closed;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string state = h.ReadText("state.json");
    ASSERT_FALSE(state.empty());
    EXPECT_EQ(state.front(), '{');
    EXPECT_EQ(state.find("varko-zeel:"), std::string::npos) << state.substr(0, 300);
    const std::string rec = h.ReadText("rec.txt");
    EXPECT_EQ(rec.find("varko-zeel:"), std::string::npos) << rec.substr(0, 300);
    EXPECT_EQ(h.Run("--replay rec.txt"), 0) << h.ReadText("stderr.txt");
  }
}

// One file as input and output (or as two outputs) would be emptied as the
// output opens: the run is refused before that, and the file is left whole.
TEST(BadFiles, OneFileAsInputAndOutputIsRefused) {
  Harness h;
  const std::string replay = Record(h, "R");
  ASSERT_GT(replay.size(), 500u);
  h.WriteText("S", kWalk);
  const char* const kCases[] = {
      "--replay R --record R",       "--replay R --dump-state R",        "--script S --draw-log S",
      "--script S --record ./S",     "--replay R --sound-log ../$(basename $PWD)/R",
      "--settings S --dump-state S", "--dump-state X --frame-times X",   "--script S --screenshot S",
  };
  for (const char* c : kCases) {
    SCOPED_TRACE(c);
    EXPECT_EQ(h.Run(std::string("--frames 10 ") + c), 2);
    EXPECT_NE(h.ReadText("stderr.txt").find("name the same file"), std::string::npos) << h.ReadText("stderr.txt");
    EXPECT_EQ(h.ReadText("R"), replay);
    EXPECT_EQ(h.ReadText("S"), kWalk);
    EXPECT_FALSE(h.Exists("X"));
  }
}

// A replay plays back to its recorded end and checks it got there; one
// without its header or its end, or that ends elsewhere, is not taken for
// whole. Its header's numbers are checked as the command line checks them.
TEST(BadFiles, ReplaysCheckTheirHeaderAndTheirEnd) {
  Harness h;
  const std::string whole = Record(h, "whole.txt");
  ASSERT_NE(whole.find("\n#! end 300 "), std::string::npos) << whole.substr(whole.size() - 100);
  const std::string endLine = whole.substr(whole.rfind("#! end"));
  const std::string noEnd = whole.substr(0, whole.rfind("#! end"));
  // Cut between two lines of input, half way through them.
  const size_t events = whole.find("\n0 ") + 1;
  ASSERT_GT(events, 0u);
  const std::string cut = whole.substr(0, whole.find('\n', (events + noEnd.size()) / 2) + 1);
  std::string noHeader;
  {
    std::istringstream in(whole);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("#!", 0) != 0) noHeader += line + "\n";
  }
  auto withSeed = [&](const std::string& seed) {
    std::string r = whole;
    const size_t at = r.find("#! seed 11\n");
    return r.replace(at, 11, "#! seed " + seed + "\n");
  };
  struct Case {
    const char* what;
    std::string file;
    std::string args;
    int status;
    const char* says;  // in the message; "" for none
  };
  const Case cases[] = {
      {"the whole recording", whole, "", 0, ""},
      {"stopped short on purpose", whole, "--frames 100", 0, ""},
      {"dumping the screen state too", whole, "--dump-screen", 0, ""},
      {"an empty file", "", "", 2, "no \"#! seed\" line"},
      {"no header", noHeader, "", 2, "no \"#! seed\" line"},
      {"cut in the middle", cut, "", 2, "no end line"},
      {"without its end line", noEnd, "", 2, "no end line"},
      {"cut, played up to a frame named", cut, "--frames 50", 0, ""},
      {"another seed", withSeed("12"), "", 3, "did not end as it was recorded"},
      {"another end", noEnd + "#! end 300 0123456789abcdef\n", "", 3, "did not end as it was recorded"},
      {"an end too late", noEnd + "#! end 5000" + endLine.substr(endLine.rfind(' ')), "", 3,
       "did not end as it was recorded"},
      {"a line after the end", whole + "#! seed 11\n", "", 2, "after the end line"},
      {"seed -5", withSeed("-5"), "", 3, "did not end"},
      {"seed of 23 digits", withSeed("12345678901234567890123"), "", 2, "not understood"},
      {"seed 4294967296", withSeed("4294967296"), "", 2, "not understood"},
      {"seed 11x", withSeed("11x"), "", 2, "not understood"},
      {"seed +11", withSeed(" 11"), "", 2, "not understood"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.WriteText("r.txt", c.file);
    EXPECT_EQ(h.Run("--replay r.txt --dump-state end.json " + c.args), c.status) << h.ReadText("stderr.txt");
    const std::string err = h.ReadText("stderr.txt");
    if (*c.says) {
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
  // The command line takes and refuses the same seeds.
  for (const char* seed : {"-5", "4294967295"}) EXPECT_EQ(h.Run(std::string("--frames 1 --seed ") + seed), 0) << seed;
  for (const char* seed : {"12345678901234567890123", "4294967296", "11x", "' 11'"})
    EXPECT_EQ(h.Run(std::string("--frames 1 --seed ") + seed), 2) << seed;
}

// Values echoed in messages are cut short: a 100 KB value gives a line,
// not 100 KB of stderr.
TEST(BadFiles, LongValuesAreCutInMessages) {
  Harness h;
  const std::string huge(100000, 'x');
  h.WriteText("header.txt", "#! seed 1\n#! setting " + huge + "\n#! end 1 0000000000000000\n");
  h.WriteText("bad-key.txt", "5 down " + huge + "\n");
  h.WriteText("bad-event.txt", "5 " + huge + "\n");
  h.WriteText("settings.txt", "music-volume = 30\nkeys-a = " + huge.substr(0, 7000) + "\n");
  h.WriteText("bad-line.txt", "#! seed 1\n#! " + huge + "\n");
  const std::string kCases[] = {
      "--" + huge,     "--keys-a " + huge,  "--music-volume " + huge, "--replay header.txt",
      "--script bad-key.txt", "--script bad-event.txt", "--settings settings.txt --frames 1",
      "--replay bad-line.txt",
  };
  for (const std::string& c : kCases) {
    SCOPED_TRACE(c.substr(0, 40));
    // (The command line itself may be too long for sh: run straight.)
    h.Run(c);
    const std::string err = h.ReadText("stderr.txt");
    EXPECT_FALSE(err.empty());
    EXPECT_LT(err.size(), 400u) << err.substr(0, 400);
  }
}

// Temp files of saves that a kill cut short are removed at start: exactly
// "save.vrk." and six letters or digits, regular files, older than the run.
TEST(BadFiles, StaleSaveTempFilesAreRemovedAtStart) {
  Harness h;
  const char* const kStale[] = {"save.vrk.a1B2c3", "save.vrk.ZZZZZZ", "save.vrk.000000"};
  const char* const kKept[] = {"save.vrk.1234567", "save.vrk.tmp", "save.vrk.bak", "save.vrk.a1B2c", "save.vrka1B2c3",
                               "xsave.vrk.a1B2c3"};
  for (const char* name : kStale) h.WriteText(name, "x");
  for (const char* name : kKept) h.WriteText(name, "x");
  Harness::Sh("cd '" + h.Dir() + "' && touch -d '1 hour ago' save.vrk.* xsave.vrk.* && ln -s victim save.vrk.LiNk12 "
              "&& mkdir save.vrk.DiR123 && echo new >save.vrk.NeW123 && touch -d 'now + 1 hour' save.vrk.NeW123");
  h.WriteText("victim", "keep");
  ASSERT_EQ(h.Run("--seed 1 --frames 5"), 0) << h.ReadText("stderr.txt");
  for (const char* name : kStale) EXPECT_FALSE(h.Exists(name)) << name;
  for (const char* name : kKept) EXPECT_TRUE(h.Exists(name)) << name;
  EXPECT_EQ(FileTypeAt(h, "save.vrk.LiNk12"), 3);
  EXPECT_EQ(FileTypeAt(h, "save.vrk.DiR123"), 2);
  EXPECT_TRUE(h.Exists("save.vrk.NeW123")) << "newer than the run: another game's, being written";
  EXPECT_EQ(h.ReadText("victim"), "keep");
}

// Two games on one folder: the first to save keeps the folder for its run;
// the second says so, plays on and saves nothing over the first one's save.
TEST(BadFiles, SecondGameOnAFolderPlaysWithoutSaving) {
  Harness h;
  h.WriteText("quit.txt", "100 tap Escape\n");
  const int fd = open(h.Path("first.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // The first quits level 3 (and saves it), then stays on the title screen.
  const pid_t first = StartGame(h, "--seed 4 --level 3 --players 1 --script quit.txt --frames 100000000", fd);
  close(fd);
  ASSERT_GT(first, 0);
  for (int i = 0; i < 400 && h.ReadText("save.vrk").size() != 56; ++i) usleep(50000);
  kill(first, SIGSTOP);  // still holding the folder, however slow the second is
  const std::string saved = h.ReadText("save.vrk");
  ASSERT_EQ(saved.size(), 56u) << h.ReadText("first.txt");
  EXPECT_EQ(saved[0], 3);
  EXPECT_EQ(h.Run("--seed 4 --level 7 --players 1 --script quit.txt --frames 300 --dump-state end.json"), 0);
  EXPECT_NE(h.ReadText("stderr.txt").find("another game running in this folder"), std::string::npos)
      << h.ReadText("stderr.txt");
  EXPECT_EQ(Harness::Field(h.ReadText("end.json"), "playerControl", 0), -1) << "played on to the title screen";
  EXPECT_EQ(h.ReadText("save.vrk"), saved);
  kill(first, SIGKILL);
  kill(first, SIGCONT);
  WaitForGame(first);
  // With the first one gone the folder is free again.
  ASSERT_EQ(h.Run("--seed 4 --level 7 --players 1 --script quit.txt --frames 300"), 0) << h.ReadText("stderr.txt");
  EXPECT_EQ(h.ReadText("save.vrk")[0], 7);
  EXPECT_EQ(h.ReadText("stderr.txt"), "");
}

#if !defined(__SANITIZE_ADDRESS__)
// The most memory the game took (resident, KB) for a run.
long PeakKb(const Harness& h, const std::string& args) {
  const std::string cmd = "exec '" VZ_BINARY_DIR "/varko-zeel' --headless --data '" + h.Dir() + "' " + args +
                          " 2>/dev/null";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(h.Dir().c_str()) == 0) execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return use.ru_maxrss;
}
#endif

// A long script (a replay of hours) is held in about its own size, not in
// several times it.
TEST(BadFiles, LongScriptCostsAboutItsSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory aside, which the peak would count";
#else
  Harness h;
  std::string script;
  for (long f = 1; script.size() < (16u << 20); f += 2) {
    script += std::to_string(f) + " down Right\n";
    script += std::to_string(f + 1) + " up Right\n";
  }
  h.WriteText("long.txt", script);
  h.WriteText("short.txt", "1 down Right\n2 up Right\n");
  // Ended before the first frame: the script is read, the pictures and
  // sounds (whose loading on threads moves the peak by more than the
  // script) are not.
  const long base = PeakKb(h, "--seed 1 --level 1 --players 1 --frames 0 --script short.txt");
  const long peak = PeakKb(h, "--seed 1 --level 1 --players 1 --frames 0 --script long.txt");
  ASSERT_GT(base, 0);
  ASSERT_GT(peak, 0);
  // Each line is one event of 16 bytes, about the line's length.
  EXPECT_LT(peak - base, static_cast<long>(script.size() / 1024) * 14 / 10)
      << "KB more for a script of " << script.size() / 1024 << " KB";
#endif
}

}  // namespace
