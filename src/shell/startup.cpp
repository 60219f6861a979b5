// Start-up: the display questions, the display, the assets, the splash, the
// check for a saved game, then the game loop, which never returns.
#include <algorithm>
#include <cstdio>

#include "game/assets.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "render/render.h"
#include "shell/game_loop.h"
#include "shell/shell.h"

namespace {

// The five lines of every question box: title, maker, address line, an
// empty line, the question.
constexpr const char* kBoxHead =
    "Varko Zeel v1.04\rA game by the Varko Zeel team\rControls and options: see README.md\r\r";

int Ask(const char* question) {
  char text[256];
  std::snprintf(text, sizeof text, "%s%s", kBoxHead, question);
  return AskYesNoCancel(text);
}

}  // namespace

void SetUpDisplay() {
  int highRes = 0;
  int depth = 0;
  if (FileType("Data/Graphics/1024.txt") == 1) {
    highRes = Ask("High resolution version?");
    if (highRes == -1) EndRun(0);
  }
  const int fullScreen = Ask("Full screen?");
  if (fullScreen == -1) EndRun(0);
  if (fullScreen == 1) {
    const int deep = Ask("32 Bit colour depth?");
    if (deep == -1) EndRun(0);
    depth = deep == 1 ? 32 : 16;
  }
  gs.screenWidth = highRes == 1 ? 1024 : 640;
  const int height = highRes == 1 ? 768 : 480;
  // The pictures decode on worker threads while the display opens; not
  // before the questions, whose box may fork the process (a child forked
  // while a worker holds a lock would wait on it for ever).
  PrefetchAssets();
  if (fullScreen == 0) {
    OpenDisplay(gs.screenWidth, height, 0, 75);
  } else {
    OpenDisplay(gs.screenWidth, height, depth, 75);
    HideMouse();
  }
  SetBlend(BLEND_MASK);
  SetAlpha(1.0f);
  SetColour(255, 255, 255);
  SetClearColour(0, 0, 0);
  // Black while the display opens and the assets load; the splash's first
  // frame need not wait for its due time after them.
  Clear();
  PresentUnpaced();
  Clear();
  PresentUnpaced();
}

void RunGame() { RunGameWith(RunGameLoop); }

void RunGameWith(void (*loop)(int firstLevel, int players)) {
  const RunOptions& options = GetRunOptions();
  SetAppTitle("Varko Zeel");
  LoadSettings();
  SeedRandom(options.haveSeed ? static_cast<int>(options.seed) : MilliSecs());
  JoyCount();
  SetUpDisplay();
  LoadAssets();

  // --level L --players K: straight into a game, for tests and scripting.
  // An online game starts the same way; a joiner learns its level from the host.
  const bool direct = (options.level >= 1 && options.level <= LEVEL_COUNT) || options.host || !options.join.empty();
  if (direct) {
    SetVirtualJoystickCount(std::max(options.joysticks, options.players - 2));
  } else {
    ShowMakerSplash();
  }
  // The sounds decode on worker threads while the splash runs; from here
  // on nothing is decoded during play.
  WaitForAllSounds();
  if (!direct) {
    if (SaveFileValid()) {
      ShowSaveNotice();
      gs.resumeMark = 1;
    }
  }
  loop(direct ? options.level : 0, direct ? std::clamp(options.players, 1, 4) : 0);
  EndRun(0);
}
