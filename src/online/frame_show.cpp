// Showing a frame of online play, and the start of a direct game.
#include "online/frame_show.h"

#include "game/assets.h"
#include "platform/platform.h"
#include "player/player.h"
#include "render/render.h"
#include "shell/shell.h"

namespace {
uint64_t gPictureRandom = 0x5eed5eed5eedull;
}  // namespace

void KeepPicturesApart() { BindPictureRandom(&gPictureRandom); }

void ShowOnlineFrame(const OnlineRules& rules) {
  DrawGameScreen();
  if (rules.paused) {
    const int x = gs.screenWidth == 640 ? 249 : 441;
    const int y = gs.screenWidth == 640 ? 230 : 360;
    DrawFrame(imgPause, x, y, 1);
  }
  Present();
}

void JoinDirectPlayers(int players) {
  const int devices[4] = {CONTROL_KEYS_A, CONTROL_KEYS_B, 0, 1};
  for (int p = 0; p < PLAYERS; ++p) gs.playerControl[p] = p < players ? devices[p] : CONTROL_NONE;
}

void StartDirectGame(int level) {
  StartNewGame();
  gs.levelNumber = level;
  PlaceNewGamePlayers();
  SetUpLevel();
}
