// The headless sound output: mixing driven by the virtual clock, into a WAV.
#include <cstring>
#include <fstream>
#include <iterator>

#include "audio_fixture.h"
#include "platform/audio_seam.h"

namespace {

uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
int16_t Sample(const std::string& b, size_t frame, int side) {
  const size_t at = 44 + frame * 4 + side * 2;
  return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

}  // namespace

// The only test that drives AudioAdvanceTo, so the WAV holds just what it mixed.
TEST_F(AudioTest, ClockDrivesTheMixerIntoTheWavWithoutDrift) {
  const int t0 = MilliSecs();
  AudioAdvanceTo(t0);

  // 1 s of a one-shot (1000, -1000), then a cued ramp resumed later.
  const int tone = PlaySound(ConstantSound(1000, -1000, 44100, 0));
  ASSERT_NE(tone, 0);
  const int ramp = CueSound(RampSound(20000, 0));
  ASSERT_NE(ramp, 0);

  // Frame steps of 13, 13, 14 ms as the game's pacing gives them.
  int t = t0;
  long frames = 0;
  bool toneDoneAtOneSecond = false;
  for (int i = 0; i < 150; ++i) {
    t += (i % 3 == 2) ? 14 : 13;
    AudioAdvanceTo(t);
    if (t - t0 == 1000) toneDoneAtOneSecond = !ChannelPlaying(tone);
    if (t - t0 < 1000) {
      EXPECT_TRUE(ChannelPlaying(tone)) << "at " << t - t0 << " ms";
    }
    if (i == 99) ResumeChannel(ramp);  // at 1333 ms
  }
  const int elapsed = t - t0;  // 2000 ms
  ASSERT_EQ(elapsed, 2000);
  EXPECT_TRUE(toneDoneAtOneSecond);
  frames = 44100L * elapsed / 1000;
  AudioAdvanceTo(t);  // the same time again adds nothing
  AudioFinish();

  std::string wav;
  {
    std::ifstream in(AudioOutPath(), std::ios::binary);
    wav.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_EQ(wav.size(), 44u + 4u * static_cast<size_t>(frames));
  EXPECT_EQ(wav.compare(0, 4, "RIFF"), 0);
  EXPECT_EQ(wav.compare(8, 8, "WAVEfmt "), 0);
  EXPECT_EQ(Le32(wav, 4), 36u + 4u * frames);
  EXPECT_EQ(Le32(wav, 20), 0x00020001u) << "PCM, two channels";
  EXPECT_EQ(Le32(wav, 24), 44100u);
  EXPECT_EQ(Le32(wav, 28), 44100u * 4);
  EXPECT_EQ(Le32(wav, 32), 0x00100004u) << "4 bytes a frame, 16 bits";
  EXPECT_EQ(wav.compare(36, 4, "data"), 0);
  EXPECT_EQ(Le32(wav, 40), 4u * frames);

  EXPECT_EQ(Sample(wav, 0, 0), 1000);
  EXPECT_EQ(Sample(wav, 0, 1), -1000);
  EXPECT_EQ(Sample(wav, 44099, 0), 1000);
  EXPECT_EQ(Sample(wav, 44100, 0), 0) << "the one-shot ended after 1 s";
  // The ramp was resumed when the clock reached 1333 ms: frame 58785.
  const size_t resumed = 44100L * 1333 / 1000;
  EXPECT_EQ(Sample(wav, resumed - 1, 0), 0);
  EXPECT_EQ(Sample(wav, resumed, 0), 0);
  EXPECT_EQ(Sample(wav, resumed + 1, 0), 1);
  EXPECT_EQ(Sample(wav, resumed + 500, 1), -500);
}
