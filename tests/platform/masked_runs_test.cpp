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

// ALPHA of the tinted source s over d with weight a (the source's own alpha
// being 255), by the rule.
uint32_t Blended(uint32_t d, uint32_t s, int r, int g, int b, int a) {
  const uint32_t t = Tinted(s, r, g, b);
  auto channel = [&](int shift) {
    const int dc = static_cast<int>((d >> shift) & 255), sc = static_cast<int>((t >> shift) & 255);
    return static_cast<uint32_t>(std::lround((dc * (255 - a) + sc * a) / 255.0)) << shift;
  };
  return 0xff000000u | channel(16) | channel(8) | channel(0);
}

// Draws `px` (w x h, one frame) at (x, y) through the viewport and tint
// given, over a display filled with noise, and checks every display pixel
// against the rule: tinted source where the image is opaque and in view
// (blended with weight alpha8 under ALPHA), the display's own pixel
// everywhere else.
// `image`, when given, is px made into an image already.
void ExpectMaskedDraw(const std::vector<uint32_t>& px, int w, int h, int x, int y, int vx, int vy, int vw, int vh,
                      int r, int g, int b, const char* what, int blend = BLEND_MASK, int alpha8 = 255, int image = 0) {
  constexpr int kDisplayW = 300, kDisplayH = 40;
  std::vector<uint32_t> back(kDisplayW * kDisplayH);
  uint32_t seed = 11;
  for (uint32_t& p : back) p = (seed = seed * 1664525u + 1013904223u) | 0xff000000u;
  if (!image) image = CreateImage(w, h, w, h, 1, px.data());
  OpenDisplay(kDisplayW, kDisplayH, 0, 75);
  std::copy(back.begin(), back.end(), const_cast<uint32_t*>(BackBufferPixels()));
  SetBlend(blend);
  SetAlpha(static_cast<float>(alpha8) / 255.0f);
  SetOrigin(0, 0);
  SetViewport(vx, vy, vw, vh);
  SetColour(r, g, b);
  DrawFrame(image, x, y, 0);
  SetColour(255, 255, 255);
  SetAlpha(1.0f);
  SetBlend(BLEND_MASK);
  for (int dy = 0; dy < kDisplayH; ++dy)
    for (int dx = 0; dx < kDisplayW; ++dx) {
      uint32_t want = back[dy * kDisplayW + dx];
      const int fx = dx - x, fy = dy - y;
      const bool inView = dx >= vx && dx < vx + vw && dy >= vy && dy < vy + vh;
      if (inView && fx >= 0 && fx < w && fy >= 0 && fy < h && (px[fy * w + fx] >> 24) >= 128)
        want = blend == BLEND_ALPHA ? Blended(want, px[fy * w + fx], r, g, b, alpha8) : Tinted(px[fy * w + fx], r, g, b);
      ASSERT_EQ(BackBufferPixels()[dy * kDisplayW + dx], want)
          << what << ", alpha " << alpha8 << ", tint " << r << "," << g << "," << b << ", pixel " << dx << "," << dy;
    }
}

// Every channel value under every tint value, in each channel: grey tints
// (all channels below 128, or all from 128 up) and mixed ones, of images
// whose opaque pixels have any alpha from 128 up and of images where all
// are 255. Row 0 is one long run, row 1 runs of six.
TEST(MaskedRuns, EveryTintOfEveryChannelValueIsExact) {
  constexpr int kW = 256, kH = 2;
  for (const bool solid : {false, true}) {
    std::vector<uint32_t> px(kW * kH);
    for (int y = 0; y < kH; ++y)
      for (int v = 0; v < kW; ++v) {
        const bool opaque = y == 0 || v % 7 != 3;
        const uint32_t alpha = !opaque ? static_cast<uint32_t>(v % 128) : solid ? 255u : 128u + static_cast<uint32_t>(v * 31 % 128);
        px[y * kW + v] = alpha << 24 | static_cast<uint32_t>(v) << 16 | static_cast<uint32_t>(255 - v) << 8 |
                         static_cast<uint32_t>(v ^ 0xa5);
      }
    for (int t = 0; t < 256; ++t) {
      ExpectMaskedDraw(px, kW, kH, 20, 5, 0, 0, 300, 40, t, t, t, solid ? "grey, alpha 255" : "grey");
      ExpectMaskedDraw(px, kW, kH, 20, 5, 0, 0, 300, 40, t, 255 - t, t * 37 % 256, solid ? "mixed, alpha 255" : "mixed");
    }
  }
}

