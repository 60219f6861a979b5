// The cost of one frame of play on the busy scene (goal: 2.0 ms with four
// views at 640 x 480, 2.5 ms with the one 1024 x 768 view, out of 13.33 ms),
// the same frame's draw calls through SDL's own software renderer against
// ours (goal: ours at least 3x faster), and the allocations of 10,000 frames
// of play (goal: none).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_game.h"
#include "game/codes.h"
#include "game/state.h"
#include "level/level.h"
#include "platform/test_hooks.h"
#include "platform/platform.h"
#include "render/render.h"
#include "varko_zeel.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 75.0;
int16_t gMix[2 * 600];

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// UpdateGame + DrawGameScreen, always from the same busy state. The sound
// of the frame is mixed afterwards, outside the timing, so that finished
// effects free their channels as in play.
void BM_BusyFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  bench::EnterBusyScene(width);
  std::vector<double> ms;
  ms.reserve(1 << 16);
  for (auto _ : state) {
    gs = bench::BusyScene(width);
    const auto t0 = std::chrono::steady_clock::now();
    UpdateGame();
    DrawGameScreen();
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(BackBufferPixels()[0]);
    const double s = Seconds(t0, t1);
    state.SetIterationTime(s);
    if (ms.size() < ms.capacity()) ms.push_back(s * 1e3);
    MixAudio(gMix, 588);
  }
  const double median = bench::Median(ms);
  state.counters["median_ms"] = median;
  state.counters["budget_pct"] = 100.0 * median / kBudgetMs;
  state.counters["draws"] = static_cast<double>(bench::CapturedFrame(width).size());
  bench::EnterBusyScene(640);
}
BENCHMARK(BM_BusyFrame)->Arg(640)->Arg(1024)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- SDL's software renderer on the same draw calls -----------------------

struct SdlPeer {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::vector<SDL_Texture*> textures;  // by image handle
};

SdlPeer MakePeer(int width, int height, const std::vector<bench::DrawCall>& calls) {
  SdlPeer p;
  p.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!p.surface) return p;
  p.renderer = SDL_CreateSoftwareRenderer(p.surface);
  if (!p.renderer) return p;
  int maxImage = 0;
  for (const auto& c : calls)
    if (c.kind == bench::DrawCall::FRAME) maxImage = std::max(maxImage, c.a);
  p.textures.assign(static_cast<size_t>(maxImage) + 1, nullptr);
  for (const auto& c : calls) {
    if (c.kind != bench::DrawCall::FRAME || p.textures[c.a]) continue;
    const vzp::Image* im = vzp::GetImage(c.a);
    if (!im) continue;
    // The strip as one texture, frames in one column like our own store.
    SDL_Texture* t = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       im->width, im->height * im->frames);
    if (!t) continue;
    // Our masks are 1-bit: see-through pixels get alpha 0, the rest 255.
    std::vector<uint32_t> px(im->pixels.size());
    for (size_t i = 0; i < px.size(); ++i)
      px[i] = (im->pixels[i] >> 24) >= 128 ? (im->pixels[i] | 0xff000000u) : (im->pixels[i] & 0x00ffffffu);
    SDL_UpdateTexture(t, nullptr, px.data(), im->width * 4);
    p.textures[c.a] = t;
  }
  return p;
}

void FreePeer(SdlPeer& p) {
  for (SDL_Texture* t : p.textures)
    if (t) SDL_DestroyTexture(t);
  if (p.renderer) SDL_DestroyRenderer(p.renderer);
  if (p.surface) SDL_FreeSurface(p.surface);
}

SDL_BlendMode SdlBlend(int mode) {
  switch (mode) {
    case BLEND_SOLID: return SDL_BLENDMODE_NONE;
    case BLEND_LIGHT: return SDL_BLENDMODE_ADD;
    case BLEND_SHADE: return SDL_BLENDMODE_MUL;
    default: return SDL_BLENDMODE_BLEND;  // MASK (1-bit alpha) and ALPHA
  }
}

