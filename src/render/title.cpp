// The title screen's picture: the title, the maker line and a blinking
// prompt, and once someone has joined, who is ready and who is awaited.
#include "game/assets.h"
#include "game/screen.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace {

constexpr int BLINK_SHOWN_BELOW = 7;  // 6 frames shown, 3 hidden

const char* const kPrompt = "PRESS JUMP";
const char* const kMakerLine = "A VARKO ZEEL TEAM GAME";

struct SlotText {
  const char* label;
  int labelX, readyX, waitingX;
};
constexpr SlotText kSlots[PLAYERS] = {
    {"ONE", 0, 15, 0},
    {"TWO", 120, 137, 127},
    {"THREE", 246, 277, 266},
    {"FOUR", 398, 421, 411},
};

void DrawTitle() {
  const bool big = gs.screenWidth != 640;
  const bool blinkOn = ss.titleBlink < BLINK_SHOWN_BELOW;
  Clear();
  render::NormalDrawing();
  render::DrawTitleScene();
  DrawFrame(imgTitleLogo, big ? 204 : 12, big ? 230 : 100, 0);
  if (blinkOn) DrawMenuText(kPrompt, -1, big ? 560 : 370);
  // The controls card reaches down over the maker line: it is left out
  // while the card is up rather than shown cut in half.
  if (!ss.controlsCard) DrawMenuText(kMakerLine, big ? 328 : 136, big ? 748 : 460);
  DrawJumpKeysLine();

  if (gs.playerControl[0] == CONTROL_NONE) return;
  const int x0 = big ? 251 : 59;
  for (int s = 0; s < PLAYERS; ++s) {
    DrawMenuText(kSlots[s].label, x0 + kSlots[s].labelX, 10);
    if (gs.playerControl[s] != CONTROL_NONE)
      DrawMenuText("READY", x0 + kSlots[s].readyX, 28);
    else if (blinkOn)
      DrawMenuText("WAITING", x0 + kSlots[s].waitingX, 28);
  }
}

}  // namespace

void DrawTitleScreen() {
  DrawTitle();
  if (ss.controlsCard) DrawControlsCard();
  render::DrawFadeOverlay(ss.fadeAlpha);
}
