// The busy frame against what the machine's memory allows: the bytes its
// draw calls must move (the source pixels they draw, the destination pixels
// they write and, where they blend, read, and the opaque-run lists that say
// which pixels are drawn), at the copy bandwidth measured here in the same
// run, give the least time the frame could take. Goal: the busy frame
// within 3x of that floor.
//
// Two bandwidths: a large memcpy (64 MB, far beyond the caches) and a
// read-modify-write pass over a buffer of the frame's size, which is where a
// frame's pixels live. The floor uses the faster of the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_game.h"
#include "game/state.h"
#include "platform/test_hooks.h"
#include "platform/platform.h"
#include "render/render.h"
#include "varko_zeel.h"

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Bytes a frame's draw calls cannot do without.
struct Traffic {
  double source = 0, destRead = 0, destWrite = 0, masks = 0;
  double Total() const { return source + destRead + destWrite + masks; }
};

// Follows the calls' state (blend, origin, viewport) and clips every draw
// to the viewport inside the display, as drawing does.
Traffic CountTraffic(const std::vector<bench::DrawCall>& calls, int width, int height) {
  Traffic t;
  int blend = BLEND_MASK, ox = 0, oy = 0;
  int vx0 = 0, vy0 = 0, vx1 = width, vy1 = height;
  for (const auto& c : calls) {
    switch (c.kind) {
      case bench::DrawCall::FRAME: {
        const vzp::Image* im = vzp::GetImage(c.a);
        if (!im || c.d < 0 || c.d >= im->frames) break;
        const int dx = c.b + ox, dy = c.c + oy;
        const int x0 = std::max(vx0, dx), x1 = std::min(vx1, dx + im->width);
        const int y0 = std::max(vy0, dy), y1 = std::min(vy1, dy + im->height);
        if (x0 >= x1 || y0 >= y1) break;
        if (blend == BLEND_SOLID) {
          const double px = 4.0 * (x1 - x0) * (y1 - y0);
          t.source += px;
          t.destWrite += px;
          break;
        }
        // Only the opaque pixels are drawn; their runs say which.
        const uint32_t* rows = im->rowSpan.data() + static_cast<size_t>(c.d) * (im->height + 1);
        for (int y = y0; y < y1; ++y) {
          const int fy = y - dy;
          t.masks += 4;
          for (uint32_t k = rows[fy]; k < rows[fy + 1]; ++k) {
            t.masks += sizeof(vzp::Span);
            const int a = std::max<int>(im->spans[k].x + dx, x0);
            const int b = std::min<int>(im->spans[k].x + im->spans[k].len + dx, x1);
            if (a >= b) continue;
            t.source += 4.0 * (b - a);
            t.destWrite += 4.0 * (b - a);
            if (blend != BLEND_MASK) t.destRead += 4.0 * (b - a);
          }
        }
        break;
      }
      case bench::DrawCall::RECT:
      case bench::DrawCall::CLEAR: {
        const bool rect = c.kind == bench::DrawCall::RECT;
        if (rect && (c.c <= 0 || c.d <= 0)) break;
        const int x0 = rect ? std::max(vx0, c.a + ox) : vx0, x1 = rect ? std::min(vx1, c.a + ox + c.c) : vx1;
        const int y0 = rect ? std::max(vy0, c.b + oy) : vy0, y1 = rect ? std::min(vy1, c.b + oy + c.d) : vy1;
        if (x0 >= x1 || y0 >= y1) break;
        const double px = 4.0 * (x1 - x0) * (y1 - y0);
        t.destWrite += px;
        if (rect && blend != BLEND_MASK && blend != BLEND_SOLID) t.destRead += px;
        break;
      }
      case bench::DrawCall::BLEND: blend = c.a >= BLEND_MASK && c.a <= BLEND_SHADE ? c.a : BLEND_MASK; break;
      case bench::DrawCall::VIEWPORT:
        vx0 = std::max(c.a, 0);
        vy0 = std::max(c.b, 0);
        vx1 = std::min(c.a + std::max(c.c, 0), width);
        vy1 = std::min(c.b + std::max(c.d, 0), height);
        break;
      case bench::DrawCall::ORIGIN:
        ox = c.a;
        oy = c.b;
        break;
      default: break;
    }
  }
  return t;
}