// A 45 x 30 frame of rows of several runs (1 to 11 pixels with gaps) of
// alpha 255, and rows 4 and 17 see-through.
constexpr int kManyW = 45, kManyH = 30;
std::vector<uint32_t> ManyRunPixels() {
  std::vector<uint32_t> px(kManyW * kManyH);
  uint32_t seed = 5;
  for (int y = 0; y < kManyH; ++y)
    for (int x = 0; x < kManyW; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const bool opaque = y != 4 && y != 17 && (x * (y % 5 + 1) / 3 + y) % (y % 11 + 2) != 0;
      px[y * kManyW + x] = (opaque ? 0xff000000u : 0x10000000u) | (seed >> 8);
    }
  return px;
}

// Rows of several runs and rows of none, the frame cut by the viewport on
// every side and not at all.
TEST(MaskedRuns, RowsOfManyRunsCutOnEverySide) {
  constexpr int kW = kManyW, kH = kManyH;
  const std::vector<uint32_t> px = ManyRunPixels();
  struct Case {
    int x, y, vx, vy, vw, vh;
  };
  const Case cases[] = {
      {10, 3, 0, 0, 300, 40},  {10, 3, 12, 5, 30, 20}, {-7, -4, 0, 0, 300, 40},
      {280, 20, 0, 0, 300, 40}, {50, 8, 60, 10, 17, 9},  {50, 8, 0, 0, 300, 21},
  };
  for (const Case& c : cases) {
    ExpectMaskedDraw(px, kW, kH, c.x, c.y, c.vx, c.vy, c.vw, c.vh, 120, 120, 120, "grey");
    ExpectMaskedDraw(px, kW, kH, c.x, c.y, c.vx, c.vy, c.vw, c.vh, 255, 255, 255, "plain");
    ExpectMaskedDraw(px, kW, kH, c.x, c.y, c.vx, c.vy, c.vw, c.vh, 240, 17, 128, "mixed");
  }
}

// ALPHA of an image whose opaque pixels all have alpha 255 blends its runs
// by the global alpha: every run length (runs of 1 to 40 from the first
// test's rows) and the rows above, cut and whole, tinted and not, at
// weights from nothing to all.
TEST(MaskedRuns, AlphaBlendOfOpaqueRunsMatchesTheRule) {
  const std::vector<uint32_t> runs = RunPixels(true), rows = ManyRunPixels();
  constexpr int kW2 = kManyW, kH2 = kManyH;
  for (const int alpha : {0, 1, 77, 128, 254, 255}) {
    // The run image is 320 rows tall; the display shows 40 of them at a
    // time: lengths 1-5, 6-10 and 11-15 from every start, then 26-30.
    ExpectMaskedDraw(runs, kW, kH, 3, 0, 0, 0, 300, 40, 255, 255, 255, "runs", BLEND_ALPHA, alpha);
    ExpectMaskedDraw(runs, kW, kH, 3, -40, 0, 0, 300, 40, 255, 255, 255, "runs", BLEND_ALPHA, alpha);
    ExpectMaskedDraw(runs, kW, kH, 3, -80, 0, 0, 300, 40, 30, 60, 250, "runs", BLEND_ALPHA, alpha);
    ExpectMaskedDraw(runs, kW, kH, 3, -200, 0, 0, 300, 40, 90, 200, 255, "long runs", BLEND_ALPHA, alpha);
    ExpectMaskedDraw(runs, kW, kH, 250, -280, 0, 0, 300, 40, 120, 120, 120, "longest runs cut", BLEND_ALPHA, alpha);
    ExpectMaskedDraw(rows, kW2, kH2, 10, 3, 12, 5, 30, 20, 120, 120, 120, "cut", BLEND_ALPHA, alpha);
    ExpectMaskedDraw(rows, kW2, kH2, 100, 3, 0, 0, 300, 40, 255, 255, 255, "whole", BLEND_ALPHA, alpha);
  }
}

