// The playfield: one view per player still in the game, the world drawn
// into each view, the separator bars, then the status display on top.
#include <algorithm>

#include "game/assets.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace render {

int PlayersInGame(int order[4]) {
  int count = 0;
  for (int p = 0; p < PLAYERS; ++p)
    if (gs.playerState[p] >= 0) order[count++] = p;
  return count;
}

}  // namespace render

namespace {

// The point a camera centres on lies this far right of and below the
// player's top-left corner.
constexpr int PLAYER_CENTRE = 23;
// A sprite's feet are this far below its top edge; only feet lines 0..812
// are drawn.
constexpr int PLAYER_FEET = 44;
constexpr int FEET_LINE_MAX = 812;

// The panorama of the zone whose tile set draws the level; the bonus set
// plays under the first zone's sunny sky.
void DrawSky() {
  const int s = gs.skyScroll;
  const int* sky = imgZoneSky[gs.tileSet >= 0 && gs.tileSet < ZONE_SKIES ? gs.tileSet : 0];
  for (int copy = 0; copy < 2; ++copy) {
    const int x = s + LEVEL_WIDTH * copy;
    DrawFrame(sky[0], x, 0, 0);
    DrawFrame(sky[1], x + 512, 0, 0);
    DrawFrame(sky[2], x, 384, 0);
    DrawFrame(sky[3], x + 512, 384, 0);
  }
}

void DrawRingsAndSparkles() {
  const bool marks = OwnerMarksOn();
  for (int r = 0; r < RING_SLOTS; ++r) {
    if (gs.ringOwner[r] <= -1) continue;
    DrawFrame(imgRings, gs.ringX[r], gs.ringY[r], gs.ringOwner[r] + gs.ringAnimFrame);
    if (marks) DrawRingMark(gs.ringOwner[r] / 4, gs.ringX[r] + 6, gs.ringY[r] + 6);
  }
  for (int k = 0; k < SPARKLE_SLOTS; ++k)
    if (gs.sparkleBase[k] > -1)
      DrawFrame(imgRings, gs.sparkleX[k], gs.sparkleY[k], gs.sparkleBase[k] + gs.sparkleStep[k]);
}

void DrawEnemies() {
  for (int e = 0; e < ENEMY_SLOTS; ++e) {
    const int kind = gs.enemyKind[e];
    if (kind >= 0 && kind < BOSS_KIND)
      render::DrawEnemy(e);
    else if (kind == BOSS_KIND)
      render::DrawBoss(e);
  }
}

void DrawAnimals() {
  for (int a = 0; a < ANIMAL_SLOTS; ++a) {
    if (gs.animalType[a] <= -1) continue;
    const int phase = gs.animalPhase[a] == -1 ? 0 : gs.animalPhase[a];
    DrawFrame(imgAnimals, gs.animalX[a], gs.animalY[a], gs.animalType[a] + phase + gs.animalDir[a]);
  }
}

void DrawPlayer(int i) {
  // The invulnerable player flickers at random; calmed, it is drawn
  // see-through all along (the draw is made all the same: it is part of the
  // game's sequence of random numbers).
  const bool flicker = gs.playerInvuln[i] > 0 && PictureRand(0, 1) == 1;
  if (gs.playerInvuln[i] > 0 && gSettings.calmFlashing) {
    SetBlend(BLEND_ALPHA);
    SetAlpha(0.5f);
  } else if (flicker) {
    SetBlend(BLEND_ALPHA);
    SetAlpha(0.2f);
  }
  DrawFrame(imgPlayer[i], gs.playerX[i], gs.playerY[i], gs.playerFrame[i] + gs.playerFacing[i]);
  SetBlend(BLEND_MASK);
  SetAlpha(1.0f);
  // The badge over the head (the hero is 45 wide).
  if (OwnerMarksOn()) DrawOwnerMark(i, gs.playerX[i] + 18, gs.playerY[i] - 10);
}

// Lower feet lines are drawn later, so nearer sprites overlap farther ones;
// on one line the lower index comes last and ends up on top.
void DrawPlayers() {
  int order[PLAYERS];
  int count = 0;
  for (int i = PLAYERS - 1; i >= 0; --i) {
    if (gs.playerState[i] < 0) continue;
    const int feet = gs.playerY[i] + PLAYER_FEET;
    if (feet < 0 || feet > FEET_LINE_MAX) continue;
    int at = count++;
    while (at > 0 && gs.playerY[order[at - 1]] + PLAYER_FEET > feet) {
      order[at] = order[at - 1];
      --at;
    }
    order[at] = i;
  }
  for (int k = 0; k < count; ++k) DrawPlayer(order[k]);
}

void DrawShots() {
  for (int f = 0; f < FIREBALL_SLOTS; ++f)
    if (gs.fireballDir[f] > 0) DrawFrame(imgFireball, gs.fireballX[f], gs.fireballY[f], PictureRand(0, 1));
  for (int e = 0; e < EXPLOSION_SLOTS; ++e)
    if (gs.explosionFrame[e] > -1) DrawFrame(imgExplosion, gs.explosionX[e], gs.explosionY[e], gs.explosionFrame[e]);
}

void DrawWorld() {
  DrawSky();
  render::DrawTiles();
  DrawRingsAndSparkles();
  DrawEnemies();
  DrawAnimals();
  DrawPlayers();
  DrawGhosts();
  DrawShots();
}

struct Viewport {
  int x, y, w, h;
};

// Viewports by number of views (1-4), in view order.
constexpr Viewport kViews[4][4] = {
    {{0, 0, 640, 480}},
    {{0, 0, 640, 240}, {0, 240, 640, 240}},
    {{0, 0, 640, 160}, {0, 160, 640, 160}, {0, 320, 640, 160}},
    {{0, 0, 320, 240}, {320, 0, 320, 240}, {0, 240, 320, 240}, {320, 240, 320, 240}},
};

// Sets the view's viewport and an origin that centres on (cx, cy) in level
// pixels, clamped so the view never shows anything beyond the level.
void SetView(const Viewport& v, int cx, int cy) {
  SetViewport(v.x, v.y, v.w, v.h);
  const int ox = std::clamp(v.x + v.w / 2 - cx, v.x + v.w - LEVEL_WIDTH, v.x);
  const int oy = std::clamp(v.y + v.h / 2 - cy, v.y + v.h - LEVEL_HEIGHT, v.y);
  SetOrigin(ox, oy);
}

void DrawViews640() {
  int order[PLAYERS];
  const int inGame = render::PlayersInGame(order);
  if (inGame == 0) {
    // Nobody left: look at the bottom of the level where the last one fell.
    const Viewport& v = kViews[0][0];
    SetViewport(v.x, v.y, v.w, v.h);
    SetOrigin(std::clamp(297 - gs.lastDeathX, -384, 0), -288);
    DrawWorld();
  } else {
    const int views = inGame;
    for (int k = 0; k < views; ++k) {
      // A single view follows the last player in the game.
      const int p = views == 1 ? order[inGame - 1] : order[k];
      SetView(kViews[views - 1][k], gs.playerX[p] + PLAYER_CENTRE, gs.playerY[p] + PLAYER_CENTRE - gs.playerLook[p]);
      DrawWorld();
    }
  }
  SetOrigin(0, 0);
  SetViewport(0, 0, 640, 480);
  if (inGame == 2) {
    DrawFrame(imgSplit, 0, 239, 0);
  } else if (inGame == 3) {
    DrawFrame(imgSplit, 0, 159, 0);
    DrawFrame(imgSplit, 0, 319, 0);
  } else if (inGame == 4) {
    DrawFrame(imgSplit, 0, 239, 0);
    DrawFrame(imgSplit2, 319, 0, 0);
  }
}

}  // namespace

void DrawGameScreen() {
  const int b = gs.screenBrightness;
  SetColour(b, b, b);
  if (gs.screenWidth == 640) {
    DrawViews640();
  } else {
    // The whole level is on screen: one view, origin (0, 0).
    DrawWorld();
    SetOrigin(0, 0);
  }
  DrawStatusDisplay();
  SetColour(255, 255, 255);
  DrawLevelBanner();
  DrawSplitTimer();
  DrawInputDisplay();
}
