// Rings: the ring clock, hand-over of absent players' rings, pickups, the
// glide home of dropped rings, the level-end test and the boss's last life.
#include "audio/audio.h"
#include "game/assets.h"
#include "game/codes.h"
#include "game/state.h"
#include "objects/objects.h"
#include "platform/platform.h"
#include "level/level.h"

namespace {

constexpr int kCentred = -1;  // a `where` that names no player
constexpr int kDropMax = 12;

bool InGame(int p) { return gs.playerState[p] > PLAYER_OUT; }

// Steps of 2 toward home; an odd offset ends one pixel past on the plus side.
void Glide(int& v, int home) {
  if (v != home) {
    if (v > home) v -= 2;
    if (v < home) v += 2;
  }
}

}  // namespace

void UpdateRings() {
  // The ring clock ticks every 9 frames and drives the sparkles and the sky.
  gs.ringAnimTimer += 1;
  if (gs.ringAnimTimer > 8) {
    gs.ringAnimTimer = 0;
    gs.ringAnimFrame += 1;
    if (gs.ringAnimFrame > 3) gs.ringAnimFrame = 0;
    StepSparkles();
    StepSky();
  }

  bool anyInGame = false;
  for (int p = 0; p < PLAYERS; ++p) anyInGame = anyInGame || InGame(p);

  int counted = 0;
  for (int i = 0; i < RING_SLOTS; ++i) {
    for (int j = 0; anyInGame && j < PLAYERS; ++j) {
      if (!InGame(j) && gs.ringOwner[i] == 4 * j) {
        int k;
        do k = Rand(0, 3);
        while (k == j || !InGame(k));
        gs.ringOwner[i] = 4 * k;
        gs.ringHomeOwner[i] = 4 * k;
      }
      if (gs.ringOwner[i] == 4 * j && PlayerTouchesRing(j, i)) {
        StartSparkle(gs.ringX[i], gs.ringY[i], gs.ringOwner[i] + 16);
        gs.playerRings[j] += 1;
        PlayEffect(SFX_RING, j);
        FreeRing(i);
      }
    }
    if (gs.ringOwner[i] > -1) {
      ++counted;
      Glide(gs.ringX[i], gs.ringHomeX[i]);
      Glide(gs.ringY[i], gs.ringHomeY[i]);
    }
  }

  if (counted == 0) {
    if (!IsBossLevel(gs.levelNumber)) {
      gs.levelEnd = LEVEL_COMPLETE;
      PlayEffect(SFX_ALLRINGS, kCentred);
    } else if (gs.enemyKind[BOSS_SLOT] == SLOT_FREE) {
      gs.levelEnd = LEVEL_COMPLETE;  // the boss has gone
    }
  } else if (gs.levelNumber < FINAL_LEVEL && gs.bossHits < 1) {
    gs.bossHits = 1;  // the boss cannot fall while a ring is left
  }
}

bool PlayerTouchesRing(int p, int i) {
  const int st = gs.playerState[p];
  return st >= PLAYER_STAND && st <= PLAYER_BALANCE &&
         PixelOverlap(imgRingProbe, gs.ringX[i], gs.ringY[i], 0, imgPlayer[p], gs.playerX[p], gs.playerY[p],
                      gs.playerFrame[p] + gs.playerFacing[p]);
}

void DropRings(int player, int count) {
  if (player < 0 || player >= PLAYERS) return;
  PlayEffect(SFX_RINGOUT, player);
  gs.playerRings[player] = 0;

  // Only rings this player has collected can come back. Drawing until
  // enough are found ends only if there are enough, so never ask for more
  // than there are (the count and the rings agree in a sound game).
  int collected = 0;
  for (int i = 0; i < RING_SLOTS; ++i)
    if (gs.ringOwner[i] == -1 && gs.ringHomeOwner[i] == 4 * player) ++collected;
  int wanted = count < kDropMax ? count : kDropMax;
  if (wanted > collected) wanted = collected;
  if (wanted < 1) return;

  int n = 0;
  while (n < wanted) {
    const int k = Rand(0, 99);
    if (gs.ringOwner[k] == -1 && gs.ringHomeOwner[k] == 4 * player) {
      n += 1;
      gs.ringOwner[k] = gs.ringHomeOwner[k];
      gs.ringX[k] = gs.playerX[player] + Rand(0, 29);
      gs.ringY[k] = gs.playerY[player] + Rand(0, 31);
    }
  }
}
