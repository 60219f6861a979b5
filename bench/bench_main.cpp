// The benchmark program: starts the game headless, then runs the
// benchmarks. Allocations are counted by the game's own counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "bench_game.h"

// --pacing-baseline FILE SECONDS: sleeps on the game's own frame schedule
// (13, 13, 14 ms) with a little work a frame and logs when each frame is
// let go, in the format of --frame-times: how well this machine keeps time
// for any program, measured beside the game.
int PacingBaseline(const char* path, double seconds) {
  using Clock = std::chrono::steady_clock;
  std::FILE* f = std::fopen(path, "w");
  if (!f) return 1;
  const auto start = Clock::now();
  long long due = 0;
  for (long n = 1; due < seconds * 1e6; ++n) {
    volatile unsigned work = 0;
    for (int k = 0; k < 100000; ++k) work = work + static_cast<unsigned>(k);
    due += n % 3 == 0 ? 14000 : 13000;
    const long long now = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    if (now < due)
      std::this_thread::sleep_until(start + std::chrono::microseconds(due));
    else
      due = now;
    std::fprintf(f, "%ld %lld\n", n,
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count()));
  }
  std::fclose(f);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--pacing-baseline") == 0) return PacingBaseline(argv[2], std::atof(argv[3]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::StartGame();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Sound workers may still be about; skip the static destructors.
  std::_Exit(0);
}
