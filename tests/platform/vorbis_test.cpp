// Loading Ogg Vorbis files written by the test itself.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vorbis/vorbisfile.h>

#include "audio_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAmp = 0.5;

// Left a 441 Hz sine, right a 661.5 Hz sine at half the level, at `rate`.
double Left(double t) { return kAmp * std::sin(2 * kPi * 441.0 * t); }
double Right(double t) { return 0.5 * kAmp * std::sin(2 * kPi * 661.5 * t); }

std::vector<float> Signal(int frames, int channels, int rate) {
  std::vector<float> s(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    s[static_cast<size_t>(i) * channels] = static_cast<float>(Left(t));
    if (channels == 2) s[static_cast<size_t>(i) * 2 + 1] = static_cast<float>(Right(t));
  }
  return s;
}

std::string WriteTestOgg(const std::string& name, int frames, int channels, int rate) {
  const std::string path = TestFolder() + "/" + name;
  EXPECT_TRUE(EncodeOgg(path, Signal(frames, channels, rate), channels, rate)) << path;
  return path;
}

std::string WriteBytes(const std::string& name, const std::string& bytes) {
  const std::string path = TestFolder() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Root mean square of (mixed - expected) on one side, relative to full scale.
double RmsError(const std::vector<int16_t>& mix, int side, double (*expected)(double)) {
  double sum = 0;
  const size_t frames = mix.size() / 2;
  for (size_t i = 0; i < frames; ++i) {
    const double want = expected(static_cast<double>(i) / 44100.0) * 32768.0;
    const double d = mix[2 * i + side] - want;
    sum += d * d;
  }
  return std::sqrt(sum / static_cast<double>(frames)) / 32768.0;
}

}  // namespace

TEST_F(AudioTest, OggDecodesToItsExactLengthAndSignal) {
  const struct {
    int channels, rate, frames, expectFrames;
  } cases[] = {
      {2, 44100, 12345, 12345},
      {1, 44100, 12345, 12345},  // mono: heard the same on both sides
      {2, 22050, 12345, 24690},  // resampled
      {1, 48000, 12345, 11342},  // 12345 * 44100 / 48000, rounded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.channels << " ch, " << c.rate << " Hz");
    const std::string path = WriteTestOgg(
        "sine" + std::to_string(c.channels) + "_" + std::to_string(c.rate) + ".ogg", c.frames,
        c.channels, c.rate);
    const int sound = LoadSound(path.c_str(), 0);
    ASSERT_NE(sound, 0);
    // Played at once: the play waits for this sound's decoding.
    const int ch = PlaySound(sound);
    ASSERT_NE(ch, 0);
    EXPECT_EQ(SoundFrames(sound), c.expectFrames);
    const std::vector<int16_t> mix = Mix(c.expectFrames);
    EXPECT_LT(RmsError(mix, 0, Left), 0.01);
    EXPECT_LT(RmsError(mix, 1, c.channels == 2 ? Right : Left), 0.01);
    EXPECT_FALSE(ChannelPlaying(ch)) << "ends exactly after its length";
  }
}

TEST_F(AudioTest, LoopFlagOfALoadedSoundRepeatsIt) {
  const std::string path = WriteTestOgg("loop.ogg", 3000, 2, 44100);
  const int once = LoadSound(path.c_str(), 0);
  const int looped = LoadSound(path.c_str(), 1);
  ASSERT_NE(once, 0);
  ASSERT_NE(looped, 0);
  const int a = PlaySound(once), b = PlaySound(looped);
  SetChannelVolume(a, 0.0f);
  Mix(3000 * 3 + 10);
  EXPECT_FALSE(ChannelPlaying(a));
  EXPECT_TRUE(ChannelPlaying(b));
  StopChannel(a);
  StopChannel(b);
  // Back at the start of its third repeat, the looped sound is the signal again.
  SetChannelVolume(b, 1.0f);
  PlaySound(looped, b);
  Mix(6000);
  EXPECT_LT(RmsError(Mix(3000), 0, Left), 0.01);
}

