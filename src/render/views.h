// Shared by the playfield, the status display and the full-screen cards.
#pragma once

namespace render {

// Fills `order` with the indices of the players still in the game
// (playerState 0 or more), lowest first; returns how many there are.
int PlayersInGame(int order[4]);

// The full-screen black overlay of every fade: blend ALPHA, the alpha,
// black, one rectangle over the largest display.
void DrawFadeOverlay(float alpha);
// Normal drawing: blend MASK, alpha 1.0, white.
void NormalDrawing();

// One frame of the fade every card and screen shares. Phase 0: the black
// overlay's alpha falls by `step` (at or below 0 the card is fully shown)
// until holdOver(alpha) says the card has been seen long enough; phase 1:
// it rises back to 1; phase 2: done.
template <typename HoldOver>
void StepFade(float& alpha, int& phase, float step, HoldOver holdOver) {
  if (phase == 0) {
    alpha -= step;
    if (holdOver(alpha)) {
      alpha = 0.0f;
      phase = 1;
    }
  } else {
    alpha += step;
    if (alpha > 1.0f) {
      alpha = 1.0f;
      phase = 2;
    }
  }
}

// Closing of every card: normal drawing, a black screen, one black second,
// keys forgotten.
void CloseCard();
// A card of menu text that no key shortens: it fades in over about 100
// frames, holds until frame 401, fades out over 101 frames, then closes.
// draw(arg) draws its texts each frame.
void RunTextCard(void (*draw)(int arg), int arg);

// The playfield's world layers beyond the image table: the zone dress of
// the tiles and the enemies, the ledges' shadows and the boss's presence.
// Each falls back to the table's picture when its own is absent.

// Every tile of the level, dressed by its neighbours, then the shadows the
// ledges cast into the open cells below them.
void DrawTiles();
// Enemy slot e (kinds 0-8) in its zone's dress.
void DrawEnemy(int e);
// The boss in slot e: his shadow on the ground, spike, ship in his zone's
// trim with its cracks and the hit flash, flame and exhaust, pilot, smoke.
void DrawBoss(int e);

}  // namespace render
