// The zone clock and the level banner's slide: update code the frame loop
// runs each frame of play (render/status.cpp draws them).
#include "game/state.h"
#include "render/render.h"
#include "shell/shell.h"

namespace {
constexpr int BANNER_STEP = 10;
}  // namespace

void AdvanceZoneClock() {
  gs.clockFrame += 1;
  if (gs.clockFrame > 74) {
    gs.clockFrame = 0;
    gs.clockSeconds += 1;
    if (gs.clockSeconds > 59) {
      gs.clockSeconds = 0;
      gs.clockMinutes += 1;
    }
  }
  // The clock stops at 20:00; only the frame count goes on.
  if (gs.clockMinutes > 19) {
    gs.clockMinutes = 20;
    gs.clockSeconds = 0;
  }
}

void ResetLevelBanner() {
  gs.bannerNameX = BANNER_NAME_OFF;
  gs.bannerCircleX = gs.screenWidth == 640 ? 754 : 1138;
  gs.bannerTimer = 0;
}

void UpdateLevelBanner() {
  const int d = LevelBannerShift();
  const int nameTarget = d + BANNER_NAME_REST;
  const int circleTarget = d + BANNER_CIRCLE_REST;
  if (gs.bannerTimer < BANNER_SLIDE_OUT) {
    if (gs.bannerNameX < nameTarget) {
      gs.bannerNameX += BANNER_STEP;
      if (gs.bannerNameX > nameTarget) gs.bannerNameX = nameTarget;
    }
    if (gs.bannerCircleX > circleTarget) {
      gs.bannerCircleX -= BANNER_STEP;
      if (gs.bannerCircleX < circleTarget) gs.bannerCircleX = circleTarget;
    }
  } else {
    if (gs.bannerNameX > BANNER_NAME_OFF) gs.bannerNameX -= BANNER_STEP;
    if (gs.bannerCircleX < 1024) gs.bannerCircleX += BANNER_STEP;
  }
  if (gs.bannerTimer < BANNER_GONE) gs.bannerTimer += 1;
}
