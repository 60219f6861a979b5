// Frame pacing on the virtual clock, and on a real one (a stand-in clock).
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

int Step(long frame) { return frame % 3 == 0 ? 14 : 13; }

TEST(Pacing, FramesAre13_13_14Milliseconds) {
  Delay(100);  // late: the schedule starts again from here
  Present();
  int before = MilliSecs();
  int total = 0;
  for (int i = 0; i < 30; ++i) {
    Present();
    const int step = MilliSecs() - before;
    EXPECT_EQ(step, Step(PresentCount())) << "frame " << PresentCount();
    total += step;
    before = MilliSecs();
  }
  EXPECT_EQ(total, 400);  // 30 frames at 75 a second
}

TEST(Pacing, ALateFrameRestartsTheSchedule) {
  Delay(50);
  Present();
  const int start = MilliSecs();
  Delay(20);  // more than a frame's work
  Present();  // late: shown at once, no wait
  EXPECT_EQ(MilliSecs(), start + 20);
  Present();  // due one frame after the late one
  EXPECT_EQ(MilliSecs(), start + 20 + Step(PresentCount()));
}

TEST(Pacing, AnEarlyFrameWaitsOnlyForTheRest) {
  Delay(50);
  Present();
  const int start = MilliSecs();
  Delay(5);
  Present();
  EXPECT_EQ(MilliSecs(), start + Step(PresentCount()));
}

TEST(Pacing, AnUnpacedFrameKeepsTheVirtualClocksSchedule) {
  Delay(50);
  Present();
  const int start = MilliSecs();
  Delay(5);
  PresentUnpaced();  // headless runs keep their times
  EXPECT_EQ(MilliSecs(), start + Step(PresentCount()));
  Present();
  EXPECT_EQ(MilliSecs(), start + Step(PresentCount() - 1) + Step(PresentCount()));
}

// A clock that moves only when told to or when slept on, standing in for
// the real one.
int64_t gNow = 0;
std::vector<int64_t> gSleeps;
int64_t StandInClock() { return gNow; }
void StandInSleep(int64_t until) {
  gSleeps.push_back(until);
  if (until > gNow) gNow = until;
}

TEST(Pacing, OnARealClockAnUnpacedFrameDoesNotWaitAndTheScheduleStartsFromIt) {
  vzp::Backend standIn = vzp::kHeadlessBackend;
  standIn.clockMicros = StandInClock;
  standIn.sleepUntil = StandInSleep;
  vzp::UseBackend(standIn);
  gNow = 1000000;  // late: the schedule starts from here
  Present();
  gSleeps.clear();
  gNow += 2000;
  PresentUnpaced();  // early, but nobody needs it shown on time
  EXPECT_TRUE(gSleeps.empty());
  const int64_t unpaced = gNow;
  gNow += 3000;
  Present();  // early: waits for one frame after the unpaced one
  ASSERT_EQ(gSleeps.size(), 1u);
  EXPECT_EQ(gSleeps[0], unpaced + Step(PresentCount()) * 1000);
  gSleeps.clear();
  gNow += 1000;
  Present();  // and paced frames go on waiting
  ASSERT_EQ(gSleeps.size(), 1u);
  EXPECT_EQ(gSleeps[0], unpaced + (Step(PresentCount() - 1) + Step(PresentCount())) * 1000);
  vzp::UseBackend(vzp::kHeadlessBackend);
}

TEST(Clock, DelayAdvancesTheVirtualClockExactly) {
  const int t = MilliSecs();
  Delay(7);
  EXPECT_EQ(MilliSecs(), t + 7);
  Delay(0);
  Delay(-5);
  EXPECT_EQ(MilliSecs(), t + 7);
}

TEST(Random, RangeEndsIncludedAndReproducible) {
  uint64_t state = 0;
  BindRandomState(&state);
  SeedRandom(1234);
  bool seen[7] = {};
  int first[20];
  for (int i = 0; i < 2000; ++i) {
    const int v = Rand(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
    seen[v + 3] = true;
    if (i < 20) first[i] = v;
  }
  for (bool s : seen) EXPECT_TRUE(s);
  // The stream lives in the bound state: a copy carries on identically.
  uint64_t copy = state;
  const int a = Rand(0, 1000000);
  BindRandomState(&copy);
  EXPECT_EQ(Rand(0, 1000000), a);
  SeedRandom(1234);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Rand(-3, 3), first[i]);
  EXPECT_EQ(Rand(5, 5), 5);
  EXPECT_EQ(Rand(9, 2), 9);
  // The full int range: both halves come up.
  bool negative = false, positive = false;
  for (int i = 0; i < 64; ++i) {
    const int v = Rand(-2147483647 - 1, 2147483647);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
  BindRandomState(nullptr);
}

// Seeds taken from the clock at start-up are small and close together:
// each must fill the whole state, and the first draws of neighbouring seeds
// must be as unrelated as those of any two seeds.
TEST(Random, NearbySmallSeedsStartUnrelated) {
  uint64_t state = 0;
  BindRandomState(&state);
  constexpr int kSeeds = 4096;
  int ones[3] = {}, sameAsNeighbour[3] = {}, previous[3] = {};
  for (int seed = 0; seed < kSeeds; ++seed) {
    SeedRandom(seed);
    const int bits = __builtin_popcountll(state);
    ASSERT_GE(bits, 12) << "seed " << seed << " left the state at " << state;
    ASSERT_LE(bits, 52) << "seed " << seed << " left the state at " << state;
    for (int draw = 0; draw < 3; ++draw) {
      const int v = Rand(0, 1);
      ones[draw] += v;
      if (seed > 0 && v == previous[draw]) ++sameAsNeighbour[draw];
      previous[draw] = v;
    }
  }
  // A fair coin: 2048 of 4096, one standard deviation 32.
  for (int draw = 0; draw < 3; ++draw) {
    EXPECT_NEAR(ones[draw], kSeeds / 2, 160) << "draw " << draw;
    EXPECT_NEAR(sameAsNeighbour[draw], kSeeds / 2, 160) << "draw " << draw;
  }
  BindRandomState(nullptr);
}

}  // namespace
