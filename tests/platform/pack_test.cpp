// The web build's pack of Data/ (tools/webpack) and the raw pictures the
// browser reads in place of PNG files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/test_hooks.h"
#include "platform/raw_picture.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

uint32_t Get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

// The entries of a pack in their order: path -> data.
std::vector<std::pair<std::string, std::string>> ReadPack(const std::string& pack) {
  std::vector<std::pair<std::string, std::string>> entries;
  if (pack.compare(0, 8, "VZPACK01") != 0) return entries;
  const uint32_t count = Get32(pack, 8);
  size_t at = 12;
  for (uint32_t i = 0; i < count && at + 8 <= pack.size(); ++i) {
    const uint32_t pathLength = Get32(pack, at);
    std::string path = pack.substr(at + 4, pathLength);
    at += 4 + pathLength;
    const uint32_t size = Get32(pack, at);
    entries.emplace_back(path, pack.substr(at + 4, size));
    at += 4 + size;
  }
  EXPECT_EQ(at, pack.size()) << "bytes after the last entry";
  return entries;
}

class Pack : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vz-pack-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  int RunTool(const fs::path& game, const fs::path& out) {
    // Appended piece by piece: GCC 12 wrongly warns about the chain of + here.
    std::string command = VZ_BINARY_DIR;
    command += "/tools/webpack/webpack '";
    command += game.string();
    command += "' '";
    command += out.string();
    command += "' >/dev/null 2>&1";
    return std::system(command.c_str());
  }
  fs::path dir_;
};

TEST_F(Pack, HoldsEveryDataFileWithPicturesDecodedAndNotTheMarker) {
  const fs::path game = dir_ / "game";
  // A 3 x 2 picture with one pixel in the mask colour (which the game only
  // sets when it loads the picture, so the pack must keep it as it is) and
  // one half-transparent pixel.
  const std::vector<uint32_t> pixels = {0xff102030u, 0xff00ff00u, 0x80405060u,
                                        0xffffffffu, 0xff000000u, 0x00000000u};
  fs::create_directories(game / "Data/Graphics");
  ASSERT_TRUE(WritePng((game / "Data/Graphics/tiles.png").c_str(), pixels.data(), 3, 2));
  const std::string sound("OggS\0\1\2 not decoded by the tool", 32);
  WriteAll(game / "Data/Sound/jump.ogg", sound);
  WriteAll(game / "Data/Music/Zone/theme.ogg", "OggS");
  WriteAll(game / "Data/Graphics/1024.txt", "1024 x 768 graphics mode unlocked.");
  WriteAll(game / "save.vrk", std::string(56, '\0'));

  const fs::path out = dir_ / "data.pack";
  ASSERT_EQ(RunTool(game, out), 0);
  const std::string pack = ReadAll(out);
  const auto entries = ReadPack(pack);

  std::vector<std::string> paths;
  for (const auto& e : entries) paths.push_back(e.first);
  // In path order; the save file and the unlock marker are the player's.
  EXPECT_EQ(paths, (std::vector<std::string>{"Data/Graphics/tiles.png", "Data/Music/Zone/theme.ogg",
                                             "Data/Sound/jump.ogg"}));
  std::map<std::string, std::string> byPath(entries.begin(), entries.end());
  EXPECT_EQ(byPath["Data/Sound/jump.ogg"], sound);
  EXPECT_EQ(byPath["Data/Music/Zone/theme.ogg"], "OggS");

  // The picture reads back as the same pixels libpng gives.
  WriteAll(dir_ / "raw", byPath["Data/Graphics/tiles.png"]);
  std::vector<uint32_t> raw;
  int w = 0, h = 0;
  ASSERT_TRUE(vzp::DecodeRawPicture((dir_ / "raw").c_str(), raw, w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(raw, pixels);

  // The same Data/ gives the same bytes.
  ASSERT_EQ(RunTool(game, dir_ / "again.pack"), 0);
  EXPECT_EQ(ReadAll(dir_ / "again.pack"), pack);
}

TEST_F(Pack, FailsWithoutDataOrOnAPictureItCannotRead) {
  EXPECT_NE(RunTool(dir_ / "nothing", dir_ / "a.pack"), 0);
  WriteAll(dir_ / "game/Data/Graphics/broken.png", "not a png");
  EXPECT_NE(RunTool(dir_ / "game", dir_ / "b.pack"), 0);
}

TEST_F(Pack, DamagedRawPicturesAreRefused) {
  const std::vector<uint32_t> pixels(4 * 3, 0xff336699u);
  const std::string good = vzp::EncodeRawPicture(pixels, 4, 3);
  std::string badMagic = good;
  badMagic[0] = 'X';
  std::string hugeHeader = good;
  hugeHeader[11] = '\x7f';  // width beyond any picture
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 1)},
      {"longer", good + "x"},
      {"header only", good.substr(0, vzp::kRawPictureHeader)},
      {"bad magic", badMagic},
      {"huge", hugeHeader},
      {"a png", "\x89PNG\r\n\x1a\n"},
  };
  for (const auto& c : cases) {
    WriteAll(dir_ / "p", c.bytes);
    std::vector<uint32_t> out;
    int w = 0, h = 0;
    EXPECT_FALSE(vzp::DecodeRawPicture((dir_ / "p").c_str(), out, w, h)) << c.name;
  }
  WriteAll(dir_ / "p", good);
  std::vector<uint32_t> out;
  int w = 0, h = 0;
  EXPECT_TRUE(vzp::DecodeRawPicture((dir_ / "p").c_str(), out, w, h));
  EXPECT_EQ(out, pixels);
  EXPECT_FALSE(vzp::DecodeRawPicture((dir_ / "missing").c_str(), out, w, h));
}

}  // namespace
