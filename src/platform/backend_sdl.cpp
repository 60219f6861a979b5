// The SDL back-end: a real window, real events, real time.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/core.h"

namespace vzp {

void SdlStart() {
  std::fprintf(stderr, "varko-zeel: the windowed back-end is not built yet; run with --headless\n");
  std::exit(1);
}
void SdlOpenDisplay(int, int, bool) {}
void SdlShowFrame(const uint32_t*, int, int) {}
void SdlPumpEvents() {}
void SdlSetTitle(const char*) {}
void SdlHideMouse() {}
int SdlAsk(const char*, const char*) { return -1; }
void SdlSleepMicros(int64_t) {}
void SdlStop() {}

}  // namespace vzp
