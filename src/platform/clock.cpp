// The clock and frame pacing, on the back-end's clock: real time in a
// window, the virtual clock headless.
#include <chrono>
#include <thread>

#include "platform/audio_seam.h"
#include "platform/backend.h"

namespace vzp {
namespace {

using Steady = std::chrono::steady_clock;

int64_t gVirtualMicros = 0;
Steady::time_point gStart = Steady::now();
int64_t gDueMicros = 0;  // when the next frame is due

}  // namespace

void StartClock() {
  gVirtualMicros = 0;
  gStart = Steady::now();
  gDueMicros = 0;
}

int64_t ClockMicros() { return ActiveBackend().clockMicros(); }

int64_t VirtualClockMicros() { return gVirtualMicros; }

void VirtualClockSleepUntil(int64_t micros) {
  if (micros > gVirtualMicros) gVirtualMicros = micros;
  AudioAdvanceTo(MilliSecs());
}

void VirtualClockDelay(int ms) {
  gVirtualMicros += int64_t{ms} * 1000;
  AudioAdvanceTo(MilliSecs());
}

int64_t RealClockMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - gStart).count();
}

void RealClockSleepUntil(int64_t micros) { std::this_thread::sleep_until(gStart + std::chrono::microseconds(micros)); }

// 75 frames a second in whole milliseconds: 13, 13, 14, ... (40 ms every
// three frames). A frame that comes in late is shown at once and the
// schedule starts again from it rather than rushing to catch up.
void PaceFrame(long frameNumber) {
  gDueMicros += (frameNumber % 3 == 0 ? 14 : 13) * 1000;
  const int64_t now = ClockMicros();
  if (now < gDueMicros)
    ActiveBackend().sleepUntil(gDueMicros);
  else
    gDueMicros = now;
}

}  // namespace vzp

using namespace vzp;

int MilliSecs() { return static_cast<int>(ClockMicros() / 1000); }

void Delay(int ms) {
  if (ms <= 0) return;
  ActiveBackend().delay(ms);
}
