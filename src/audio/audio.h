// Audio: effects placed in the stereo field, two-part zone music.
#pragma once

enum Effect {
  SFX_START = 0, SFX_SPRING = 1, SFX_SPIN = 2, SFX_SPIKE = 3, SFX_SLIDE = 4, SFX_SHOOT = 5,
  SFX_RINGOUT = 6, SFX_RING = 7, SFX_RETURN = 8, SFX_POP = 9, SFX_JUMP = 10, SFX_DEFEAT = 11,
  SFX_ALLRINGS = 12, SFX_1UP = 13, SFX_APPEAR = 14, SFX_BOSSHIT = 15,
};

extern const int kMusicIntroLength[7];  // ms, by track 0-6

void PlayEffect(int effect, int where);
// Where an effect is heard: by the player's x, by an x, or centred.
float EffectPan(int effect, int where);
float PanFromX(int x);
void PlayMusic();
void UpdateMusic();
void StopMusic();
