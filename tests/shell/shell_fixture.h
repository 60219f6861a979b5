// The shared headless start and a fresh working folder for each shell test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixture/headless.h"
#include "game/state.h"
#include "platform/platform.h"

class ShellTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fixture::StartHeadless(); }

  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/vz-shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The tests and the game use relative names such as save.vrk, which now land in this folder.
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    std::string graphics = dir_ + "/Data/Graphics";
    ASSERT_EQ(system(("mkdir -p " + graphics).c_str()), 0);
    InitGameState();
    gs.screenWidth = 640;
  }

  void TearDown() override {
    // Step out first, so that the process is not left standing in a deleted folder.
    ASSERT_EQ(chdir("/tmp"), 0);
    ASSERT_EQ(system(("rm -rf " + dir_).c_str()), 0);
  }

  static void WriteRaw(const char* path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);  // data() may be null
    std::fclose(f);
  }

  static std::vector<unsigned char> ReadRaw(const char* path) {
    std::vector<unsigned char> bytes;
    std::FILE* f = std::fopen(path, "rb");
    // A missing file gives the same empty result as an empty one; FileType tells them apart.
    if (!f) return bytes;
    // An int, so that a 0xff byte is not taken for EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return bytes;
  }

  // 14 values as the save file stores them.
  static std::vector<unsigned char> SaveBytes(const std::vector<int>& values) {
    std::vector<unsigned char> bytes;
    for (int v : values) {
      // Lowest byte first: 7 becomes 07 00 00 00, and -1 becomes four ff bytes.
      const unsigned u = static_cast<unsigned>(v);
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(u >> (8 * i)));
    }
    return bytes;
  }

  std::string dir_;
};