// The same calls with the same tint, alpha and blend per draw; the origin
// is added to every position and the viewport becomes the clip rectangle.
void ReplaySdl(SdlPeer& p, const std::vector<bench::DrawCall>& calls, int width, int height) {
  int r = 255, g = 255, b = 255, blend = BLEND_MASK, ox = 0, oy = 0;
  uint8_t alpha = 255;
  SDL_Color clear{0, 0, 0, 255};
  SDL_Rect view{0, 0, width, height};
  SDL_RenderSetClipRect(p.renderer, &view);
  for (const auto& c : calls) {
    switch (c.kind) {
      case bench::DrawCall::FRAME: {
        if (c.a >= static_cast<int>(p.textures.size()) || !p.textures[c.a]) break;
        const vzp::Image* im = vzp::GetImage(c.a);
        if (c.d < 0 || c.d >= im->frames) break;
        SDL_Texture* t = p.textures[c.a];
        SDL_SetTextureColorMod(t, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
        SDL_SetTextureAlphaMod(t, blend == BLEND_MASK ? 255 : alpha);
        SDL_SetTextureBlendMode(t, SdlBlend(blend));
        const SDL_Rect src{0, c.d * im->height, im->width, im->height};
        const SDL_Rect dst{c.b + ox, c.c + oy, im->width, im->height};
        SDL_RenderCopy(p.renderer, t, &src, &dst);
        break;
      }
      case bench::DrawCall::RECT: {
        SDL_SetRenderDrawColor(p.renderer, static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                               static_cast<uint8_t>(b), blend == BLEND_MASK || blend == BLEND_SOLID ? 255 : alpha);
        SDL_SetRenderDrawBlendMode(p.renderer, blend == BLEND_MASK ? SDL_BLENDMODE_NONE : SdlBlend(blend));
        const SDL_Rect rect{c.a + ox, c.b + oy, c.c, c.d};
        SDL_RenderFillRect(p.renderer, &rect);
        break;
      }
      case bench::DrawCall::COLOUR:
        r = std::clamp(c.a, 0, 255);
        g = std::clamp(c.b, 0, 255);
        b = std::clamp(c.c, 0, 255);
        break;
      case bench::DrawCall::ALPHA:
        alpha = static_cast<uint8_t>(std::lround(std::clamp(c.f, 0.0f, 1.0f) * 255.0f));
        break;
      case bench::DrawCall::BLEND: blend = c.a; break;
      case bench::DrawCall::VIEWPORT:
        view = SDL_Rect{c.a, c.b, c.c, c.d};
        SDL_RenderSetClipRect(p.renderer, &view);
        break;
      case bench::DrawCall::ORIGIN:
        ox = c.a;
        oy = c.b;
        break;
      case bench::DrawCall::CLEAR_COLOUR:
        clear = SDL_Color{static_cast<uint8_t>(c.a), static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.c), 255};
        break;
      case bench::DrawCall::CLEAR:
        SDL_SetRenderDrawColor(p.renderer, clear.r, clear.g, clear.b, 255);
        SDL_SetRenderDrawBlendMode(p.renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(p.renderer, &view);
        break;
    }
  }
  SDL_RenderFlush(p.renderer);
}

// Mean difference per channel between the two pictures: the replays must
// draw the same frame for the race to be fair.
double MeanDifference(const uint32_t* a, const SDL_Surface* s, int width, int height) {
  double sum = 0;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = a[y * width + x], q = row[x];
      for (int sh = 0; sh < 24; sh += 8)
        sum += std::abs(static_cast<int>((p >> sh) & 255) - static_cast<int>((q >> sh) & 255));
    }
  }
  return sum / (3.0 * width * height);
}

// Ours and SDL's in turns, one frame each per iteration.
void BM_ReplayOursVsSdl(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = width == 640 ? 480 : 768;
  bench::EnterBusyScene(width);
  const auto& calls = bench::CapturedFrame(width);
  SdlPeer peer = MakePeer(width, height, calls);
  if (!peer.renderer) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ReplayOurs(calls);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(BackBufferPixels()[0]);
    ReplaySdl(peer, calls, width, height);
    const auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(static_cast<uint32_t*>(peer.surface->pixels)[0]);
    ours.push_back(Seconds(t0, t1) * 1e3);
    theirs.push_back(Seconds(t1, t2) * 1e3);
    state.SetIterationTime(Seconds(t0, t2));
  }
  const double o = bench::Median(ours), t = bench::Median(theirs);
  state.counters["ours_ms"] = o;
  state.counters["sdl_ms"] = t;
  state.counters["ratio"] = o > 0 ? t / o : 0;
  state.counters["draws"] = static_cast<double>(calls.size());
  // The back buffer's rows may lie further apart than the width.
  std::vector<uint32_t> ourFrame(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    std::copy_n(BackBufferPixels() + static_cast<size_t>(y) * BackBufferStride(), width,
                ourFrame.data() + static_cast<size_t>(y) * width);
  state.counters["mean_diff"] = MeanDifference(ourFrame.data(), peer.surface, width, height);
  if (const char* dir = std::getenv("VZ_BENCH_PICTURES")) {
    char path[512];
    std::snprintf(path, sizeof path, "%s/replay_ours_%d.png", dir, width);
    WritePng(path, ourFrame.data(), width, height);
    std::snprintf(path, sizeof path, "%s/replay_sdl_%d.png", dir, width);
    WritePng(path, static_cast<const uint32_t*>(peer.surface->pixels), width, height);
  }
  FreePeer(peer);
  bench::EnterBusyScene(640);
}
BENCHMARK(BM_ReplayOursVsSdl)->Arg(640)->Arg(1024)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- allocations during play ---------------------------------------------

// 10,000 frames of the frame loop, the busy scene put back every 150 frames
// so that it stays busy.
void BM_PlayAllocations(benchmark::State& state) {
  const long frames = state.range(0);
  long allocations = 0;
  for (auto _ : state) {
    bench::EnterBusyScene(640);
    const long before = AllocationCount();
    for (long f = 0; f < frames; ++f) {
      if (f % 150 == 0 || gs.levelEnd != LEVEL_PLAYING) gs = bench::BusyScene(640);
      PlayFrame();
    }
    allocations += AllocationCount() - before;
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["frames"] = static_cast<double>(frames * static_cast<long>(state.iterations()));
}
// The smoke run (VZ_BENCH_QUICK) plays a short stretch only.
BENCHMARK(BM_PlayAllocations)->Arg(std::getenv("VZ_BENCH_QUICK") ? 500 : 10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
