// The game loop, level set-up and the frame loop of a level.
#include "audio/audio.h"
#include "game/assets.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/state.h"
#include "level/level.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "player/player.h"
#include "render/render.h"
#include "shell/screens.h"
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

// The top of the game loop: the title, or (for a direct start, and after a
// saved game was found) straight into a game.
void GameLoopTop() {
  if (ss.directLevel > 0) {
    const int devices[4] = {CONTROL_KEYS_A, CONTROL_KEYS_B, 0, 1};
    for (int p = 0; p < PLAYERS; ++p) gs.playerControl[p] = p < ss.directPlayers ? devices[p] : CONTROL_NONE;
  } else if (!gs.resumeMark) {
    BeginTitle();
    return;
  }
  StartGame();
}

void StartGame() {
  StartNewGame();
  if (ss.directLevel > 0) {
    gs.levelNumber = ss.directLevel;
    ss.directLevel = 0;
  }
  if (gs.resumeMark) {
    gs.resumeMark = 0;
    LoadSave();
  }
  PlaceNewGamePlayers();
  StartSplits();
  BeginLevel();
}

void StartNewGame() {
  // The assists chosen for this game; the pace follows at once.
  gs.assistSpeed = gSettings.gameSpeed < 100 ? gSettings.gameSpeed : 0;
  gs.assistNoDamage = gSettings.noDamage ? 1 : 0;
  gs.assistExtraLives = gSettings.startLives - START_LIVES;
  SetPace(gs.assistSpeed ? gs.assistSpeed : 100);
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
bool PauseWanted();
}  // namespace

namespace {
// A level left with no frame to quit it in (a browser page going away)
// keeps the save that Escape would write.
void SaveAsEscape() {
  if (gs.levelNumber > 1) WriteSave();
}
}  // namespace

void BeginLevel() {
  SetUpLevel();
  NoteLevelReached(gs.levelNumber);
  SplitLevelBegins();
  ss.inputShown = gSettings.inputDisplay ? 1 : 0;
  SetCloseSave(SaveAsEscape);
  // Closing the window now counts as quitting the level, so the save is
  // written as for Escape.
  SetCloseDeferred(true);
  // What happened before the level does not pause it.
  FocusLosses();
  PadLost();
  BeginScreen(SCREEN_LEVEL);
}

FrameEnd LevelFrame() {
  if (gs.levelEnd != LEVEL_PLAYING) {
    BeginLevelEnd();
    return FRAME_NEXT;
  }
  HandleCheatKeys();
  UpdateGame();
  CountSplitFrame();
  KeepCheatLives();
  DrawGameScreen();
  if (PauseWanted()) {
    SetChannelVolume(gs.musicChannel, 0.0f);
    SetChannelVolume(gs.musicLoopChannel, 0.0f);
    BeginScreen(SCREEN_PAUSE);
    DrawPauseScreen();
    return FRAME_SHOWN;
  }
  AnimateTiles();
  return FRAME_SHOWN;
}

// F1 again puts the card away; P or Escape ends the pause as ever, and so
// does a closed window (the next update quits the level). The frame that
// ends it shows the pause's last picture once more.
FrameEnd PauseFrame() {
  if (KeyHit(VK_F1) > 0) ss.controlsCard = !ss.controlsCard;
  bool options = KeyHit(VK_F2) > 0;
  for (int j = 0; j < JoyCount(); ++j)
    if (JoyHit(PAD_START_BUTTON, j) > 0) options = true;
  if (options && !CloseRequested()) {
    BeginOptions(SCREEN_PAUSE);
    return FRAME_NEXT;
  }
  if (KeyHit('P') == 1 || KeyHit(VK_ESCAPE) == 1 || CloseRequested()) {
    SetChannelVolume(gs.musicChannel, 0.8f);
    SetChannelVolume(gs.musicLoopChannel, 0.8f);
    ss.controlsCard = 0;
    AnimateTiles();
    ss.screen = SCREEN_LEVEL;
    return FRAME_SHOWN;
  }
  DrawPauseScreen();
  return FRAME_SHOWN;
}

void ShowLevelEnd() {
  BeginScreen(SCREEN_LEVEL);
  BeginLevelEnd();
}

void PlayFrame() {
  if (ss.screen != SCREEN_LEVEL && ss.screen != SCREEN_PAUSE) BeginScreen(SCREEN_LEVEL);
  StepOneFrame();
}

void UpdateGame() {
  if (KeyHit(VK_ESCAPE) == 1 || CloseRequested()) gs.levelEnd = LEVEL_QUIT;
  // The music's hand-over reads the clock and touches only the music's own
  // fields, so it may run before the rest of the frame's update.
  UpdateMusic();
  UpdateLevel();
}

// Time attack steps the level without the quit keys, its music included.
void UpdatePlay() {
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

// A pad steering a player in play was pulled out since the last call.
bool PadLost() {
  bool lost = false;
  for (int p = 0; p < PLAYERS; ++p) {
    const int c = gs.playerControl[p];
    const bool present = c >= 0 && c < CONTROL_KEYS_A && JoyPresent(c);
    if (ss.padSeen[p] && !present && gs.playerState[p] != PLAYER_OUT) lost = true;
    ss.padSeen[p] = present ? 1 : 0;
  }
  return lost;
}

// F1 pauses with the controls card up. A pulled-out pad or the window
// losing the focus pauses as P does; the pad plugged back in steers again.
bool PauseWanted() {
  const bool card = KeyHit(VK_F1) > 0;
  const bool lost = PadLost();
  const bool away = FocusLosses() > 0;
  if (KeyHit('P') < 1 && !card && !lost && !away) return false;
  ss.controlsCard = card ? 1 : 0;
  return true;
}

}  // namespace