TEST_F(AudioTest, ManySoundsDecodeInTheBackground) {
  std::vector<int> sounds;
  for (int i = 0; i < 6; ++i) {
    const std::string path = WriteTestOgg("bg" + std::to_string(i) + ".ogg", 20000 + 1000 * i, 2,
                                          44100);
    sounds.push_back(LoadSound(path.c_str(), 0));
    ASSERT_NE(sounds.back(), 0);
  }
  EXPECT_LE(SoundsPending(), 6);
  WaitForAllSounds();
  EXPECT_EQ(SoundsPending(), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(SoundFrames(sounds[i]), 20000 + 1000 * i);
  const int ch = PlaySound(sounds[5]);
  EXPECT_LT(RmsError(Mix(25000), 0, Left), 0.01);
  EXPECT_FALSE(ChannelPlaying(ch));
}

TEST_F(AudioTest, MissingOrBrokenFilesGiveNoSound) {
  const std::string good = WriteTestOgg("good.ogg", 12345, 2, 44100);
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 200u);
  std::string noise(4000, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) >> 3);
  std::string badHeaders = bytes;
  for (size_t i = 40; i < 160; ++i) badHeaders[i] = static_cast<char>(badHeaders[i] ^ 0x5a);
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing", TestFolder() + "/nothing_here.ogg"},
      {"a folder", TestFolder()},
      {"empty", WriteBytes("empty.ogg", "")},
      {"noise", WriteBytes("noise.ogg", noise)},
      {"Ogg magic, then noise", WriteBytes("magic.ogg", "OggS" + noise)},
      {"damaged headers", WriteBytes("headers.ogg", badHeaders)},
      {"only the first page", WriteBytes("short.ogg", bytes.substr(0, 60))},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadSound(c.path.c_str(), 0), 0) << c.what;
  EXPECT_EQ(LoadSound(nullptr, 0), 0);

  // Cut in the middle of the audio: what is there plays, and no more.
  std::string longer;
  {
    std::ifstream in(WriteTestOgg("long.ogg", 441000, 2, 44100), std::ios::binary);
    longer.assign(std::istreambuf_iterator<char>(in), {});
  }
  const int cut = LoadSound(WriteBytes("cut.ogg", longer.substr(0, longer.size() / 2)).c_str(), 0);
  ASSERT_NE(cut, 0);
  const int frames = SoundFrames(cut);
  EXPECT_GT(frames, 441000 / 4);
  EXPECT_LT(frames, 441000 * 3 / 4);
  const int ch = PlaySound(cut);
  Mix(frames);
  EXPECT_FALSE(ChannelPlaying(ch));
}

TEST_F(AudioTest, LongFilesDecodeWhenPlayedAndComeBackAfterBeingLetGo) {
  // 15 s of hiss over a tone: a file well past the size kept compressed.
  const int frames = 15 * 44100;
  std::vector<float> signal(static_cast<size_t>(frames) * 2);
  uint32_t x = 77;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < 2; ++c) {
      x = x * 1664525u + 1013904223u;
      const double hiss = (static_cast<double>(x >> 8) / (1 << 24) - 0.5) * 0.4;
      signal[2 * static_cast<size_t>(i) + c] = static_cast<float>(hiss + 0.1 * std::sin(2 * kPi * 300.0 * i / 44100.0));
    }
  const std::string path = TestFolder() + "/long.ogg";
  ASSERT_TRUE(EncodeOgg(path, signal, 2, 44100, 0.6f));
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  ASSERT_GT(static_cast<long>(f.tellg()), 256 * 1024);
  // What the file decodes to, by vorbisfile alone.
  std::vector<int16_t> want;
  OggVorbis_File vf;
  ASSERT_EQ(ov_fopen(path.c_str(), &vf), 0);
  for (;;) {
    float** pcm;
    int link;
    const long n = ov_read_float(&vf, &pcm, 4096, &link);
    if (n <= 0) break;
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < 2; ++c)
        want.push_back(static_cast<int16_t>(std::lrintf(std::clamp(pcm[c][i] * 32768.0f, -32768.0f, 32767.0f))));
  }
  ov_clear(&vf);
  ASSERT_EQ(want.size(), static_cast<size_t>(frames) * 2);
  auto same = [&](const std::vector<int16_t>& mix, size_t from) {
    for (size_t i = 0; i < mix.size(); ++i)
      if (mix[i] != want[2 * from + i]) return ::testing::AssertionFailure() << "sample " << i << " of the block";
    return ::testing::AssertionSuccess();
  };

  const int first = LoadSound(path.c_str(), 0);
  ASSERT_NE(first, 0);
  EXPECT_EQ(SoundFrames(first), frames) << "its length is known before it is decoded";
  int ch = PlaySound(first);
  EXPECT_TRUE(same(Mix(30000), 0)) << "played at once, from its first frame";
  EXPECT_TRUE(same(Mix(30000), 30000));
  StopChannel(ch);
  // Twenty more copies, each played: more than the decoded tunes kept, so the
  // first is let go; played again it is decoded afresh, and sounds the same.
  for (int k = 0; k < 20; ++k) {
    const int s = LoadSound(path.c_str(), 0);
    ASSERT_NE(s, 0);
    const int c = PlaySound(s);
    Mix(64);
    StopChannel(c);
  }
  ch = PlaySound(first);
  EXPECT_TRUE(same(Mix(20000), 0));
  StopChannel(ch);
}
