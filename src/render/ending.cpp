// The ending scenes' picture: in a 320 x 240 window the boss's ship flies
// right over scrolling ground, carrying the emeralds the players did not
// win, and from scene 1 on player one's hero runs after it. In the last
// scene the ship escapes upward and the hero slows, stops and looks up.
#include "game/assets.h"
#include "game/screen.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace {

constexpr int WINDOW_W = 320;
constexpr int WINDOW_H = 240;

void DrawEmeralds(int wx, int wy, bool behind) {
  for (int k = 0; k < SCENE_EMERALDS; ++k) {
    if ((ss.sceneSide[k] != 0) != behind || gs.emeraldsCollected > k) continue;
    DrawFrame(imgEmeralds, wx + ss.sceneShipX + ss.sceneSwing[k], wy + ss.sceneShipY + 45 + ss.sceneSide[k], k);
  }
}

}  // namespace

void DrawEndingScene() {
  const bool big = gs.screenWidth != 640;
  const int wx = big ? 352 : 160;
  const int wy = big ? 264 : 120;
  const int scene = ss.sceneNumber;
  Clear();
  render::NormalDrawing();
  SetViewport(wx, wy, WINDOW_W, WINDOW_H);

  // the lower half of the panorama of the zone whose ground this scene shows
  const int sky = gs.skyScroll;
  const int* zone = imgZoneSky[scene];
  DrawFrame(zone[2], wx + sky, wy, 0);
  DrawFrame(zone[2], wx + sky + 1024, wy, 0);
  DrawFrame(zone[3], wx + sky + 512, wy, 0);
  DrawFrame(zone[3], wx + sky + 1536, wy, 0);
  for (int i = 0; i <= 10; ++i) DrawFrame(imgTiles, wx + ss.sceneGround + 32 * i, wy + 208, 20 * scene + 1);

  const int heroX = wx + ss.sceneHeroX;
  const int heroY = wy + ss.sceneHeroY;
  if (scene >= 1 && scene <= 4) {
    DrawFrame(imgPlayer[0], heroX, heroY, 46 + ss.sceneRunFrame);
  } else if (scene == 5) {
    DrawFrame(imgPlayer[0], heroX, heroY, ss.sceneHeroX == ss.sceneHeroTargetX ? 38 : 40 + ss.sceneWalkFrame);
  }

  // Now and then the ship dips by a pixel.
  int bob = PictureRand(0, 19);
  if (bob > 1) bob = 0;
  const int shipX = wx + ss.sceneShipX;
  const int shipY = wy + ss.sceneShipY + bob;
  DrawEmeralds(wx, wy, true);
  DrawFrame(imgEnemy[BOSS_KIND], shipX, shipY, 1);
  // The pilot grins when he got away with nothing, and glowers otherwise.
  DrawFrame(imgBoss[0], shipX, shipY, gs.emeraldsCollected == SCENE_EMERALDS ? 7 + PictureRand(0, 1) : 7 + PictureRand(5, 6));
  DrawFrame(imgBoss[1], shipX - 13, shipY + 32, PictureRand(3, 5));
  DrawEmeralds(wx, wy, false);

  render::DrawFadeOverlay(ss.fadeAlpha);  // the viewport keeps it inside the window
}
