// The title screen's step: up to four players join by pressing jump on their
// device, and player one's second press starts the game. Escape sends the
// joined players away, or with nobody joined ends the game. F1 shows the
// controls card.
#include "audio/audio.h"
#include "game/assets.h"
#include "game/screen.h"
#include "game/settings.h"
#include "game/state.h"
#include "platform/platform.h"
#include "player/player.h"
#include "render/render.h"
#include "shell/screens.h"

namespace {

constexpr float FADE_STEP = 0.02f;
constexpr int BLINK_PERIOD = 9;
constexpr int TIME_ATTACK_KEY = 'T';

void JumpPressed(int device) {
  if (gs.playerControl[0] == device) {
    ss.fadeAlpha = 0.0f;
    ss.fadePhase = 1;
    ss.titleStart = 1;
    PlayEffect(SFX_START, 0);
  }
  if (ss.titleJoined < PLAYERS && JoinPlayer(ss.titleJoined, device)) {
    ss.titleJoined += 1;
    PlaySound(sfx[SFX_RING]);  // the ring sound is the menu's too, heard centred
  }
}

void ReadInput() {
  // F2, or a pad's Start button, opens the options.
  bool options = KeyHit(VK_F2) > 0;
  for (int j = 0; j < JoyCount(); ++j)
    if (JoyHit(PAD_START_BUTTON, j) > 0) options = true;
  if (options) {
    BeginOptions(SCREEN_TITLE);
    return;
  }
  // T: time attack, whoever has joined.
  if (KeyHit(TIME_ATTACK_KEY) > 0) {
    DismissPlayers();
    ss.titleJoined = 0;
    ss.titleStart = 2;
    ss.fadeAlpha = 0.0f;
    ss.fadePhase = 1;
    PlayEffect(SFX_START, 0);
    return;
  }
  if (KeyHit(VK_ESCAPE) > 0) {
    if (gs.playerControl[0] != CONTROL_NONE) {
      DismissPlayers();
      ss.titleJoined = 0;
    } else {
      ss.fadeAlpha = 0.0f;
      ss.fadePhase = 1;
    }
  }
  for (int set = 0; set < 2; ++set) {
    const KeySet& k = gSettings.keys[set];
    if (KeyHit(k.jump) > 0 || KeyHit(k.jump2) > 0) JumpPressed(set == 0 ? CONTROL_KEYS_A : CONTROL_KEYS_B);
  }
  // Pads plugged in while the title is up join as well.
  ss.titleJoyCount = JoyCount();
  for (int j = 0; j < ss.titleJoyCount; ++j)
    if (JoyHit(0, j) > 0) JumpPressed(j);
}

}  // namespace

void BeginTitle() {
  SetPace(100);  // the menus at full speed; a game takes up its own
  PlayTitleMusic();
  FlushKeys();
  BeginScreen(SCREEN_TITLE);
  ss.titleJoined = 0;
  ss.titleStart = 0;
  ss.titleBlink = 0;
  ss.controlsCard = 0;
  ss.titleJoyCount = JoyCount();
  BeginFade();
  DismissPlayers();
}

FrameEnd TitleFrame() {
  if (ss.screenFrame > 0) {
      // Presses made during the fade-in stay counted until now. While the
    // card is up, F1 or Escape only close it.
    if (ss.fadePhase == 0 && ss.fadeAlpha <= 0.0f) {
      if (KeyHit(VK_F1) > 0) ss.controlsCard = !ss.controlsCard;
      if (ss.controlsCard && KeyHit(VK_ESCAPE) > 0) ss.controlsCard = 0;
      if (ss.controlsCard)
        FlushKeys();  // nothing pressed over the card joins once it is gone
      else
        ReadInput();
      if (ss.screen == SCREEN_OPTIONS) return FRAME_NEXT;
    }
  }
  // Fading in, then shown until a start or a quit.
  if (ss.fadePhase != 0 && ss.fadePhase != 1) {
    BeginBlack(ss.titleStart == 2 ? FLOW_RUN_CHOICE : ss.titleStart ? FLOW_START_GAME : FLOW_QUIT, false, true);
    return FRAME_NEXT;
  }
  UpdateMusic();
  ss.titleBlink += 1;
  if (ss.titleBlink > BLINK_PERIOD) ss.titleBlink = 1;
  // The overlay's alpha only runs round below 0, where it is invisible.
  StepFade(FADE_STEP, [](float) { return false; });
  if (ss.fadeAlpha < -4.0f) ss.fadeAlpha = 0.0f;
  DrawTitleScreen();
  ss.screenFrame += 1;
  return FRAME_SHOWN;
}
