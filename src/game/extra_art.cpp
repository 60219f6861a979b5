#include "game/extra_art.h"

#include <cstdio>

#include "game/codes.h"
#include "platform/platform.h"

int imgEnemyZone[9];
int imgShipZone, imgShipFlash, imgShipCracks, imgBossShadow, imgBossSmoke;
int imgTileDress, imgTileShadow, imgStatusRing, imgMenuDigits, imgCardFrame, imgTitleScene;

int DressLook(int level) { return level >= FINAL_LEVEL ? DRESS_LOOKS - 1 : ZoneOf(level); }

namespace {

struct Extra {
  int* handle;
  const char* name;
  const char* file;
  int frameWidth, frameHeight, frames;  // frameWidth 0: one whole picture
  bool blue;
  int whole[2];  // a whole picture's size
};

const Extra kExtras[] = {
    {&imgEnemyZone[0], "imgEnemyZone[0]", "enemy1_zones.png", 40, 30, 8 * DRESS_LOOKS, false, {0, 0}},
    {&imgEnemyZone[1], "imgEnemyZone[1]", "enemy2_zones.png", 28, 36, 4 * DRESS_LOOKS, false, {0, 0}},
    {&imgEnemyZone[2], "imgEnemyZone[2]", "enemy3_zones.png", 48, 32, 8 * DRESS_LOOKS, false, {0, 0}},
    {&imgEnemyZone[3], "imgEnemyZone[3]", "enemy4_zones.png", 40, 40, 8 * DRESS_LOOKS, false, {0, 0}},
    {&imgEnemyZone[4], "imgEnemyZone[4]", "enemy5_zones.png", 58, 32, 16 * DRESS_LOOKS, false, {0, 0}},
    {&imgEnemyZone[5], "imgEnemyZone[5]", "enemy6_zones.png", 30, 32, 4 * DRESS_LOOKS, false, {0, 0}},
    {&imgEnemyZone[6], "imgEnemyZone[6]", "enemy7_zones.png", 35, 38, 10 * DRESS_LOOKS, false, {0, 0}},
    {&imgEnemyZone[7], "imgEnemyZone[7]", "enemy8_zones.png", 46, 35, 8 * DRESS_LOOKS, false, {0, 0}},
    {&imgEnemyZone[8], "imgEnemyZone[8]", "enemy9_zones.png", 54, 22, 6 * DRESS_LOOKS, false, {0, 0}},
    {&imgShipZone, "imgShipZone", "morbaxship_zones.png", 64, 56, 2 * DRESS_LOOKS, false, {0, 0}},
    {&imgShipFlash, "imgShipFlash", "morbaxflash.png", 64, 56, 2, false, {0, 0}},
    {&imgShipCracks, "imgShipCracks", "morbaxcracks.png", 64, 56, 6, false, {0, 0}},
    {&imgBossShadow, "imgBossShadow", "morbaxshadow.png", 64, 10, 4, false, {0, 0}},
    {&imgBossSmoke, "imgBossSmoke", "morbaxsmoke.png", 16, 16, 8, false, {0, 0}},
    {&imgStatusRing, "imgStatusRing", "statusring.png", 16, 16, 4, false, {0, 0}},
    {&imgMenuDigits, "imgMenuDigits", "menudigits.png", 20, 16, 10, false, {0, 0}},
    {&imgCardFrame, "imgCardFrame", "cardframe.png", 16, 16, 9, false, {0, 0}},
    {&imgTitleScene, "imgTitleScene", "titlescene.png", 0, 0, 1, false, {1024, 768}},
    {&imgTileDress, "imgTileDress", "tiledress.png", 32, 32, 7 * TILE_DRESS_FRAMES, true, {0, 0}},
    {&imgTileShadow, "imgTileShadow", "tileshadow.png", 32, 32, 7 * 3, true, {0, 0}},
};

void Path(char* path, size_t size, const Extra& e) { std::snprintf(path, size, "Data/Graphics/%s", e.file); }

}  // namespace

void PrefetchExtraArt() {
  char path[96];
  for (const Extra& e : kExtras) {
    Path(path, sizeof path, e);
    if (FileType(path) == 1)
      PrefetchImage(path, e.frameWidth, e.frameHeight, 0, 0, 0, e.blue ? 0 : 255, e.blue ? 255 : 0);
  }
}

void LoadExtraArt() {
  char path[96];
  bool blue = false;
  SetMaskColour(0, 255, 0);
  for (const Extra& e : kExtras) {
    *e.handle = 0;
    Path(path, sizeof path, e);
    // absent files are a Data/ folder made for the table alone: no warning
    if (FileType(path) != 1) continue;
    if (e.blue != blue) {
      blue = e.blue;
      SetMaskColour(0, blue ? 0 : 255, blue ? 255 : 0);
    }
    // cut into as many frames as it holds (count 0), so that a picture of
    // another layout shows in its frame count
    const int h = e.frameWidth > 0 ? LoadStrip(path, e.frameWidth, e.frameHeight, 0, 0) : LoadPicture(path);
    if (h == 0) continue;
    // one of another layout would draw some frames empty or wrong: it is
    // not used at all
    const bool fits = e.frameWidth > 0 ? ImageFrames(h) == e.frames
                                       : ImageWidth(h) == e.whole[0] && ImageHeight(h) == e.whole[1];
    if (!fits) {
      std::fprintf(stderr, "varko-zeel: %s is not of its layout; the image table's pictures are used instead\n", path);
      continue;
    }
    *e.handle = h;
    NameImage(h, e.name);
  }
  SetMaskColour(0, 0, 255);  // as the table's loading left it
}
