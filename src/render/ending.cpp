// The ending scenes: in a 320 x 240 window the boss's ship flies right over
// scrolling ground, carrying the emeralds the players did not win, and from
// scene 1 on player one's hero runs after it. In the last scene the ship
// escapes upward and the hero slows, stops and looks up.
#include "game/assets.h"
#include "game/state.h"
#include "level/level.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace {

constexpr int WINDOW_W = 320;
constexpr int WINDOW_H = 240;
constexpr float FADE_STEP = 0.01f;
// The scene timer is parked here once the scene has run its length; the
// fade-out waits for it.
constexpr int TIMER_DONE = 1001;
constexpr int EMERALDS = 6;
constexpr int SWING_RIGHT = 64;
constexpr int SWING_LEFT = -12;
constexpr int BEHIND = -2;

struct SceneSetup {
  int shipX, shipY, shipTargetX, shipTargetY;
  int heroX, heroY, heroTargetX;
  int length;
};
constexpr SceneSetup kScenes[6] = {
    {-65, -57, 100, 70, -100, -100, -100, 800},
    {100, 70, 140, 70, -50, 171, 50, 700},
    {140, 70, 200, 70, 50, 174, 120, 500},
    {200, 70, 210, 70, 120, 179, 220, 700},
    {210, 70, 210, 40, 220, 165, 100, 700},
    {210, 40, 340, -60, 100, 163, 10, 800},
};

int Toward(int v, int target) { return v < target ? v + 1 : (v > target ? v - 1 : v); }

struct Scene {
  int scene;
  SceneSetup at;
  int timer = 0;
  int ground = 0;
  int tick = 0;
  int runFrame = 0;
  int walkFrame = 0;
  int swing[EMERALDS] = {0, 25, 50, 0, 25, 50};
  int side[EMERALDS] = {0, 0, 0, BEHIND, BEHIND, BEHIND};
  float alpha = 1.0f;
  int phase = 0;
};

void Step(Scene& s) {
  s.timer += 1;
  StepSky();
  // In the last scene the ground stops once the hero has stopped.
  if (!(s.scene == 5 && s.at.heroX == s.at.heroTargetX)) s.ground -= 2;
  if (s.ground < -31) s.ground = 0;

  s.tick += 1;
  if (s.tick > 4) {
    s.tick = 0;
    s.runFrame += 1;
    s.walkFrame += 1;
    s.at.heroX = Toward(s.at.heroX, s.at.heroTargetX);
    if (s.at.shipX < s.at.shipTargetX) s.at.shipX += 1;
    s.at.shipY = Toward(s.at.shipY, s.at.shipTargetY);
  }
  if (s.runFrame > 3) s.runFrame = 0;
  if (s.walkFrame > 5) s.walkFrame = 0;
  if (s.timer > s.at.length) s.timer = TIMER_DONE;

  for (int k = 0; k < EMERALDS; ++k) {
    if (s.side[k] == 0) {
      s.swing[k] += 1;
      if (s.swing[k] > SWING_RIGHT) {
        s.swing[k] = SWING_RIGHT;
        s.side[k] = BEHIND;
      }
    } else {
      s.swing[k] -= 1;
      if (s.swing[k] < SWING_LEFT) {
        s.swing[k] = SWING_LEFT;
        s.side[k] = 0;
      }
    }
  }
}

void DrawEmeralds(const Scene& s, int wx, int wy, bool behind) {
  for (int k = 0; k < EMERALDS; ++k) {
    if ((s.side[k] != 0) != behind || gs.emeraldsCollected > k) continue;
    DrawFrame(imgEmeralds, wx + s.at.shipX + s.swing[k], wy + s.at.shipY + 45 + s.side[k], k);
  }
}

void Draw(Scene& s, int wx, int wy) {
  Clear();
  render::NormalDrawing();
  SetViewport(wx, wy, WINDOW_W, WINDOW_H);

  // the lower half of the panorama of the zone whose ground this scene shows
  const int sky = gs.skyScroll;
  const int* zone = imgZoneSky[s.scene];
  DrawFrame(zone[2], wx + sky, wy, 0);
  DrawFrame(zone[2], wx + sky + 1024, wy, 0);
  DrawFrame(zone[3], wx + sky + 512, wy, 0);
  DrawFrame(zone[3], wx + sky + 1536, wy, 0);
  for (int i = 0; i <= 10; ++i) DrawFrame(imgTiles, wx + s.ground + 32 * i, wy + 208, 20 * s.scene + 1);

  const int heroX = wx + s.at.heroX;
  const int heroY = wy + s.at.heroY;
  if (s.scene >= 1 && s.scene <= 4) {
    DrawFrame(imgPlayer[0], heroX, heroY, 46 + s.runFrame);
  } else if (s.scene == 5) {
    DrawFrame(imgPlayer[0], heroX, heroY, s.at.heroX == s.at.heroTargetX ? 38 : 40 + s.walkFrame);
  }

  // Now and then the ship dips by a pixel.
  int bob = Rand(0, 19);
  if (bob > 1) bob = 0;
  const int shipX = wx + s.at.shipX;
  const int shipY = wy + s.at.shipY + bob;
  DrawEmeralds(s, wx, wy, true);
  DrawFrame(imgEnemy[BOSS_KIND], shipX, shipY, 1);
  // The pilot grins when he got away with nothing, and glowers otherwise.
  DrawFrame(imgBoss[0], shipX, shipY, gs.emeraldsCollected == EMERALDS ? 7 + Rand(0, 1) : 7 + Rand(5, 6));
  DrawFrame(imgBoss[1], shipX - 13, shipY + 32, Rand(3, 5));
  DrawEmeralds(s, wx, wy, false);

  render::StepFade(s.alpha, s.phase, FADE_STEP, [&s](float a) { return a < 0.0f && s.timer > 1000; });
  render::DrawFadeOverlay(s.alpha);  // the viewport keeps it inside the window
  Present();
}

}  // namespace

void PlayEndingScene(int scene) {
  if (scene < 0 || scene > 5) return;
  const bool big = gs.screenWidth != 640;
  const int wx = big ? 352 : 160;
  const int wy = big ? 264 : 120;
  Scene s;
  s.scene = scene;
  s.at = kScenes[scene];
  while (s.phase == 0 || s.phase == 1) {
    Step(s);
    Draw(s, wx, wy);
  }
  SetViewport(0, 0, big ? 1024 : 640, big ? 768 : 480);
  render::NormalDrawing();
  Clear();
  Present();
  Delay(1000);
  FlushKeys();
}
