// The options screen: the volumes, both keyboard sets (press a key to bind
// it), the full-screen question, calm flashing, the colours and owner
// marks, and the assists. Up and down
// choose a row, left and right change it, Enter or jump binds a key or
// toggles, Escape goes back; a pad's stick or D-pad, its first button and
// its second do the same. Every change is saved at once.
#include "audio/audio.h"
#include "game/assets.h"
#include "game/palette.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "shell/screens.h"

namespace {

constexpr int MAX_KEY_CODE = 255;
enum { MOVE_NONE = 0, MOVE_UP, MOVE_DOWN, MOVE_LEFT, MOVE_RIGHT };

int* KeySlot(KeySet& k, int row) {
  int* slots[6] = {&k.left, &k.right, &k.up, &k.down, &k.jump, &k.jump2};
  return slots[row - OPT_KEY_LEFT];
}

bool IsKeyRow(int row) { return row >= OPT_KEY_LEFT && row <= OPT_KEY_LAST; }

void Note(int note, int key = 0) {
  ss.optionsNote = note;
  ss.optionsNoteKey = key;
}

// Where `key` is bound other than the slot being set; false when nowhere.
bool BoundElsewhere(int key, int& row, int& set) {
  for (int s = 0; s < 2; ++s)
    for (int r = OPT_KEY_LEFT; r <= OPT_KEY_LAST; ++r) {
      if (s == ss.optionsSet && r == ss.optionsRow) continue;
      if (*KeySlot(gSettings.keys[s], r) == key) {
        row = r;
        set = s;
        return true;
      }
    }
  return false;
}

void Bind(int key) {
  ss.optionsBinding = 0;
  int row = 0, set = 0;
  if (key == VK_ESCAPE) {
    Note(NOTE_UNCHANGED);
  } else if (ReservedKey(key)) {
    Note(NOTE_RESERVED, key);
  } else if (BoundElsewhere(key, row, set)) {
    Note(NOTE_TAKEN, key);
    ss.optionsNoteRow = row;
    ss.optionsNoteSet = set;
  } else {
    *KeySlot(gSettings.keys[ss.optionsSet], ss.optionsRow) = key;
    SaveSettings();
    Note(NOTE_BOUND, key);
    PlaySound(sfx[SFX_RING]);
  }
}

// Binding: the first key pressed this frame, or a pad's second button to
// give up.
void ReadBinding() {
  for (int key = 1; key <= MAX_KEY_CODE; ++key)
    if (KeyHit(key) > 0) {
      Bind(key);
      FlushKeys();
      return;
    }
  for (int j = 0; j < JoyCount(); ++j)
    if (JoyHit(1, j) > 0) {
      ss.optionsBinding = 0;
      Note(NOTE_UNCHANGED);
      FlushKeys();
      return;
    }
}

int Step(int v, int by, int low, int high) { return v + by < low ? low : v + by > high ? high : v + by; }

// Left or right (by -1 / +1) on the chosen row.
void Change(int by) {
  Settings& s = gSettings;
  const int row = ss.optionsRow;
  if (IsKeyRow(row)) {
    ss.optionsSet = by < 0 ? 0 : 1;
    return;
  }
  switch (row) {
    case OPT_MUSIC: s.musicVolume = Step(s.musicVolume, by * VOLUME_STEP, 0, 100); break;
    case OPT_EFFECTS: s.effectsVolume = Step(s.effectsVolume, by * VOLUME_STEP, 0, 100); break;
    case OPT_FULL_SCREEN:
      s.fullScreen = (s.fullScreen + by + 3) % 3;
      Note(NOTE_NEXT_START);
      break;
    case OPT_SCALING:
      s.sharpScaling = !s.sharpScaling;
      ApplyDisplaySettings();
      break;
    case OPT_CALM_FLASHING: s.calmFlashing = !s.calmFlashing; break;
    case OPT_COLOURS:
      s.colourPreset = (s.colourPreset + by + PRESET_COUNT) % PRESET_COUNT;
      ApplyColourPreset(s.colourPreset);
      break;
    case OPT_OWNER_MARKS: s.ownerMarks = (s.ownerMarks + by + 3) % 3; break;
    case OPT_GAME_SPEED: s.gameSpeed = Step(s.gameSpeed, by * GAME_SPEED_STEP, GAME_SPEED_MIN, 100); break;
    case OPT_NO_DAMAGE: s.noDamage = !s.noDamage; break;
    case OPT_LIVES: s.startLives = Step(s.startLives, by, START_LIVES, MAX_START_LIVES); break;
    default: return;
  }
  if (row >= OPT_GAME_SPEED && row <= OPT_LIVES && ss.optionsFrom == SCREEN_PAUSE) Note(NOTE_NEXT_GAME);
  ApplyVolumes();
  SaveSettings();
  PlaySound(sfx[SFX_RING]);  // heard at the effects volume just set
}

void Back() {
  FlushKeys();  // nothing pressed here joins or unpauses on the way back
  ss.screen = ss.optionsFrom;
  ss.optionsBinding = 0;
}

// Enter, jump or a pad's first button on the chosen row.
void Choose() {
  const int row = ss.optionsRow;
  if (row == OPT_DONE) {
    Back();
  } else if (IsKeyRow(row)) {
    ss.optionsBinding = 1;
    Note(NOTE_PRESS_KEY);
    FlushKeys();  // the key that asked is not the key bound
  } else {
    Change(+1);  // toggles a switch, steps a number up
  }
}

// The pads' stick and D-pad as one direction; a push counts once.
int PadMove() {
  int dir = MOVE_NONE;
  for (int j = 0; j < JoyCount(); ++j) {
    const float x = JoyX(j), y = JoyY(j);
    if (y < -0.5f) dir = MOVE_UP;
    else if (y > 0.5f) dir = MOVE_DOWN;
    else if (x < -0.5f) dir = MOVE_LEFT;
    else if (x > 0.5f) dir = MOVE_RIGHT;
    if (dir != MOVE_NONE) break;
  }
  const int last = ss.optionsPadDir;
  ss.optionsPadDir = dir;
  return dir == last ? MOVE_NONE : dir;
}

bool Hit(int key) { return key > 0 && KeyHit(key) > 0; }

// The arrows, and each keyboard set's own moves and jumps.
int KeyMove(bool& choose) {
  int move = MOVE_NONE;
  auto any = [](int a, int b, int c) {
    const bool x = Hit(a), y = Hit(b), z = Hit(c);  // every one read, so none stays pending
    return x || y || z;
  };
  const KeySet& a = gSettings.keys[0];
  const KeySet& b = gSettings.keys[1];
  if (any(VK_UP, a.up, b.up)) move = MOVE_UP;
  if (any(VK_DOWN, a.down, b.down)) move = MOVE_DOWN;
  if (any(VK_LEFT, a.left, b.left)) move = MOVE_LEFT;
  if (any(VK_RIGHT, a.right, b.right)) move = MOVE_RIGHT;
  const bool enter = Hit(VK_RETURN);
  const bool jumpA = any(a.jump, a.jump2, 0);
  const bool jumpB = any(b.jump, b.jump2, 0);
  const bool jumps = jumpA || jumpB;
  choose = enter || jumps;
  return move;
}

void Move(int move) {
  if (move == MOVE_UP) ss.optionsRow = (ss.optionsRow + OPT_ROWS - 1) % OPT_ROWS;
  if (move == MOVE_DOWN) ss.optionsRow = (ss.optionsRow + 1) % OPT_ROWS;
  if (move == MOVE_UP || move == MOVE_DOWN) {
    if (ss.optionsNote != NOTE_NEXT_GAME && ss.optionsNote != NOTE_NEXT_START) Note(NOTE_NONE);
  }
  if (move == MOVE_LEFT) Change(-1);
  if (move == MOVE_RIGHT) Change(+1);
}

}  // namespace

