// The options card, in the controls card's dress: a dark panel over the
// title or the paused level, a row a setting, the chosen one on a lighter
// bar, and a line under them saying what the last key press did.
#include <cctype>
#include <cstdio>

#include "game/palette.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace {

constexpr int ROW_HEIGHT = 19;
constexpr int LABEL_X = 40, VALUE_X = 300, SET_B_X = 460;

const char* const kKeyNames[6] = {"LEFT", "RIGHT", "UP", "DOWN", "JUMP", "JUMP"};
const char* const kFullScreen[3] = {"ASK AT START", "ON", "OFF"};
const char* const kPresets[PRESET_COUNT] = {"STANDARD", "OKABE ITO", "CONTRAST"};
const char* const kMarks[3] = {"WITH SAFE COLOURS", "ON", "OFF"};

// A key's name as the menu font can write it (the page's volume keys as
// the page has them).
const char* Shown(int key, char* buf, int size) {
  std::snprintf(buf, static_cast<size_t>(size), "%s", VolumeKeyLabel(key));
  for (char* c = buf; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return buf;
}

int KeyOf(const KeySet& k, int row) {
  const int keys[6] = {k.left, k.right, k.up, k.down, k.jump, k.jump2};
  return keys[row - OPT_KEY_LEFT];
}

void Bar(int x, int y, int w) {
  SetBlend(BLEND_ALPHA);
  SetAlpha(0.5f);
  SetColour(40, 70, 160);
  DrawRect(x, y - 3, w, ROW_HEIGHT);
  render::NormalDrawing();
}

void RowText(int row, char* label, char* value, int size) {
  const Settings& s = gSettings;
  label[0] = value[0] = 0;
  switch (row) {
    case OPT_MUSIC:
      std::snprintf(label, static_cast<size_t>(size), "MUSIC VOLUME");
      std::snprintf(value, static_cast<size_t>(size), "%d", s.musicVolume);
      break;
    case OPT_EFFECTS:
      std::snprintf(label, static_cast<size_t>(size), "EFFECTS VOLUME");
      std::snprintf(value, static_cast<size_t>(size), "%d", s.effectsVolume);
      break;
    case OPT_FULL_SCREEN:
      std::snprintf(label, static_cast<size_t>(size), "FULL SCREEN");
      std::snprintf(value, static_cast<size_t>(size), "%s", kFullScreen[s.fullScreen % 3]);
      break;
    case OPT_SCALING:
      std::snprintf(label, static_cast<size_t>(size), "SCALING");
      std::snprintf(value, static_cast<size_t>(size), "%s", s.sharpScaling ? "SHARP" : "SMOOTH");
      break;
    case OPT_CALM_FLASHING:
      std::snprintf(label, static_cast<size_t>(size), "CALM FLASHING");
      std::snprintf(value, static_cast<size_t>(size), "%s", s.calmFlashing ? "ON" : "OFF");
      break;
    case OPT_COLOURS:
      std::snprintf(label, static_cast<size_t>(size), "COLOURS");
      std::snprintf(value, static_cast<size_t>(size), "%s", kPresets[s.colourPreset % PRESET_COUNT]);
      break;
    case OPT_OWNER_MARKS:
      std::snprintf(label, static_cast<size_t>(size), "OWNER MARKS");
      std::snprintf(value, static_cast<size_t>(size), "%s", kMarks[s.ownerMarks % 3]);
      break;
    case OPT_GAME_SPEED:
      std::snprintf(label, static_cast<size_t>(size), "GAME SPEED");
      std::snprintf(value, static_cast<size_t>(size), "%d", s.gameSpeed);
      break;
    case OPT_NO_DAMAGE:
      std::snprintf(label, static_cast<size_t>(size), "NO DAMAGE");
      std::snprintf(value, static_cast<size_t>(size), "%s", s.noDamage ? "ON" : "OFF");
      break;
    case OPT_LIVES:
      std::snprintf(label, static_cast<size_t>(size), "LIVES");
      std::snprintf(value, static_cast<size_t>(size), "%d", s.startLives);
      break;
    case OPT_DONE: std::snprintf(label, static_cast<size_t>(size), "DONE"); break;
    default: break;
  }
}

void NoteText(char* out, int size) {
  char key[16];
  const int row = ss.optionsNoteRow;
  const bool keyRow = row >= OPT_KEY_LEFT && row <= OPT_KEY_LAST;
  switch (ss.optionsNote) {
    case NOTE_PRESS_KEY:
      std::snprintf(out, static_cast<size_t>(size), "PRESS A KEY FOR %s   ESCAPE KEEPS IT",
                    kKeyNames[ss.optionsRow - OPT_KEY_LEFT]);
      break;
    case NOTE_BOUND:
      std::snprintf(out, static_cast<size_t>(size), "%s IS BOUND", Shown(ss.optionsNoteKey, key, 16));
      break;
    case NOTE_RESERVED:
      std::snprintf(out, static_cast<size_t>(size), "NOT %s  IT IS ONE OF THE GAME KEYS",
                    Shown(ss.optionsNoteKey, key, 16));
      break;
    case NOTE_TAKEN:
      std::snprintf(out, static_cast<size_t>(size), "NOT %s  IT IS SET %s %s ALREADY", Shown(ss.optionsNoteKey, key, 16),
                    ss.optionsNoteSet ? "B" : "A", keyRow ? kKeyNames[row - OPT_KEY_LEFT] : "");
      break;
    case NOTE_UNCHANGED: std::snprintf(out, static_cast<size_t>(size), "THE KEY IS KEPT"); break;
    case NOTE_NEXT_GAME: std::snprintf(out, static_cast<size_t>(size), "ASSISTS COUNT FROM THE NEXT GAME"); break;
    case NOTE_NEXT_START:
      std::snprintf(out, static_cast<size_t>(size), "FROM THE NEXT START  ALT ENTER NOW");
      break;
    default:
      std::snprintf(out, static_cast<size_t>(size), "ENTER OR A CHANGES   ESCAPE OR B BACK");
      break;
  }
}

}  // namespace

