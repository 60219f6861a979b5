// Loaded into a program with LD_PRELOAD by the bench: when the program shows
// its VZ_PRESENT_AT-th frame (SDL_RenderPresent, default the first), the
// steady clock's time in nanoseconds is written to the file VZ_PRESENT_CLOCK.
// The same clock in the bench gives the time from launch to that frame, for
// the game and for SDL alone alike, without the time either takes to exit.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  static int shown = 0;
  if (real) real(renderer);
  const char* at = std::getenv("VZ_PRESENT_AT");
  if (++shown != (at ? std::atoi(at) : 1)) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char* path = std::getenv("VZ_PRESENT_CLOCK"))
    if (std::FILE* f = std::fopen(path, "w")) {
      std::fprintf(f, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
      std::fclose(f);
    }
}
