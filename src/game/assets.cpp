#include "game/assets.h"

#include <cstdio>
#include <cstring>

#include "game/extra_art.h"
#include "game/state.h"
#include "platform/platform.h"

int imgPlayer[4];
int imgEnemy[10];
int imgBoss[3];
int imgProbe, imgDigits, imgFace, imgPause, imgFireball, imgExplosion, imgAnimals;
int imgSkyTL, imgSkyTR, imgSkyBL, imgSkyBR, imgTime, imgSplit, imgSplit2;
int imgLevelName, imgCircle, imgDigitsBig, imgEmeralds, imgMakerLogo, imgTitleLogo;
int imgMenuFont, imgTiles, imgTileMasks, imgRings, imgRingProbe;
// Indexed [zone][quarter], with the quarters in the order tl, tr, bl, br that kQuarter and
// LoadZoneSkies share.
int imgZoneSky[ZONE_SKIES][4];

// Indexed by the Effect codes, so a row in kSounds must keep its number: SFX_SHOOT is 5 and sfx[5]
// is shoot.ogg.
int sfx[16];
int musicIntro[7];
int musicLoop[7];
// Indexed by track - MUSIC_BOSS: MUSIC_CREDITS is 11, so it plays entry 4.
int musicOther[5];

namespace {

// frameWidth 0 loads the whole picture as one frame.
struct ImageRow {
  // Where LoadAssets stores the result; the global keeps 0 if the load fails.
  int* handle;
  const char* name;
  const char* file;
  int frameWidth, frameHeight, frames;
};

// In load order; the last four use the blue mask.
const ImageRow kImages[] = {
    {&imgPlayer[0], "imgPlayer[0]", "varko1.png", 45, 47, 66},
    {&imgPlayer[1], "imgPlayer[1]", "varko2.png", 45, 47, 66},
    {&imgPlayer[2], "imgPlayer[2]", "varko3.png", 45, 47, 66},
    {&imgPlayer[3], "imgPlayer[3]", "varko4.png", 45, 47, 66},
    {&imgEnemy[0], "imgEnemy[0]", "enemy1.png", 40, 30, 8},
    {&imgEnemy[1], "imgEnemy[1]", "enemy2.png", 28, 36, 4},
    {&imgEnemy[2], "imgEnemy[2]", "enemy3.png", 48, 32, 8},
    {&imgEnemy[3], "imgEnemy[3]", "enemy4.png", 40, 40, 8},
    {&imgEnemy[4], "imgEnemy[4]", "enemy5.png", 58, 32, 16},
    {&imgEnemy[5], "imgEnemy[5]", "enemy6.png", 30, 32, 4},
    {&imgEnemy[6], "imgEnemy[6]", "enemy7.png", 35, 38, 10},
    {&imgEnemy[7], "imgEnemy[7]", "enemy8.png", 46, 35, 8},
    {&imgEnemy[8], "imgEnemy[8]", "enemy9.png", 54, 22, 6},
    {&imgEnemy[9], "imgEnemy[9]", "morbaxship.png", 64, 56, 2},
    {&imgBoss[0], "imgBoss[0]", "morbax.png", 64, 22, 14},
    {&imgBoss[1], "imgBoss[1]", "morbaxflame.png", 21, 11, 6},
    {&imgBoss[2], "imgBoss[2]", "morbaxspike.png", 0, 0, 1},
    {&imgProbe, "imgProbe", "detect1x1.png", 0, 0, 1},
    {&imgDigits, "imgDigits", "numfont.png", 7, 11, 12},
    {&imgFace, "imgFace", "face.png", 25, 20, 4},
    {&imgPause, "imgPause", "pause.png", 142, 16, 2},
    {&imgFireball, "imgFireball", "fireball.png", 12, 12, 2},
    {&imgExplosion, "imgExplosion", "explode.png", 38, 32, 5},
    {&imgAnimals, "imgAnimals", "animals.png", 30, 30, 42},
    {&imgSkyTL, "imgSkyTL", "sky_tl.png", 0, 0, 1},
    {&imgSkyTR, "imgSkyTR", "sky_tr.png", 0, 0, 1},
    {&imgSkyBL, "imgSkyBL", "sky_bl.png", 0, 0, 1},
    {&imgSkyBR, "imgSkyBR", "sky_br.png", 0, 0, 1},
    {&imgTime, "imgTime", "time.png", 0, 0, 1},
    {&imgSplit, "imgSplit", "split.png", 0, 0, 1},
    {&imgSplit2, "imgSplit2", "split2.png", 0, 0, 1},
    {&imgLevelName, "imgLevelName", "levelname.png", 166, 16, 7},
    {&imgCircle, "imgCircle", "circle.png", 0, 0, 1},
    {&imgDigitsBig, "imgDigitsBig", "numfontbig.png", 15, 23, 10},
    {&imgEmeralds, "imgEmeralds", "emeralds.png", 12, 12, 6},
    {&imgMakerLogo, "imgMakerLogo", "bronnmere.png", 0, 0, 1},
    {&imgTitleLogo, "imgTitleLogo", "titlelogo.png", 0, 0, 1},
    {&imgMenuFont, "imgMenuFont", "menufont.png", 20, 16, 31},
    // Blue is transparent from here on; green is an ordinary colour.
    {&imgTiles, "imgTiles", "tileset.png", 32, 32, 140},
    {&imgTileMasks, "imgTileMasks", "tiledetect.png", 32, 32, 140},
    {&imgRings, "imgRings", "rings.png", 16, 16, 36},
    {&imgRingProbe, "imgRingProbe", "detectring.png", 0, 0, 1},
};
// Index of the imgTiles row. A picture added or removed above that row shifts it, and this number
// must move with it, or pictures near the boundary load with the wrong transparent colour.
constexpr int kFirstBlueMasked = 38;

// The zones' own panoramas, loaded after the table's pictures: sky1_tl.png
// to sky5_br.png (they are wholly opaque, so the mask colour is moot).
void SkyPath(char* path, size_t size, int zone, int quarter) {
  static const char* const kQuarter[4] = {"tl", "tr", "bl", "br"};
  std::snprintf(path, size, "Data/Graphics/sky%d_%s.png", zone, kQuarter[quarter]);
}

void LoadZoneSkies() {
  const int table[4] = {imgSkyTL, imgSkyTR, imgSkyBL, imgSkyBR};
  for (int q = 0; q < 4; ++q) imgZoneSky[0][q] = table[q];
  char path[64], name[48];  // room for any two ints
  for (int zone = 1; zone < ZONE_SKIES; ++zone) {
    int own[4];
    bool all = true;
    for (int q = 0; q < 4; ++q) {
      SkyPath(path, sizeof path, zone, q);
      // absent files are a Data/ folder made for the table alone: no warning
      own[q] = FileType(path) == 1 ? LoadPicture(path) : 0;
      all = all && own[q] != 0;
      std::snprintf(name, sizeof name, "imgZoneSky[%d][%d]", zone, q);
      if (own[q]) NameImage(own[q], name);
    }
    for (int q = 0; q < 4; ++q) imgZoneSky[zone][q] = all ? own[q] : table[q];
  }
}

// LoadAssets reads the name as well as storing it: the prefix "music" decides which volume setting
// governs the sound.
struct SoundRow {
  int* handle;
  const char* name;
  const char* file;
  int loop;
};

// The last column is 1 for a tune that repeats until stopped: the seven loop parts and
// musicOther[0]. Intros must stay at 0, since UpdateMusic resumes the loop channel once the
// intro's time has passed.
const SoundRow kSounds[] = {
    {&sfx[0], "sfx[0]", "Sound/start.ogg", 0},
    {&sfx[1], "sfx[1]", "Sound/spring.ogg", 0},
    {&sfx[2], "sfx[2]", "Sound/spin.ogg", 0},
    {&sfx[3], "sfx[3]", "Sound/spike.ogg", 0},
    {&sfx[4], "sfx[4]", "Sound/slide.ogg", 0},
    {&sfx[5], "sfx[5]", "Sound/shoot.ogg", 0},
    {&sfx[6], "sfx[6]", "Sound/ringout.ogg", 0},
    {&sfx[7], "sfx[7]", "Sound/ring.ogg", 0},
    {&sfx[8], "sfx[8]", "Sound/return.ogg", 0},
    {&sfx[9], "sfx[9]", "Sound/pop.ogg", 0},
    {&sfx[10], "sfx[10]", "Sound/jump.ogg", 0},
    {&sfx[11], "sfx[11]", "Sound/defeat.ogg", 0},
    {&sfx[12], "sfx[12]", "Sound/allrings.ogg", 0},
    {&sfx[13], "sfx[13]", "Sound/1up.ogg", 0},
    {&sfx[14], "sfx[14]", "Sound/appear.ogg", 0},
    {&sfx[15], "sfx[15]", "Sound/bosshit.ogg", 0},
    {&musicIntro[0], "musicIntro[0]", "Music/ombrel_s.ogg", 0},
    {&musicLoop[0], "musicLoop[0]", "Music/ombrel_l.ogg", 1},
    {&musicIntro[1], "musicIntro[1]", "Music/tasset_s.ogg", 0},
    {&musicLoop[1], "musicLoop[1]", "Music/tasset_l.ogg", 1},
    {&musicIntro[2], "musicIntro[2]", "Music/wendle_s.ogg", 0},
    {&musicLoop[2], "musicLoop[2]", "Music/wendle_l.ogg", 1},
    {&musicIntro[3], "musicIntro[3]", "Music/corvant_s.ogg", 0},
    {&musicLoop[3], "musicLoop[3]", "Music/corvant_l.ogg", 1},
    {&musicIntro[4], "musicIntro[4]", "Music/lumiel_s.ogg", 0},
    {&musicLoop[4], "musicLoop[4]", "Music/lumiel_l.ogg", 1},
    {&musicIntro[5], "musicIntro[5]", "Music/grisk_s.ogg", 0},
    {&musicLoop[5], "musicLoop[5]", "Music/grisk_l.ogg", 1},
    {&musicIntro[6], "musicIntro[6]", "Music/final_s.ogg", 0},
    {&musicLoop[6], "musicLoop[6]", "Music/final_l.ogg", 1},
    {&musicOther[0], "musicOther[0]", "Music/morbax.ogg", 1},
    {&musicOther[1], "musicOther[1]", "Music/finish.ogg", 0},
    {&musicOther[2], "musicOther[2]", "Music/glintra.ogg", 0},
    {&musicOther[3], "musicOther[3]", "Music/gameover.ogg", 0},
    {&musicOther[4], "musicOther[4]", "Music/credits.ogg", 0},
};

}  // namespace

