// The clock and frame pacing. Headless, the clock is virtual: it stands
// still while the game works and moves only when Present paces or Delay
// waits, so every run is reproducible to the millisecond.
#include <chrono>
#include <thread>

#include "platform/core.h"
#include "platform/internal.h"

namespace vzp {
namespace {

using Steady = std::chrono::steady_clock;

bool gVirtual = true;
int64_t gVirtualMicros = 0;
Steady::time_point gStart = Steady::now();
int64_t gDueMicros = 0;  // when the next frame is due

void SleepUntil(int64_t micros) {
  if (gVirtual) {
    if (micros > gVirtualMicros) gVirtualMicros = micros;
    return;
  }
  std::this_thread::sleep_until(gStart + std::chrono::microseconds(micros));
}

}  // namespace

void StartClock(bool virtualClock) {
  gVirtual = virtualClock;
  gVirtualMicros = 0;
  gStart = Steady::now();
  gDueMicros = 0;
}

int64_t ClockMicros() {
  if (gVirtual) return gVirtualMicros;
  return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - gStart).count();
}

// 75 frames a second in whole milliseconds: 13, 13, 14, ... (40 ms every
// three frames). A frame that comes in late is shown at once and the
// schedule starts again from it rather than rushing to catch up.
void PaceFrame(long frameNumber) {
  gDueMicros += (frameNumber % 3 == 0 ? 14 : 13) * 1000;
  const int64_t now = ClockMicros();
  if (now < gDueMicros)
    SleepUntil(gDueMicros);
  else
    gDueMicros = now;
}

}  // namespace vzp

using namespace vzp;

int MilliSecs() { return static_cast<int>(ClockMicros() / 1000); }

void Delay(int ms) {
  if (ms <= 0) return;
  if (gVirtual) {
    gVirtualMicros += int64_t{ms} * 1000;
    AudioAdvanceTo(MilliSecs());
    return;
  }
  // Keep the window alive during long waits.
  const int64_t end = ClockMicros() + int64_t{ms} * 1000;
  for (;;) {
    SdlPumpEvents();
    const int64_t left = end - ClockMicros();
    if (left <= 0) break;
    std::this_thread::sleep_for(std::chrono::microseconds(left < 10000 ? left : 10000));
  }
}
