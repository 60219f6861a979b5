#include "audio/audio.h"

#include "game/assets.h"
#include "game/state.h"
#include "platform/platform.h"

// The intro parts' lengths: the looping part is started by the clock when
// this many milliseconds have passed, so they must match the files.
const int kMusicIntroLength[INTRO_TRACKS] = {14997, 2006, 2298, 1918, 3135, 3995, 1249};

namespace {
constexpr float kMusicVolume = 0.8f;
}

// One tenth of the stereo field for every 51 pixels, from -1.0 left of the
// level. Computed in closed form so the bands land exactly on tenths.
float PanFromX(int x) {
  if (x < 0) return -1.0f;
  const int steps = x / 51 + 1;
  return static_cast<float>(-10 + steps) / 10.0f;
}

float EffectPan(int effect, int where) {
  float pan = 0.0f;
  if (effect == SFX_SHOOT || effect == SFX_APPEAR || effect == SFX_BOSSHIT) {
    pan = PanFromX(where);
  } else {
    if (where >= 0 && where <= 3) pan = PanFromX(gs.playerX[where]);
    // Four views on the small screen: a sound is heard on the side of the
    // quarter that shows its player, wherever he is in the level.
    bool allInPlay = true;
    for (int p = 0; p < PLAYERS; ++p) allInPlay = allInPlay && gs.playerState[p] != PLAYER_OUT;
    if (gs.screenWidth == 640 && allInPlay) pan = (where == 0 || where == 2) ? -0.5f : 0.5f;
  }
  if (effect == SFX_START || effect == SFX_ALLRINGS || effect == SFX_1UP) pan = 0.0f;
  return pan;
}

namespace {
void (*gEffectKeeper)(int effect, float pan) = nullptr;
}  // namespace

void SetEffectKeeper(void (*keeper)(int effect, float pan)) { gEffectKeeper = keeper; }

int StartEffect(int effect, float pan) {
  const int channel = PlaySound(sfx[effect], 0);
  SetChannelPan(channel, pan);
  return channel;
}

void PlayEffect(int effect, int where) {
  if (effect < SFX_START || effect > SFX_BOSSHIT) return;
  const float pan = EffectPan(effect, where);
  if (gEffectKeeper)
    gEffectKeeper(effect, pan);
  else
    StartEffect(effect, pan);
}

void PlayMusic() {
  const int track = gs.musicTrack;
  if (track >= 0 && track < INTRO_TRACKS) gs.musicIntroLength = kMusicIntroLength[track];
  if (track >= 0 && track < INTRO_TRACKS) {
    gs.musicLoopChannel = CueSound(musicLoop[track], 0);
    gs.musicStartTime = MilliSecs();
    gs.musicChannel = PlaySound(musicIntro[track], 0);
  } else if (track >= MUSIC_BOSS && track <= MUSIC_CREDITS) {
    gs.musicChannel = PlaySound(musicOther[track - MUSIC_BOSS], 0);
  }
  SetChannelVolume(gs.musicChannel, kMusicVolume);
  SetChannelVolume(gs.musicLoopChannel, kMusicVolume);
}

void PlayTitleMusic() {
  gs.musicTrack = Rand(MUSIC_ZONE_FIRST, MUSIC_ZONE_FIRST + ZONES - 1);
  PlayMusic();
}

void UpdateMusic() {
  if (gs.musicTrack >= INTRO_TRACKS) return;
  if (MilliSecs() - gs.musicStartTime >= gs.musicIntroLength) {
    ResumeChannel(gs.musicLoopChannel);
    gs.musicStartTime = MilliSecs();
    SetChannelVolume(gs.musicLoopChannel, kMusicVolume);
  }
}

void StopMusic() {
  StopChannel(gs.musicChannel);
  StopChannel(gs.musicLoopChannel);
}
