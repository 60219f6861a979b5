// Start-up and memory, measured on the real game binary, headless:
//  - process start to the first presented frame of the maker splash, every
//    picture loaded and every sound opened (goal: 0.3 s);
//  - process start to the last sound decoded (the direct start waits for
//    every sound before its first frame);
//  - all of our sounds decoded in this process, against oggdec
//    (vorbis-tools) on the same files, both measured here, one after the other;
//  - peak resident memory of 10,000 frames of four-player play, with the
//    game's own check that nothing is allocated during play (goal: 150 MB).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_game.h"
#include "platform/platform.h"

extern char** environ;

namespace {

bool Quick() { return std::getenv("VZ_BENCH_QUICK") != nullptr; }

struct RunResult {
  bool ok = false;
  int status = -1;
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long maxRssKb = 0;
};

// Runs a program to its end with stdout (and, when quiet, stderr) sent to
// /dev/null; with watchMemory, its peak resident memory too.
RunResult Run(const std::vector<std::string>& args, bool quiet, bool watchMemory = false) {
  RunResult r;
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  if (quiet) posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const double t0 = bench::NowSeconds();
  const int err = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (err != 0) return r;
  int status = 0;
  struct rusage ru {};
  // The child's own high-water mark, read from /proc while it runs: the
  // rusage figure would also count this process's memory from before the
  // child's exec.
  char statusPath[64];
  std::snprintf(statusPath, sizeof statusPath, "/proc/%d/status", static_cast<int>(pid));
  for (;;) {
    const pid_t done = wait4(pid, &status, watchMemory ? WNOHANG : 0, &ru);
    if (done == pid) break;
    if (done < 0) return r;
    if (std::FILE* f = std::fopen(statusPath, "r")) {
      char line[256];
      long kb = 0;
      while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) r.maxRssKb = std::max(r.maxRssKb, kb);
      std::fclose(f);
    }
    usleep(5000);
  }
  r.wallSeconds = bench::NowSeconds() - t0;
  r.cpuSeconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                 1e-6 * static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.ok = r.status == 0;
  return r;
}

std::vector<std::string> GameArgs(std::vector<std::string> extra) {
  std::vector<std::string> a = {bench::GameBinary(), "--headless", "--data", bench::GameDir(), "--seed", "1"};
  a.insert(a.end(), extra.begin(), extra.end());
  return a;
}

// The game binary run several times; the median wall time to its exit.
void TimeGameRuns(benchmark::State& state, const std::vector<std::string>& args) {
  std::vector<double> wall;
  for (auto _ : state) {
    const RunResult r = Run(args, true);
    if (!r.ok) {
      state.SkipWithError("the game did not run");
      return;
    }
    wall.push_back(r.wallSeconds);
    state.SetIterationTime(r.wallSeconds);
  }
  state.counters["median_s"] = bench::Median(wall);
}

// Two blank frames while the display opens, then the assets, then the
// splash: its first frame is the third Present.
void BM_StartupToSplash(benchmark::State& state) { TimeGameRuns(state, GameArgs({"--frames", "3"})); }
BENCHMARK(BM_StartupToSplash)->Iterations(Quick() ? 1 : 15)->UseManualTime()->Unit(benchmark::kMillisecond);

// The direct start (--level) waits for every sound, then shows the level.
void BM_StartupToLastSound(benchmark::State& state) {
  TimeGameRuns(state, GameArgs({"--level", "1", "--players", "1", "--frames", "3"}));
}
BENCHMARK(BM_StartupToLastSound)->Iterations(Quick() ? 1 : 9)->UseManualTime()->Unit(benchmark::kMillisecond);

std::vector<std::string> GameSounds() {
  std::vector<std::string> files;
  for (const char* dir : {"Data/Sound", "Data/Music"}) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(std::string(bench::GameDir()) + "/" + dir, ec))
      if (e.path().extension() == ".ogg") files.push_back(e.path().string());
  }
  return files;
}

double ProcessCpuSeconds() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}

// Every sound of the game: ours on the worker pool as at start-up (its CPU
// time is the total decoding work), then oggdec, one process per file.
void BM_DecodeAllVsOggdec(benchmark::State& state) {
  const std::vector<std::string> files = GameSounds();
  if (files.empty()) {
    state.SkipWithError("no sounds found");
    return;
  }
  std::vector<double> oursCpu, oursWall, theirCpu, theirWall;
  bool haveOggdec = true;
  for (auto _ : state) {
    const double c0 = ProcessCpuSeconds(), t0 = bench::NowSeconds();
    long frames = 0;
    std::vector<int> sounds;
    for (const auto& f : files) sounds.push_back(LoadSound(f.c_str(), 0));
    // Long tunes are decoded when first played: cue every sound so that all
    // of them are decoded, as oggdec decodes all of them.
    std::vector<int> cued;
    for (int s : sounds) cued.push_back(CueSound(s, 0));
    WaitForAllSounds();
    for (int s : sounds) frames += SoundFrames(s);
    for (int c : cued) StopChannel(c);
    benchmark::DoNotOptimize(frames);
    oursWall.push_back(bench::NowSeconds() - t0);
    oursCpu.push_back(ProcessCpuSeconds() - c0);
    double cpu = 0, wall = 0;
    for (const auto& f : files) {
      const RunResult r = Run({"oggdec", "-Q", "-o", "/dev/null", f}, true);
      if (!r.ok) {
        haveOggdec = false;
        break;
      }
      cpu += r.cpuSeconds;
      wall += r.wallSeconds;
    }
    theirCpu.push_back(cpu);
    theirWall.push_back(wall);
    state.SetIterationTime(oursWall.back() + wall);
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["ours_cpu_s"] = bench::Median(oursCpu);
  state.counters["ours_wall_s"] = bench::Median(oursWall);
  if (haveOggdec) {
    state.counters["oggdec_cpu_s"] = bench::Median(theirCpu);
    state.counters["oggdec_wall_s"] = bench::Median(theirWall);
  }
}
// Decoded sounds are never freed, so few rounds.
BENCHMARK(BM_DecodeAllVsOggdec)->Iterations(Quick() ? 1 : 3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Four players in play, moving, for 10,000 frames with --check-ranges,
// which ends the run with status 3 on any allocation during play.
void BM_PlayPeakMemory(benchmark::State& state) {
  const std::string script = "/tmp/vz_bench_play_" + std::to_string(getpid()) + ".txt";
  if (std::FILE* f = std::fopen(script.c_str(), "w")) {
    std::fputs("0 down Right\n0 down D\n0 axis 0 1 0\n0 axis 1 -1 0\n", f);
    for (int t = 60; t < 10000; t += 90) std::fprintf(f, "%d tap RCtrl\n%d tap Space\n", t, t + 3);
    std::fclose(f);
  }
  const long frames = Quick() ? 500 : 10000;
  RunResult r;
  for (auto _ : state) {
    r = Run(GameArgs({"--level", "1", "--players", "4", "--check-ranges", "--script", script, "--frames",
                      std::to_string(frames)}),
            false, true);
    state.SetIterationTime(r.wallSeconds);
  }
  std::remove(script.c_str());
  if (r.status < 0) {
    state.SkipWithError("the game did not run");
    return;
  }
  state.counters["peak_rss_mb"] = static_cast<double>(r.maxRssKb) / 1024.0;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["clean"] = r.ok ? 1 : 0;  // 0: a table out of range or an allocation in play
}
BENCHMARK(BM_PlayPeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
