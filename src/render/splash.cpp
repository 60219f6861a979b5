// Two short full-screen cards: the maker's logo, shown at start-up and after
// a game has ended, and the notice that a saved game was loaded.
#include "game/assets.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace {

constexpr int LOGO_WIDTH = 240;

// Escape, Space, Enter and pad 0's button 0 in this order; the first one
// pressed ends the poll, so a later one stays pending.
bool SkipPressed() {
  return KeyHit(VK_ESCAPE) > 0 || KeyHit(VK_SPACE) > 0 || KeyHit(VK_RETURN) > 0 || JoyHit(0, 0) > 0;
}

}  // namespace

void ShowMakerSplash() {
  const bool big = gs.screenWidth != 640;
  const int x = (gs.screenWidth - LOGO_WIDTH) / 2;
  const int y = big ? 324 : 177;
  // Starting far above 1.0 keeps the screen black for the first 150 frames.
  float alpha = 4.0f;
  int phase = 0;
  while (phase == 0 || phase == 1) {
    Clear();
    render::NormalDrawing();
    DrawFrame(imgMakerLogo, x, y, 0);
    render::StepFade(alpha, phase, 0.02f, [](float a) { return a < -4.0f; });
    render::DrawFadeOverlay(alpha);
    Present();
    // Polled every frame, but a skip only counts while the logo is fully shown.
    if (SkipPressed() && phase == 0 && alpha <= 0.0f) {
      alpha = 0.0f;
      phase = 1;
    }
  }
  render::CloseCard();
}

void ShowSaveNotice() {
  render::RunTextCard(
      [](int y) { DrawMenuText("PREVIOUS GAME SAVE LOADED", -1, y); },
      gs.screenWidth == 640 ? 220 : 360);
}
