#include "audio/audio.h"

const int kMusicIntroLength[7] = {14997, 2006, 2298, 1918, 3135, 3995, 1249};

void PlayEffect(int, int) {}
float PanFromX(int) { return 0.0f; }
void PlayMusic() {}
void UpdateMusic() {}
void StopMusic() {}
