// The title screen: the title picture, the maker line and a blinking
// prompt; up to four players join by pressing jump on their device, and
// player one's second press starts the game. Escape sends the joined
// players away, or with nobody joined ends the game.
#include "audio/audio.h"
#include "game/assets.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/platform.h"
#include "player/player.h"
#include "render/render.h"
#include "render/views.h"

namespace {

constexpr float FADE_STEP = 0.02f;
constexpr int BLINK_PERIOD = 9;
constexpr int BLINK_SHOWN_BELOW = 7;  // 6 frames shown, 3 hidden

const char* const kPrompt = "PRESS JUMP";
const char* const kMakerLine = "A VARKO ZEEL TEAM GAME";

struct SlotText {
  const char* label;
  int labelX, readyX, waitingX;
};
constexpr SlotText kSlots[PLAYERS] = {
    {"ONE", 0, 15, 0},
    {"TWO", 120, 137, 127},
    {"THREE", 246, 277, 266},
    {"FOUR", 398, 421, 411},
};

struct Title {
  int joined = 0;
  bool start = false;
  int phase = 0;
  float alpha = 1.0f;
  int blink = 0;
  int joyCount = 0;
  bool card = false;  // the controls card is up (F1)
};

void JumpPressed(Title& t, int device) {
  if (gs.playerControl[0] == device) {
    t.alpha = 0.0f;
    t.phase = 1;
    t.start = true;
    PlayEffect(SFX_START, 0);
  }
  if (t.joined < PLAYERS && JoinPlayer(t.joined, device)) {
    t.joined += 1;
    PlaySound(sfx[SFX_RING]);  // the ring sound is the menu's too, heard centred
  }
}

void ReadInput(Title& t) {
  if (KeyHit(VK_ESCAPE) > 0) {
    if (gs.playerControl[0] != CONTROL_NONE) {
      DismissPlayers();
      t.joined = 0;
    } else {
      t.alpha = 0.0f;
      t.phase = 1;
    }
  }
  for (int set = 0; set < 2; ++set) {
    const KeySet& k = gSettings.keys[set];
    if (KeyHit(k.jump) > 0 || KeyHit(k.jump2) > 0) JumpPressed(t, set == 0 ? CONTROL_KEYS_A : CONTROL_KEYS_B);
  }
  // Pads plugged in while the title is up join as well.
  t.joyCount = JoyCount();
  for (int j = 0; j < t.joyCount; ++j)
    if (JoyHit(0, j) > 0) JumpPressed(t, j);
}

void DrawTitle(const Title& t) {
  const bool big = gs.screenWidth != 640;
  const bool blinkOn = t.blink < BLINK_SHOWN_BELOW;
  Clear();
  render::NormalDrawing();
  DrawFrame(imgTitleLogo, big ? 204 : 12, big ? 230 : 100, 0);
  if (blinkOn) DrawMenuText(kPrompt, -1, big ? 560 : 370);
  DrawMenuText(kMakerLine, big ? 328 : 136, big ? 748 : 460);
  DrawJumpKeysLine();

  if (gs.playerControl[0] == CONTROL_NONE) return;
  const int x0 = big ? 251 : 59;
  for (int s = 0; s < PLAYERS; ++s) {
    DrawMenuText(kSlots[s].label, x0 + kSlots[s].labelX, 10);
    if (gs.playerControl[s] != CONTROL_NONE)
      DrawMenuText("READY", x0 + kSlots[s].readyX, 28);
    else if (blinkOn)
      DrawMenuText("WAITING", x0 + kSlots[s].waitingX, 28);
  }
}

}  // namespace

void RunTitleScreen() {
  PlayTitleMusic();
  FlushKeys();
  Title t;
  t.joyCount = JoyCount();
  DismissPlayers();

  while (t.phase == 0 || t.phase == 1) {
    UpdateMusic();
    t.blink += 1;
    if (t.blink > BLINK_PERIOD) t.blink = 1;
    DrawTitle(t);
    if (t.card) DrawControlsCard();

    // Fading in, then shown until a start or a quit; the overlay's alpha
    // only runs round below 0, where it is invisible.
    render::StepFade(t.alpha, t.phase, FADE_STEP, [](float) { return false; });
    if (t.alpha < -4.0f) t.alpha = 0.0f;
    render::DrawFadeOverlay(t.alpha);
    Present();
    HandleVolumeKeys();

    // Presses made during the fade-in stay counted until now. While the
    // card is up, F1 or Escape only close it.
    if (t.phase == 0 && t.alpha <= 0.0f) {
      if (KeyHit(VK_F1) > 0) t.card = !t.card;
      if (t.card && KeyHit(VK_ESCAPE) > 0) t.card = false;
      if (t.card)
        FlushKeys();  // nothing pressed over the card joins once it is gone
      else
        ReadInput(t);
    }
  }

  render::NormalDrawing();
  Clear();
  Present();
  StopMusic();
  Delay(1000);
  FlushKeys();
  if (!t.start) EndRun(0);
}
