// Varko Zeel: parses the command line and hands over to the game.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <system_error>

#include "game/assets.h"
#include "game/flashes.h"
#include "game/ranges.h"
#include "game/screen.h"
#include "game/state.h"
#include "online/session.h"
#include "online/sync_test.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "shell/shell.h"
#include "varko_zeel.h"

namespace {

// Every C++ allocation is counted (platform/allocations.cpp) so that
// --check-ranges can prove that nothing is allocated once play has begun.
long gAllocationsAtPlay = -1;

void CheckFrame(long frame) {
  // Play has begun once the first level is on screen; before that the
  // tables are still being set up.
  if (gAllocationsAtPlay < 0 && gs.levelNumber >= 1 && gs.levelEnd == 0 && gs.screenBrightness > 0)
    gAllocationsAtPlay = AllocationCount();
  if (gAllocationsAtPlay < 0) return;
  char why[256];
  if (!CheckStateRanges(gs, why, sizeof why)) {
    std::fprintf(stderr, "varko-zeel: frame %ld: %s\n", frame, why);
    EndRun(3);
  }
  if (AllocationCount() != gAllocationsAtPlay) {
    std::fprintf(stderr, "varko-zeel: frame %ld: %ld allocations during play\n", frame,
                 AllocationCount() - gAllocationsAtPlay);
    EndRun(3);
  }
}

FlashMeter gFlashes;

void MeasureFlashes(long) {
  AddFlashFrame(gFlashes, FramePixels(), DisplayWidth(), DisplayHeight(), DisplayWidth());
}

void WriteFlashes() {
  std::FILE* f = std::fopen(GetRunOptions().flashCheck.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "frames %ld\nworst flashes a second over a quarter of the screen %d (the second ending at frame %ld)\n"
               "largest share of the screen turning in one frame %.3f\n",
               gFlashes.frames, gFlashes.worstFlashesPerSecond, gFlashes.worstFrame, gFlashes.worstShare);
  std::fclose(f);
}

void EveryFrame(long frame) {
  const RunOptions& options = GetRunOptions();
  if (options.checkRanges) CheckFrame(frame);
  if (!options.flashCheck.empty()) MeasureFlashes(frame);
}

}  // namespace

int main(int argc, char** argv) {
  RunOptions options;
  const int parsed = ParseCommandLine(argc, argv, options);
  if (parsed == 1) return 0;
  if (parsed != 0) return 2;
  // Out of memory or threads (a run under a small address-space limit):
  // said plainly, never an abort.
  try {
    InitGameState();
    InitScreenState();
    // A broken install ends here, before any window or box opens.
    SetStartCheck(GameDataPresent);
    PlatformStart(options);
    if (!options.verifyFile.empty()) return VerifyRun(GetRunOptions().verifyFile.c_str());
    SetStateDumper([](std::FILE* out) { WriteStateJson(out, gs, GetRunOptions().dumpScreen ? &ss : nullptr); });
    if (!options.flashCheck.empty()) {
      ResetFlashMeter(gFlashes);
      std::atexit(WriteFlashes);
    }
    if (options.checkRanges || !options.flashCheck.empty()) SetFrameHook(EveryFrame);
    if (options.syncTest >= 0) RunGameWith(RunSyncTest);
#ifndef __EMSCRIPTEN__
    if (options.host || !options.join.empty()) RunGameWith(RunOnlineSession);
#else
    if (options.host || !options.join.empty()) {
      std::fprintf(stderr, "varko-zeel: online play is not in the browser's game yet\n");
      return 2;
    }
#endif
    RunGame();
    return 0;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "varko-zeel: out of memory\n");
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "varko-zeel: %s\n", e.what());
  }
  return 2;
}
