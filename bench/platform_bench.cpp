// The compositor's and the overlap test's costs. Goal: a 640 x 480 frame of
// 3000 tinted 32 x 32 tile draws well inside the 13.3 ms frame budget, and
// hundreds of overlap tests per frame at a negligible cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

// 8 frames of 32 x 32 with a ragged transparent edge, like tiles and sprites.
int TileStrip() {
  static const int image = [] {
    std::vector<uint32_t> px(256 * 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 256; ++x) {
        const int fx = x % 32;
        const bool opaque = fx >= (y * 7 + x / 32) % 5 && fx < 32 - (y * 3) % 4;
        px[y * 256 + x] = (opaque ? 0xff000000u : 0u) | static_cast<uint32_t>(x * 2654435761u >> 8);
      }
    return CreateImage(256, 32, 32, 32, 8, px.data());
  }();
  return image;
}

void DrawTiles(int count, bool tinted, int mode) {
  const int tiles = TileStrip();
  SetBlend(mode);
  SetAlpha(0.75f);
  for (int i = 0; i < count; ++i) {
    // A new colour every 100 draws: fades and text colours change it often.
    if (tinted && i % 100 == 0) SetColour(128 + i % 128, 255 - i % 100, 200);
    DrawFrame(tiles, (i * 37) % 660 - 20, (i * 53) % 500 - 20, i % 8);
  }
  SetColour(255, 255, 255);
}

void BM_Frame3000TintedTiles(benchmark::State& state) {
  OpenDisplay(640, 480, 0, 75);
  for (auto _ : state) {
    Clear();
    DrawTiles(3000, true, BLEND_MASK);
    benchmark::DoNotOptimize(BackBufferPixels()[0]);
  }
}
BENCHMARK(BM_Frame3000TintedTiles)->Unit(benchmark::kMillisecond);

void BM_Frame3000PlainTiles(benchmark::State& state) {
  OpenDisplay(640, 480, 0, 75);
  for (auto _ : state) {
    Clear();
    DrawTiles(3000, false, BLEND_MASK);
    benchmark::DoNotOptimize(BackBufferPixels()[0]);
  }
}
BENCHMARK(BM_Frame3000PlainTiles)->Unit(benchmark::kMillisecond);

void BM_Frame1000AlphaTiles(benchmark::State& state) {
  OpenDisplay(640, 480, 0, 75);
  for (auto _ : state) {
    Clear();
    DrawTiles(1000, true, BLEND_ALPHA);
    benchmark::DoNotOptimize(BackBufferPixels()[0]);
  }
}
BENCHMARK(BM_Frame1000AlphaTiles)->Unit(benchmark::kMillisecond);

void BM_FullScreenFade(benchmark::State& state) {
  OpenDisplay(1024, 768, 0, 75);
  SetBlend(BLEND_ALPHA);
  SetAlpha(0.5f);
  SetColour(0, 0, 0);
  for (auto _ : state) {
    DrawRect(0, 0, 1024, 768);
    benchmark::DoNotOptimize(BackBufferPixels()[0]);
  }
  SetColour(255, 255, 255);
  SetAlpha(1.0f);
  SetBlend(BLEND_MASK);
}
BENCHMARK(BM_FullScreenFade)->Unit(benchmark::kMillisecond);

void BM_500Overlaps(benchmark::State& state) {
  const int tiles = TileStrip();
  int hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < 500; ++i)
      hits += PixelOverlap(tiles, 100, 100, i % 8, tiles, 100 + (i * 7) % 70 - 35, 100 + (i * 11) % 70 - 35,
                           (i + 3) % 8);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_500Overlaps)->Unit(benchmark::kMicrosecond);

}  // namespace
