// The credit pages shown between the ending scenes: short cards of menu
// text that fade in from black, hold and fade out again.
#include "game/assets.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace {

constexpr int EMERALDS = 6;

// The people behind the game are credited together, as a team.
const char* const kProgramName = "THE TEAM";
const char* const kDesignName1 = "THE VARKO";
const char* const kDesignName2 = "ZEEL TEAM";
const char* const kTestingName = "THE TEAM";

}  // namespace

void DrawCreditsPage(int page) {
  const bool big = gs.screenWidth != 640;
  const int xo = big ? 192 : 0;
  const int y0 = big ? 360 : 220;
  const bool allEmeralds = gs.emeraldsCollected >= EMERALDS;
  render::DrawCreditsCard(page);
  switch (page) {
    case 0:
    case 5:
      DrawMenuText("VARKO ZEEL", xo + 244, y0);
      break;
    case 1:
      DrawMenuText("PROGRAM", xo + 263, y0);
      DrawMenuText(kProgramName, xo + 253, y0 + 25);
      break;
    case 2:
      DrawMenuText("LEVEL DESIGN", xo + 232, y0 - 20);
      DrawMenuText(kDesignName1, xo + 245, y0 + 20);
      DrawMenuText(kDesignName2, xo + 242, y0 + 45);
      break;
    case 3:
      DrawMenuText("TESTING", xo + 270, y0);
      DrawMenuText(kTestingName, xo + 242, y0 + 25);
      break;
    case 4:
      // The cheat keys in the menu font: FI[ is F12, FII is F11.
      DrawMenuText("CHEATS", xo + 274, y0 - 40);
      DrawMenuText("REBOOT FOR HIGH RESOLUTION", xo + 117, y0);
      DrawMenuText(gs.screenWidth == 640 ? "COMPLETE HIGH RESOLUTION" : "HOLD FI[ FOR BONUS GRAPHICS", xo + 117,
                   y0 + 25);
      DrawMenuText(allEmeralds ? "LSHIFT AND LCONTROL AND FII" : "COLLECT ALL EMERALDS", xo + 117, y0 + 50);
      break;
    case 6:
      if (allEmeralds)
        DrawMenuText("WELL DONE", xo + 249, y0);
      else
        DrawMenuText("TRY AGAIN", xo + 253, y0);
      break;
    default:
      break;
  }
}
