// libFuzzer target: the Ogg Vorbis loader. The bytes are the file; the
// first byte also chooses the loop flag. LoadSound checks the headers and
// queues the decoding (a long file is kept compressed and decoded when
// first asked for), SoundFrames waits for it; every decoded sample is then
// read, so that a buffer shorter than its length shows up.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// The loader itself, so that each input's sounds can be let go again.
#include "platform/ahead.cpp"
#include "platform/vorbis_decode.cpp"

void SoundLog(const char*, ...) {}
// No mixer here: no channel ever holds a sound's samples.
bool MixerHolds(const int16_t*) { return false; }

namespace {

char gPath[64];

// Frees every sound and rewinds the table and the work queue.
void ForgetSounds() {
  WaitForAllSounds();
  for (int s = 1; s <= gSoundCount; ++s) {
    std::free(gSounds[s].samples);
    gSounds[s].samples = nullptr;
    std::free(gSounds[s].packed.bytes);
    gSounds[s].packed = Packed{};
    gSounds[s].frames = 0;
    gSounds[s].state.store(SOUND_FREE);
  }
  gSoundCount = 0;
  if (gPool) {
    std::lock_guard<std::mutex> l(gPool->m);
    gPool->head = gPool->tail = 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::snprintf(gPath, sizeof gPath, "/tmp/vz-fuzz-ogg-%d.ogg", static_cast<int>(getpid()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(gPath, "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  const int sound = LoadSound(gPath, size && (data[0] & 1));
  const int frames = SoundFrames(sound);
  if (!sound && frames != 0) std::abort();
  SoundData d;
  if (sound && AcquireSound(sound, d)) {
    // A long file decodes as it is played: wait for all of it.
    while (d.ready && d.ready->load() < d.frames) std::this_thread::yield();
    if (d.frames != frames || d.frames < 0 || (d.frames > 0 && !d.samples)) std::abort();
    if (d.channels != 1 && d.channels != 2) std::abort();
    long sum = 0;
    for (long i = 0; i < static_cast<long>(d.frames) * d.channels; ++i) sum += d.samples[i];
    if (sum == 0x7fffffffffffL) std::puts("");  // keeps the reads
  }
  ForgetSounds();
  return 0;
}
