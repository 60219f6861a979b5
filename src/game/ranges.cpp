#include "game/ranges.h"

#include <cstdio>
#include <initializer_list>

namespace {

struct Checker {
  char* message;
  int size;
  bool ok = true;

  bool In(const char* field, int index, int v, int lo, int hi) {
    if (!ok || (v >= lo && v <= hi)) return ok;
    std::snprintf(message, size, "%s[%d] = %d, outside %d..%d", field, index, v, lo, hi);
    ok = false;
    return false;
  }
  bool OneOf(const char* field, int index, int v, std::initializer_list<int> values) {
    if (!ok) return false;
    for (int x : values)
      if (v == x) return true;
    std::snprintf(message, size, "%s[%d] = %d, not a valid code", field, index, v);
    ok = false;
    return false;
  }
  bool Fail(const char* what, int index) {
    if (!ok) return false;
    std::snprintf(message, size, "%s (slot %d)", what, index);
    ok = false;
    return false;
  }
};

}  // namespace

bool CheckStateRanges(const GameState& s, char* message, int size) {
  Checker c{message, size};
  c.OneOf("screenWidth", 0, s.screenWidth, {640, 1024});
  // The level number passes 61 only in the frames after the last level.
  c.In("levelNumber", 0, s.levelNumber, 1, s.levelEnd == 4 ? 62 : 61);
  c.In("levelEnd", 0, s.levelEnd, 0, 4);
  c.In("screenBrightness", 0, s.screenBrightness, -2000, 1500);
  c.In("cheatMode", 0, s.cheatMode, 0, 1);
  c.In("emeraldsCollected", 0, s.emeraldsCollected, 0, 6);
  c.In("tileSet", 0, s.tileSet, 0, 6);
  c.In("springTimer", 0, s.springTimer, 0, 15);
  for (int i = 0; i < LEVEL_CELLS; ++i) c.In("levelMap", i, s.levelMap[i], -1, 19);

  for (int i = 0; i < RING_SLOTS; ++i) {
    c.OneOf("ringOwner", i, s.ringOwner[i], {-1, 0, 4, 8, 12});
    c.OneOf("ringHomeOwner", i, s.ringHomeOwner[i], {-1, 0, 4, 8, 12});
    if (s.ringOwner[i] == -1) {
      if (s.ringX[i] != -99 || s.ringY[i] != -99) c.Fail("a ring without owner keeps a position", i);
    } else {
      c.In("ringX", i, s.ringX[i], -10, 1018);
      c.In("ringY", i, s.ringY[i], -2000, 2000);
    }
  }

  for (int p = 0; p < PLAYERS; ++p) {
    c.In("playerControl", p, s.playerControl[p], -1, 11);
    c.In("playerDir", p, s.playerDir[p], 0, 8);
    c.In("playerJumpHeld", p, s.playerJumpHeld[p], 0, 1);
    if (s.playerState[p] != 99) c.In("playerState", p, s.playerState[p], -1, 14);
    c.OneOf("playerFacing", p, s.playerFacing[p], {0, 33});
    c.In("playerFrame", p, s.playerFrame[p], 0, 32);
    c.In("playerPace", p, s.playerPace[p], 0, 40);
    c.In("playerStraightUp", p, s.playerStraightUp[p], 0, 1);
    c.In("playerJumpLatch", p, s.playerJumpLatch[p], 0, 1);
    c.In("playerLook", p, s.playerLook[p], -236, 218);
    c.In("playerX", p, s.playerX[p], -10, 989);
    c.In("playerY", p, s.playerY[p], -3000, 3000);
    c.In("playerInvuln", p, s.playerInvuln[p], 0, 300);
    c.In("playerRings", p, s.playerRings[p], 0, 100000);
    c.In("playerTimer", p, s.playerTimer[p], 0, 100000);
  }

  for (int j = 0; j < ENEMY_SLOTS; ++j) {
    c.In("enemyKind", j, s.enemyKind[j], -1, 9);
    if (s.enemyKind[j] == -1) {
      if (s.enemyX[j] != -100 || s.enemyY[j] != -100 || s.enemyFrame[j] != -1 ||
          s.enemyState[j] != -1 || s.enemyStep[j] != -1 || s.enemyFacing[j] != -1)
        c.Fail("a free enemy slot without its empty markers", j);
    } else {
      c.In("enemyFrame", j, s.enemyFrame[j], 0, 15);
      c.In("enemyState", j, s.enemyState[j], 0, 6);
      c.In("enemyFacing", j, s.enemyFacing[j], 0, 8);
      c.In("enemyX", j, s.enemyX[j], -200, 1200);
      c.In("enemyY", j, s.enemyY[j], -200, 1000);
      if (s.enemyKind[j] == 9 && j != 19) c.Fail("the boss outside slot 19", j);
    }
  }
  c.In("bossHits", 0, s.bossHits, 0, 8);
  c.In("bossHitTimer", 0, s.bossHitTimer, 0, 91);
  c.In("spikeDrop", 0, s.spikeDrop, 0, 55);
  c.In("bossTarget", 0, s.bossTarget, 0, 3);

  for (int j = 0; j < FIREBALL_SLOTS; ++j) {
    c.OneOf("fireballDir", j, s.fireballDir[j], {-1, 1, 2, 5, 6});
    if (s.fireballDir[j] == -1 && (s.fireballX[j] != -1 || s.fireballY[j] != -1))
      c.Fail("a free fireball slot keeps a position", j);
  }
  for (int j = 0; j < EXPLOSION_SLOTS; ++j) {
    c.In("explosionFrame", j, s.explosionFrame[j], -1, 4);
    c.In("explosionTimer", j, s.explosionTimer[j], -1, 12);
  }
  for (int j = 0; j < SPARKLE_SLOTS; ++j) {
    c.OneOf("sparkleBase", j, s.sparkleBase[j], {-1, 16, 20, 24, 28, 32});
    c.In("sparkleStep", j, s.sparkleStep[j], -1, 3);
  }
  c.In("sparkleLast", 0, s.sparkleLast, 0, 9);
  for (int j = 0; j < ANIMAL_SLOTS; ++j) {
    c.OneOf("animalDir", j, s.animalDir[j], {-2, 0, 21});
    c.OneOf("animalType", j, s.animalType[j], {-2, 0, 3, 6, 9, 12, 15, 18});
    c.In("animalPhase", j, s.animalPhase[j], -2, 2);
  }
  c.In("animalsFreed", 0, s.animalsFreed, 0, 30);
  c.In("ringAnimTimer", 0, s.ringAnimTimer, 0, 8);
  c.In("ringAnimFrame", 0, s.ringAnimFrame, 0, 3);
  c.In("skyScroll", 0, s.skyScroll, -1024, 0);
  c.In("skyScrollTimer", 0, s.skyScrollTimer, 0, 2);
  c.In("clockMinutes", 0, s.clockMinutes, 0, 20);
  c.In("clockSeconds", 0, s.clockSeconds, 0, 59);
  c.In("clockFrame", 0, s.clockFrame, 0, 74);
  c.In("bannerTimer", 0, s.bannerTimer, 0, 300);
  c.In("musicTrack", 0, s.musicTrack, 0, 11);
  return c.ok;
}
