// What tests, tools and benchmarks feed into the platform layer and read
// back out of it: images and sounds built in memory, input as if from the
// devices, the finished frame, and the mixer driven by hand. The game
// itself never calls these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// Builds an image from memory (tests and tools): argb holds width x height
// pixels, 0xAARRGGBB, cut into frames of frameWidth x frameHeight.
int CreateImage(int width, int height, int frameWidth, int frameHeight, int frameCount,
                const uint32_t* argb);

// The finished frame (after the last Present), 0xAARRGGBB, DisplayWidth() x
// DisplayHeight(); for tests and screenshots. Kept only where frames are read
// back: headless runs, the browser harness and runs with --screenshot.
const uint32_t* FramePixels();
// The back buffer being drawn into now (tests), its rows BackBufferStride()
// pixels apart (DisplayWidth() or a little more).
const uint32_t* BackBufferPixels();
int BackBufferStride();
bool WritePng(const char* path, const uint32_t* argb, int width, int height);

// Input as if it came from the devices. A key going down
// counts one press; repeated downs without an up count nothing more.
void InjectKey(int key, bool down);
void InjectJoyAxis(int port, float x, float y);
void InjectJoyButton(int port, int button, bool down);

// Builds a sound from 16-bit stereo samples (tests and tools).
int CreateSound(const int16_t* interleavedStereo, int frameCount, int loop);

// Mixes the next frameCount stereo frames of every channel into out
// (interleaved 16-bit). The audio device calls it; tests call it
// directly.
void MixAudio(int16_t* out, int frameCount);

// What the mixer's limiter did since the process started: frames sent, the
// sum's highest sample before it (full scale 32768), the frames it turned
// down by more than 1 and 3 dB, its lowest gain, and the frames it worked
// on (the rest it only watched). --mix-stats writes them for a run.
struct MixerStats {
  long long frames = 0;
  float peakIn = 0.0f;
  long long over1dB = 0;
  long long over3dB = 0;
  float leastGain = 1.0f;
  long long working = 0;
};
MixerStats GetMixerStats();

// C++ allocations (new, new[], nothrow forms) made by the process so far.
// Referring to it links in the counting allocator (platform/allocations.cpp).
long AllocationCount();

namespace vzp {

// ---- what the benchmarks measure and the pack tool reads (images.cpp) --------

// An opaque run of pixels in one row of a frame.
struct Span {
  uint16_t x;
  uint16_t len;
};

struct Image {
  int width = 0;   // frame size
  int height = 0;
  int frames = 0;
  int maskWords = 0;             // 64-bit words per mask row
  std::vector<uint32_t> pixels;  // frames x height x width, 0xAARRGGBB
  std::vector<uint64_t> masks;   // frames x height x maskWords, bit x of a row = pixel x
  struct Box {
    int x0, y0, x1, y1;  // the opaque pixels of a frame lie in [x0, x1) x [y0, y1); empty: all 0
  };
  std::vector<Box> opaqueBox;    // per frame
  std::vector<Span> spans;       // every row's opaque runs, frame after frame
  std::vector<uint32_t> rowSpan; // frames x (height + 1): first span of each row
  std::vector<uint32_t> spanRow; // the frame row of each span, so a draw walks its runs in one loop
  bool opaqueIs255 = true;       // every opaque pixel has alpha 255 (masked copies are memcpy)
  std::vector<uint8_t> solid;    // per frame: every row opaque edge to edge (drawn row by row, no runs)
  // For overlap tests of frames up to 64 wide: each frame's mask rows, then
  // zero rows, so a test can AND a fixed number of rows without bounds.
  std::vector<uint64_t> paddedMasks;
  std::string name;              // for the draw log; empty = "img#N"
  uint32_t serial = 0;           // given with the handle, never given again (what caches key on)
};

// The image behind a handle, or nullptr for 0 and unknown handles.
// Every image by handle (entry N - 1 for handle N), so that the drawing
// calls find theirs without a call.
extern const Image* const* gImageTable;
extern int gImageCount;
inline const Image* GetImage(int image) {
  return image >= 1 && image <= gImageCount ? gImageTable[image - 1] : nullptr;
}
// The draw log's name for an image handle.
const char* ImageLogName(int image);

// Reads a picture file as 0xAARRGGBB, mask-coloured pixels made
// transparent: a PNG natively, the pack's raw pictures in the web build.
// False with one warning when it cannot be read, written to stderr or, with
// `warn`, kept there to be written later (PictureWarn).
bool DecodePicture(const char* path, uint32_t maskRgb, std::vector<uint32_t>& out, int& w, int& h,
                   std::string* warn);

// Writes one line to the draw log ('\n' added); benchmarks mark their
// captures with it.
void DrawLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The window's close button, as the SDL back-end reports it (tests of the
// game's answer to it).
void RequestClose();

}  // namespace vzp
