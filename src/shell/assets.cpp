/*
 * Defines the global asset handles as zero-initialised statics; LoadAssets is empty and leaves
 * them as they are.
 */
#include "shell/assets.h"

int imgPlayer[4];
int imgEnemy[10];
// Index 0 is the pilot, 1 the flame, 2 the spike hung behind the ship.
int imgBoss[3];
int imgProbe, imgDigits, imgFace, imgPause, imgFireball, imgExplosion, imgAnimals;
int imgSkyTL, imgSkyTR, imgSkyBL, imgSkyBR, imgTime, imgSplit, imgSplit2;
int imgLevelName, imgCircle, imgDigitsBig, imgEmeralds, imgMakerLogo, imgTitleLogo;
int imgMenuFont, imgTiles, imgTileMasks, imgRings, imgRingProbe;

int sfx[16];
int musicIntro[7];
int musicLoop[7];
int musicOther[5];

void LoadAssets() {}
