// Checking a recorded time-attack run: a run of three minutes of play
// (level 1, one player wandering and jumping, left after 13,500 frames) is
// recorded by the game binary, then `varko-zeel --verify` plays it again,
// the whole process timed from start to exit (goal: 2 s).
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_game.h"

namespace {

constexpr int kRunFrames = 3 * 60 * 75;

int Shell(const std::string& cmd) {
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The folder with the recorded run, made once; empty when it failed.
const std::string& RecordedRun() {
  static const std::string dir = [] {
    const std::string d = (std::filesystem::temp_directory_path() / "vz-bench-verify").string();
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    // A walk of held keys, the same every time (a fixed linear congruence).
    std::ofstream script(d + "/walk.txt");
    const char* const keys[] = {"Left", "Right", "RCtrl", "Down"};
    unsigned x = 12345;
    auto next = [&x](unsigned n) {
      x = x * 1103515245u + 12345u;
      return (x >> 16) % n;
    };
    for (unsigned f = 10; f < kRunFrames;) {
      const char* key = keys[next(4)];
      const unsigned held = 5 + next(36);
      script << f << " down " << key << "\n" << f + held << " up " << key << "\n";
      f += held + 1 + next(20);
    }
    // The run's first frame is the second shown.
    script << kRunFrames + 2 << " tap Escape\n";
    script.close();
    // In a folder of its own (the game's Data/ linked in), where the game
    // keeps the run as its last.
    const std::string cmd = "cd '" + d + "' && ln -s '" + bench::GameDir() + "/Data' Data && '" +
                            bench::GameBinary() + "' --headless --data . --level 1 --players 1 --time-attack " +
                            "--script walk.txt --frames " + std::to_string(kRunFrames + 4) +
                            " >/dev/null 2>&1 && mv last-run.vzr run.vzr";
    return Shell(cmd) == 0 ? d : std::string();
  }();
  return dir;
}

void BM_VerifyThreeMinuteRun(benchmark::State& state) {
  const std::string& dir = RecordedRun();
  if (dir.empty()) {
    state.SkipWithError("the run could not be recorded");
    return;
  }
  const std::string cmd = "'" + std::string(bench::GameBinary()) + "' --data '" + dir + "' --verify '" + dir +
                          "/run.vzr' >'" + dir + "/verify.txt' 2>&1";
  std::vector<double> wall;
  for (auto _ : state) {
    const double t0 = bench::NowSeconds();
    const int status = Shell(cmd);
    const double t = bench::NowSeconds() - t0;
    if (status != 0) {
      state.SkipWithError("the run did not verify");
      return;
    }
    wall.push_back(t);
    state.SetIterationTime(t);
  }
  std::ifstream said(dir + "/verify.txt");
  std::string line;
  std::getline(said, line);
  long frames = 0;
  const size_t at = line.find("player, ");
  if (at != std::string::npos) frames = std::strtol(line.c_str() + at + 8, nullptr, 10);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["median_s"] = bench::Median(wall);
}
BENCHMARK(BM_VerifyThreeMinuteRun)
    ->Iterations(std::getenv("VZ_BENCH_QUICK") ? 1 : 7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
