// The mixer and its channels, on sounds built in memory.
#include <cmath>
#include <set>

#include "audio_fixture.h"
#include "platform/test_hooks.h"

namespace {

// Every frame of the block equals (left, right).
::testing::AssertionResult AllFrames(const std::vector<int16_t>& mix, int left, int right) {
  for (size_t i = 0; i + 1 < mix.size(); i += 2)
    if (mix[i] != left || mix[i + 1] != right)
      return ::testing::AssertionFailure() << "frame " << i / 2 << " is (" << mix[i] << ", "
                                           << mix[i + 1] << "), expected (" << left << ", "
                                           << right << ")";
  return ::testing::AssertionSuccess();
}

// Frame k of the block is frame `start + k` of a RampSound.
::testing::AssertionResult RampFrom(const std::vector<int16_t>& mix, int start) {
  for (size_t k = 0; 2 * k + 1 < mix.size(); ++k) {
    int v = start + static_cast<int>(k);
    if (mix[2 * k] != v || mix[2 * k + 1] != -v)
      return ::testing::AssertionFailure() << "frame " << k << " is (" << mix[2 * k] << ", "
                                           << mix[2 * k + 1] << "), expected ramp frame " << v;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(AudioTest, VolumeAndPanScaleEachSide) {
  const int sound = ConstantSound(12000, -8000, 4000, 1);
  ASSERT_NE(sound, 0);
  const int ch = AllocChannel();
  ASSERT_NE(ch, 0);
  // Constant power: each side takes sqrt(2) cos or sin of (pan + 1) pi / 4,
  // so the centre is exactly as recorded and a hard pan is 3 dB up on its side.
  const struct {
    float volume, pan;
    int left, right;
  } cases[] = {
      {1.0f, 0.0f, 12000, -8000},  {0.5f, 0.0f, 6000, -4000},   {1.0f, -1.0f, 16971, 0},
      {1.0f, 1.0f, 0, -11314},     {1.0f, 0.5f, 6494, -10453},  {1.0f, -0.25f, 14111, -6286},
      {0.5f, -0.5f, 7839, -2165},  {0.25f, 0.75f, 828, -2774},  {0.0f, 0.0f, 0, 0},
      {1.0f, 1.1f, 0, -11314},     {1.0f, -3.0f, 16971, 0},     {2.0f, 0.0f, 12000, -8000},
      {-1.0f, 0.0f, 0, 0},
  };
  for (const auto& c : cases) {
    // Volume and pan are set before the sound starts: they belong to the channel.
    SetChannelVolume(ch, c.volume);
    SetChannelPan(ch, c.pan);
    ASSERT_EQ(PlaySound(sound, ch), ch);
    EXPECT_TRUE(AllFrames(Mix(300), c.left, c.right)) << "volume " << c.volume << " pan " << c.pan;
  }
  // A change while playing applies from the next mixed frame on, the frames
  // the limiter reads ahead included.
  SetChannelVolume(ch, 1.0f);
  SetChannelPan(ch, 0.0f);
  PlaySound(sound, ch);
  EXPECT_TRUE(AllFrames(Mix(100), 12000, -8000));
  SetChannelPan(ch, -0.5f);
  EXPECT_TRUE(AllFrames(Mix(100), 15679, -4330));
  SetChannelVolume(ch, 0.5f);
  EXPECT_TRUE(AllFrames(Mix(100), 7839, -2165));
  StopChannel(ch);
  EXPECT_TRUE(AllFrames(Mix(100), 0, 0)) << "a stop is heard at once";
}

TEST_F(AudioTest, OneSoundIsEquallyLoudAtEveryPan) {
  const int sound = ConstantSound(10000, 10000, 2000, 1);
  const int ch = AllocChannel();
  SetChannelVolume(ch, 1.0f);
  for (int k = -10; k <= 10; ++k) {
    SetChannelPan(ch, static_cast<float>(k) / 10.0f);
    PlaySound(sound, ch);
    const std::vector<int16_t> mix = Mix(64);
    const double power = double(mix[0]) * mix[0] + double(mix[1]) * mix[1];
    EXPECT_NEAR(10.0 * std::log10(power / 2e8), 0.0, 0.01) << "pan " << k / 10.0;
  }
  StopChannel(ch);
}

TEST_F(AudioTest, ChannelsAddUpExactlyBelowTheKneeAndStayUnderFullScaleAbove) {
  const struct {
    int16_t a, b;
    int sum;  // 0: loud, limited
  } cases[] = {{20000, -5000, 15000}, {11000, 12000, 23000}, {-11000, -12000, -23000},
               {20000, 20000, 0},     {-20000, -20000, 0},   {32767, 1, 0}, {-32768, -1, 0}};
  for (const auto& c : cases) {
    const int sa = ConstantSound(c.a, c.b, 500, 0), sb = ConstantSound(c.b, c.a, 500, 0);
    const int ca = PlaySound(sa), cb = PlaySound(sb);
    ASSERT_NE(ca, 0);
    ASSERT_NE(cb, 0);
    EXPECT_NE(ca, cb);
    const std::vector<int16_t> mix = Mix(200);
    if (c.sum) {
      EXPECT_TRUE(AllFrames(mix, c.sum, c.sum)) << c.a << " + " << c.b;
    } else {
      // Bent under -1.5 dBFS, but still loud and of the right sign.
      for (int16_t v : mix) {
        EXPECT_LT(std::abs(v), 27571) << c.a << " + " << c.b;
        EXPECT_GT(std::abs(v), 23198) << c.a << " + " << c.b;
        EXPECT_EQ(v > 0, c.a > 0);
      }
    }
    StopChannel(ca);
    StopChannel(cb);
    Mix(10);  // silence: the limiter rests again
  }
}

// Sixteen loud effects stacked at once, as in a busy four-player moment:
// decaying tones near full scale each, started a few milliseconds apart.
TEST_F(AudioTest, SixteenLoudEffectsStackedNeverReachFullScale) {
  const int frames = 11025;
  std::vector<int> sounds;
  for (int k = 0; k < 16; ++k) {
    std::vector<int16_t> s(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
      const double env = std::exp(-i / 3000.0);
      const double v = 30000.0 * env * std::sin(2.0 * M_PI * (180.0 + 97.0 * k) * i / 44100.0);
      s[2 * i] = static_cast<int16_t>(v);
      s[2 * i + 1] = static_cast<int16_t>(k % 2 ? v : -v);
    }
    sounds.push_back(CreateSound(s.data(), frames, 0));
    ASSERT_NE(sounds.back(), 0);
  }
  std::vector<int16_t> mix;
  for (int k = 0; k < 16; ++k) {
    PlaySound(sounds[k]);
    std::vector<int16_t> part = Mix(k < 15 ? 130 : frames);
    mix.insert(mix.end(), part.begin(), part.end());
  }
  int peak = 0;
  for (int16_t v : mix) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_LT(peak, 27571) << "held under -1.5 dBFS";
  EXPECT_GT(peak, 23198) << "still loud";
  // The gain returns once the stack has died away: a quiet sound mixed
  // afterwards comes out sample for sample as it went in.
  Mix(22050);
  PlaySound(RampSound(600, 0));
  EXPECT_TRUE(RampFrom(Mix(600), 0));
}

TEST_F(AudioTest, CuedSoundWaitsSilentUntilResumed) {
  const int ramp = RampSound(2000, 0);
  const int ch = CueSound(ramp);
  ASSERT_NE(ch, 0);
  EXPECT_FALSE(ChannelPlaying(ch)) << "cued is not playing until resumed";
  EXPECT_TRUE(AllFrames(Mix(500), 0, 0));
  ResumeChannel(ch);
  EXPECT_TRUE(ChannelPlaying(ch));
  EXPECT_TRUE(RampFrom(Mix(500), 0)) << "resumes at its start";
  ResumeChannel(ch);  // already playing: runs on
  EXPECT_TRUE(RampFrom(Mix(100), 500));

  // Cueing on a given channel replaces what it plays and holds it.
  const int res = AllocChannel();
  SetChannelVolume(res, 1.0f);
  SetChannelPan(res, 0.0f);
  StopChannel(ch);
  PlaySound(ConstantSound(700, 700, 5000, 1), res);
  EXPECT_EQ(CueSound(ramp, res), res);
  EXPECT_FALSE(ChannelPlaying(res));
  EXPECT_TRUE(AllFrames(Mix(50), 0, 0));
  ResumeChannel(res);
  EXPECT_TRUE(RampFrom(Mix(50), 0));
}

TEST_F(AudioTest, OneShotEndsAndLoopRepeats) {
  for (int loop : {0, 1}) {
    const int ramp = RampSound(300, loop);
    const int ch = PlaySound(ramp);
    ASSERT_NE(ch, 0);
    EXPECT_TRUE(RampFrom(Mix(300), 0));
    // The buffer ended exactly at the sound's end.
    EXPECT_EQ(ChannelPlaying(ch), loop == 1) << "loop " << loop;
    std::vector<int16_t> next = Mix(450);
    if (loop) {
      EXPECT_TRUE(RampFrom({next.begin(), next.begin() + 600}, 0));
      EXPECT_TRUE(RampFrom({next.begin() + 600, next.end()}, 0));
      EXPECT_TRUE(ChannelPlaying(ch));
    } else {
      EXPECT_TRUE(AllFrames(next, 0, 0));
    }
    StopChannel(ch);
    EXPECT_FALSE(ChannelPlaying(ch));
  }
  // A one-shot that ends inside a buffer leaves silence after it.
  const int ch = PlaySound(RampSound(120, 0));
  std::vector<int16_t> mix = Mix(200);
  EXPECT_TRUE(RampFrom({mix.begin(), mix.begin() + 240}, 0));
  EXPECT_TRUE(AllFrames({mix.begin() + 240, mix.end()}, 0, 0));
  EXPECT_FALSE(ChannelPlaying(ch));
}

TEST_F(AudioTest, BusyChannelIsReplacedByTheNewSound) {
  const int ch = AllocChannel();
  ASSERT_NE(ch, 0);
  SetChannelVolume(ch, 1.0f);
  SetChannelPan(ch, 0.0f);
  ASSERT_EQ(PlaySound(ConstantSound(1000, 1000, 5000, 0), ch), ch);
  EXPECT_TRUE(AllFrames(Mix(100), 1000, 1000));
  EXPECT_EQ(PlaySound(RampSound(1000, 0), ch), ch);
  EXPECT_TRUE(RampFrom(Mix(100), 0)) << "only the new sound, from its start";
  // Playing a sound again on its own channel restarts it.
  PlaySound(RampSound(1000, 0), ch);
  Mix(50);
  EXPECT_TRUE(RampFrom(Mix(10), 50));
}

TEST_F(AudioTest, StoppedChannelStaysReserved) {
  const int res = AllocChannel();
  ASSERT_NE(res, 0);
  PlaySound(ConstantSound(5, 5, 10, 0), res);
  StopChannel(res);
  EXPECT_FALSE(ChannelPlaying(res));
  const int sound = ConstantSound(1, 1, 10000, 0);
  for (int i = 0; i < 300; ++i) {
    const int c = PlaySound(sound);
    EXPECT_NE(c, res) << "a reserved channel is never handed out as fresh";
    if (c == 0) break;
  }
}

TEST_F(AudioTest, FreshChannelNeverCutsOffAPlayingOne) {
  const int reserved = AllocChannel();
  const int cued = CueSound(ConstantSound(3000, 3000, 100, 0));
  ASSERT_NE(cued, 0);
  // 90 a channel: all of them together stay below the limiter's knee.
  const int sound = ConstantSound(90, -90, 20000, 0);
  std::set<int> seen;
  int started = 0;
  for (int i = 0; i < 260; ++i) {
    const int c = PlaySound(sound);
    if (c == 0) break;
    EXPECT_TRUE(seen.insert(c).second) << "channel " << c << " handed out twice";
    EXPECT_NE(c, reserved);
    EXPECT_NE(c, cued) << "a cued channel is busy";
    ++started;
  }
  EXPECT_GE(started, 200);
  EXPECT_LT(started, 256) << "the reserved and the cued channel are not free";
  EXPECT_TRUE(AllFrames(Mix(64), 90 * started, -90 * started)) << "every one still sounds";
  // All busy: a new sound is dropped and nothing already playing is lost.
  EXPECT_EQ(PlaySound(sound), 0);
  EXPECT_TRUE(AllFrames(Mix(64), 90 * started, -90 * started));
  for (int c : seen) EXPECT_TRUE(ChannelPlaying(c));
}

TEST_F(AudioTest, EndedChannelsAreFreshAgain) {
  const int blip = ConstantSound(7, 7, 10, 0);
  // Far more plays than channels: ended one-shots give their channels back.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_NE(PlaySound(blip), 0) << "play " << i;
    Mix(10);
  }
}

TEST_F(AudioTest, NoSoundAndBadHandlesAreHarmless) {
  EXPECT_EQ(PlaySound(0), 0);
  EXPECT_EQ(CueSound(0), 0);
  EXPECT_EQ(PlaySound(99999), 0) << "no such sound";
  EXPECT_EQ(SoundFrames(0), 0);
  EXPECT_EQ(SoundFrames(99999), 0);
  NameSound(0, "nothing");
  EXPECT_EQ(CreateSound(nullptr, 10, 0), 0);
  const int16_t one[2] = {1, 1};
  EXPECT_EQ(CreateSound(one, 0, 0), 0);
  EXPECT_EQ(CreateSound(one, -5, 1), 0);

  // Playing nothing on a channel leaves what it plays alone.
  const int ch = AllocChannel();
  SetChannelVolume(ch, 1.0f);
  SetChannelPan(ch, 0.0f);
  PlaySound(ConstantSound(400, 400, 1000, 0), ch);
  EXPECT_EQ(PlaySound(0, ch), ch);
  EXPECT_EQ(CueSound(0, ch), ch);
  EXPECT_TRUE(ChannelPlaying(ch));
  EXPECT_TRUE(AllFrames(Mix(10), 400, 400));
  StopChannel(ch);

  const int s = ConstantSound(9, 9, 100, 0);
  for (int bad : {-1, 257, 100000}) {
    EXPECT_EQ(PlaySound(s, bad), 0);
    EXPECT_EQ(CueSound(s, bad), 0);
    ResumeChannel(bad);
    StopChannel(bad);
    SetChannelVolume(bad, 0.5f);
    SetChannelPan(bad, 0.5f);
    EXPECT_FALSE(ChannelPlaying(bad));
  }
  ResumeChannel(0);
  StopChannel(0);
  SetChannelVolume(0, 1.0f);
  SetChannelPan(0, 1.0f);
  EXPECT_FALSE(ChannelPlaying(0));
  EXPECT_TRUE(AllFrames(Mix(10), 0, 0));
  MixAudio(nullptr, 10);
}

// ---- the hand-over from an intro to its cued loop -----------------------------

// Frames of a stereo sound where every frame is (v, v).
std::vector<int16_t> Frames(const std::vector<int16_t>& mix, size_t from, size_t count) {
  return {mix.begin() + 2 * from, mix.begin() + 2 * (from + count)};
}

TEST_F(AudioTest, CuedLoopStartsOnTheSampleAfterTheSoundStartedAfterItEnds) {
  // Both orders of channels: the loop's channel mixed before or after the
  // intro's within a buffer.
  const int a = AllocChannel(), b = AllocChannel();
  ASSERT_LT(a, b);
  for (auto [loopCh, introCh] : {std::pair{a, b}, std::pair{b, a}}) {
    for (int c : {a, b}) {
      SetChannelVolume(c, 1.0f);
      SetChannelPan(c, 0.0f);
    }
    ASSERT_EQ(CueSound(RampSound(1000, 1), loopCh), loopCh);
    ASSERT_EQ(PlaySound(ConstantSound(500, 500, 700, 0), introCh), introCh);
    const std::vector<int16_t> mix = Mix(1024);
    EXPECT_TRUE(AllFrames(Frames(mix, 0, 700), 500, 500)) << "the loop waits while the intro plays";
    EXPECT_TRUE(RampFrom(Frames(mix, 700, 324), 0)) << "loop " << loopCh << ", intro " << introCh;
    EXPECT_TRUE(ChannelPlaying(loopCh));
    ResumeChannel(loopCh);  // the game's resume, a frame later: runs on
    EXPECT_TRUE(RampFrom(Mix(100), 324));
    StopChannel(loopCh);
  }
}

TEST_F(AudioTest, HandOverWaitsForAMutedIntroAndAnEarlyResume) {
  const int loop = RampSound(1000, 1);
  // A muted intro (the game is paused) leaves the loop waiting for the resume.
  int loopCh = CueSound(loop);
  int introCh = PlaySound(ConstantSound(500, 500, 300, 0));
  SetChannelVolume(introCh, 0.0f);
  EXPECT_TRUE(AllFrames(Mix(600), 0, 0));
  EXPECT_FALSE(ChannelPlaying(loopCh));
  ResumeChannel(loopCh);
  EXPECT_TRUE(RampFrom(Mix(100), 0));
  StopChannel(loopCh);

  // A resume a little before the intro's end waits for its last sample.
  loopCh = CueSound(loop);
  introCh = PlaySound(ConstantSound(500, 500, 3000, 0));
  Mix(2900);
  ResumeChannel(loopCh);
  EXPECT_TRUE(ChannelPlaying(loopCh));
  std::vector<int16_t> mix = Mix(200);
  EXPECT_TRUE(AllFrames(Frames(mix, 0, 100), 500, 500));
  EXPECT_TRUE(RampFrom(Frames(mix, 100, 100), 0));
  StopChannel(loopCh);

  // Long before it, the resume starts the loop at once, over the intro.
  loopCh = CueSound(loop);
  introCh = PlaySound(ConstantSound(500, 500, 20000, 0));
  Mix(100);
  ResumeChannel(loopCh);
  mix = Mix(10);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(mix[2 * k], 500 + k);
  StopChannel(loopCh);
  StopChannel(introCh);

  // Only the start right after the cue leads it, and a looping sound never
  // ends, so it leads nothing.
  loopCh = CueSound(loop);
  const int first = PlaySound(ConstantSound(100, 100, 50, 1));
  PlaySound(ConstantSound(500, 500, 50, 0));
  mix = Mix(200);
  EXPECT_TRUE(AllFrames(Frames(mix, 60, 140), 100, 100));
  EXPECT_FALSE(ChannelPlaying(loopCh));
  StopChannel(first);
  StopChannel(loopCh);
}
