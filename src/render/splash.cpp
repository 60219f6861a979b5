// The full-screen cards: the maker's logo (at start-up and after a game has
// ended), the notice that a saved game was loaded, the credits pages, and
// the black second that closes each of them.
#include "game/assets.h"
#include "game/screen.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace {

constexpr int LOGO_WIDTH = 240;

}  // namespace

void DrawMakerSplash() {
  const bool big = gs.screenWidth != 640;
  Clear();
  render::NormalDrawing();
  DrawFrame(imgMakerLogo, (gs.screenWidth - LOGO_WIDTH) / 2, big ? 324 : 177, 0);
  render::DrawFadeOverlay(ss.fadeAlpha);
}

void DrawCardScreen() {
  Clear();
  render::NormalDrawing();
  if (ss.cardPage == CARD_SAVE_NOTICE)
    DrawMenuText("PREVIOUS GAME SAVE LOADED", -1, gs.screenWidth == 640 ? 220 : 360);
  else
    DrawCreditsPage(ss.cardPage);
  render::DrawFadeOverlay(ss.fadeAlpha);
}

void DrawBlackScreen() {
  const bool big = gs.screenWidth != 640;
  if (ss.blackViewport) SetViewport(0, 0, big ? 1024 : 640, big ? 768 : 480);
  render::NormalDrawing();
  Clear();
}