// Frames opaque from edge to edge in every row are drawn row by row,
// without their runs: tiles' 32 x 32 and other widths, alpha 255 and not,
// whole and cut on every side, under MASK and ALPHA. The same frame with
// one see-through pixel must keep that pixel out.
TEST(MaskedRuns, FramesOpaqueEdgeToEdgeDrawnWholeAndCut) {
  struct Size {
    int w, h;
  };
  struct Place {
    int x, y, vx, vy, vw, vh;
  };
  const Place places[] = {
      {10, 3, 0, 0, 300, 40},  {10, 3, 12, 5, 17, 20}, {-7, -4, 0, 0, 300, 40},
      {280, 20, 0, 0, 300, 40}, {50, 8, 60, 10, 9, 9},  {50, 8, 0, 0, 300, 21},
  };
  for (const Size size : {Size{32, 32}, Size{7, 5}, Size{45, 30}, Size{1, 3}})
    for (const int hole : {-1, 2})
      for (const bool alpha255 : {true, false}) {
        std::vector<uint32_t> px(static_cast<size_t>(size.w) * size.h);
        uint32_t seed = 3;
        for (uint32_t& p : px) {
          seed = seed * 1664525u + 1013904223u;
          p = (alpha255 ? 0xff000000u : (128u + (seed >> 25)) << 24) | (seed >> 8);
        }
        if (hole >= 0) px[std::min<size_t>(px.size() - 1, static_cast<size_t>(hole) * size.w + 1)] = 0x20ffffffu;
        for (const Place& c : places) {
          ExpectMaskedDraw(px, size.w, size.h, c.x, c.y, c.vx, c.vy, c.vw, c.vh, 255, 255, 255, "plain");
          ExpectMaskedDraw(px, size.w, size.h, c.x, c.y, c.vx, c.vy, c.vw, c.vh, 120, 120, 120, "grey");
          ExpectMaskedDraw(px, size.w, size.h, c.x, c.y, c.vx, c.vy, c.vw, c.vh, 240, 17, 128, "mixed");
          if (alpha255)
            ExpectMaskedDraw(px, size.w, size.h, c.x, c.y, c.vx, c.vy, c.vw, c.vh, 90, 200, 255, "blended",
                             BLEND_ALPHA, 77);
        }
      }
}

// Small frames are tinted once per tint and copied from there: the same
// frame in tint after tint, back to an earlier one and to none, and more
// frames than there are places to keep them, drawn twice over, always
// give the rule.
TEST(MaskedRuns, TintedFramesFollowEveryChangeOfTint) {
  auto noise = [](uint32_t seed, int n, bool alpha255) {
    std::vector<uint32_t> px(static_cast<size_t>(n));
    for (uint32_t& p : px) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t a = seed >> 24;
      p = (alpha255 ? (a < 80 ? 0x10u : 0xffu) : a) << 24 | (seed >> 4 & 0xffffffu);
    }
    return px;
  };
  const std::vector<uint32_t> tile = noise(1, 32 * 32, true), sprite = noise(2, 24 * 20, false);
  const int tileImage = CreateImage(32, 32, 32, 32, 1, tile.data());
  const int spriteImage = CreateImage(24, 20, 24, 20, 1, sprite.data());
  const int tints[][3] = {{100, 100, 100}, {200, 200, 200}, {100, 100, 100}, {255, 255, 255}, {30, 220, 140}, {200, 200, 200}};
  for (const auto& t : tints) {
    ExpectMaskedDraw(tile, 32, 32, 10, 4, 0, 0, 300, 40, t[0], t[1], t[2], "tile", BLEND_MASK, 255, tileImage);
    ExpectMaskedDraw(tile, 32, 32, 280, -3, 0, 0, 300, 40, t[0], t[1], t[2], "tile cut", BLEND_MASK, 255, tileImage);
    ExpectMaskedDraw(sprite, 24, 20, 50, 9, 0, 0, 300, 40, t[0], t[1], t[2], "sprite", BLEND_MASK, 255, spriteImage);
  }
  std::vector<std::vector<uint32_t>> many;
  std::vector<int> handles;
  for (int i = 0; i < 700; ++i) {
    many.push_back(noise(100 + static_cast<uint32_t>(i), 8 * 6, i % 2 == 0));
    handles.push_back(CreateImage(8, 6, 8, 6, 1, many.back().data()));
  }
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < many.size(); ++i)
      ExpectMaskedDraw(many[i], 8, 6, 3 + static_cast<int>(i % 280), 7, 0, 0, 300, 40, 90, 90, 90, "one of many",
                       BLEND_MASK, 255, handles[i]);
}

}  // namespace
