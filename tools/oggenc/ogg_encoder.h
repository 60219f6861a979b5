// Encodes planar float samples into an Ogg Vorbis stream in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace oggenc {

struct Settings {
  int channels = 2;
  int rate = 44100;
  float quality = 0.5f;
  uint32_t serial = 1;  // fixed, so that the same samples give the same bytes
  std::vector<std::pair<std::string, std::string>> tags;
  // The stream ends at this frame (-1: at the last one fed). Frames fed
  // past it are heard by the encoder and trimmed by the decoder: a loop's
  // own start fed after its end keeps the encoder from seeing a cliff there.
  long long endFrame = -1;
};

// Writes `count` frames from `frame` on into out[0..channels), each -1..1.
using Source = std::function<void(long long frame, int count, float* const* out)>;

// Encodes `frames` frames taken from `source`. False (and *error) when the
// encoder refuses the settings or ends before endFrame.
bool Encode(long long frames, const Source& source, const Settings& settings, std::vector<unsigned char>& bytes,
            std::string* error = nullptr);

// The same for interleaved samples, written to a file.
bool EncodeFile(const std::string& path, const std::vector<float>& interleaved, const Settings& settings,
                std::string* error = nullptr);

}  // namespace oggenc
