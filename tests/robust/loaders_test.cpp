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

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/state.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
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
  EXPECT_EXIT(LoadWithLittleRoom("huge.png"), ::testing::ExitedWithCode(0), "larger than any picture");
#endif
}

// ---- files larger than anything the game uses -------------------------------

// A PNG chunk: its length (or the one it claims), type, data and CRC.
// What LoadWithin64Mb measured, for the test's output.
void PrintPeak(const char* what, size_t bytes) {
  std::ifstream in("peak.txt");
  std::string grown;
  in >> grown;
  std::printf("  %s (%zu bytes): peak grew by %s MB\n", what, bytes, grown.c_str());
}

std::string PngChunk(const char* type, const std::string& data, uint32_t claimed = 0) {
  std::string c;
  const uint32_t n = claimed ? claimed : static_cast<uint32_t>(data.size());
  for (int i = 3; i >= 0; --i) c += static_cast<char>(n >> (8 * i));
  c += std::string(type, 4) + data;
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(c.data() + 4), static_cast<uInt>(data.size() + 4)));
  for (int i = 3; i >= 0; --i) c += static_cast<char>(crc >> (8 * i));
  return c;
}

// `piece` deflated `times` over, in one stream (a thousandth or so of its
// inflated size for zeros).
std::string Deflated(const std::string& piece, long times) {
  z_stream z{};
  deflateInit(&z, 9);
  std::string packed;
  unsigned char out[65536];
  for (long i = 0; i <= times; ++i) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z.avail_in = i < times ? static_cast<uInt>(piece.size()) : 0;
    do {
      z.next_out = out;
      z.avail_out = sizeof out;
      deflate(&z, i < times ? Z_NO_FLUSH : Z_FINISH);
      packed.append(reinterpret_cast<char*>(out), sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return packed;
}

// A real 1-bit grey PNG of side x side pixels, all black: a few tens of
// kilobytes for 16384 x 16384.
[[maybe_unused]] std::string OneBitPng(uint32_t side) {  // unused under the sanitizers
  std::string ihdr;
  for (int i = 3; i >= 0; --i) ihdr += static_cast<char>(side >> (8 * i));
  ihdr += ihdr;
  ihdr += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter, no interlace
  const std::string idat = Deflated(std::string(1 + (side + 7) / 8, '\0'), side);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", idat) + PngChunk("IEND", "");
}

// A truthful 16384 x 16384 picture in 32 KB used to cost 2 GB and seconds of
// decoding: with 256 MB to spare it ended the game with std::bad_alloc.
TEST_F(Loaders, RealHugePngIsRefusedBeforeDecoding) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
  const std::string bytes = OneBitPng(16384);
  ASSERT_LT(bytes.size(), 100000u);
  Write("huge.png", bytes);
  EXPECT_EXIT(LoadWithLittleRoom("huge.png"), ::testing::ExitedWithCode(0), "larger than any picture");
#endif
}

TEST_F(Loaders, PicturesBeyondTheBoundsGiveHandleZeroAndOneWarning) {
  struct Case {
    int width, height;
    bool loads;
  };
  // At most 16384 a side and 4 Mpixels (16 MB decoded).
  const Case cases[] = {
      {16385, 1, false}, {1, 16385, false}, {2049, 2048, false}, {4097, 1024, false},
      {16384, 256, true}, {2048, 2048, true}, {512, 384, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    const std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height, 0xff203040u);
    ASSERT_TRUE(WritePng("big.png", pixels.data(), c.width, c.height));
    testing::internal::CaptureStderr();
    const int picture = LoadPicture("big.png");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(picture != 0, c.loads);
    if (c.loads) {
      EXPECT_EQ(ImageWidth(picture), c.width);
      EXPECT_EQ(err, "");
    } else {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_NE(err.find("big.png"), std::string::npos) << err;
    }
  }
}

// Ogg pages carry a CRC over the whole page, its own field read as 0.
void FixOggCrcs(std::string& bytes) {
  static uint32_t table[256];
  if (!table[1])
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = r & 0x80000000u ? (r << 1) ^ 0x04c11db7u : r << 1;
      table[i] = r;
    }
  for (size_t at = bytes.find("OggS"); at != std::string::npos && at + 27 <= bytes.size();
       at = bytes.find("OggS", at + 1)) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    size_t size = 27 + b[26];
    if (at + size > bytes.size()) break;
    for (int i = 0; i < b[26]; ++i) size += b[27 + i];
    if (at + size > bytes.size()) break;
    for (int i = 22; i < 26; ++i) bytes[at + i] = 0;
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ b[i]) & 0xff];
    for (int i = 0; i < 4; ++i) bytes[at + 22 + i] = static_cast<char>(crc >> (8 * i));
  }
}

