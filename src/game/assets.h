// Handles of every picture and sound the game uses, loaded once at start-up
// and never freed. A missing file leaves handle 0, which draws and plays
// nothing.
#pragma once

extern int imgPlayer[4];
extern int imgEnemy[10];
extern int imgBoss[3];
extern int imgProbe, imgDigits, imgFace, imgPause, imgFireball, imgExplosion, imgAnimals;
extern int imgSkyTL, imgSkyTR, imgSkyBL, imgSkyBR, imgTime, imgSplit, imgSplit2;
extern int imgLevelName, imgCircle, imgDigitsBig, imgEmeralds, imgMakerLogo, imgTitleLogo;
extern int imgMenuFont, imgTiles, imgTileMasks, imgRings, imgRingProbe;

// Each zone's own panorama, quarters top-left, top-right, bottom-left,
// bottom-right. Zone 0's are the sky above; a zone whose own four files do
// not all load uses those too.
constexpr int ZONE_SKIES = 6;
extern int imgZoneSky[ZONE_SKIES][4];

extern int sfx[16];
extern int musicIntro[7];
extern int musicLoop[7];
extern int musicOther[5];

// Starts making the pictures and opening the sounds LoadAssets will load on
// worker threads, so that they are ready or nearly when it asks (start-up
// calls it before the display opens).
void PrefetchAssets();

// Loads every image and sound in manifest order (green mask, then blue for
// the last four pictures), zero-fills the game tables and reserves the two
// music channels.
void LoadAssets();

// Whether the game's data is there, checked before any window opens: false
// (with one message naming the folder looked in and how to name another)
// when the Data/ folder is missing or most of the table's pictures are
// missing or damaged. A few missing files are no reason to stop: each
// loads as handle 0, with its own warning.
bool GameDataPresent();
