// The least a program can do to show the game's picture: SDL alone, with the
// game's window and renderer settings, and nothing of the game. The bench
// measures the game against it.
//   vz_bare_window --present SECONDS   uploads and presents a 640 x 480
//                                      frame at 75 Hz (13, 13, 14 ms) for
//                                      that long
//   vz_bare_window --one-frame         opens the window, presents one black
//                                      frame and ends
#include <SDL.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "vz_bare_window: %s: %s\n", what, SDL_GetError());
  std::exit(1);
}

bool Exists(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0;
}

// As the game does: without a graphics device SDL's software renderer, and
// the window's own surface without OpenGL; SDL_RENDER_DRIVER decides when set.
SDL_Renderer* Renderer(SDL_Window* window) {
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if ((hint && *hint) || Exists("/dev/dri") || Exists("/dev/nvidiactl"))
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) return r;
  if (!(hint && *hint)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

void Show(SDL_Renderer* renderer, SDL_Texture* texture, const uint32_t* pixels) {
  SDL_UpdateTexture(texture, nullptr, pixels, kWidth * 4);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
  const bool oneFrame = argc == 2 && std::strcmp(argv[1], "--one-frame") == 0;
  if (!oneFrame && !(argc == 3 && std::strcmp(argv[1], "--present") == 0)) {
    std::fprintf(stderr, "usage: vz_bare_window --present SECONDS | --one-frame\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Fail("cannot open the display");
  SDL_Window* window = SDL_CreateWindow("Varko Zeel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                        kHeight, SDL_WINDOW_RESIZABLE);
  if (!window) Fail("cannot open the window");
  SDL_Renderer* renderer = Renderer(window);
  if (!renderer) Fail("cannot make a renderer");
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (!texture) Fail("cannot make the texture");
  SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0xff000000u);
  if (oneFrame) {
    Show(renderer, texture, pixels.data());
  } else {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] |= static_cast<uint32_t>(i * 2654435761u) >> 8;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const long long end = static_cast<long long>(std::atof(argv[2]) * 1e6);
    long long due = 0;
    for (long n = 1; due < end; ++n) {
      Show(renderer, texture, pixels.data());
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      due += n % 3 == 0 ? 14000 : 13000;
      const long long now =
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
      if (now < due)
        std::this_thread::sleep_until(start + std::chrono::microseconds(due));
      else
        due = now;
    }
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
