// Where the mixed sound goes: the back-end's sound device when playing (an
// SDL audio device, or Web Audio in the browser); headless, the virtual
// clock drives the mixer and --audio-out receives a WAV file.
//
// Either way the mixer keeps running to a clock, so sounds end and
// ChannelPlaying behaves alike: headless to the virtual one, and on a machine
// with no sound device SDL's dummy driver pulls it in real time, silently.
// --audio-out is a headless output only.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/audio_seam.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

constexpr int BLOCK = 1024;

bool gStarted = false;
bool gDevice = false;       // a device pulls the mixer itself
int gBaseMs = 0;            // the clock when the sound started
long long gMixedFrames = 0; // frames mixed since then (no device)
std::FILE* gWav = nullptr;
long long gWavFrames = 0;
bool gWavFailed = false;  // a write to --audio-out fell short
int16_t gBlock[BLOCK * 2];
MixerStats gStatsBase;  // the mixer's figures when the sound started

void Put32(unsigned char* p, uint32_t v) {
  p[0] = v & 0xff;
  p[1] = (v >> 8) & 0xff;
  p[2] = (v >> 16) & 0xff;
  p[3] = (v >> 24) & 0xff;
}

void WriteWavHeader(std::FILE* f, long long frames) {
  const uint32_t data = static_cast<uint32_t>(frames * 4);
  unsigned char h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                         'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,
                         0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 16, 0,
                         'd', 'a', 't', 'a', 0, 0, 0, 0};
  Put32(h + 4, 36 + data);
  Put32(h + 24, SAMPLE_RATE);
  Put32(h + 28, SAMPLE_RATE * 4);
  Put32(h + 40, data);
  std::fwrite(h, 1, sizeof h, f);
}

}  // namespace

void AudioStart(bool headless) {
  if (gStarted) return;
  gStarted = true;
  gBaseMs = MilliSecs();
  gMixedFrames = 0;
  gStatsBase = GetMixerStats();
  if (!headless) {
    gDevice = DeviceAudioOpen();
    return;
  }
  const std::string& path = GetRunOptions().audioOut;
  if (!path.empty()) {
    gWav = std::fopen(path.c_str(), "wb");
    if (!gWav) {
      std::fprintf(stderr, "varko-zeel: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      std::exit(2);
    }
    gWavFailed = false;
    WriteWavHeader(gWav, 0);
  }
}

void AudioAdvanceTo(int ms) {
  if (!gStarted || gDevice) return;
  // Whole-run accounting: frames due since the start, never rounded per step.
  const long long due = static_cast<long long>(ms - gBaseMs) * SAMPLE_RATE / 1000;
  while (gMixedFrames < due) {
    const int n = static_cast<int>(std::min<long long>(due - gMixedFrames, BLOCK));
    MixAudio(gBlock, n);
    if (gWav && std::fwrite(gBlock, 4, static_cast<size_t>(n), gWav) == static_cast<size_t>(n))
      gWavFrames += n;
    else if (gWav)
      gWavFailed = true;
    gMixedFrames += n;
  }
}

bool AudioFinish() {
  if (gDevice) {
    DeviceAudioClose();
    gDevice = false;
  }
  bool ok = true;
  if (gWav) {
    // Sent into a pipe, the stream cannot go back to its header: that is no
    // failure, the header just keeps its length of 0.
    if (std::fseek(gWav, 0, SEEK_SET) == 0) WriteWavHeader(gWav, gWavFrames);
    ok = !gWavFailed && !std::ferror(gWav);
    ok = std::fclose(gWav) == 0 && ok;
    if (!ok)
      std::fprintf(stderr, "varko-zeel: cannot write %s: %s\n", GetRunOptions().audioOut.c_str(),
                   std::strerror(errno));
    gWav = nullptr;
    const std::string& stats = GetRunOptions().mixStats;
    if (!stats.empty()) {
      // Since the run's start (the mixer's figures are the process's).
      const MixerStats m = GetMixerStats();
      std::FILE* f = std::fopen(stats.c_str(), "w");
      const bool wrote = f && std::fprintf(f, "frames %lld\npeak_in %.1f\nover_1db %lld\nover_3db %lld\nleast_gain %.6f\nworking %lld\n",
                                           m.frames - gStatsBase.frames, static_cast<double>(m.peakIn),
                                           m.over1dB - gStatsBase.over1dB, m.over3dB - gStatsBase.over3dB,
                                           static_cast<double>(m.leastGain), m.working - gStatsBase.working) > 0;
      if (!f || std::fclose(f) != 0 || !wrote) {
        std::fprintf(stderr, "varko-zeel: cannot write %s\n", stats.c_str());
        ok = false;
      }
    }
  }
  gStarted = false;  // a later AudioStart begins afresh
  return ok;
}
