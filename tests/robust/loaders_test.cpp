// The fuzzers' inputs through the game's own loaders (the g++ build, and the
// sanitizer build under ASan and UBSan): the seed corpora in fuzz/corpus/ and
// every input that once made a fuzzer fail, kept in fuzz_regressions/. The
// inputs have the fuzzers' format: a PNG input starts with four layout bytes
// (mask colour and frame width, frame height, first frame, frame count),
// the others are the file itself. See scripts/fuzz.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/state.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

struct Input {
  std::string name;
  std::string bytes;
};

std::vector<Input> Inputs(const std::string& dir) {
  std::vector<Input> inputs;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream in(dir + "/" + e->d_name, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      inputs.push_back({e->d_name, s.str()});
    }
    closedir(d);
  }
  return inputs;
}

std::vector<Input> Corpus(const std::string& target) { return Inputs(VZ_SOURCE_DIR "/fuzz/corpus/" + target); }
std::vector<Input> Regressions(const std::string& target) {
  return Inputs(VZ_SOURCE_DIR "/tests/robust/fuzz_regressions/" + target);
}

class Loaders : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/vz-loaders-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    if (chdir("/") == 0) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  static void Write(const char* path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string dir_;
};

// Loads a PNG input as the fuzzer does; returns the strip's handle.
int LoadPngInput(const std::string& bytes) {
  if (bytes.size() < 4) return 0;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
  static const int kMasks[4][3] = {{0, 255, 0}, {0, 0, 255}, {0, 0, 0}, {255, 255, 255}};
  const int* mask = kMasks[b[0] >> 6];
  const int fw = b[0] & 63 ? b[0] & 63 : 1, fh = b[1] & 63 ? b[1] & 63 : 1;
  const int first = b[2] % 8, count = b[3] % 80;
  std::ofstream("input.png", std::ios::binary) << bytes.substr(4);
  SetMaskColour(mask[0], mask[1], mask[2]);
  const int strip = LoadStrip("input.png", fw, fh, first, count);
  const int picture = LoadPicture("input.png");
  if (strip) {
    EXPECT_EQ(ImageWidth(strip), fw);
    EXPECT_EQ(ImageHeight(strip), fh);
    if (count > 0) {
      EXPECT_EQ(ImageFrames(strip), count);
    }
    for (int f = 0; f < ImageFrames(strip) && f < 8; ++f) PixelOverlap(strip, 0, 0, f, picture, 1, -1, 0);
  }
  EXPECT_EQ(strip != 0, picture != 0) << "both read the same file";
  return strip;
}

TEST_F(Loaders, PngSeedsLoadAndEveryKeptInputIsSafe) {
  const std::vector<Input> seeds = Corpus("png");
  ASSERT_GE(seeds.size(), 5u);
  for (const Input& in : seeds) EXPECT_NE(LoadPngInput(in.bytes), 0) << in.name << ": a seed is a good picture";
  for (const Input& in : Regressions("png")) LoadPngInput(in.bytes);
}

TEST_F(Loaders, OggSeedsLoadAndEveryKeptInputIsSafe) {
  const std::vector<Input> seeds = Corpus("ogg");
  ASSERT_GE(seeds.size(), 3u);
  for (const Input& in : seeds) {
    Write("input.ogg", in.bytes);
    const int sound = LoadSound("input.ogg", 0);
    ASSERT_NE(sound, 0) << in.name;
    EXPECT_GT(SoundFrames(sound), 400) << in.name << ": some 10 ms or more at 44.1 kHz";
  }
  for (const Input& in : Regressions("ogg")) {
    Write("input.ogg", in.bytes);
    const int sound = LoadSound("input.ogg", 1);
    EXPECT_GE(SoundFrames(sound), 0) << in.name;
    if (sound) PlaySound(sound);
  }
  int16_t mixed[2 * 1024];
  MixAudio(mixed, 1024);
}

TEST_F(Loaders, SaveSeedsAndKeptInputs) {
  const std::set<std::string> good = {"good", "longer", "level61_four"};
  const std::vector<Input> seeds = Corpus("save");
  ASSERT_GE(seeds.size(), 4u);
  for (const Input& in : seeds) {
    Write("save.vrk", in.bytes);
    EXPECT_EQ(SaveFileValid(), good.count(in.name) == 1) << in.name;
  }
  for (const Input& in : Regressions("save")) {
    Write("save.vrk", in.bytes);
    InitGameState();
    if (SaveFileValid()) {
      LoadSave();
      EXPECT_GE(gs.levelNumber, 1) << in.name;
      EXPECT_LE(gs.levelNumber, LEVEL_COUNT) << in.name;
    }
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// Loads the picture with 256 MB of address space to spare; exits 0 when it
// was refused.
[[noreturn]] void LoadWithLittleRoom(const char* path) {
  long pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  const rlim_t bytes = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (256L << 20);
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_AS, &limit);
  std::exit(LoadPicture(path) == 0 ? 0 : 1);
}
#endif

// A 69-byte file whose header claims 16384 x 16384 pixels used to cost a
// gigabyte before the decoder found the data missing: with 256 MB of
// address space to spare that ended the game with std::bad_alloc.
TEST_F(Loaders, TinyPngClaimingAHugePictureCostsNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
  const std::vector<Input> kept = Regressions("png");
  std::string bytes;
  for (const Input& in : kept)
    if (in.name == "claims_16384x16384") bytes = in.bytes.substr(4);
  ASSERT_FALSE(bytes.empty());
  Write("huge.png", bytes);
  EXPECT_EXIT(LoadWithLittleRoom("huge.png"), ::testing::ExitedWithCode(0), "too small");
#endif
}

}  // namespace