void BeginOptions(int from) {
  FlushKeys();
  ss.screen = SCREEN_OPTIONS;
  ss.optionsFrom = from;
  ss.optionsRow = OPT_MUSIC;
  ss.optionsSet = 0;
  ss.optionsBinding = 0;
  ss.optionsPadDir = MOVE_NONE;
  Note(NOTE_NONE);
  ss.controlsCard = 0;
}

FrameEnd OptionsFrame() {
  // A window closed over the pause ends the level, as it does in the pause.
  if (ss.optionsFrom == SCREEN_PAUSE && CloseRequested()) {
    Back();
    return FRAME_NEXT;
  }
  if (ss.optionsBinding) {
    ReadBinding();
  } else if (KeyHit(VK_ESCAPE) > 0 || KeyHit(VK_F2) > 0) {
    Back();
  } else {
    bool choose = false;
    int move = KeyMove(choose);
    const int pad = PadMove();
    if (move == MOVE_NONE) move = pad;
    bool padBack = false;
    for (int j = 0; j < JoyCount(); ++j) {
      if (JoyHit(0, j) > 0) choose = true;
      if (JoyHit(1, j) > 0) padBack = true;
    }
    if (padBack) {
      Back();
    } else {
      Move(move);
      if (choose) Choose();
    }
  }
  if (ss.screen != SCREEN_OPTIONS) {
    // The screen below shows again from this frame.
    return FRAME_NEXT;
  }
  DrawOptionsScreen();
  return FRAME_SHOWN;
}
