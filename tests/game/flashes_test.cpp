// The flashing meter on frames made to order: what counts as a flash, how
// large it must be, and how many a second make the worst second.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/flashes.h"

namespace {

constexpr int W = 640, H = 480;

// `frames` frames; frame f is white over the left `share` of the screen
// when (f / period) is odd, black elsewhere; period 0: every frame the
// same grey, stepped by `fadeStep` of full white a frame.
FlashMeter Measure(int frames, int period, float share, float fadeStep = 0.0f) {
  FlashMeter m;
  ResetFlashMeter(m);
  std::vector<uint32_t> px(static_cast<size_t>(W) * H);
  for (int f = 0; f < frames; ++f) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        uint32_t c = 0xFF000000u;
        if (period > 0) {
          if ((f / period) % 2 == 1 && x < static_cast<int>(share * W)) c = 0xFFFFFFFFu;
        } else {
          int v = static_cast<int>(255.0f * fadeStep * static_cast<float>(f));
          v = v > 255 ? 255 : v;
          c = 0xFF000000u | (static_cast<uint32_t>(v) * 0x010101u);
        }
        px[static_cast<size_t>(y) * W + x] = c;
      }
    AddFlashFrame(m, px.data(), W, H, W);
  }
  return m;
}

TEST(Flashes, CountsFlashesOverAQuarterOfTheScreen) {
  struct Case {
    int period;
    float share;
    int atLeast, atMost;
  };
  const Case cases[] = {
      {1, 1.0f, 36, 38},    // every frame black, white: 37 flashes a second
      {5, 1.0f, 7, 8},      // 7.5 a second
      {12, 1.0f, 3, 3},     // 75 / 24 = 3.1: three whole flashes in a second
      {25, 1.0f, 1, 2},     // 1.5 a second
      {1, 0.5f, 36, 38},    // half the screen is still more than a quarter
      {1, 0.2f, 0, 0},      // a fifth of the screen flashing is under the limit's area
  };
  for (const Case& c : cases) {
    const FlashMeter m = Measure(150, c.period, c.share);
    EXPECT_GE(m.worstFlashesPerSecond, c.atLeast) << "period " << c.period << " share " << c.share;
    EXPECT_LE(m.worstFlashesPerSecond, c.atMost) << "period " << c.period << " share " << c.share;
  }
}

TEST(Flashes, AFadeIsOneTurnNotAFlash) {
  // Black to white over 60 frames: one change, however many frames it takes.
  const FlashMeter m = Measure(150, 0, 1.0f, 1.0f / 60.0f);
  EXPECT_EQ(m.worstFlashesPerSecond, 0);
}

}  // namespace
