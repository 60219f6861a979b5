// What follows a level: the fades, the emerald award, game over, the end of
// the game with its credits, and the save file.
#include "audio/audio.h"
#include "game/assets.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "shell/shell.h"

namespace {

// The emerald earned by the boss level just won, until it is counted.
bool gEmeraldDue = false;

// A close of the window during the ending of a level leaves the files as
// that ending would have: a won level counts as won (the save holds the
// next level and its emerald), game over and the end of the game remove the
// save, and the end of the game unlocks the high resolution version.
void SettleFilesOnClose() {
  switch (gs.levelEnd) {
    case LEVEL_COMPLETE:
      if (gEmeraldDue) gs.emeraldsCollected = gs.emeraldsCollected < ZONES ? gs.emeraldsCollected + 1 : ZONES;
      gEmeraldDue = false;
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

void DrawGameOverSign() {
  if (gs.screenWidth == 640) {
    DrawFrame(imgPause, 249, 230, 0);
  } else {
    DrawFrame(imgPause, 441, 360, 0);
  }
}

void DrawEmeraldRow() {
  const int n = gs.emeraldsCollected;
  const int y = gs.screenWidth == 640 ? 234 : 378;
  for (int i = 0; i < n; ++i) DrawFrame(imgEmeralds, 14 * i + (gs.screenWidth - 12 * n) / 2, y, i);
}

// A tinted fade: each frame the tint moves by step, then draw() shows the
// picture in it, until the tint has passed `until`.
void TintFade(int from, int step, int until, void (*draw)()) {
  int v = from;
  do {
    Clear();
    v += step;
    SetColour(v, v, v);
    draw();
    Present();
  } while (step > 0 ? v < until : v > until);
}

void AwardEmerald() {
  gs.musicTrack = MUSIC_EMERALD;
  PlayMusic();
  gs.emeraldsCollected += 1;
  if (gs.emeraldsCollected > ZONES) gs.emeraldsCollected = ZONES;
  gEmeraldDue = false;
  TintFade(0, 4, 255, DrawEmeraldRow);
  // From far above full brightness: the row holds before it fades.
  TintFade(1000, -4, -100, DrawEmeraldRow);
  Clear();
  Present();
}

void ShowGameOver() {
  TintFade(255, -4, -400, DrawGameOverSign);
  Clear();
  Present();
}

void PlayEnding() {
  if (gs.screenWidth == 640) WriteUnlockMarker();
  gs.musicChannel = PlaySound(musicOther[MUSIC_CREDITS - MUSIC_BOSS], 0);
  SetChannelVolume(gs.musicChannel, 0.8f);
  for (int k = 0; k < 6; ++k) {
    ShowCreditsPage(k);
    PlayEndingScene(k);
  }
  ShowCreditsPage(6);
}

}  // namespace

bool FinishLevel() {
  // Only a quit keeps a close of the window waiting, until the save is written.
  if (gs.levelEnd != LEVEL_QUIT) {
    SetCloseDeferred(false);
    SetCloseAction(SettleFilesOnClose);
  }
  StopMusic();
  int start = 255;
  int end = 0;
  if (gs.levelEnd == LEVEL_COMPLETE) {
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
  gEmeraldDue = gs.levelEnd == LEVEL_COMPLETE && gs.clockMinutes < 20 && IsZoneBossLevel(gs.levelNumber - 1);
  if (gs.levelEnd == LEVEL_NO_PLAYERS) {
    start = 1500;
    end = -2000;
    gs.musicTrack = MUSIC_GAME_OVER;
    PlayMusic();
  }

  gs.screenBrightness = start;
  do {
    gs.screenBrightness -= 4;
    DrawGameScreen();
    if (gs.levelEnd == LEVEL_NO_PLAYERS) DrawGameOverSign();
    Present();
  } while (gs.screenBrightness > end);

  if (gEmeraldDue) AwardEmerald();
  if (gs.levelEnd == LEVEL_NO_PLAYERS) ShowGameOver();
  if (gs.levelEnd == LEVEL_GAME_DONE) PlayEnding();
  if (gs.levelEnd == LEVEL_NO_PLAYERS || gs.levelEnd == LEVEL_GAME_DONE) {
    DeleteSave();
    SetCloseAction(nullptr);  // the files are as they stay
    ShowMakerSplash();
  }
  SetCloseAction(nullptr);
  SetColour(255, 255, 255);
  if (gs.levelEnd == LEVEL_QUIT) {
    if (gs.levelNumber > 1) WriteSave();
    SetCloseDeferred(false);
    if (CloseRequested()) EndRun(0);
  }
  return gs.levelEnd == LEVEL_COMPLETE;
}
