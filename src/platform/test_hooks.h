// What tests, tools and benchmarks feed into the platform layer and read
// back out of it: images and sounds built in memory, input as if from the
// devices, the finished frame, and the mixer driven by hand. The game
// itself never calls these.
#pragma once

#include <cstdint>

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

// C++ allocations (new, new[], nothrow forms) made by the process so far.
// Referring to it links in the counting allocator (platform/allocations.cpp).
long AllocationCount();
