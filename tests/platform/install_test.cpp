// An installed game: where it looks for its data from its own place, the
// player's folder it keeps its files in, the check that a picture file is
// whole, and the window's built-in icon.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/window_icon.h"

namespace {

class Install : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vz-install-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Make(const std::string& rel) const {
    std::filesystem::create_directories(dir_ + "/" + rel);
    return dir_ + "/" + rel;
  }
  std::string dir_;
};

TEST_F(Install, DataFolderComesFromTheBinarysPlace) {
  Make("usr/share/games/varko-zeel/Data");
  Make("usr/games");
  Make("usr/bin");
  Make("opt/game/bin");
  Make("build");
  struct Case {
    std::string binary, want;
  } const cases[] = {
      {dir_ + "/usr/games/varko-zeel", dir_ + "/usr/share/games/varko-zeel"},
      {dir_ + "/usr/bin/varko-zeel", dir_ + "/usr/share/games/varko-zeel"},
      // A bin/ with no share/ beside it is no install.
      {dir_ + "/opt/game/bin/varko-zeel", ""},
      {dir_ + "/build/varko-zeel", ""},
      {"varko-zeel", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(vzp::InstalledDataDir(c.binary), c.want) << c.binary;
  std::filesystem::remove_all(dir_ + "/usr/share/games");
  EXPECT_EQ(vzp::InstalledDataDir(dir_ + "/usr/games/varko-zeel"), dir_ + "/usr/share/games/varko-zeel")
      << "a removed data folder is still looked for where it belongs";
  // The test binary itself lives in a build tree.
  EXPECT_EQ(vzp::InstalledDataDir(), "");
}

// The question box names the install's README when there is one.
TEST_F(Install, ReadmeIsFoundBesideTheInstallsData) {
  Make("usr/share/doc/varko-zeel");
  std::ofstream(dir_ + "/usr/share/doc/varko-zeel/README.md") << "# Varko Zeel\n";
  Make("opt/share/doc/varko-zeel/README.md");  // a folder, not the file
  EXPECT_EQ(vzp::ReadmeBeside(dir_ + "/usr/share/games/varko-zeel"), dir_ + "/usr/share/doc/varko-zeel/README.md");
  EXPECT_EQ(vzp::ReadmeBeside(dir_ + "/opt/share/games/varko-zeel"), "");
  EXPECT_EQ(vzp::ReadmeBeside(dir_ + "/usr/share/games/other"), "");
  EXPECT_EQ(vzp::ReadmeBeside(""), "");
  EXPECT_EQ(InstalledReadme(), nullptr) << "the test binary is in a build tree";
}

TEST_F(Install, PlayerFolderFollowsTheXdgRules) {
  const char* const oldXdg = std::getenv("XDG_DATA_HOME");
  const char* const oldHome = std::getenv("HOME");
  const std::string keepXdg = oldXdg ? oldXdg : "", keepHome = oldHome ? oldHome : "";
  struct Case {
    const char* xdg;   // nullptr: unset
    const char* home;
    const char* want;
  } const cases[] = {
      {"/data/me", "/home/me", "/data/me/varko-zeel"},
      {nullptr, "/home/me", "/home/me/.local/share/varko-zeel"},
      {"", "/home/me", "/home/me/.local/share/varko-zeel"},
      {"relative/dir", "/home/me", "/home/me/.local/share/varko-zeel"},
      {nullptr, nullptr, ""},
      {"relative", "also-relative", ""},
  };
  for (const Case& c : cases) {
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1); else unsetenv("XDG_DATA_HOME");
    if (c.home) setenv("HOME", c.home, 1); else unsetenv("HOME");
    EXPECT_EQ(vzp::PlayerDir(), c.want) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
  if (oldXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  if (oldHome) setenv("HOME", keepHome.c_str(), 1); else unsetenv("HOME");
}

TEST_F(Install, MakeFoldersMakesEveryLevelAndRefusesAFile) {
  EXPECT_TRUE(vzp::MakeFolders(dir_ + "/a/b/Data/Graphics"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/a/b/Data/Graphics"));
  EXPECT_TRUE(vzp::MakeFolders(dir_ + "/a/b/Data/Graphics")) << "already there";
  std::ofstream(dir_ + "/file") << "x";
  EXPECT_FALSE(vzp::MakeFolders(dir_ + "/file"));
  EXPECT_FALSE(vzp::MakeFolders(dir_ + "/file/below"));
}

std::string ReadAll(const char* dir, const char* rel) {
  std::string path = dir;
  path += rel;
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A real picture of the game, whole and damaged in the ways a broken
// install has it.
TEST_F(Install, PictureFileWholeTellsWholeFromCutOrDamaged) {
  const std::string png = ReadAll(VZ_GAME_DIR, "/Data/Graphics/rings.png");
  ASSERT_GT(png.size(), 100u);
  // The same bytes with one byte of the picture data changed and its chunk's
  // checksum made right again: whole, though it will not decode.
  std::string resummed = png;
  const size_t idat = resummed.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  resummed[idat + 10] = static_cast<char>(resummed[idat + 10] ^ 0x55);
  const uint32_t length = static_cast<uint32_t>(static_cast<unsigned char>(png[idat - 4])) << 24 |
                          static_cast<unsigned char>(png[idat - 3]) << 16 |
                          static_cast<unsigned char>(png[idat - 2]) << 8 | static_cast<unsigned char>(png[idat - 1]);
  Put32(resummed, idat + 4 + length,
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(&resummed[idat]), length + 4)));
  std::string sound = png;
  sound.replace(0, 4, "OggS");
  std::string longer = png;
  longer.push_back('x');
  std::string flipped = png;
  flipped[idat + 10] = static_cast<char>(flipped[idat + 10] ^ 0x55);
  struct Case {
    const char* what;
    std::string bytes;
    bool whole;
  } const cases[] = {
      {"the picture", png, true},
      {"checksum made right", resummed, true},
      {"empty", "", false},
      {"signature only", png.substr(0, 8), false},
      {"header only", png.substr(0, 33), false},
      {"cut in half", png.substr(0, png.size() / 2), false},
      {"last byte missing", png.substr(0, png.size() - 1), false},
      {"a byte too many", longer, false},
      {"a byte changed", flipped, false},
      {"a sound", sound, false},
  };
  for (const Case& c : cases) {
    const std::string path = dir_ + "/pic.png";
    std::ofstream(path, std::ios::binary) << c.bytes;
    EXPECT_EQ(PictureFileWhole(path.c_str()), c.whole) << c.what;
  }
  EXPECT_FALSE(PictureFileWhole((dir_ + "/missing.png").c_str()));
  EXPECT_FALSE(PictureFileWhole(dir_.c_str())) << "a folder";
}

// The window's icon is the 64 px one the desktop menus show.
TEST(WindowIcon, IsTheSixtyFourPixelIconOfTheInstall) {
  const std::string file = ReadAll(VZ_SOURCE_DIR, "/dist/icons/64.png");
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(file.size(), sizeof kWindowIconPng) << "run dist/icons/render after changing the icon";
  EXPECT_EQ(std::memcmp(file.data(), kWindowIconPng, file.size()), 0) << "run dist/icons/render after changing the icon";
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(vzp::DecodePngBytes(kWindowIconPng, sizeof kWindowIconPng, pixels, w, h));
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  EXPECT_EQ(pixels[0] >> 24, 0u) << "a transparent corner";
  EXPECT_EQ(pixels[32 * 64 + 30] >> 24, 255u) << "an opaque middle";
}

}  // namespace
