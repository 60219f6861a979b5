// Varko Zeel: parses the command line and hands over to the game.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "game/ranges.h"
#include "game/state.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

// Every C++ allocation is counted so that --check-ranges can prove that
// nothing is allocated once play has begun.
std::atomic<long> gAllocations{0};
long gAllocationsAtPlay = -1;

void CheckFrame(long frame) {
  // Play has begun once the first level is on screen; before that the
  // tables are still being set up.
  if (gAllocationsAtPlay < 0 && gs.levelNumber >= 1 && gs.levelEnd == 0 && gs.screenBrightness > 0)
    gAllocationsAtPlay = gAllocations.load();
  if (gAllocationsAtPlay < 0) return;
  char why[160];
  if (!CheckStateRanges(gs, why, sizeof why)) {
    std::fprintf(stderr, "varko-zeel: frame %ld: %s\n", frame, why);
    EndRun(3);
  }
  if (gAllocations.load() != gAllocationsAtPlay) {
    std::fprintf(stderr, "varko-zeel: frame %ld: %ld allocations during play\n", frame,
                 gAllocations.load() - gAllocationsAtPlay);
    EndRun(3);
  }
}

}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The nothrow forms too (std::stable_sort's buffer uses them): left to the
// runtime, a sanitizer's own allocation would be handed to the free below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  RunOptions options;
  const int parsed = ParseCommandLine(argc, argv, options);
  if (parsed == 1) return 0;
  if (parsed != 0) return 2;
  InitGameState();
  PlatformStart(options);
  SetStateDumper([](std::FILE* out) { WriteStateJson(out, gs); });
  if (options.checkRanges) SetFrameHook(CheckFrame);
  RunGame();
}
