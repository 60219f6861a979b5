#include "audio_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "game/state.h"
#include "ogg_encoder.h"
#include "platform/audio_seam.h"
#include "platform/harness.h"
#include "platform/test_hooks.h"

int ConstantSound(int16_t left, int16_t right, int frames, int loop) {
  std::vector<int16_t> s(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    s[2 * i] = left;
    s[2 * i + 1] = right;
  }
  return CreateSound(s.data(), frames, loop);
}

int RampSound(int frames, int loop) {
  std::vector<int16_t> s(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    s[2 * i] = static_cast<int16_t>(i);
    s[2 * i + 1] = static_cast<int16_t>(-i);
  }
  return CreateSound(s.data(), frames, loop);
}

std::vector<int16_t> Mix(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
  MixAudio(out.data(), frames);
  return out;
}

bool EncodeOgg(const std::string& path, const std::vector<float>& interleaved, int channels,
               int rate, float quality) {
  oggenc::Settings set;
  set.channels = channels;
  set.rate = rate;
  set.quality = quality;
  set.serial = 4242;
  return oggenc::EncodeFile(path, interleaved, set);
}

void AudioTest::SetUp() {
  for (int c = 1; c <= 256; ++c) StopChannel(c);
}

void AudioTest::TearDown() {
  for (int c = 1; c <= 256; ++c) StopChannel(c);
}
