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
// Player p's colour in a colour-blind-safe preset: what the brightest of
// that player's own colour in its rings, hero and face becomes. The standard preset has no table: its
// colours are the pictures' own.
Rgb PresetColour(int preset, int player);

// Recolours every player's rings, sparkles, hero, face and status badge
// for `preset`,
// from the pictures as loaded (so a preset can be changed at any time).
// Pixels that are the same in all four players' versions (outlines, eyes,
// skin) are left alone; the rest take the player's colour, as much darker
// as they were than the brightest of them.
void ApplyColourPreset(int preset);

// Whether the owner marks are drawn: on, off, or with a colour-blind preset.
bool OwnerMarksShown(int marks, int preset);

// The recolouring of one pixel of a player's picture whose own colour is at
// most `peak` bright (0-255, the largest channel): a pixel that bright
// becomes `to`, darker ones `to` darkened by the same share (brighter ones,
// which the pictures do not have, go towards white). Alpha is kept.
uint32_t RecolourPixel(uint32_t argb, int peak, Rgb to);
