// PixelOverlap against a per-pixel reference on random frames: narrow and
// wide, sparse and dense, blank frames, opaque boxes far from the frame's
// edges, every relative position around a contact; one very tall strip.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

struct Sprite {
  int handle, w, h, frames;
  std::vector<uint32_t> px;  // w * frames wide, h high
  bool Opaque(int frame, int x, int y) const {
    return (px[static_cast<size_t>(y) * w * frames + frame * w + x] >> 24) >= 128;
  }
};

uint32_t gSeed = 99;
int Next(int n) {
  gSeed = gSeed * 1664525u + 1013904223u;
  return static_cast<int>((gSeed >> 8) % static_cast<uint32_t>(n));
}

// Each frame: a random opaque blob inside a random box (or nothing at all).
Sprite MakeSprite(int w, int h, int frames) {
  Sprite s{0, w, h, frames, std::vector<uint32_t>(static_cast<size_t>(w) * frames * h, 0x00ff00ffu)};
  for (int f = 0; f < frames; ++f) {
    if (Next(6) == 0) continue;  // blank frame
    const int x0 = Next(w), y0 = Next(h);
    const int x1 = x0 + 1 + Next(w - x0), y1 = y0 + 1 + Next(h - y0);
    const int density = 1 + Next(10);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (Next(10) < density) s.px[static_cast<size_t>(y) * w * frames + f * w + x] = 0xff102030u;
  }
  s.handle = CreateImage(w * frames, h, w, h, frames, s.px.data());
  return s;
}

bool Reference(const Sprite& a, int ax, int ay, int fa, const Sprite& b, int bx, int by, int fb) {
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      const int u = ax + x - bx, v = ay + y - by;
      if (u >= 0 && v >= 0 && u < b.w && v < b.h && a.Opaque(fa, x, y) && b.Opaque(fb, u, v)) return true;
    }
  return false;
}

TEST(PixelOverlapReference, RandomFramesAgreeWithEveryPixel) {
  const int sizes[][2] = {{1, 1}, {5, 9}, {12, 12}, {45, 47}, {63, 20}, {64, 56}, {65, 8}, {130, 33}, {7, 260}};
  std::vector<Sprite> sprites;
  for (const auto& s : sizes) sprites.push_back(MakeSprite(s[0], s[1], 4));
  int hits = 0, tests = 0;
  for (const Sprite& a : sprites)
    for (const Sprite& b : sprites)
      for (int k = 0; k < 300; ++k) {
        const int fa = Next(a.frames), fb = Next(b.frames);
        const int ax = 100 + Next(7) - 3, ay = 50 + Next(7) - 3;
        const int bx = 100 - b.w + Next(a.w + b.w + 1), by = 50 - b.h + Next(a.h + b.h + 1);
        const bool want = Reference(a, ax, ay, fa, b, bx, by, fb);
        ASSERT_EQ(PixelOverlap(a.handle, ax, ay, fa, b.handle, bx, by, fb), want)
            << a.w << "x" << a.h << " f" << fa << " at " << ax << "," << ay << " against " << b.w << "x" << b.h
            << " f" << fb << " at " << bx << "," << by;
        // The test is symmetric.
        ASSERT_EQ(PixelOverlap(b.handle, bx, by, fb, a.handle, ax, ay, fa), want);
        hits += want;
        ++tests;
      }
  // Both answers must be well represented for the comparison to mean much.
  EXPECT_GT(hits, tests / 50);
  EXPECT_LT(hits, tests / 2);
}

}  // namespace
