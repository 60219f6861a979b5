// What is drawn over and after a level: the pause, the level's fade-out, the
// emerald award's tinted row and the game-over sign.
#include "game/assets.h"
#include "game/screen.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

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

}  // namespace

void DrawPauseSign() {
  DrawFrame(imgPause, gs.screenWidth == 640 ? 249 : 441, gs.screenWidth == 640 ? 230 : 360, 1);
  if (ss.controlsCard) DrawControlsCard();
}

void DrawPauseScreen() {
  DrawGameScreen();
  DrawPauseSign();
}

void DrawLevelEndScreen() {
  DrawGameScreen();
  if (gs.levelEnd == LEVEL_NO_PLAYERS) DrawGameOverSign();
}

void DrawTintScreen() {
  Clear();
  if (ss.screenPart == 2) return;  // the black frame after the fades
  SetColour(ss.tintValue, ss.tintValue, ss.tintValue);
  if (ss.tintDraws == 0)
    DrawEmeraldRow();
  else
    DrawGameOverSign();
}
