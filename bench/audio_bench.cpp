// The sound layer's costs: mixing (goal: 32 channels for one second of sound
// in under 1% of a core) and Vorbis decoding throughput, alone and on the
// worker pool.
#include <benchmark/benchmark.h>
#include <unistd.h>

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
