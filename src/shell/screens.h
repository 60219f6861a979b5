// Private to the shell: how the screens are begun, stepped and chained. Each
// screen keeps its progress in the screen state (game/screen.h); its frame
// function runs one frame of it (the step, then the drawing, from render/)
// and says how the frame ends.
#pragma once

#include "game/screen.h"

enum FrameEnd {
  FRAME_SHOWN,          // drawn: present it, paced
  FRAME_SHOWN_UNPACED,  // drawn: present it at once (start-up's blank frames)
  FRAME_WAIT,           // nothing to show yet (a Delay, a question in the page)
  FRAME_NEXT,           // the screen changed: step the new one in the same frame
  FRAME_HALT,           // nothing to step (a screen run on its own has ended)
};

// A screen from its first frame.
void BeginScreen(int screen);
// The shared fade of cards, the splash, the title and the ending scenes,
// from black.
void BeginFade(float from = 1.0f);
// One frame of that fade. Phase 0: the black overlay's alpha falls by
// `step` (at or below 0 the screen is fully shown) until holdOver(alpha)
// says it has been seen long enough; phase 1: it rises back to 1; phase 2:
// done.
template <typename HoldOver>
void StepFade(float step, HoldOver holdOver) {
  if (ss.fadePhase == 0) {
    ss.fadeAlpha -= step;
    if (holdOver(ss.fadeAlpha)) {
      ss.fadeAlpha = 0.0f;
      ss.fadePhase = 1;
    }
  } else {
    ss.fadeAlpha += step;
    if (ss.fadeAlpha > 1.0f) {
      ss.fadeAlpha = 1.0f;
      ss.fadePhase = 2;
    }
  }
}

// The black second that closes a card or a screen, then `next`.
void BeginBlack(int next, bool wholeViewport = false, bool stopsMusic = false);
void BeginCard(int page, int next);
void BeginSplash(int next);
// What follows the end of a screen (a FlowStep).
void Continue(int next);

// The flow of a game (flow.cpp, level_end.cpp).
void GameLoopTop();
void StartGame();
void BeginLevel();
void BeginLevelEnd();
void LevelEndTail();
void EndingNext();
void BeginTitle();
void BeginScene(int scene);
void BeginStartup();
// The options over the title or the pause (`from`), back to it when done.
void BeginOptions(int from);

// One frame of each screen.
FrameEnd StartupFrame();
FrameEnd TitleFrame();
FrameEnd LevelFrame();
FrameEnd PauseFrame();
FrameEnd LevelEndFrame();
FrameEnd TintFrame();
FrameEnd SceneFrame();

// Time attack (timeattack.cpp).
void BeginRunChoice();
void BeginRun();
FrameEnd RunChoiceFrame();
FrameEnd RunFrame();
FrameEnd RunResultFrame();

// A game's split timer (splits.cpp).
void StartSplits();
void SplitLevelBegins();
void CountSplitFrame();
void SplitLevelDone(int level);
// The table at a game's end; false when this game had no split timer.
bool BeginSplitsTable();
FrameEnd SplitsFrame();
// The rest of a game's end once its splits table is done (level_end.cpp).
void LevelEndAfterSplits();
FrameEnd OptionsFrame();
