// Audio: effects placed in the stereo field, two-part zone music.
#pragma once

#include "game/codes.h"

extern const int kMusicIntroLength[INTRO_TRACKS];  // ms, by track

void PlayEffect(int effect, int where);
// Starts an effect at once on a fresh channel; returns the channel.
int StartEffect(int effect, float pan);
// Effects asked for by the game go to keeper instead of starting (online
// play decides which of a re-played frame's effects are new); nullptr: they
// start at once.
void SetEffectKeeper(void (*keeper)(int effect, float pan));
// Where an effect is heard: by the player's x, by an x, or centred.
float EffectPan(int effect, int where);
float PanFromX(int x);
void PlayMusic();
void PlayTitleMusic();  // one of the zone tunes, drawn at random
void UpdateMusic();
void StopMusic();
