// The sound layer's costs: mixing (goal: 32 channels for one second of sound
// in under 1% of a core), the limiter's share of it (at most 5%, working on
// every frame) and Vorbis decoding throughput, alone and on the worker pool.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ogg_encoder.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr int kClipSeconds = 5;

// A few seconds of chords with a little noise: enough detail that the
// decoder works as hard as on real music.
const std::string& ClipPath() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() /
                     ("vz_audio_bench_" + std::to_string(getpid()) + ".ogg"))
                        .string();
    oggenc::Settings set;
    set.channels = 2;
    set.rate = kRate;
    set.quality = 0.5f;
    set.serial = 7;
    uint32_t noise = 1;
    auto source = [&](long long frame, int count, float* const* out) {
      for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(frame + i) / kRate;
        noise = noise * 1664525u + 1013904223u;
        const double hiss = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * 0.05;
        const double chord = 0.2 * std::sin(2 * kPi * 220 * t) + 0.15 * std::sin(2 * kPi * 277 * t) +
                             0.1 * std::sin(2 * kPi * 330 * t * (1 + 0.01 * std::sin(t)));
        out[0][i] = static_cast<float>(chord + hiss);
        out[1][i] = static_cast<float>(0.8 * chord - hiss);
      }
    };
    std::vector<unsigned char> bytes;
    if (!oggenc::Encode(kClipSeconds * kRate, source, set, bytes)) std::abort();
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    static struct Remove {
      std::string p;
      ~Remove() { std::remove(p.c_str()); }
    } remove{p};
    return p;
  }();
  return path;
}

void BM_MixOneSecond32Channels(benchmark::State& state) {
  std::vector<int16_t> noise(kRate * 2);
  uint32_t x = 9;
  for (auto& v : noise) {
    x = x * 1664525u + 1013904223u;
    v = static_cast<int16_t>((x >> 16) & 0x0fff) - 2048;
  }
  // Only our 32 channels: the game's music is stopped first.
  for (int c = 1; c <= 256; ++c) StopChannel(c);
  const int sound = CreateSound(noise.data(), kRate, 1);
  int channels[32];
  for (int i = 0; i < 32; ++i) {
    channels[i] = PlaySound(sound);
    SetChannelVolume(channels[i], 0.3f + 0.02f * static_cast<float>(i));
    SetChannelPan(channels[i], -1.0f + static_cast<float>(i) / 16.0f);
  }
  std::vector<int16_t> out(kRate * 2);
  for (auto _ : state) {
    MixAudio(out.data(), kRate);
    benchmark::DoNotOptimize(out.data());
  }
  for (int c : channels) StopChannel(c);
  // Seconds per iteration = share of one core spent mixing one second.
  state.counters["core_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixOneSecond32Channels)->Unit(benchmark::kMillisecond);

// What the limiter costs: the same 32 channels mixed for three seconds, quiet
// (the sum under the knee: the limiter rests), a little over the knee now
// and then (as in play: soundcheck's renders have it at work for 1-10% of
// the time), and far over it all along. The mixing is the
// same; the difference is the limiter's.
void BM_LimiterShareOfMixing(benchmark::State& state) {
  constexpr int kSeconds = 3;
  auto noise = [](int amplitude, int loudFrames) {
    std::vector<int16_t> s(kSeconds * kRate * 2);
    uint32_t x = 9;
    for (size_t i = 0; i < s.size(); ++i) {
      x = x * 1664525u + 1013904223u;
      const int a = static_cast<int>(i / 2) < loudFrames ? amplitude : 400;
      s[i] = static_cast<int16_t>(static_cast<int>((x >> 16) % (2 * a + 1)) - a);
    }
    return CreateSound(s.data(), kSeconds * kRate, 1);
  };
  for (int c = 1; c <= 256; ++c) StopChannel(c);
  // In play the sum goes a dB or two over the knee now and then: so loud
  // for 20 ms of every 3 s; with its return the limiter is at work about a
  // tenth of the time, as in the busiest render of scripts/soundcheck.
  const int quiet = noise(400, 0), play = noise(2600, kRate / 50), loud = noise(12000, kSeconds * kRate);
  std::vector<int16_t> out(kRate * 2);  // a second at a time
  auto second = [&](int sound) {
    int channels[32];
    for (int i = 0; i < 32; ++i) {
      channels[i] = PlaySound(sound);
      SetChannelPan(channels[i], -1.0f + static_cast<float>(i) / 16.0f);
    }
    // This thread's own time: the other cores' load does not count.
    auto cpu = [] {
      timespec t;
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    };
    const double t0 = cpu();
    for (int k = 0; k < 4 * kSeconds; ++k) MixAudio(out.data(), kRate / 4);
    const double s = cpu() - t0;
    for (int c : channels) StopChannel(c);
    MixAudio(out.data(), 4096);  // the limiter comes to rest
    benchmark::DoNotOptimize(out.data());
    return s;
  };
  double q = 0, p = 0, l = 0;
  long long working = 0, frames = 0;
  for (auto _ : state) {
    q += second(quiet);
    const MixerStats before = GetMixerStats();
    p += second(play);
    const MixerStats after = GetMixerStats();
    working += after.working - before.working;
    frames += after.frames - before.frames;
    l += second(loud);
  }
  state.counters["play_at_work"] = frames ? static_cast<double>(working) / static_cast<double>(frames) : 0.0;
  const double n = static_cast<double>(state.iterations());
  state.counters["quiet_ms"] = 1e3 * q / n / kSeconds;  // a second of mixing
  state.counters["play_ms"] = 1e3 * p / n / kSeconds;
  state.counters["loud_ms"] = 1e3 * l / n / kSeconds;
  state.counters["limiter_share"] = p > 0 ? std::max(0.0, (p - q) / p) : 0.0;
  state.counters["limiter_share_always"] = l > 0 ? std::max(0.0, (l - q) / l) : 0.0;
}
BENCHMARK(BM_LimiterShareOfMixing)->Iterations(20)->Unit(benchmark::kMillisecond);

// One sound decoded by itself (the thread that asks for it decodes it when
// no worker has begun). Sounds are never freed, hence the fixed counts.
void BM_DecodeOneClip(benchmark::State& state) {
  const std::string& path = ClipPath();
  for (auto _ : state) {
    const int s = LoadSound(path.c_str(), 0);
    benchmark::DoNotOptimize(SoundFrames(s));
  }
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kClipSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeOneClip)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sixteen clips loaded at once and waited for, as at start-up.
void BM_DecodeSixteenOnThePool(benchmark::State& state) {
  const std::string& path = ClipPath();
  for (auto _ : state) {
    for (int i = 0; i < 16; ++i) LoadSound(path.c_str(), 0);
    WaitForAllSounds();
  }
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 16 * kClipSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeSixteenOnThePool)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
