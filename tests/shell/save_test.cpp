/*
 * Checks the save file and the unlock marker as bytes on disk: what WriteSave stores, what
 * SaveFileValid and LoadSave accept, and what DeleteSave and WriteUnlockMarker leave alone. The
 * tests place files, folders, links or FIFOs in the fixture's working folder, call the game
 * function, and then look at the folder and at gs. A failed write is played out in a child
 * process, because the limit that causes it cannot be taken back.
 */
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>

#include "shell/shell.h"
#include "shell_fixture.h"

namespace {
// Level, emeralds, then lives, state and control for each of four players. Player p's three values
// start at index 2 + 3p, so player 1's control, 11, is at index 7.
const std::vector<int> kGoodSave = {7, 2, 3, 0, 10, 1, 4, 11, 0, -1, -1, 0, -1, -1};

// The names in the working folder besides Data/.
std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  if (DIR* d = opendir(".")) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != ".." && name != "Data") names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

// No write of this process can make a file grow: a full disk as far as the
// game can tell.
void FillTheDisk() {
  // By default this signal would kill the process at the first write past the limit; ignored, the
  // write fails with an error that the game can handle.
  signal(SIGXFSZ, SIG_IGN);
  // The hard limit drops to 0 too, which an ordinary process cannot raise again, so this belongs
  // only in a child about to exit.
  const rlimit none{0, 0};
  setrlimit(RLIMIT_FSIZE, &none);
}
}  // namespace

TEST_F(ShellTest, WriteSaveStoresFourteenLittleEndianValues) {
  gs.levelNumber = 7;
  gs.emeraldsCollected = 2;
  // Different values per player, so that a swapped order of players or fields would show in the
  // bytes.
  const int lives[4] = {3, 1, 0, 0}, states[4] = {0, 4, -1, -1}, controls[4] = {10, 11, -1, -1};
  for (int p = 0; p < 4; ++p) {
    gs.playerLives[p] = lives[p];
    gs.playerState[p] = states[p];
    gs.playerControl[p] = controls[p];
  }
  WriteSave();
  EXPECT_EQ(ReadRaw("save.vrk"), SaveBytes({7, 2, 3, 0, 10, 1, 4, 11, 0, -1, -1, 0, -1, -1}));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"save.vrk"}) << "nothing else is left behind";
}

TEST_F(ShellTest, LoadSaveRestoresLevelEmeraldsAndPlayers) {
  WriteRaw("save.vrk", SaveBytes(kGoodSave));
  ASSERT_TRUE(SaveFileValid());
  LoadSave();
  EXPECT_EQ(gs.levelNumber, 7);
  EXPECT_EQ(gs.emeraldsCollected, 2);
  EXPECT_EQ(gs.playerLives[1], 1);
  EXPECT_EQ(gs.playerState[1], 4);
  EXPECT_EQ(gs.playerControl[1], 11);
  EXPECT_EQ(gs.playerControl[2], -1);
  EXPECT_EQ(FileType("save.vrk"), 1) << "loading leaves the file in place";
}

struct BadSave {
  const char* what;
  std::vector<unsigned char> bytes;
};


TEST_F(ShellTest, BadSaveFilesCountAsNoSave) {
  // A good save with some values replaced by index: {4, 12} turns player 0's control from 10 into
  // 12. Each call copies kGoodSave anew, so changes do not add up.
  auto with = [](std::initializer_list<std::pair<int, int>> changes) {
    std::vector<int> v = kGoodSave;
    for (auto [index, value] : changes) v[index] = value;
    return SaveBytes(v);
  };
  std::vector<unsigned char> good = SaveBytes(kGoodSave);
  // The first rows are too short, the others have the full 56 bytes with a value out of range. The
  // last row sets the two controls in use to -1; the other two are -1 already, so no player is
  // left.
  const BadSave cases[] = {
      {"empty", {}},
      {"10 bytes", std::vector<unsigned char>(good.begin(), good.begin() + 10)},
      {"55 bytes", std::vector<unsigned char>(good.begin(), good.begin() + 55)},
      {"level 0", with({{0, 0}})},
      {"level 62", with({{0, 62}})},
      {"level -5", with({{0, -5}})},
      {"7 emeralds", with({{1, 7}})},
      {"state 15", with({{3, 15}})},
      {"state -2", with({{6, -2}})},
      {"device 12", with({{4, 12}})},
      {"device -3", with({{7, -3}})},
      {"nobody joined", with({{4, -1}, {7, -1}})},
  };
  for (const BadSave& c : cases) {
    WriteRaw("save.vrk", c.bytes);
    EXPECT_FALSE(SaveFileValid()) << c.what;
    InitGameState();
    // Level 1 differs from the level in every full-length case. The file with 7 emeralds still
    // holds level 7, for example, so a load would be noticed.
    gs.levelNumber = 1;
    LoadSave();
    EXPECT_EQ(gs.levelNumber, 1) << c.what << ": a bad save must not be loaded";
  }
}

