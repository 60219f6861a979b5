// The game loop, level set-up and the frame loop of a level.
#include "audio/audio.h"
#include "game/assets.h"
#include "game/settings.h"
#include "game/state.h"
#include "level/level.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "player/player.h"
#include "render/render.h"
#include "shell/game_loop.h"
#include "shell/shell.h"

namespace {

// Tile set and tune of each level.
void ZoneLookAndTune(int level, int& tileSet, int& track) {
  tileSet = ZoneOf(level);
  if (level == FINAL_LEVEL)
    track = MUSIC_FINAL;
  else if (IsZoneBossLevel(level))
    track = MUSIC_BOSS;
  else
    track = MUSIC_ZONE_FIRST + ZoneOf(level);
}

}  // namespace

void RunGameLoop(int firstLevel, int players) {
  for (;;) {
    if (firstLevel > 0) {
      const int devices[4] = {CONTROL_KEYS_A, CONTROL_KEYS_B, 0, 1};
      for (int p = 0; p < PLAYERS; ++p) gs.playerControl[p] = p < players ? devices[p] : CONTROL_NONE;
    } else if (!gs.resumeMark) {
      RunTitleScreen();
    }
    StartNewGame();
    if (firstLevel > 0) {
      gs.levelNumber = firstLevel;
      firstLevel = 0;
    }
    if (gs.resumeMark) {
      gs.resumeMark = 0;
      LoadSave();
    }
    PlaceNewGamePlayers();
    do {
      SetUpLevel();
      PlayLevel();
    } while (FinishLevel());
  }
}

void StartNewGame() {
  gs.levelNumber = 1;
  gs.emeraldsCollected = 0;
  NewGamePlayers();
  gs.animalsFreed = 0;
}

void SetUpLevel() {
  LevelStartPlayers();
  ResetObjects();
  gs.springTimer = 0;
  gs.skyScroll = 0;
  ResetLevelBanner();
  gs.clockFrame = 0;
  // The first level of each zone restarts the clock; the final level runs on
  // with the sixth zone's.
  if (IsZoneStart(gs.levelNumber)) {
    gs.clockMinutes = 0;
    gs.clockSeconds = 0;
  }
  gs.levelEnd = LEVEL_PLAYING;
  gs.screenBrightness = 0;
  LoadLevel();
  UpdateRings();
  ApplyZoneParameters(gs.levelNumber);
  ZoneLookAndTune(gs.levelNumber, gs.tileSet, gs.musicTrack);
  if (IsBossLevel(gs.levelNumber)) PlaceBoss();
  PlayMusic();
  if (KeyDown(VK_F12)) gs.tileSet = 6;
  gs.levelEnd = LEVEL_PLAYING;
}

namespace {
bool PadLost();
}  // namespace

void PlayLevel() {
  // Closing the window now counts as quitting the level, so the save is
  // written as for Escape.
  SetCloseDeferred(true);
  // What happened before the level does not pause it.
  FocusLosses();
  PadLost();
  do {
    PlayFrame();
  } while (gs.levelEnd == LEVEL_PLAYING);
}

void PlayFrame() {
  HandleVolumeKeys();
  HandleCheatKeys();
  UpdateGame();
  KeepCheatLives();
  DrawGameScreen();
  CheckPause();
  AnimateTiles();
  Present();
}

void UpdateGame() {
  if (KeyHit(VK_ESCAPE) == 1 || CloseRequested()) gs.levelEnd = LEVEL_QUIT;
  // The music's hand-over reads the clock and touches only the music's own
  // fields, so it may run before the rest of the frame's update.
  UpdateMusic();
  UpdateLevel();
}

void UpdateLevel() {
  AdvanceZoneClock();
  gs.screenBrightness += 4;
  if (gs.screenBrightness > 255) gs.screenBrightness = 255;
  UpdateLevelBanner();
  int stepped = 0;
  for (int p = 0; p < PLAYERS; ++p) {
    if (gs.playerState[p] == PLAYER_OUT) continue;
    StepPlayer(p);
    ++stepped;
  }
  if (stepped == 0) gs.levelEnd = LEVEL_NO_PLAYERS;
  UpdateRings();
  UpdateObjects();
  UpdateFireballs();
  UpdateExplosions();
  UpdateAnimals();
  AdvanceSky();
}

void HandleCheatKeys() {
  if (KeyDown(VK_LSHIFT) && KeyDown(VK_LCONTROL) && KeyHit(VK_F11) == 1) {
    gs.cheatMode += 1;
    if (gs.cheatMode > 1) gs.cheatMode = 0;
    PlaySound(sfx[SFX_SHOOT], 0);
  }
  if (gs.cheatMode != 1) return;
  if (KeyHit(VK_F11) == 1) gs.levelEnd = LEVEL_COMPLETE;
  if (KeyHit(VK_F9) == 1) {
    gs.levelNumber -= 1;
    if (gs.levelNumber < 1) gs.levelNumber = FINAL_LEVEL - 1;
    ResetLevelBanner();
  }
  if (KeyHit(VK_F10) == 1) {
    gs.levelNumber += 1;
    if (gs.levelNumber > FINAL_LEVEL) gs.levelNumber = 1;
    ResetLevelBanner();
  }
}

void KeepCheatLives() {
  if (gs.cheatMode != 1) return;
  for (int p = 0; p < PLAYERS; ++p)
    if (gs.playerState[p] >= 0) gs.playerLives[p] = 9;
}

namespace {

bool gPadSeen[PLAYERS];  // each player's pad was there last frame

// A pad steering a player in play was pulled out since the last call.
bool PadLost() {
  bool lost = false;
  for (int p = 0; p < PLAYERS; ++p) {
    const int c = gs.playerControl[p];
    const bool present = c >= 0 && c < CONTROL_KEYS_A && JoyPresent(c);
    if (gPadSeen[p] && !present && gs.playerState[p] != PLAYER_OUT) lost = true;
    gPadSeen[p] = present;
  }
  return lost;
}

}  // namespace

void CheckPause() {
  // F1 pauses with the controls card up; F1 again puts it away, P or
  // Escape ends the pause as ever. A pulled-out pad or the window losing
  // the focus pauses as P does; the pad plugged back in steers again.
  bool card = KeyHit(VK_F1) > 0;
  const bool lost = PadLost();
  const bool away = FocusLosses() > 0;
  if (KeyHit('P') < 1 && !card && !lost && !away) return;
  SetChannelVolume(gs.musicChannel, 0.0f);
  SetChannelVolume(gs.musicLoopChannel, 0.0f);
  const int x = gs.screenWidth == 640 ? 249 : 441;
  const int y = gs.screenWidth == 640 ? 230 : 360;
  for (;;) {
    DrawGameScreen();
    DrawFrame(imgPause, x, y, 1);
    if (card) DrawControlsCard();
    Present();
    HandleVolumeKeys();
    if (KeyHit(VK_F1) > 0) card = !card;
    if (KeyHit('P') == 1) break;
    if (KeyHit(VK_ESCAPE) == 1) break;
    // A closed window ends the pause; the next update quits the level.
    if (CloseRequested()) break;
  }
  SetChannelVolume(gs.musicChannel, 0.8f);
  SetChannelVolume(gs.musicLoopChannel, 0.8f);
}
