// The sound layer's costs: mixing (goal: 32 channels for one second of sound
// in under 1% of a core) and Vorbis decoding throughput, alone and on the
// worker pool.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, 2, kRate, 0.5f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    ogg_packet h0, h1, h2, op;
    ogg_page og;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    std::FILE* f = std::fopen(p.c_str(), "wb");
    auto page = [&] {
      std::fwrite(og.header, 1, og.header_len, f);
      std::fwrite(og.body, 1, og.body_len, f);
    };
    while (ogg_stream_flush(&os, &og)) page();
    uint32_t noise = 1;
    const int frames = kClipSeconds * kRate;
    for (int at = 0; at <= frames; at += 1024) {
      const int n = std::min(1024, frames - at);
      if (n > 0) {
        float** buf = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i) {
          const double t = static_cast<double>(at + i) / kRate;
          noise = noise * 1664525u + 1013904223u;
          const double hiss = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * 0.05;
          const double chord = 0.2 * std::sin(2 * kPi * 220 * t) + 0.15 * std::sin(2 * kPi * 277 * t) +
                               0.1 * std::sin(2 * kPi * 330 * t * (1 + 0.01 * std::sin(t)));
          buf[0][i] = static_cast<float>(chord + hiss);
          buf[1][i] = static_cast<float>(0.8 * chord - hiss);
        }
      }
      vorbis_analysis_wrote(&vd, n);
      while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
          ogg_stream_packetin(&os, &op);
          while (ogg_stream_pageout(&os, &og)) page();
        }
      }
      if (n <= 0) break;
    }
    while (ogg_stream_flush(&os, &og)) page();
    std::fclose(f);
    static struct Remove {
      std::string p;
      ~Remove() { std::remove(p.c_str()); }
    } remove{p};
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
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
