// The ending scenes' step: the boss's ship flies right, carrying the
// emeralds the players did not win, the hero runs after it, the ground
// scrolls and the emeralds swing; each scene runs its length, then fades.
#include "game/screen.h"
#include "game/state.h"
#include "level/level.h"
#include "render/render.h"
#include "shell/screens.h"

namespace {

constexpr float FADE_STEP = 0.01f;
// The scene timer is parked here once the scene has run its length; the
// fade-out waits for it.
constexpr int TIMER_DONE = 1001;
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

void StepScene() {
  ss.sceneTimer += 1;
  StepSky();
  // In the last scene the ground stops once the hero has stopped.
  if (!(ss.sceneNumber == 5 && ss.sceneHeroX == ss.sceneHeroTargetX)) ss.sceneGround -= 2;
  if (ss.sceneGround < -31) ss.sceneGround = 0;

  ss.sceneTick += 1;
  if (ss.sceneTick > 4) {
    ss.sceneTick = 0;
    ss.sceneRunFrame += 1;
    ss.sceneWalkFrame += 1;
    ss.sceneHeroX = Toward(ss.sceneHeroX, ss.sceneHeroTargetX);
    if (ss.sceneShipX < ss.sceneShipTargetX) ss.sceneShipX += 1;
    ss.sceneShipY = Toward(ss.sceneShipY, ss.sceneShipTargetY);
  }
  if (ss.sceneRunFrame > 3) ss.sceneRunFrame = 0;
  if (ss.sceneWalkFrame > 5) ss.sceneWalkFrame = 0;
  if (ss.sceneTimer > ss.sceneLength) ss.sceneTimer = TIMER_DONE;

  for (int k = 0; k < SCENE_EMERALDS; ++k) {
    if (ss.sceneSide[k] == 0) {
      ss.sceneSwing[k] += 1;
      if (ss.sceneSwing[k] > SWING_RIGHT) {
        ss.sceneSwing[k] = SWING_RIGHT;
        ss.sceneSide[k] = BEHIND;
      }
    } else {
      ss.sceneSwing[k] -= 1;
      if (ss.sceneSwing[k] < SWING_LEFT) {
        ss.sceneSwing[k] = SWING_LEFT;
        ss.sceneSide[k] = 0;
      }
    }
  }
}

}  // namespace

void BeginScene(int scene) {
  if (scene < 0 || scene > 5) {
    Continue(FLOW_ENDING);
    return;
  }
  BeginScreen(SCREEN_ENDING_SCENE);
  ss.screenNext = FLOW_ENDING;
  const SceneSetup& at = kScenes[scene];
  ss.sceneNumber = scene;
  ss.sceneShipX = at.shipX;
  ss.sceneShipY = at.shipY;
  ss.sceneShipTargetX = at.shipTargetX;
  ss.sceneShipTargetY = at.shipTargetY;
  ss.sceneHeroX = at.heroX;
  ss.sceneHeroY = at.heroY;
  ss.sceneHeroTargetX = at.heroTargetX;
  ss.sceneLength = at.length;
  ss.sceneTimer = 0;
  ss.sceneGround = 0;
  ss.sceneTick = 0;
  ss.sceneRunFrame = 0;
  ss.sceneWalkFrame = 0;
  constexpr int kSwing[SCENE_EMERALDS] = {0, 25, 50, 0, 25, 50};
  for (int k = 0; k < SCENE_EMERALDS; ++k) {
    ss.sceneSwing[k] = kSwing[k];
    ss.sceneSide[k] = k < 3 ? 0 : BEHIND;
  }
  BeginFade();
}

FrameEnd SceneFrame() {
  if (ss.fadePhase == 2) {
    BeginBlack(ss.screenNext, true);
    return FRAME_NEXT;
  }
  StepScene();
  StepFade(FADE_STEP, [](float a) { return a < 0.0f && ss.sceneTimer > 1000; });
  DrawEndingScene();
  return FRAME_SHOWN;
}
