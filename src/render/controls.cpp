// The controls card and the title's line naming the jump keys. Both read
// the keys from the settings, so a player's own bindings are what is shown.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "game/settings.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace {

// A key's name as the menu font can write it: "RCtrl" becomes "RCTRL".
const char* Shown(int key, char* buf, int size) {
  // Names longer than size - 1 characters are cut, and the text still ends in a zero, which the
  // loop below relies on to stop.
  std::snprintf(buf, static_cast<size_t>(size), "%s", KeyName(key));
  // The unsigned char cast matters because toupper is undefined for negative values other than
  // EOF.
  for (char* c = buf; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return buf;
}

void SetLine(char* out, int size, const KeySet& k, bool move) {
  // Shown returns the buffer it was given, so each name needs its own until snprintf has read them
  // all; a shared one would repeat a single name.
  char a[16], b[16], c[16], d[16];
  if (move)
    std::snprintf(out, static_cast<size_t>(size), "MOVE %s %s %s %s", Shown(k.left, a, 16), Shown(k.right, b, 16),
                  Shown(k.up, c, 16), Shown(k.down, d, 16));
  else
    std::snprintf(out, static_cast<size_t>(size), "JUMP %s OR %s", Shown(k.jump, a, 16), Shown(k.jump2, b, 16));
}

}  // namespace

void DrawControlsCard() {
  const int ox = (gs.screenWidth - 640) / 2;
  const int oy = gs.screenWidth == 640 ? 0 : 144;
  render::DrawCardFrame(ox + 16, oy + 16, 608, 448);
  render::NormalDrawing();
  DrawCardText("CONTROLS", ox + (640 - CardTextWidth("CONTROLS")) / 2, oy + 32);
  // Each player's mark beside its number, top right.
  if (OwnerMarksOn()) {
    for (int p = 0; p < 4; ++p) {
      const char digit[2] = {static_cast<char>('1' + p), 0};
      DrawCardText(digit, ox + 480 + 30 * p, oy + 32);
      DrawOwnerMark(p, ox + 492 + 30 * p, oy + 35);
    }
  }

  constexpr int LABEL = 40, VALUE = 200;
  char line[80];
  struct Row {
    const char* label;
    const char* value;  // nullptr: a keyboard line filled in below
    int set;
    bool move;
    int gap;  // extra space above
  };
  const Row keys[] = {
      {"SET A", nullptr, 0, true, 0},      {"", nullptr, 0, false, 0},
      {"SET B", nullptr, 1, true, 10},     {"", nullptr, 1, false, 0},
  };
  const Row pad[] = {{"PAD", "MOVE STICK OR DPAD", 0, false, 0}, {"", "JUMP A B X OR Y", 0, false, 0}};
  char music[16], effects[16];
  std::snprintf(music, sizeof music, "%s %s", VolumeKeyLabel(VK_F5), VolumeKeyLabel(VK_F6));
  std::snprintf(effects, sizeof effects, "%s %s", VolumeKeyLabel(VK_F7), VolumeKeyLabel(VK_F8));
  const Row rest[] = {
      {"JOIN", "JUMP ON THE TITLE", 0, false, 10}, {"P", "PAUSE", 0, false, 0},
      {"ESCAPE", "QUIT THE LEVEL", 0, false, 0},   {music, "MUSIC DOWN UP", 0, false, 0},
      {effects, "EFFECTS DOWN UP", 0, false, 0},   {"ALT ENTER", "FULL SCREEN", 0, false, 0},
      {"T  R", "TIME ATTACK  RESTART A RUN", 0, false, 0},
      {"F2 START", "OPTIONS AND ASSISTS", 0, false, 0},
      {"F1", "CLOSE THIS CARD", 0, false, 4},
  };
  // Whoever last played with a pad (a handheld has no other) finds its
  // buttons at the top of the card; keyboard players their two sets.
  Row rows[std::size(keys) + std::size(pad) + std::size(rest)];
  int n = 0;
  auto add = [&](const Row* from, size_t count, int gap) {
    for (size_t i = 0; i < count; ++i) rows[n++] = from[i];
    rows[n - static_cast<int>(count)].gap = gap;
  };
  if (PadUsedLast()) {
    add(pad, std::size(pad), 0);
    add(keys, std::size(keys), 10);
  } else {
    add(keys, std::size(keys), 0);
    add(pad, std::size(pad), 10);
  }
  add(rest, std::size(rest), 10);
  // The rows share the card's height: a line's full pitch where they fit,
  // closer where they would run into the frame at the bottom.
  constexpr int FIRST_ROW = 72, LAST_ROW_TOP = 432;
  int gaps = 0;
  for (int i = 0; i < n; ++i) gaps += rows[i].gap;
  const int pitch = std::min(26, (LAST_ROW_TOP - FIRST_ROW - gaps) / (n - 1));
  int y = oy + FIRST_ROW;
  for (const Row& r : rows) {
    y += r.gap;
    DrawCardText(r.label, ox + LABEL, y);
    if (r.value) {
      DrawCardText(r.value, ox + VALUE, y);
    } else {
      SetLine(line, sizeof line, gSettings.keys[r.set], r.move);
      DrawCardText(line, ox + VALUE, y);
    }
    y += pitch;
  }
}

void DrawJumpKeysLine() {
  const bool big = gs.screenWidth != 640;
  char a1[16], a2[16], b1[16], b2[16], line[96];
  const KeySet& a = gSettings.keys[0];
  const KeySet& b = gSettings.keys[1];
  std::snprintf(line, sizeof line, "SET A %s %s  SET B %s %s", Shown(a.jump, a1, 16), Shown(a.jump2, a2, 16),
                Shown(b.jump, b1, 16), Shown(b.jump2, b2, 16));
  DrawCardText(line, (gs.screenWidth - CardTextWidth(line)) / 2, big ? 592 : 400);
  constexpr const char* kKeys = "F1 CONTROLS  F2 OPTIONS  T TIME ATTACK";
  DrawCardText(kKeys, (gs.screenWidth - CardTextWidth(kKeys)) / 2, big ? 618 : 426);
}
