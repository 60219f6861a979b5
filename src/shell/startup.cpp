// Start-up: the display questions, the display, the assets, the splash and
// the check for a saved game, as the first screen of the frame loop. A
// question waits for its answer without holding the loop (in the browser
// the box is part of the page).
#include <algorithm>
#include <cstdio>

#include "game/assets.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace {

// The box's third line: where this copy of the game keeps its help.
void HelpLine(char* out, size_t size) {
#ifdef __EMSCRIPTEN__
  std::snprintf(out, size, "Controls and options: see the page");
#else
  if (const char* readme = InstalledReadme())
    std::snprintf(out, size, "Controls and options: see %s or man varko-zeel", readme);
  else
    std::snprintf(out, size, "Controls and options: see README.md");
#endif
}

// The question of this stage, in the box's five lines (title, maker, help
// line, an empty line, the question): asked on its first frame, then its
// answer (ASK_PENDING until there is one).
int Ask(const char* question) {
  if (ss.screenPart == 0) {
    char help[4200], text[4400];
    HelpLine(help, sizeof help);
    std::snprintf(text, sizeof text, "Varko Zeel v1.04\rA game by the Varko Zeel team\r%s\r\r%s", help, question);
    AskStart(text);
    ss.screenPart = 1;
  }
  const int answer = AskAnswer();
  if (answer != ASK_PENDING) ss.screenPart = 0;
  return answer;
}

void OpenTheDisplay() {
  gs.screenWidth = ss.askHighRes == 1 ? 1024 : 640;
  const int height = ss.askHighRes == 1 ? 768 : 480;
  // The pictures decode on worker threads while the display opens; not
  // before the questions, whose box may fork the process (a child forked
  // while a worker holds a lock would wait on it for ever).
  PrefetchAssets();
  if (ss.askFullScreen == 0) {
    OpenDisplay(gs.screenWidth, height, 0, 75);
  } else {
    OpenDisplay(gs.screenWidth, height, ss.askDepth, 75);
    HideMouse();
  }
  SetBlend(BLEND_MASK);
  SetAlpha(1.0f);
  SetColour(255, 255, 255);
  SetClearColour(0, 0, 0);
}

}  // namespace

namespace {
void (*gAfterStartup)(int firstLevel, int players) = nullptr;
}  // namespace

void RunGameWith(void (*loop)(int firstLevel, int players)) {
  gAfterStartup = loop;
  RunGame();
}

void BeginStartup() {
  BeginScreen(SCREEN_STARTUP);
  ss.startupStage = STARTUP_BEGIN;
}

FrameEnd StartupFrame() {
  switch (ss.startupStage) {
    case STARTUP_BEGIN: {
      const RunOptions& options = GetRunOptions();
      SetAppTitle("Varko Zeel");
      LoadSettings();
      TidySaveFolder();
      TidyBestsFiles();
      SeedRandom(options.haveSeed ? static_cast<int>(options.seed) : MilliSecs());
      JoyCount();
      ss.askHighRes = 0;
      ss.askFullScreen = 0;
      ss.askDepth = 0;
      ss.startupStage = FileType(kMarkerPath) == 1 ? STARTUP_ASK_HIGH_RES : STARTUP_ASK_FULL_SCREEN;
      return FRAME_NEXT;
    }
    case STARTUP_ASK_HIGH_RES: {
      const int answer = Ask("High resolution version?");
      if (answer == ASK_PENDING) return FRAME_WAIT;
      if (answer == -1) EndRun(0);
      ss.askHighRes = answer;
      ss.startupStage = STARTUP_ASK_FULL_SCREEN;
      return FRAME_NEXT;
    }
    case STARTUP_ASK_FULL_SCREEN: {
      // The settings may answer this one for good.
      const int answer = gSettings.fullScreen == FULL_SCREEN_ON    ? 1
                         : gSettings.fullScreen == FULL_SCREEN_OFF ? 0
                                                                   : Ask("Full screen?");
      if (answer == ASK_PENDING) return FRAME_WAIT;
      if (answer == -1) EndRun(0);
      ss.askFullScreen = answer;
      ss.startupStage = answer == 1 ? STARTUP_ASK_DEPTH : STARTUP_OPEN;
      return FRAME_NEXT;
    }
    case STARTUP_ASK_DEPTH: {
      const int answer = Ask("32 Bit colour depth?");
      if (answer == ASK_PENDING) return FRAME_WAIT;
      if (answer == -1) EndRun(0);
      ss.askDepth = answer == 1 ? 32 : 16;
      ss.startupStage = STARTUP_OPEN;
      return FRAME_NEXT;
    }
    case STARTUP_OPEN:
      OpenTheDisplay();
      // Black while the display opens and the assets load; the splash's
      // first frame need not wait for its due time after them.
      Clear();
      ss.startupStage = STARTUP_SECOND_BLANK;
      return FRAME_SHOWN_UNPACED;
    case STARTUP_SECOND_BLANK:
      Clear();
      ss.startupStage = STARTUP_LOAD;
      return FRAME_SHOWN_UNPACED;
    default: {
      LoadAssets();
      const RunOptions& options = GetRunOptions();
      // Online play and the sync test take over here, as a direct start
      // would (a joiner learns its level from the host).
      if (gAfterStartup) {
        SetVirtualJoystickCount(std::max(options.joysticks, options.players - 2));
        WaitForAllSounds();
        gAfterStartup(options.level, std::clamp(options.players, 1, 4));
        EndRun(0);
      }
      // --level L --players K: straight into a game, for tests and scripting.
      if (options.level >= 1 && options.level <= LEVEL_COUNT) {
        SetVirtualJoystickCount(std::max(options.joysticks, options.players - 2));
        WaitForAllSounds();
        if (options.timeAttack) {
          ss.runLevel = options.level;
          ss.runPlayers = std::clamp(options.players, 1, 4);
          BeginRun();
        } else {
          ss.directLevel = options.level;
          ss.directPlayers = std::clamp(options.players, 1, 4);
          GameLoopTop();
        }
      } else {
        BeginSplash(FLOW_AFTER_STARTUP_SPLASH);
      }
      return FRAME_NEXT;
    }
  }
}
