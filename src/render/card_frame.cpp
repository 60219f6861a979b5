// The game's own framing of its cards: a dark panel in a riveted steel
// border with a gold rule, drawn from the nine pieces of the card frame
// (or, without them, a plain dark panel).
#include <algorithm>

#include "game/extra_art.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace render {

void DrawCardFrame(int x, int y, int w, int h) {
  constexpr int P = 16;  // the pieces' size
  // whole pieces only: the size rounds up to the pieces' grid
  w = std::max(2, (w + P - 1) / P) * P;
  h = std::max(2, (h + P - 1) / P) * P;
  if (!imgCardFrame) {
    SetBlend(BLEND_ALPHA);
    SetAlpha(0.94f);
    SetColour(4, 6, 24);
    DrawRect(x, y, w, h);
    NormalDrawing();
    return;
  }
  // the inside in one rectangle of the fill's colour, then the border
  SetColour(12, 16, 48);
  SetBlend(BLEND_SOLID);
  DrawRect(x + P, y + P, w - 2 * P, h - 2 * P);
  NormalDrawing();
  for (int ex = x + P; ex < x + w - P; ex += P) {
    DrawFrame(imgCardFrame, ex, y, 1);
    DrawFrame(imgCardFrame, ex, y + h - P, 7);
  }
  for (int ey = y + P; ey < y + h - P; ey += P) {
    DrawFrame(imgCardFrame, x, ey, 3);
    DrawFrame(imgCardFrame, x + w - P, ey, 5);
  }
  DrawFrame(imgCardFrame, x, y, 0);
  DrawFrame(imgCardFrame, x + w - P, y, 2);
  DrawFrame(imgCardFrame, x, y + h - P, 6);
  DrawFrame(imgCardFrame, x + w - P, y + h - P, 8);
}

// Each credit page's card, round the lines that page writes, over the
// title's scene.
void DrawCreditsCard(int page) {
  const bool big = gs.screenWidth != 640;
  const int xo = big ? 192 : 0;
  const int y0 = big ? 360 : 220;
  struct Box {
    int x, top, w, bottom;  // in the 640 layout, from the page's first line
  };
  static constexpr Box kBoxes[7] = {
      {200, -32, 240, 48}, {200, -32, 240, 64}, {184, -48, 272, 96}, {200, -32, 240, 64},
      {88, -72, 464, 104}, {200, -32, 240, 48}, {200, -32, 240, 48},
  };
  if (page < 0 || page > 6) return;
  const Box& b = kBoxes[page];
  DrawTitleScene();  // the meadow at dusk behind the cards too
  DrawCardFrame(xo + b.x, y0 + b.top, b.w, b.bottom - b.top);
}

}  // namespace render
