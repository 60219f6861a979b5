// Pictures beside the image table: each zone's dress of the enemies, the
// boss's trims and effects, the tiles' dress and shadows, the status icon
// and the menu font's digits. Every one is optional: a handle of 0 means
// the file was absent or not of its expected layout, and the drawing then
// uses the table's picture (or draws nothing extra).
#pragma once

// Looks 0-5 are the zones, 6 the final level.
constexpr int DRESS_LOOKS = 7;
int DressLook(int level);

extern int imgEnemyZone[9];  // frame look * (table's frames) + frame
extern int imgShipZone;      // the ship: frame look * 2 + facing
extern int imgShipFlash;     // the ship's white silhouette, per facing
extern int imgShipCracks;    // 64 x 56: facing * 3 + step (0-2)
extern int imgBossShadow;    // 64 x 10: 0 nearest .. 3 farthest
extern int imgBossSmoke;     // 16 x 16: 0-3 smoke by age, 4-7 exhaust
extern int imgTileDress;     // 32 x 32: see TileDressFrame in render
extern int imgTileShadow;    // 32 x 32: set * 3 + (0 under a left end, 1 middle, 2 right end)
extern int imgStatusRing;    // 16 x 16: one per player
extern int imgMenuDigits;    // 20 x 16: digits 0-9 in the menu font's style
extern int imgCardFrame;     // 16 x 16: a card's frame, 3 x 3: corners, edges, fill
extern int imgTitleScene;    // 1024 x 768: the scene behind the title's logo

// Frames of the tile dress per tile set.
constexpr int TILE_DRESS_FRAMES = 18;

void PrefetchExtraArt();
// Loads what is there (green mask; the tile pictures blue, as the table's).
void LoadExtraArt();
