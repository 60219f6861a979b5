// Masked draws run by run, tinted and plain: every run length and starting
// column, whole and cut by the viewport, give the per-pixel rule exactly and
// leave every pixel outside the runs alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks.h"

namespace {

constexpr int kW = 48, kLongest = 40, kStarts = 8, kH = kLongest * kStarts;

// Row r holds one opaque run of length r / 8 + 1 from column r % 8; the
// see-through pixels carry colours of their own, which must never show.
// Opaque pixels have alpha 255 (solidAlpha) or anything from 128 up.
std::vector<uint32_t> RunPixels(bool solidAlpha) {
  std::vector<uint32_t> p(kW * kH);
  uint32_t seed = 99;
  for (int y = 0; y < kH; ++y) {
    const int start = y % kStarts, len = y / kStarts + 1;
    for (int x = 0; x < kW; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const bool opaque = x >= start && x < start + len;
      const uint32_t alpha = opaque ? (solidAlpha ? 255u : 128u + (seed >> 25)) : seed >> 26;
      p[y * kW + x] = alpha << 24 | (seed >> 4 & 0xffffffu);
    }
  }
  return p;
}

uint32_t Tinted(uint32_t s, int r, int g, int b) {
  auto channel = [&](int shift, int t) {
    return static_cast<uint32_t>(std::lround(static_cast<int>((s >> shift) & 255) * t / 255.0)) << shift;
  };
  return 0xff000000u | channel(16, r) | channel(8, g) | channel(0, b);
}

TEST(MaskedRuns, EveryLengthAndStartIsExactAndStaysInsideItsRun) {
  constexpr int kDisplayW = 64;
  std::vector<uint32_t> back(kDisplayW * kH);
  uint32_t seed = 7;
  for (uint32_t& p : back) p = (seed = seed * 1664525u + 1013904223u) | 0xff000000u;
  struct Case {
    int x, viewX0, viewX1;
    int r, g, b;
  };
  const Case cases[] = {
      {0, 0, kDisplayW, 77, 190, 255},   {9, 0, kDisplayW, 0, 0, 0},   {-5, 0, kDisplayW, 254, 1, 128},
      {20, 0, kDisplayW, 255, 255, 254}, {3, 6, 30, 128, 64, 200},     {-2, 1, 13, 200, 100, 50},
      {11, 12, 50, 33, 66, 99},          {0, 0, kDisplayW, 255, 255, 255}, {-5, 0, kDisplayW, 255, 255, 255},
      {20, 0, kDisplayW, 255, 255, 255}, {3, 6, 30, 255, 255, 255},   {11, 12, 50, 255, 255, 255},
  };
  for (const bool solid : {true, false}) {
    const std::vector<uint32_t> px = RunPixels(solid);
    const int image = CreateImage(kW, kH, kW, kH, 1, px.data());
    for (const Case& c : cases) {
      OpenDisplay(kDisplayW, kH, 0, 75);
      std::copy(back.begin(), back.end(), const_cast<uint32_t*>(BackBufferPixels()));
      SetBlend(BLEND_MASK);
      SetOrigin(0, 0);
      SetViewport(c.viewX0, 0, c.viewX1 - c.viewX0, kH);
      SetColour(c.r, c.g, c.b);
      DrawFrame(image, c.x, 0, 0);
      SetColour(255, 255, 255);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kDisplayW; ++x) {
          uint32_t want = back[y * kDisplayW + x];
          const int fx = x - c.x;
          if (x >= c.viewX0 && x < c.viewX1 && fx >= 0 && fx < kW && (px[y * kW + fx] >> 24) >= 128)
            want = Tinted(px[y * kW + fx], c.r, c.g, c.b);
          ASSERT_EQ(BackBufferPixels()[y * kDisplayW + x], want)
              << (solid ? "alpha 255" : "alpha 128-255") << ", tint " << c.r << "," << c.g << "," << c.b
              << ", draw at " << c.x << ", view " << c.viewX0 << "-" << c.viewX1 << ": run of "
              << y / kStarts + 1 << " from " << y % kStarts << ", column " << x;
        }
    }
  }
}

}  // namespace
