// The scene behind the title's logo: the meadow at dusk. The picture is
// made for the 1024 x 768 screen; the 640 x 480 title shows its middle.
#include "game/extra_art.h"
#include "game/state.h"
#include "platform/platform.h"
#include "render/render.h"
#include "render/views.h"

namespace render {

void DrawTitleScene() {
  if (!imgTitleScene) return;
  if (gs.screenWidth == 640)
    DrawFrame(imgTitleScene, -192, -144, 0);
  else
    DrawFrame(imgTitleScene, 0, 0, 0);
}

}  // namespace render
