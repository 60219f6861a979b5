// The mixer's voice management and its look-ahead limiter.
#include <cmath>

#include "audio_fixture.h"
#include "platform/test_hooks.h"

namespace {

// The (left) value every frame of [from, to) of the mix holds, or -99999
// when they differ.
int Level(const std::vector<int16_t>& mix, size_t from, size_t to) {
  for (size_t k = from + 1; k < to; ++k)
    if (mix[2 * k] != mix[2 * from]) return -99999;
  return mix[2 * from];
}

// Long enough for every glide of a voice's level to be over.
constexpr int kSettle = 2048;

}  // namespace

TEST_F(AudioTest, VoicesOfOneSoundShareOneLevelAndPlainSoundsDoNot) {
  const struct {
    int voicing;
    int plays;
    int level;  // of the sum, once settled
  } cases[] = {
      {VOICE_PLAIN, 4, 4000},    // every play in full
      {VOICE_GROUPED, 1, 1000},  // alone: untouched
      {VOICE_GROUPED, 4, 1000},  // a quarter each: the crowd as loud as one
      {VOICE_GROUPED, 2, 1000},
  };
  for (const auto& c : cases) {
    const int sound = ConstantSound(1000, 1000, 20000, 0);
    SetSoundVoicing(sound, c.voicing);
    int channels[8];
    for (int k = 0; k < c.plays; ++k) channels[k] = PlaySound(sound);
    Mix(kSettle);
    EXPECT_NEAR(Level(Mix(256), 0, 256), c.level, 1) << "voicing " << c.voicing << ", " << c.plays << " plays";
    for (int k = 0; k < c.plays; ++k) StopChannel(channels[k]);
    Mix(kSettle);
  }
}

TEST_F(AudioTest, ALaterPlayFromTheSamePlaceTakesOverAndTheEarlierStaysBusy) {
  const struct {
    float first, second;  // pans
    bool takesOver;
  } cases[] = {{0.5f, 0.5f, true}, {-0.2f, 0.1f, true}, {-0.5f, 0.5f, false}, {1.0f, 0.3f, false}};
  // What one plain play sounds like at a pan.
  auto alone = [](float pan) {
    const int ch = PlaySound(ConstantSound(1000, 1000, 64, 0));
    SetChannelPan(ch, pan);
    const std::vector<int16_t> mix = Mix(16);
    StopChannel(ch);
    return mix;
  };
  for (const auto& c : cases) {
    const std::vector<int16_t> one = alone(c.first), two = alone(c.second);
    const int sound = ConstantSound(1000, 1000, 30000, 0);
    SetSoundVoicing(sound, VOICE_TAKES_OVER);
    const int a = PlaySound(sound);
    SetChannelPan(a, c.first);
    Mix(kSettle);
    const int b = PlaySound(sound);
    SetChannelPan(b, c.second);
    Mix(kSettle);
    const std::vector<int16_t> both = Mix(256);
    // Taken over, only the second sounds, in full; otherwise the two share.
    const double s = c.takesOver ? 0.0 : 0.5, t = c.takesOver ? 1.0 : s;
    EXPECT_NEAR(both[0], one[0] * s + two[0] * t, 2) << c.first << " then " << c.second;
    EXPECT_NEAR(both[1], one[1] * s + two[1] * t, 2) << c.first << " then " << c.second;
    EXPECT_TRUE(ChannelPlaying(a)) << "taken over or not, it plays on to its end";
    EXPECT_NE(PlaySound(sound), a) << "and is not handed out meanwhile";
    for (int ch = 1; ch <= 256; ++ch) StopChannel(ch);
    Mix(kSettle);
  }
}

TEST_F(AudioTest, PlaysStartedTogetherBothSound) {
  const int sound = ConstantSound(1000, 1000, 20000, 0);
  SetSoundVoicing(sound, VOICE_TAKES_OVER);
  const int a = PlaySound(sound), b = PlaySound(sound);
  SetChannelPan(a, 0.0f);
  SetChannelPan(b, 0.0f);
  const std::vector<int16_t> mix = Mix(kSettle + 64);
  EXPECT_EQ(Level(mix, 0, 64), 1000) << "two at once share from the start";
  EXPECT_EQ(Level(mix, kSettle, kSettle + 64), 1000) << "and neither takes the other over";
}

TEST_F(AudioTest, LimiterTurnsDownAheadOfAPeakAndNeverFlattensIt) {
  // Quiet, then a loud tone that pushes the sum well over the knee.
  const int frames = 8000;
  std::vector<int16_t> s(2 * frames);
  for (int i = 0; i < frames; ++i) {
    const double v = i < 3000 ? 3000 : 40000 * std::sin(2 * M_PI * 440.0 * (i - 3000) / 44100.0 + 0.7);
    s[2 * i] = s[2 * i + 1] = static_cast<int16_t>(std::clamp(v / 2, -32768.0, 32767.0));
  }
  const int loud = CreateSound(s.data(), frames, 0);
  const MixerStats before = GetMixerStats();
  PlaySound(loud);
  PlaySound(loud);  // two of them: the sum goes far over full scale
  std::vector<int16_t> mix(2 * 10290);
  const long allocations = AllocationCount();
  for (int k = 0, at = 0; k < 20; ++k) {  // in the pieces a device asks for
    MixAudio(mix.data() + 2 * at, k % 2 ? 588 : 441);
    at += k % 2 ? 588 : 441;
  }
  EXPECT_EQ(AllocationCount(), allocations) << "the limiter allocates nothing";
  const MixerStats after = GetMixerStats();
  EXPECT_GT(after.over1dB, before.over1dB);
  EXPECT_GT(after.peakIn, 32768.0f);
  EXPECT_EQ(Level(mix, 0, 2900), 3000) << "far from the peak, plain summing";
  // The sum jumps over the knee at the step, so the gain is already down in
  // the frames before it.
  EXPECT_LT(mix[2 * 2999], 2900) << "turned down ahead of the step";
  int peak = 0, run = 0, longest = 0;
  for (size_t i = 0; i < mix.size(); i += 2) peak = std::max(peak, std::abs(int{mix[i]}));
  for (size_t i = 0; i < mix.size(); i += 2) {
    run = std::abs(int{mix[i]}) >= peak - 1 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LT(peak, 27571) << "held under -1.5 dBFS";
  EXPECT_GT(peak, 23198) << "still loud";
  EXPECT_LT(longest, 3) << "no flat run at the top";
}

TEST_F(AudioTest, ACrowdThinsOutOverASecondAndKindsShareIt) {
  const int ring = ConstantSound(1000, 1000, 4410, 0), scatter = ConstantSound(1000, 1000, 4410, 0);
  SetSoundVoicing(ring, VOICE_GROUPED);
  SetSoundVoicing(scatter, VOICE_GROUPED, ring);  // heard in the rings' crowd
  PlaySound(ring);
  PlaySound(scatter);
  const std::vector<int16_t> two = Mix(4410 + 64);
  EXPECT_EQ(Level(two, 0, 4410), 1000) << "two of one kind share one level";
  // Both ended: a ring right after is still heard in a crowd of nearly
  // two, one a few seconds later in full.
  const std::vector<int> waits = {0, 4 * 44100};
  int levels[2];
  for (int k = 0; k < 2; ++k) {
    Mix(waits[k] + 1);
    PlaySound(ring);
    levels[k] = Mix(64)[0];
    Mix(4410);
  }
  EXPECT_NEAR(levels[0], 500, 30);
  EXPECT_EQ(levels[1], 1000);
}
