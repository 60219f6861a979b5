// Shared by the platform's sound tests: a clean channel table per test,
// sound builders and an Ogg Vorbis encoder for test files (the headless
// start, with its WAV output, is env.cpp's).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture/headless.h"
#include "platform/platform.h"

using fixture::AudioOutPath;
using fixture::TestFolder;

// Frames of a stereo sound whose every frame is (left, right).
int ConstantSound(int16_t left, int16_t right, int frames, int loop);
// Frame i is (i, -i): shows where in a sound the mixer is.
int RampSound(int frames, int loop);
// Mixes frames stereo frames and returns them interleaved.
std::vector<int16_t> Mix(int frames);

// Writes an Ogg Vorbis file of the given interleaved float samples (-1..1).
// Returns false when the encoder refuses the settings.
bool EncodeOgg(const std::string& path, const std::vector<float>& interleaved, int channels,
               int rate, float quality = 0.5f);

class AudioTest : public ::testing::Test {
 protected:
  // Every test starts with every channel stopped (reservations stay).
  void SetUp() override;
  void TearDown() override;
};
