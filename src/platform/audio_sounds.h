// Private to the sound layer: what the mixer needs from the sound table.
#pragma once

#include <cstdint>

struct SoundData {
  const int16_t* samples = nullptr;  // frames x channels, interleaved
  int frames = 0;
  int channels = 0;                  // 1 (mono, heard on both sides) or 2
  bool loop = false;
};

// Waits until the sound is decoded, then describes it. False for handle 0
// and for handles that name no sound.
bool AcquireSound(int sound, SoundData& out);

// The name the sound log uses: the manifest name, "soundN" when unnamed,
// "none" for handle 0.
const char* SoundName(int sound);