// The identification header sits in the first page: channels at byte 39,
// the rate at 40 (little-endian). The last page's granule (its length in
// samples) at byte 6 of that page.
std::string OggWith(const std::string& original, int channels, uint32_t rate, int64_t lastGranule) {
  std::string b = original;
  if (channels >= 0) b[39] = static_cast<char>(channels);
  if (rate) for (int i = 0; i < 4; ++i) b[40 + i] = static_cast<char>(rate >> (8 * i));
  if (lastGranule >= 0) {
    const size_t last = b.rfind("OggS");
    for (int i = 0; i < 8; ++i) b[last + 6 + i] = static_cast<char>(static_cast<uint64_t>(lastGranule) >> (8 * i));
  }
  FixOggCrcs(b);
  return b;
}

TEST_F(Loaders, SoundsBeyondWhatTheGamePlaysGiveHandleZeroAndOneWarning) {
  // A sound of several pages: with a single audio page the length is taken
  // from that page alone, whatever its granule says.
  std::ifstream in(VZ_GAME_DIR "/Data/Sound/1up.ogg", std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  const std::string original = read.str();
  int pages = 0;
  for (size_t at = original.find("OggS"); at != std::string::npos; at = original.find("OggS", at + 1)) ++pages;
  ASSERT_GE(pages, 4);
  Write("good.ogg", original);
  const long long frames = SoundFrames(LoadSound("good.ogg", 0));
  ASSERT_GT(frames, 1000);
  struct Case {
    const char* what;
    int channels;
    uint32_t rate;
    int64_t lastGranule;
    long long frames;  // at 44.1 kHz once loaded; -1: refused
    long long slack = 0;  // frames more than that allowed
  };
  // 8000 to 192000 Hz, 1 to 8 channels, at most 300 s.
  const Case cases[] = {
      {"1 Hz", -1, 1, -1, -1},
      {"7999 Hz", -1, 7999, -1, -1},
      {"192001 Hz", -1, 192001, -1, -1},
      {"4294967295 Hz", -1, 4294967295u, -1, -1},
      {"8000 Hz", -1, 8000, -1, (frames * 44100 + 4000) / 8000},
      {"9 channels", 9, 0, -1, -1},
      {"255 channels", 255, 0, -1, -1},
      {"a length of 2^62 samples", -1, 0, int64_t{1} << 62, -1},
      {"300 s and one sample", -1, 0, 300LL * 44100 + 1, -1},
      {"300 s at 8000 Hz and one sample", -1, 8000, 300LL * 8000 + 1, -1},
      // A short file that claims minutes plays what it holds.
      // (Its last block in full: the claim no longer cuts it.)
      {"299 s", -1, 0, 299LL * 44100, frames, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("bad.ogg", OggWith(original, c.channels, c.rate, c.lastGranule));
    testing::internal::CaptureStderr();
    const int sound = LoadSound("bad.ogg", 0);
    const int frames = sound ? SoundFrames(sound) : -1;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_GE(frames, c.frames) << err;
    EXPECT_LE(frames, c.frames + c.slack) << err;
    if (c.frames < 0) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_NE(err.find("bad.ogg"), std::string::npos) << err;
    }
  }
}

// ---- what a small file may cost ---------------------------------------------

// The process's peak of address space, in megabytes.
long PeakMegabytes() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmPeak:", 0) == 0) return std::strtol(line.c_str() + 7, nullptr, 10) / 1024;
  return -1;
}