TEST_F(ShellTest, SaveOfExactSizeOrLongerIsAccepted) {
  std::vector<unsigned char> bytes = SaveBytes(kGoodSave);
  WriteRaw("save.vrk", bytes);
  EXPECT_TRUE(SaveFileValid());
  bytes.push_back(0x42);
  WriteRaw("save.vrk", bytes);
  EXPECT_TRUE(SaveFileValid()) << "57 bytes: the first 56 are the save";
}

TEST_F(ShellTest, FolderNamedLikeTheSaveIsNoSaveAndIsNotDeleted) {
  ASSERT_EQ(mkdir("save.vrk", 0755), 0);
  EXPECT_FALSE(SaveFileValid());
  DeleteSave();
  // FileType answers 0 for nothing there, 1 for a file and 2 for a folder.
  EXPECT_EQ(FileType("save.vrk"), 2);
}

TEST_F(ShellTest, FailedWriteKeepsTheOldSave) {
  WriteRaw("save.vrk", SaveBytes(kGoodSave));
  // Differs from the 7 on disk, so a save that was replaced after all would show.
  gs.levelNumber = 9;
  // The child exits with 0 by itself, so the code shows only that WriteSave returned. Whether the
  // old save survived is read from the folder afterwards.
  EXPECT_EXIT(
      {
        FillTheDisk();
        WriteSave();
        std::exit(0);
      },
      // The child's stderr goes to a file as well, so its message is lost.
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadRaw("save.vrk"), SaveBytes(kGoodSave));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"save.vrk"}) << "the half-written file is gone";
}

// Whatever bears the names a temporary file might have, the save is written
// beside it and renamed over the old one; a link is never written through.
TEST_F(ShellTest, SaveNeverWritesThroughLinksOrFifos) {
  // The target of both links in this test; its four bytes are compared after each write to show
  // that nothing went through a link.
  WriteRaw("other.txt", {'k', 'e', 'e', 'p'});
  ASSERT_EQ(symlink("other.txt", "save.vrk.tmp"), 0);
  // Opening a FIFO for writing normally blocks until a reader comes, so a save that used this name
  // could hang the test.
  ASSERT_EQ(mkfifo("save.vrk.new", 0644), 0);
  WriteRaw("save.vrk", SaveBytes(kGoodSave));
  LoadSave();
  gs.levelNumber = 9;
  WriteSave();
  std::vector<int> saved = kGoodSave;
  saved[0] = 9;
  struct stat st;
  // lstat looks at the name itself; stat would follow a link and report the regular file behind
  // it.
  ASSERT_EQ(lstat("save.vrk", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "a file of its own, not a link";
  EXPECT_EQ(ReadRaw("save.vrk"), SaveBytes(saved));
  EXPECT_EQ(ReadRaw("other.txt"), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
  ASSERT_EQ(lstat("save.vrk.tmp", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(FolderNames().size(), 4u) << "other.txt, the link, the FIFO and the save";
  // A save that is itself a link or a FIFO is not replaced.
  for (const char* what : {"link", "fifo"}) {
    // symlink and mkfifo fail on a name that exists, so the old entry goes first. In the second
    // round this removes the link, not other.txt.
    ASSERT_EQ(unlink("save.vrk"), 0);
    ASSERT_EQ(what[0] == 'l' ? symlink("other.txt", "save.vrk") : mkfifo("save.vrk", 0644), 0);
    testing::internal::CaptureStderr();
    WriteSave();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write save.vrk"), std::string::npos) << what;
    ASSERT_EQ(lstat("save.vrk", &st), 0);
    EXPECT_EQ(what[0] == 'l' ? S_ISLNK(st.st_mode) : S_ISFIFO(st.st_mode), true) << what;
    EXPECT_EQ(ReadRaw("other.txt"), (std::vector<unsigned char>{'k', 'e', 'e', 'p'})) << what;
  }
}

TEST_F(ShellTest, DeleteSaveRemovesTheFile) {
  WriteRaw("save.vrk", SaveBytes(kGoodSave));
  DeleteSave();
  EXPECT_EQ(FileType("save.vrk"), 0);
}

TEST_F(ShellTest, UnlockMarkerHoldsItsTextAndIsNeverRewritten) {
  WriteUnlockMarker();
  const std::vector<unsigned char> text = ReadRaw("Data/Graphics/1024.txt");
  EXPECT_EQ(std::string(text.begin(), text.end()), "1024 x 768 graphics mode unlocked.");
  // Other content than the marker's own text, since rewriting the same text would go unnoticed.
  WriteRaw("Data/Graphics/1024.txt", {'x'});
  WriteUnlockMarker();
  EXPECT_EQ(ReadRaw("Data/Graphics/1024.txt"), std::vector<unsigned char>{'x'});
}

TEST_F(ShellTest, UnlockMarkerNotWrittenOverAFolder) {
  ASSERT_EQ(mkdir("Data/Graphics/1024.txt", 0755), 0);
  WriteUnlockMarker();
  EXPECT_EQ(FileType("Data/Graphics/1024.txt"), 2);
}
