// Placeholder sound layer until the mixer lands.
#include "platform/platform.h"

// Handle 0 names no sound: AcquireSound refuses it and SoundName gives "none".
int LoadSound(const char*, int) { return 0; }
int CreateSound(const int16_t*, int, int) { return 0; }
void NameSound(int, const char*) {}
int SoundFrames(int) { return 0; }
int AllocChannel() { return 0; }
int PlaySound(int, int) { return 0; }
int CueSound(int, int) { return 0; }
void ResumeChannel(int) {}
void StopChannel(int) {}
bool ChannelPlaying(int) { return false; }
void SetChannelVolume(int, float) {}
void SetChannelPan(int, float) {}
// Writes no samples, so the static block AudioAdvanceTo passes keeps its initial zeros, silence.
void MixAudio(int16_t*, int) {}
