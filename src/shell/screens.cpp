// The frame loop. Every screen of the game is a state (game/screen.h), and
// one loop steps whichever is up, draws it and presents it, a frame at a
// time: StepOneFrame is the whole game's step, with no wait of its own, so
// that the browser's animation callback, the harness and online play can
// all drive it. The cards, the splash and the black second between screens
// live here; the title, the level and what follows it have files of their
// own.
#include "audio/audio.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "shell/screens.h"
#include "shell/shell.h"

void BeginScreen(int screen) {
  ss.screen = screen;
  ss.screenFrame = 0;
  ss.screenPart = 0;
}

void BeginFade(float from) {
  ss.fadeAlpha = from;
  ss.fadePhase = 0;
}

void BeginBlack(int next, bool wholeViewport, bool stopsMusic) {
  BeginScreen(SCREEN_BLACK);
  ss.screenNext = next;
  ss.blackViewport = wholeViewport ? 1 : 0;
  ss.blackStopsMusic = stopsMusic ? 1 : 0;
}

// A card of menu text that no key shortens: it fades in over about 100
// frames, holds until frame 401, fades out over 101 frames, then closes.
void BeginCard(int page, int next) {
  BeginScreen(SCREEN_CARD);
  ss.cardPage = page;
  ss.screenNext = next;
  BeginFade();
}

// Starting far above 1.0 keeps the screen black for the first 150 frames.
void BeginSplash(int next) {
  BeginScreen(SCREEN_SPLASH);
  ss.screenNext = next;
  BeginFade(4.0f);
}

namespace {

// Escape, Space, Enter and pad 0's button 0 in this order; the first one
// pressed ends the poll, so a later one stays pending.
bool SkipPressed() {
  return KeyHit(VK_ESCAPE) > 0 || KeyHit(VK_SPACE) > 0 || KeyHit(VK_RETURN) > 0 || JoyHit(0, 0) > 0;
}

FrameEnd SplashFrame() {
  // Polled every frame, but a skip only counts while the logo is fully shown.
  if (ss.screenFrame > 0 && SkipPressed() && ss.fadePhase == 0 && ss.fadeAlpha <= 0.0f) {
    ss.fadeAlpha = 0.0f;
    ss.fadePhase = 1;
  }
  if (ss.fadePhase == 2) {
    BeginBlack(ss.screenNext);
    return FRAME_NEXT;
  }
  StepFade(0.02f, [](float a) { return a < -4.0f; });
  DrawMakerSplash();
  ss.screenFrame += 1;
  return FRAME_SHOWN;
}

FrameEnd CardFrame() {
  constexpr int kHoldFrames = 400;
  if (ss.fadePhase == 2) {
    BeginBlack(ss.screenNext);
    return FRAME_NEXT;
  }
  ss.screenFrame += 1;
  StepFade(0.01f, [](float a) { return a < 0.0f && ss.screenFrame > kHoldFrames; });
  DrawCardScreen();
  return FRAME_SHOWN;
}

// A black frame, one black second, the keys forgotten, then what follows.
FrameEnd BlackFrame() {
  switch (ss.screenPart) {
    case 0:
      DrawBlackScreen();
      ss.screenPart = 1;
      return FRAME_SHOWN;
    case 1:
      if (ss.blackStopsMusic) StopMusic();
      ss.screenPart = 2;
      Delay(1000);
      return FRAME_WAIT;
    default:
      FlushKeys();
      Continue(ss.screenNext);
      return FRAME_NEXT;
  }
}

FrameEnd ScreenFrame() {
  switch (ss.screen) {
    case SCREEN_STARTUP: return StartupFrame();
    case SCREEN_SPLASH: return SplashFrame();
    case SCREEN_CARD: return CardFrame();
    case SCREEN_BLACK: return BlackFrame();
    case SCREEN_TITLE: return TitleFrame();
    case SCREEN_LEVEL: return LevelFrame();
    case SCREEN_PAUSE: return PauseFrame();
    case SCREEN_LEVEL_END: return LevelEndFrame();
    case SCREEN_TINT: return TintFrame();
    case SCREEN_ENDING_SCENE: return SceneFrame();
    case SCREEN_RUN_CHOICE: return RunChoiceFrame();
    case SCREEN_RUN: return RunFrame();
    case SCREEN_RUN_RESULT: return RunResultFrame();
    case SCREEN_SPLITS: return SplitsFrame();
    case SCREEN_OPTIONS: return OptionsFrame();
    default: return FRAME_HALT;
  }
}

}  // namespace

void Continue(int next) {
  if (next == FLOW_QUIT) EndRun(0);
  // A screen run on its own ends where the game would go on to another.
  if (ss.screenAlone && next != FLOW_ENDING && next != FLOW_LEVEL_END_TAIL && next != FLOW_AFTER_SPLITS) {
    BeginScreen(SCREEN_HALT);
    return;
  }
  switch (next) {
    case FLOW_AFTER_STARTUP_SPLASH:
      // The sounds decode on worker threads while the splash runs; from
      // here on nothing is decoded during play.
      WaitForAllSounds();
      if (SaveFileValid())
        BeginCard(CARD_SAVE_NOTICE, FLOW_AFTER_NOTICE);
      else
        GameLoopTop();
      break;
    case FLOW_AFTER_NOTICE:
      gs.resumeMark = 1;
      GameLoopTop();
      break;
    case FLOW_GAME_LOOP: GameLoopTop(); break;
    case FLOW_START_GAME: StartGame(); break;
    case FLOW_NEXT_LEVEL: BeginLevel(); break;
    case FLOW_ENDING: EndingNext(); break;
    case FLOW_LEVEL_END_TAIL: LevelEndTail(); break;
    case FLOW_RUN_CHOICE: BeginRunChoice(); break;
    case FLOW_RUN_START: BeginRun(); break;
    case FLOW_AFTER_SPLITS: LevelEndAfterSplits(); break;
    default: BeginScreen(SCREEN_HALT); break;
  }
}

bool StepOneFrame() {
  // The volume keys work on every screen once the display is open.
  if (ss.screen != SCREEN_STARTUP && ss.screen != SCREEN_HALT) HandleVolumeKeys();
  for (;;) {
    switch (ScreenFrame()) {
      case FRAME_SHOWN:
        Present();
        return true;
      case FRAME_SHOWN_UNPACED:
        PresentUnpaced();
        return true;
      case FRAME_NEXT:
        continue;
      case FRAME_WAIT:
      case FRAME_HALT:
        return false;
    }
  }
}

void RunScreenAlone(int screen, int arg) {
  ss.screenAlone = 1;
  switch (screen) {
    case SCREEN_TITLE: BeginTitle(); break;
    case SCREEN_SPLASH: BeginSplash(FLOW_NONE); break;
    case SCREEN_CARD: BeginCard(arg, FLOW_NONE); break;
    case SCREEN_ENDING_SCENE:
      BeginScene(arg);
      ss.screenNext = FLOW_NONE;
      break;
    case SCREEN_LEVEL_END: BeginLevelEnd(); break;
    default: BeginScreen(SCREEN_HALT); break;
  }
  while (ss.screen != SCREEN_HALT) StepOneFrame();
  ss.screenAlone = 0;
}

void RunGame() {
  BeginStartup();
  RunFrames([] { StepOneFrame(); });
}
