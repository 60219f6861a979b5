// Stand-ins for the audio part's side of the seam, weak so that its real
// definitions win as soon as they are in the tree.
#include "platform/internal.h"

__attribute__((weak)) void AudioStart(bool) {}
__attribute__((weak)) void AudioAdvanceTo(int) {}
__attribute__((weak)) void AudioFinish() {}
