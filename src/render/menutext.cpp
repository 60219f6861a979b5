// The menu font: capital letters and five substitute glyphs (2, 0, 8 and
// parentheses written as [ \ ] ^ _), spaced by a fixed table of advances.
// Also the pieces every full-screen card shares.
#include <cstring>

#include "game/assets.h"
#include "game/extra_art.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace {

constexpr int FIRST_GLYPH = 65;  // 'A'
constexpr int LAST_GLYPH = 95;   // '_'
constexpr int SPACE_ADVANCE = 16;
// Centring counts every character as 15 pixels wide.
constexpr int CENTRING_WIDTH = 15;
constexpr int CARD_DIGIT_ADVANCE = 10;
// The menu font's own digits, where their picture is there.
constexpr int MENU_DIGIT_ADVANCE = 15;

int DigitAdvance() { return imgMenuDigits ? MENU_DIGIT_ADVANCE : CARD_DIGIT_ADVANCE; }

// Pen advance after each glyph, A to Z then [ \ ] ^ _.
constexpr int kAdvance[LAST_GLYPH - FIRST_GLYPH + 1] = {
    16, 16, 16, 16, 15, 15, 16, 16, 8, 15, 16, 15, 20,  // A-M
    15, 16, 15, 16, 16, 14, 16, 16, 16, 20, 16, 16, 15,  // N-Z
    15, 16, 16, 7, 7,                                    // 2 0 8 ( )
};

}  // namespace

void DrawMenuText(const char* text, int x, int y) {
  if (!text || !*text) return;
  int p = 0;
  if (x == -1) p = (gs.screenWidth - CENTRING_WIDTH * static_cast<int>(std::strlen(text))) / 2;
  for (const char* c = text; *c; ++c) {
    const int code = static_cast<unsigned char>(*c);
    if (code >= FIRST_GLYPH && code <= LAST_GLYPH) {
      DrawFrame(imgMenuFont, x + p, y, code - FIRST_GLYPH);
      p += kAdvance[code - FIRST_GLYPH];
    } else if (code >= '0' && code <= '9' && imgMenuDigits) {
      DrawFrame(imgMenuDigits, x + p, y, code - '0');
      p += MENU_DIGIT_ADVANCE;
    } else if (code == ' ') {
      p += SPACE_ADVANCE;
    }
    // Anything else (lower case, punctuation; digits without their
    // picture) has no glyph.
  }
}

void DrawCardText(const char* text, int x, int y) {
  if (!text) return;
  char one[2] = {0, 0};
  for (const char* c = text; *c; ++c) {
    const int code = static_cast<unsigned char>(*c);
    if (code >= '0' && code <= '9') {
      // the menu font's digits, or the status digits where they are absent
      if (imgMenuDigits)
        DrawFrame(imgMenuDigits, x, y, code - '0');
      else
        DrawFrame(imgDigits, x + 1, y + 3, code - '0');
      x += DigitAdvance();
    } else if (code >= FIRST_GLYPH && code <= LAST_GLYPH) {
      one[0] = *c;
      DrawMenuText(one, x, y);
      x += kAdvance[code - FIRST_GLYPH];
    } else if (code == ' ') {
      x += SPACE_ADVANCE;
    }
  }
}

int CardTextWidth(const char* text) {
  int w = 0;
  for (const char* c = text; c && *c; ++c) {
    const int code = static_cast<unsigned char>(*c);
    if (code >= '0' && code <= '9') w += DigitAdvance();
    else if (code >= FIRST_GLYPH && code <= LAST_GLYPH) w += kAdvance[code - FIRST_GLYPH];
    else if (code == ' ') w += SPACE_ADVANCE;
  }
  return w;
}

namespace render {

void DrawFadeOverlay(float alpha) {
  SetBlend(BLEND_ALPHA);
  SetAlpha(alpha);
  SetColour(0, 0, 0);
  DrawRect(0, 0, 1024, 768);
}

void NormalDrawing() {
  SetBlend(BLEND_MASK);
  SetAlpha(1.0f);
  SetColour(255, 255, 255);
}

}  // namespace render
