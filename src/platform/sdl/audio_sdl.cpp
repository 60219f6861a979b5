// The SDL sound device: pulls the mixer from SDL's audio thread.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/audio_seam.h"
#include "platform/test_hooks.h"

namespace {

SDL_AudioDeviceID gDevice = 0;

void SDLCALL DeviceCallback(void*, Uint8* stream, int len) {
  MixAudio(reinterpret_cast<int16_t*>(stream), len / 4);
}

// libasound reports a missing card on stderr in eight lines of its own
// while SDL looks for a device; SDL's error message says the same in one.
// Nothing else runs yet that could write there meanwhile.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, 2);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

bool TryOpen() {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = SAMPLE_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = DeviceCallback;
  // No changes allowed: SDL converts if the device wants something else.
  gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!gDevice) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(gDevice, 0);
  return true;
}

}  // namespace

bool DeviceAudioOpen() {
  if (TryOpen()) return true;
  std::fprintf(stderr, "varko-zeel: no sound device (%s); playing silent\n", SDL_GetError());
  // SDL's dummy driver still pulls the mixer in real time, so sounds end
  // and channels free up as they would with a device.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  return TryOpen();
}

void DeviceAudioClose() {
  SDL_CloseAudioDevice(gDevice);
  gDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
