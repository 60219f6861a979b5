// Online play's costs: saving and loading the state (every step saves one,
// every correction loads one), and stepping 8 frames again at the busiest
// four-player scene, all within one shown frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_game.h"
#include "game/state.h"
#include "online/rollback.h"
#include "platform/test_hooks.h"

namespace {

int16_t gMix[2 * 600];

double Micros(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

RollbackCore& Core() {
  static RollbackCore core(15, 15, OnlineRules{0, 15, 0}, 0);
  return core;
}

void BM_StateSaveLoad(benchmark::State& state) {
  const bool load = state.range(0) == 1;
  bench::EnterBusyScene(640);
  RollbackCore& core = Core();
  core.Reset(15, 15, OnlineRules{0, 15, 0}, 0);
  core.Save(0);
  std::vector<double> us;
  us.reserve(1 << 16);
  long frame = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (load)
      benchmark::DoNotOptimize(core.Load(0));
    else
      core.Save(frame++ % 8);
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(gs.playerX[0]);
    state.SetIterationTime(Micros(t0, t1) / 1e6);
    if (us.size() < us.capacity()) us.push_back(Micros(t0, t1));
  }
  state.counters["median_us"] = bench::Median(us);
  state.counters["state_bytes"] = sizeof(GameState);
}
BENCHMARK(BM_StateSaveLoad)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Eight frames of four players running and jumping on the busy scene, then
// the correction: the state of the first loaded and all eight stepped again.
void BM_StepAgain8(benchmark::State& state) {
  bench::EnterBusyScene(640);
  const GameState start = gs;
  RollbackCore& core = Core();
  std::vector<double> ms;
  ms.reserve(1 << 14);
  for (auto _ : state) {
    gs = start;
    core.Reset(15, 15, OnlineRules{0, 15, 0}, 0);
    for (long f = 0; f < MAX_ROLLBACK; ++f) {
      for (int p = 0; p < PLAYERS; ++p) core.AddInput(p, f, MakeInput(p % 2 ? DIR_RIGHT : DIR_LEFT, f % 3 == 0));
      core.Advance();
    }
    const auto t0 = std::chrono::steady_clock::now();
    core.RollBackTo(0);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(Micros(t0, t1) / 1e6);
    if (ms.size() < ms.capacity()) ms.push_back(Micros(t0, t1) / 1e3);
    MixAudio(gMix, 588);
  }
  state.counters["median_ms"] = bench::Median(ms);
  bench::EnterBusyScene(640);
}
BENCHMARK(BM_StepAgain8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
