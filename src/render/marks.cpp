// Owner marks: a shape per player (a dot, a bar, a triangle, a square), so
// that the owners are told apart by more than colour. Drawn from
// Data/Graphics/marks.png (four frames of 9 x 9) where there is one, else
// from the table below, white on a dark shadow; within a ring, a smaller
// one in white. Only ever drawn, never tested for contact.
#include "game/assets.h"
#include "game/extra_art.h"
#include "game/palette.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace {

constexpr int SIZE = 7, SMALL = 5;
const char* const kSmall[4][SMALL] = {
    {".###.", "#####", "#####", "#####", ".###."},  // dot
    {".....", "#####", "#####", "#####", "....."},  // bar
    {"..#..", ".###.", ".###.", "#####", "#####"},  // triangle
    {"#####", "#...#", "#...#", "#...#", "#####"},  // square
};
const char* const kShapes[4][SIZE] = {
    {"..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###.."},  // dot
    {".......", ".......", "#######", "#######", "#######", ".......", "......."},  // bar
    {"...#...", "..###..", "..###..", ".#####.", ".#####.", "#######", "#######"},  // triangle
    {"#######", "#######", "##...##", "##...##", "##...##", "#######", "#######"},  // square
};

void Shape(int player, int x, int y, bool small = false) {
  const int size = small ? SMALL : SIZE;
  for (int row = 0; row < size; ++row) {
    const char* line = small ? kSmall[player][row] : kShapes[player][row];
    for (int c = 0; c < size;) {
      if (line[c] != '#') {
        ++c;
        continue;
      }
      int end = c;
      while (end < size && line[end] == '#') ++end;
      DrawRect(x + c, y + row, end - c, 1);
      c = end;
    }
  }
}

}  // namespace

bool OwnerMarksOn() { return OwnerMarksShown(gSettings.ownerMarks, gSettings.colourPreset); }

void DrawOwnerMark(int player, int x, int y) {
  if (player < 0 || player > 3) return;
  if (imgMarks && ImageFrames(imgMarks) >= 4) {
    render::NormalDrawing();
    DrawFrame(imgMarks, x, y, player);
    return;
  }
  SetBlend(BLEND_SOLID);
  SetAlpha(1.0f);
  SetColour(16, 16, 32);
  Shape(player, x + 1, y + 1);
  Shape(player, x + 2, y + 2);
  SetColour(255, 255, 255);
  Shape(player, x + 1, y);
  render::NormalDrawing();
}

void DrawRingMark(int player, int x, int y) {
  if (player < 0 || player > 3) return;
  SetBlend(BLEND_SOLID);
  SetAlpha(1.0f);
  SetColour(255, 255, 255);
  Shape(player, x, y, true);
  render::NormalDrawing();
}
