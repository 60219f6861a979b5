// Private to the sound layer: what the mixer needs from the sound table.
#pragma once

#include <atomic>
#include <cstdint>

struct SoundData {
  const int16_t* samples = nullptr;  // frames x channels, interleaved
  int frames = 0;
  int channels = 0;                  // 1 (mono, heard on both sides) or 2
  bool loop = false;
  // A long tune decoded as it is first played: how many frames are there
  // so far (null: all of them).
  const std::atomic<int>* ready = nullptr;
};

// Waits until the sound is decoded, then describes it; a long tune instead
// starts decoding (if it is not in memory) and is described as it fills.
// False for handle 0 and for handles that name no sound. Game thread only.
bool AcquireSound(int sound, SoundData& out);

// Whether a channel is playing or holding these samples (the mixer's side).
bool MixerHolds(const int16_t* samples);

// The name the sound log uses: the manifest name, "soundN" when unnamed,
// "none" for handle 0.
const char* SoundName(int sound);

// The web build's decoding without threads (vorbis_decode.cpp): one more
// piece of the long tune being decoded, false when none is; and as many
// pieces as fit in `micros` of idle time.
bool DecodeSomeMore();
void DecodeWhileIdle(int64_t micros);
