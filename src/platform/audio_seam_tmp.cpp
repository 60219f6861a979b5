// Stand-in for the harness's sound log until the harness lands.
#include "platform/internal.h"

// Weak so that the harness's own definition wins as soon as it is linked in.
__attribute__((weak)) void SoundLog(const char*, ...) {}