void DrawOptionsScreen() {
  if (ss.optionsFrom == SCREEN_PAUSE)
    DrawPauseScreen();
  else
    DrawTitleScreen();
  const int ox = (gs.screenWidth - 640) / 2;
  const int oy = gs.screenWidth == 640 ? 0 : 144;
  SetBlend(BLEND_ALPHA);
  SetAlpha(0.94f);
  SetColour(4, 6, 24);
  DrawRect(ox + 16, oy + 16, 608, 448);
  render::NormalDrawing();
  DrawCardText("OPTIONS", ox + (640 - CardTextWidth("OPTIONS")) / 2, oy + 26);

  char label[48], value[48], key[16];
  int y = oy + 58;
  for (int row = 0; row < OPT_ROWS; ++row) {
    if (row == OPT_KEY_LEFT || row == OPT_FULL_SCREEN || row == OPT_GAME_SPEED || row == OPT_DONE) y += 6;
    if (row == OPT_KEY_LEFT) {
      DrawCardText("KEYS", ox + LABEL_X, y);
      DrawCardText("SET A", ox + VALUE_X, y);
      DrawCardText("SET B", ox + SET_B_X, y);
      y += ROW_HEIGHT;
    }
    const bool chosen = row == ss.optionsRow;
    if (row >= OPT_KEY_LEFT && row <= OPT_KEY_LAST) {
      if (chosen) Bar(ox + (ss.optionsSet ? SET_B_X : VALUE_X) - 6, y, 150);
      DrawCardText(kKeyNames[row - OPT_KEY_LEFT], ox + LABEL_X, y);
      const bool waiting = chosen && ss.optionsBinding;
      for (int set = 0; set < 2; ++set) {
        const int x = ox + (set ? SET_B_X : VALUE_X);
        if (waiting && set == ss.optionsSet)
          DrawCardText("PRESS A KEY", x, y);
        else
          DrawCardText(Shown(KeyOf(gSettings.keys[set], row), key, 16), x, y);
      }
    } else {
      if (chosen) Bar(ox + LABEL_X - 6, y, 560);
      RowText(row, label, value, sizeof label);
      DrawCardText(label, ox + LABEL_X, y);
      DrawCardText(value, ox + VALUE_X, y);
    }
    y += ROW_HEIGHT;
  }
  char note[96];
  NoteText(note, sizeof note);
  DrawCardText(note, ox + (640 - CardTextWidth(note)) / 2, oy + 436);
}
