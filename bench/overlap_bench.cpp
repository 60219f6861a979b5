// PixelOverlap on the bitmasks against a plain per-pixel loop over the
// overlapping rectangle (stopping at the first shared pixel), on the same
// pairs of real sprites (goal: at least 10x faster).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_game.h"
#include "game/assets.h"
#include "platform/test_hooks.h"
#include "platform/platform.h"

namespace {

struct Pair {
  int a, ax, ay, fa, b, bx, by, fb;
};

bool NaiveOverlap(const Pair& p) {
  const vzp::Image* A = vzp::GetImage(p.a);
  const vzp::Image* B = vzp::GetImage(p.b);
  if (!A || !B) return false;
  const int x0 = std::max(p.ax, p.bx), x1 = std::min(p.ax + A->width, p.bx + B->width);
  const int y0 = std::max(p.ay, p.by), y1 = std::min(p.ay + A->height, p.by + B->height);
  const uint32_t* pa = A->pixels.data() + static_cast<size_t>(p.fa) * A->width * A->height;
  const uint32_t* pb = B->pixels.data() + static_cast<size_t>(p.fb) * B->width * B->height;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if ((pa[(y - p.ay) * A->width + (x - p.ax)] >> 24) >= 128 &&
          (pb[(y - p.by) * B->width + (x - p.bx)] >> 24) >= 128)
        return true;
  return false;
}

// The sprite tests of a frame of play, in the game's order: each player
// against the enemies, the rings (by their probe) and the fireballs, all placed so that the frame
// rectangles overlap (pairs apart cost both sides next to nothing).
// kind: 0 all, 1 enemies, 2 rings, 3 fireballs.
std::vector<Pair> GamePairs(int kind) {
  std::vector<Pair> pairs;
  uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  auto near = [&](Pair& p) {
    p.bx = p.ax - ImageWidth(p.b) + 1 + next(ImageWidth(p.a) + ImageWidth(p.b) - 1);
    p.by = p.ay - ImageHeight(p.b) + 1 + next(ImageHeight(p.a) + ImageHeight(p.b) - 1);
  };
  for (int frame = 0; frame < 10; ++frame)
    for (int player = 0; player < 4; ++player) {
      Pair p{};
      p.a = imgPlayer[player];
      p.fa = next(ImageFrames(p.a));
      p.ax = 100 + next(800);
      p.ay = 100 + next(500);
      for (int e = 0; e < 20; ++e) {
        p.b = imgEnemy[next(9)];
        p.fb = next(ImageFrames(p.b));
        near(p);
        if (kind == 0 || kind == 1) pairs.push_back(p);
      }
      for (int r = 0; r < 25; ++r) {
        p.b = imgRingProbe;  // what a ring is tested with
        p.fb = 0;
        near(p);
        if (kind == 0 || kind == 2) pairs.push_back(p);
      }
      for (int f = 0; f < 11; ++f) {
        p.b = imgFireball;
        p.fb = 0;
        near(p);
        if (kind == 0 || kind == 3) pairs.push_back(p);
      }
    }
  return pairs;
}

void BM_PixelOverlapVsNaive(benchmark::State& state) {
  const std::vector<Pair> pairs = GamePairs(static_cast<int>(state.range(0)));
  std::vector<double> ours, naive;
  int mismatches = 0, hits = 0;
  for (const Pair& p : pairs) {
    const bool o = PixelOverlap(p.a, p.ax, p.ay, p.fa, p.b, p.bx, p.by, p.fb);
    mismatches += o != NaiveOverlap(p);
    hits += o;
  }
  for (auto _ : state) {
    int h = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (const Pair& p : pairs) h += PixelOverlap(p.a, p.ax, p.ay, p.fa, p.b, p.bx, p.by, p.fb);
    const auto t1 = std::chrono::steady_clock::now();
    for (const Pair& p : pairs) h += NaiveOverlap(p);
    const auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(h);
    const double n = static_cast<double>(pairs.size());
    ours.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / n);
    naive.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / n);
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  const double o = bench::Median(ours), nv = bench::Median(naive);
  state.counters["ours_ns"] = o;
  state.counters["naive_ns"] = nv;
  state.counters["ratio"] = o > 0 ? nv / o : 0;
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(pairs.size());
  state.counters["mismatches"] = mismatches;
}
BENCHMARK(BM_PixelOverlapVsNaive)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