namespace {

constexpr int kTablePictures = static_cast<int>(sizeof kImages / sizeof kImages[0]);

void SayDataBroken(const char* what) {
  std::fprintf(stderr,
               "varko-zeel: %s; reinstall the game, or start it with --data DIR naming a folder that holds "
               "the game's Data/ folder\n",
               what);
}

}  // namespace

bool GameDataPresent() {
  char text[4200];
  const char* folder = DataFolder();
  std::snprintf(text, sizeof text, "%s/Data", folder);
  if (FileType(text) != 2) {
    std::snprintf(text, sizeof text, "no game data: there is no Data folder in %s", folder);
    SayDataBroken(text);
    return false;
  }
  int bad = 0;
  char path[128];
  for (const ImageRow& image : kImages) {
    std::snprintf(path, sizeof path, "Data/Graphics/%s", image.file);
    if (!PictureFileWhole(path)) ++bad;
  }
  if (2 * bad > kTablePictures) {
    std::snprintf(text, sizeof text, "the game's data is broken: %d of its %d pictures in %s/Data/Graphics are missing "
                  "or damaged", bad, kTablePictures, folder);
    SayDataBroken(text);
    return false;
  }
  return true;
}

void PrefetchAssets() {
  char path[128];
  // The zones' panoramas first: the largest pictures, and the last loaded,
  // so that the workers are at them while the loading does the table's
  // first pictures itself.
  for (int zone = 1; zone < ZONE_SKIES; ++zone)
    for (int q = 0; q < 4; ++q) {
      SkyPath(path, sizeof path, zone, q);
      if (FileType(path) == 1) PrefetchImage(path, 0, 0, 0, 1, 0, 0, 255);
    }
  int row = 0;
  for (const ImageRow& image : kImages) {
    const bool blue = row++ >= kFirstBlueMasked;
    std::snprintf(path, sizeof path, "Data/Graphics/%s", image.file);
    PrefetchImage(path, image.frameWidth, image.frameHeight, 0, image.frames, 0, blue ? 0 : 255, blue ? 255 : 0);
  }
  PrefetchExtraArt();
  for (const SoundRow& sound : kSounds) {
    std::snprintf(path, sizeof path, "Data/%s", sound.file);
    PrefetchSound(path);
  }
}

