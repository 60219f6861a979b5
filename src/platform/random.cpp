// The game's one random generator: splitmix64 over a 64-bit state that the
// game keeps in its own state value (BindRandomState). The seed is spread
// over the whole state first: seeds come from a millisecond clock and are
// small, and neighbouring seeds must not start out alike.
#include "platform/platform.h"

namespace {

uint64_t gFallbackState = 0x9e3779b97f4a7c15ull;
uint64_t* gState = &gFallbackState;
uint64_t* gPictureState = nullptr;

uint64_t Next(uint64_t* state) {
  uint64_t z = (*state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

void BindRandomState(uint64_t* state) { gState = state ? state : &gFallbackState; }

void SeedRandom(int seed) {
  // murmur3's 64-bit finaliser, over the seed moved away from 0 (which it
  // would keep).
  uint64_t z = static_cast<uint32_t>(seed) + 0x6a09e667f3bcc909ull;
  z = (z ^ (z >> 33)) * 0xff51afd7ed558ccdull;
  z = (z ^ (z >> 33)) * 0xc4ceb9fe1a85ec53ull;
  *gState = z ^ (z >> 33);
}

namespace {

int Draw(uint64_t* state, int min, int max) {
  if (min >= max) return min;
  // The range has at most 2^32 values, so the top 32 bits scaled by it fit
  // in 64 bits; the bias is below one in four billion.
  const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
  const uint64_t pick = ((Next(state) >> 32) * range) >> 32;
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(pick));
}

}  // namespace

int Rand(int min, int max) { return Draw(gState, min, max); }

int PictureRand(int min, int max) { return Draw(gPictureState ? gPictureState : gState, min, max); }

void BindPictureRandom(uint64_t* state) { gPictureState = state; }
