#include <sys/stat.h>

#include "shell/shell.h"
#include "shell_fixture.h"

namespace {
const std::vector<int> kGoodSave = {7, 2, 3, 0, 10, 1, 4, 11, 0, -1, -1, 0, -1, -1};
}

TEST_F(ShellTest, WriteSaveStoresFourteenLittleEndianValues) {
  gs.levelNumber = 7;
  gs.emeraldsCollected = 2;
  const int lives[4] = {3, 1, 0, 0}, states[4] = {0, 4, -1, -1}, controls[4] = {10, 11, -1, -1};
  for (int p = 0; p < 4; ++p) {
    gs.playerLives[p] = lives[p];
    gs.playerState[p] = states[p];
    gs.playerControl[p] = controls[p];
  }
  WriteSave();
  EXPECT_EQ(ReadRaw("save.vrk"), SaveBytes({7, 2, 3, 0, 10, 1, 4, 11, 0, -1, -1, 0, -1, -1}));
  EXPECT_EQ(FileType("save.vrk.tmp"), 0);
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
  auto with = [](std::initializer_list<std::pair<int, int>> changes) {
    std::vector<int> v = kGoodSave;
    for (auto [index, value] : changes) v[index] = value;
    return SaveBytes(v);
  };
  std::vector<unsigned char> good = SaveBytes(kGoodSave);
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
  EXPECT_EQ(FileType("save.vrk"), 2);
}

TEST_F(ShellTest, FailedWriteKeepsTheOldSave) {
  WriteRaw("save.vrk", SaveBytes(kGoodSave));
  // The temporary file cannot be created where a folder stands.
  ASSERT_EQ(mkdir("save.vrk.tmp", 0755), 0);
  gs.levelNumber = 9;
  WriteSave();
  EXPECT_EQ(ReadRaw("save.vrk"), SaveBytes(kGoodSave));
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
  WriteRaw("Data/Graphics/1024.txt", {'x'});
  WriteUnlockMarker();
  EXPECT_EQ(ReadRaw("Data/Graphics/1024.txt"), std::vector<unsigned char>{'x'});
}

TEST_F(ShellTest, UnlockMarkerNotWrittenOverAFolder) {
  ASSERT_EQ(mkdir("Data/Graphics/1024.txt", 0755), 0);
  WriteUnlockMarker();
  EXPECT_EQ(FileType("Data/Graphics/1024.txt"), 2);
}
