// What follows a level: the fades, the emerald award, game over, the end of
// the game with its credits, and the save file.
#include "audio/audio.h"
#include "game/assets.h"
#include "game/screen.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "shell/screens.h"
#include "shell/shell.h"

namespace {

// The parts of a level's end, in order; each is left out when it does not
// apply.
enum LevelEndPart { PART_EMERALD = 1, PART_GAME_OVER, PART_ENDING, PART_SPLITS, PART_SPLASH, PART_TAIL };

// A close of the window during the ending of a level leaves the files as
// that ending would have: a won level counts as won (the save holds the
// next level and its emerald), game over and the end of the game remove the
// save, and the end of the game unlocks the high resolution version.
void SettleFilesOnClose() {
  switch (gs.levelEnd) {
    case LEVEL_COMPLETE:
      if (ss.emeraldDue) gs.emeraldsCollected = gs.emeraldsCollected < ZONES ? gs.emeraldsCollected + 1 : ZONES;
      ss.emeraldDue = 0;
      WriteSave();
      break;
    case LEVEL_GAME_DONE:
      if (gs.screenWidth == 640) WriteUnlockMarker();
      DeleteSave();
      break;
    case LEVEL_NO_PLAYERS:
      DeleteSave();
      break;
    default:
      break;
  }
}

// A tinted fade: each frame the tint moves by step, then the emerald row
// (draws 0) or the game-over sign (1) shows in it, until the tint has
// passed `until`.
void BeginTint(int from, int step, int until, int draws, int part) {
  BeginScreen(SCREEN_TINT);
  ss.screenPart = part;
  ss.tintValue = from;
  ss.tintStep = step;
  ss.tintUntil = until;
  ss.tintDraws = draws;
}

void LevelEndFrom(int part) {
  if (part <= PART_EMERALD && ss.emeraldDue) {
    gs.musicTrack = MUSIC_EMERALD;
    PlayMusic();
    gs.emeraldsCollected += 1;
    if (gs.emeraldsCollected > ZONES) gs.emeraldsCollected = ZONES;
    ss.emeraldDue = 0;
    BeginTint(0, 4, 255, 0, 0);
    return;
  }
  if (part <= PART_GAME_OVER && gs.levelEnd == LEVEL_NO_PLAYERS) {
    BeginTint(255, -4, -400, 1, 1);
    return;
  }
  if (part <= PART_ENDING && gs.levelEnd == LEVEL_GAME_DONE) {
    if (gs.screenWidth == 640) WriteUnlockMarker();
    gs.musicChannel = PlaySound(musicOther[MUSIC_CREDITS - MUSIC_BOSS], 0);
    SetChannelVolume(gs.musicChannel, 0.8f);
    ss.endingStep = 0;
    EndingNext();
    return;
  }
  const bool gameOver = gs.levelEnd == LEVEL_NO_PLAYERS || gs.levelEnd == LEVEL_GAME_DONE;
  if (part <= PART_SPLITS && gameOver && BeginSplitsTable()) return;
  if (part <= PART_SPLASH && gameOver) {
    DeleteSave();
    SetCloseAction(nullptr);  // the files are as they stay
    BeginSplash(FLOW_LEVEL_END_TAIL);
    return;
  }
  LevelEndTail();
}

}  // namespace

void BeginLevelEnd() {
  // Only a quit keeps a close of the window waiting, until the save is written.
  if (gs.levelEnd != LEVEL_QUIT) {
    SetCloseDeferred(false);
    SetCloseAction(SettleFilesOnClose);
  }
  StopMusic();
  int start = 255;
  int end = 0;
  if (gs.levelEnd == LEVEL_COMPLETE) {
    SplitLevelDone(gs.levelNumber);
    if (IsZoneBossLevel(gs.levelNumber)) {
      start = 500;
      end = -1400;
      gs.musicTrack = MUSIC_ZONE_CLEAR;
      PlayMusic();
    } else {
      start = 500;
      end = -200;
    }
    gs.levelNumber += 1;
    if (gs.levelNumber > FINAL_LEVEL) gs.levelEnd = LEVEL_GAME_DONE;
  }
  // A zone finished inside 20 minutes earns its emerald.
  ss.emeraldDue =
      gs.levelEnd == LEVEL_COMPLETE && gs.clockMinutes < 20 && IsZoneBossLevel(gs.levelNumber - 1) ? 1 : 0;
  if (gs.levelEnd == LEVEL_NO_PLAYERS) {
    start = 1500;
    end = -2000;
    gs.musicTrack = MUSIC_GAME_OVER;
    PlayMusic();
  }
  gs.screenBrightness = start;
  ss.fadeEnd = end;
  BeginScreen(SCREEN_LEVEL_END);
}

FrameEnd LevelEndFrame() {
  if (ss.screenFrame > 0 && !(gs.screenBrightness > ss.fadeEnd)) {
    LevelEndFrom(PART_EMERALD);
    return FRAME_NEXT;
  }
  gs.screenBrightness -= 4;
  DrawLevelEndScreen();
  ss.screenFrame += 1;
  return FRAME_SHOWN;
}

// Part 0: the emerald row fades in; part 1: from far above full brightness,
// so that it holds before it fades (the game-over sign starts here); part
// 2: one black frame.
FrameEnd TintFrame() {
  if (ss.screenPart < 2) {
    const bool going = ss.tintStep > 0 ? ss.tintValue < ss.tintUntil : ss.tintValue > ss.tintUntil;
    if (ss.screenFrame > 0 && !going) {
      ss.screenFrame = 0;
      if (ss.screenPart == 0) {
        ss.screenPart = 1;
        ss.tintValue = 1000;
        ss.tintStep = -4;
        ss.tintUntil = -100;
      } else {
        ss.screenPart = 2;
      }
      return FRAME_NEXT;
    }
    ss.tintValue += ss.tintStep;
    DrawTintScreen();
    ss.screenFrame += 1;
    return FRAME_SHOWN;
  }
  if (ss.screenFrame == 0) {
    DrawTintScreen();
    ss.screenFrame = 1;
    return FRAME_SHOWN;
  }
  LevelEndFrom(ss.tintDraws == 0 ? PART_GAME_OVER : PART_ENDING);
  return FRAME_NEXT;
}

void LevelEndAfterSplits() { LevelEndFrom(PART_SPLASH); }

// The ending: credits page 0, scene 0, page 1, ... scene 5, page 6.
void EndingNext() {
  const int step = ss.endingStep;
  ss.endingStep += 1;
  if (step > 12) {
    LevelEndFrom(PART_SPLITS);
  } else if (step % 2 == 0) {
    BeginCard(step / 2, FLOW_ENDING);
  } else {
    BeginScene(step / 2);
  }
}

void LevelEndTail() {
  SetCloseAction(nullptr);
  SetColour(255, 255, 255);
  if (gs.levelEnd == LEVEL_QUIT) {
    if (gs.levelNumber > 1) WriteSave();
    SetCloseDeferred(false);
    if (CloseRequested()) EndRun(0);
  }
  Continue(gs.levelEnd == LEVEL_COMPLETE ? FLOW_NEXT_LEVEL : FLOW_GAME_LOOP);
}
