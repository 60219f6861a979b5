// The players' colour presets and owner marks. Every player's rings, hero,
// face and sparkles are drawn in that player's colour; a preset recolours
// them from the pictures as loaded, so nothing else (the contacts above all)
// sees a difference.
#pragma once

#include <cstdint>

enum ColourPreset {
  PRESET_STANDARD = 0,  // the pictures as drawn: blue, red, green, yellow
  PRESET_OKABE_ITO,     // blue, vermilion, pale, yellow (the Okabe-Ito palette)
  PRESET_CONTRAST,      // light blue, orange, white, navy
  PRESET_COUNT,
};

// Owner marks: a shape per player beside the colour.
enum OwnerMarks { MARKS_AUTO = 0, MARKS_ON, MARKS_OFF };

struct Rgb {
  int r, g, b;
};

// The settings file's name of a preset ("standard", "okabe-ito",
// "contrast"), and back (-1 when unknown).
const char* PresetName(int preset);
int PresetFromName(const char* name);
// Player p's colour in a colour-blind-safe preset: what the body of that
// player's rings, hero and face becomes. The standard preset has no table: its
// colours are the pictures' own.
Rgb PresetColour(int preset, int player);

// Recolours every player's rings, sparkles, hero and face for `preset`,
// from the pictures as loaded (so a preset can be changed at any time).
// Pixels that are the same in all four players' versions (outlines, eyes,
// skin) are left alone; the rest take the player's colour, darker or
// lighter as they were against the commonest of them (the body).
void ApplyColourPreset(int preset);

// Whether the owner marks are drawn: on, off, or with a colour-blind preset.
bool OwnerMarksShown(int marks, int preset);

// The recolouring of one pixel of a player's picture whose body colour has
// the brightness `body` (0-255, the largest channel): the body becomes `to`,
// darker pixels `to` darkened by the same share, brighter ones `to` moved
// towards white by the same share of what is left. Alpha is kept.
uint32_t RecolourPixel(uint32_t argb, int body, Rgb to);
