// Varko Zeel: parses the command line and hands over to the game.
#include <cstdio>
#include <exception>
#include <new>
#include <system_error>

#include "game/assets.h"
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
    if (options.checkRanges) SetFrameHook(CheckFrame);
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