// In a child of its own (a fresh peak): loads the file and exits 0 when the
// peak grew by less than 64 MB, else 1; the growth is left in peak.txt.
[[noreturn]] void LoadWithin64Mb(const char* path, bool sound) {
  SetUpMemory();  // as the game does at start
  const long before = PeakMegabytes();
  if (sound) {
    LoadSound(path, 0);
    WaitForAllSounds();
  } else {
    LoadPicture(path);
  }
  const long grown = PeakMegabytes() - before;
  if (std::FILE* f = std::fopen("peak.txt", "w")) {
    std::fprintf(f, "%ld", grown);
    std::fclose(f);
  }
  std::exit(before > 0 && grown < 64 ? 0 : 1);
}



// Small pictures whose text, suggested palette or unknown chunks claim (or
// inflate to) hundreds of megabytes: each stays within 64 MB, and the
// picture itself still loads when only its extra chunks lie.
TEST_F(Loaders, SmallPngsCostLittleWhateverTheirChunksClaim) {
  const std::string sig("\x89PNG\r\n\x1a\n", 8);
  const std::string ihdr = PngChunk("IHDR", std::string("\0\0\0\x02\0\0\0\x02\x08\x06\0\0\0", 13));
  std::string raw;
  for (int y = 0; y < 2; ++y) raw += std::string(1, '\0') + std::string(8, '\x7f');
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  packed.resize(packedSize);
  const std::string idat = PngChunk("IDAT", packed), iend = PngChunk("IEND", "");
  const std::string inflatesTo300Mb = Deflated(std::string(1 << 20, '\0'), 300);
  const std::string bomb = std::string("Comment\0\0", 9) + inflatesTo300Mb;
  struct Case {
    const char* what;
    std::string file;
    bool loads;
  };
  const Case cases[] = {
      {"tEXt claiming 0x70000000 bytes", sig + ihdr + PngChunk("tEXt", "Title", 0x70000000u), false},
      {"zTXt claiming 0x70000000 bytes", sig + ihdr + PngChunk("zTXt", "Title", 0x70000000u), false},
      {"iTXt claiming 0x70000000 bytes", sig + ihdr + idat + PngChunk("iTXt", "Title", 0x70000000u), false},
      {"sPLT claiming 0x70000000 bytes", sig + ihdr + PngChunk("sPLT", "Pal", 0x70000000u), false},
      {"an unknown chunk claiming 0x7fffffff bytes", sig + ihdr + PngChunk("vzXx", "", 0x7fffffffu), false},
      {"zTXt inflating to 300 MB", sig + ihdr + PngChunk("zTXt", bomb) + idat + iend, true},
      {"iTXt inflating to 300 MB",
       sig + ihdr + PngChunk("iTXt", std::string("Comment\0\x01\0\0\0", 12) + inflatesTo300Mb) + idat + iend,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LT(c.file.size(), 400000u);
    Write("small.png", c.file);
    EXPECT_EXIT(LoadWithin64Mb("small.png", false), ::testing::ExitedWithCode(0), "");
    PrintPeak(c.what, c.file.size());
    testing::internal::CaptureStderr();
    const int picture = LoadPicture("small.png");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(picture != 0, c.loads) << err;
    if (c.loads) {
      EXPECT_EQ(ImageWidth(picture), 2);
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find("small.png"), std::string::npos) << err;
    }
  }
}

// Short sounds edited to claim 300 s, at 44.1 and at 192 kHz (their sizes
// unchanged): what they cost follows what they hold.
TEST_F(Loaders, SmallOggsClaimingMinutesCostWhatTheyHold) {
  std::ifstream in(VZ_GAME_DIR "/Data/Sound/1up.ogg", std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  const std::string original = read.str();
  ASSERT_LT(original.size(), 256u * 1024);
  struct Case {
    const char* what;
    uint32_t rate;
    int64_t granule;
  };
  const Case cases[] = {
      {"300 s at 44.1 kHz", 0, 300LL * 44100},
      {"300 s at 192 kHz", 192000, 300LL * 192000},
      {"300 s at 96 kHz", 96000, 300LL * 96000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("small.ogg", OggWith(original, -1, c.rate, c.granule));
    EXPECT_EXIT(LoadWithin64Mb("small.ogg", true), ::testing::ExitedWithCode(0), "");
    PrintPeak(c.what, original.size());
  }
}

}  // namespace