// Bytes read plus bytes written per second, median of the runs.
double MemcpyBandwidth(size_t bytes, int runs) {
  std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
  std::vector<double> rate;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    std::memcpy(r % 2 ? a.data() : b.data(), r % 2 ? b.data() : a.data(), bytes);
    const double s = Since(t0);
    benchmark::DoNotOptimize(a[bytes / 2] + b[bytes / 3]);
    rate.push_back(2.0 * static_cast<double>(bytes) / s);
  }
  return bench::Median(rate);
}

// Every pixel read, changed and written back, a frame-sized buffer at a
// time, as blending does. Unrolled: one register a turn of the loop is
// held back by the loop itself, by how its code happens to fall in memory
// (53 or 77 GB/s on the same machine), not by the caches.
#pragma GCC push_options
#pragma GCC optimize("O3")
void __attribute__((noinline)) Brighten(uint32_t* __restrict p, size_t n) {
#pragma GCC unroll 4
  for (size_t i = 0; i < n; ++i) p[i] = (p[i] + 0x00010101u) | 0xff000000u;
}
#pragma GCC pop_options

double ReadModifyWriteBandwidth(size_t pixels, int runs) {
  std::vector<uint32_t> buf(pixels, 0xff000000u);
  Brighten(buf.data(), pixels);  // in the caches as a frame's pixels would be
  std::vector<double> rate;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    Brighten(buf.data(), pixels);
    const double s = Since(t0);
    benchmark::DoNotOptimize(buf[pixels / 2]);
    rate.push_back(8.0 * static_cast<double>(pixels) / s);
  }
  return bench::Median(rate);
}

// The busy frame as BM_BusyFrame times it, and its draw calls alone,
// medians of the same number of runs.
void TimeFrame(int width, int runs, double& frameMs, double& drawMs) {
  static int16_t mix[2 * 600];
  std::vector<double> frame, draw;
  const auto& calls = bench::CapturedFrame(width);
  for (int r = 0; r < runs; ++r) {
    gs = bench::BusyScene(width);
    auto t0 = std::chrono::steady_clock::now();
    UpdateGame();
    DrawGameScreen();
    frame.push_back(Since(t0) * 1e3);
    MixAudio(mix, 588);
    t0 = std::chrono::steady_clock::now();
    bench::ReplayOurs(calls);
    draw.push_back(Since(t0) * 1e3);
    benchmark::DoNotOptimize(BackBufferPixels()[0]);
  }
  frameMs = bench::Median(frame);
  drawMs = bench::Median(draw);
}

void BM_FrameFloor(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = width == 640 ? 480 : 768;
  const bool quick = std::getenv("VZ_BENCH_QUICK") != nullptr;
  bench::EnterBusyScene(width);
  const Traffic t = CountTraffic(bench::CapturedFrame(width), width, height);
  std::vector<double> copy, rmw, frame, draw;
  for (auto _ : state) {
    // Frame and bandwidths in turns, so that a busy moment of the machine
    // falls on both.
    copy.push_back(MemcpyBandwidth(size_t{64} << 20, quick ? 1 : 5));
    rmw.push_back(ReadModifyWriteBandwidth(static_cast<size_t>(width) * height, quick ? 3 : 200));
    double f = 0, d = 0;
    TimeFrame(width, quick ? 3 : 200, f, d);
    frame.push_back(f);
    draw.push_back(d);
    state.SetIterationTime(f * 1e-3);
  }
  const double copyBw = bench::Median(copy), rmwBw = bench::Median(rmw);
  const double floorMs = 1e3 * t.Total() / std::max(copyBw, rmwBw);
  const double frameMs = bench::Median(frame);
  state.counters["bytes_mb"] = t.Total() / 1e6;
  state.counters["source_mb"] = t.source / 1e6;
  state.counters["dest_read_mb"] = t.destRead / 1e6;
  state.counters["dest_write_mb"] = t.destWrite / 1e6;
  state.counters["masks_mb"] = t.masks / 1e6;
  state.counters["memcpy_gbs"] = copyBw / 1e9;
  state.counters["rmw_gbs"] = rmwBw / 1e9;
  state.counters["floor_ms"] = floorMs;
  state.counters["frame_ms"] = frameMs;
  state.counters["draw_ms"] = bench::Median(draw);
  state.counters["ratio"] = floorMs > 0 ? frameMs / floorMs : 0;
  bench::EnterBusyScene(640);
}
BENCHMARK(BM_FrameFloor)->Arg(640)->Arg(1024)->Iterations(std::getenv("VZ_BENCH_QUICK") ? 1 : 9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