void LoadAssets() {
  char path[128];
  SetMaskColour(0, 255, 0);
  int row = 0;
  for (const ImageRow& image : kImages) {
    if (row++ == kFirstBlueMasked) SetMaskColour(0, 0, 255);
    std::snprintf(path, sizeof path, "Data/Graphics/%s", image.file);
    *image.handle = image.frameWidth > 0
                        ? LoadStrip(path, image.frameWidth, image.frameHeight, 0, image.frames)
                        : LoadPicture(path);
    if (*image.handle) NameImage(*image.handle, image.name);
  }
  // Whole files that still would not decode: as broken as missing ones.
  int missing = 0;
  for (const ImageRow& image : kImages) missing += *image.handle == 0;
  if (2 * missing > kTablePictures) {
    char text[4200];
    std::snprintf(text, sizeof text, "the game's data is broken: %d of its %d pictures in %s/Data/Graphics cannot be "
                  "loaded", missing, kTablePictures, DataFolder());
    SayDataBroken(text);
    EndRun(2);
  }
  LoadZoneSkies();
  LoadExtraArt();
  for (const SoundRow& sound : kSounds) {
    std::snprintf(path, sizeof path, "Data/%s", sound.file);
    *sound.handle = LoadSound(path, sound.loop);
    if (*sound.handle) NameSound(*sound.handle, sound.name);
    // The music volume setting turns the tunes up and down, the effects one the rest.
    if (*sound.handle && std::strncmp(sound.name, "music", 5) == 0) SetSoundGroup(*sound.handle, SOUND_MUSIC);
  }
  // Several plays of one kind of effect at once share one level (moves,
  // rings, hurts); a player's next jump, ring or roll takes over from the
  // last one rather than piling on.
  for (int e = 0; e < 16; ++e) {
    int kind = 0;
    if (e == SFX_SPIN || e == SFX_SLIDE || e == SFX_SPRING) kind = sfx[SFX_JUMP];
    if (e == SFX_RINGOUT || e == SFX_ALLRINGS) kind = sfx[SFX_RING];
    if (e == SFX_DEFEAT) kind = sfx[SFX_SPIKE];
    SetSoundVoicing(sfx[e], e == SFX_JUMP || e == SFX_RING || e == SFX_SPIN ? VOICE_TAKES_OVER : VOICE_GROUPED, kind);
  }

  // Every game table starts zeroed; the per-game and per-level resets give
  // them their working values. The random stream is kept.
  const uint64_t rand = gs.randState;
  const int32_t width = gs.screenWidth;
  InitGameState();
  gs.randState = rand;
  gs.screenWidth = width;

  gs.musicChannel = AllocChannel();
  gs.musicLoopChannel = AllocChannel();
}
