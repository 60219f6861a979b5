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
bool gFrameClock = false;
int64_t gFrameMicros = 0;     // the frame clock: what the virtual clock would read
int64_t gFrameDueMicros = 0;
int gPacePercent = 100;

}  // namespace

void UseFrameClock(bool on) { gFrameClock = on; }

void StartClock() {
  gFrameMicros = 0;
  gFrameDueMicros = 0;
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
void PaceFrame(long frameNumber, bool paced) {
  const int64_t step = (frameNumber % 3 == 0 ? 14 : 13) * 1000 * 100 / gPacePercent;
  // The frame clock keeps the virtual clock's schedule, which is never late
  // but after a Delay.
  gFrameDueMicros += step;
  if (gFrameMicros < gFrameDueMicros)
    gFrameMicros = gFrameDueMicros;
  else
    gFrameDueMicros = gFrameMicros;
  gDueMicros += step;
  const int64_t now = ClockMicros();
  // The virtual clock's wait costs nothing and keeps every headless run's
  // times, unpaced frames or not.
  if (!paced && ActiveBackend().clockMicros != VirtualClockMicros) gDueMicros = now;
  if (now < gDueMicros)
    ActiveBackend().sleepUntil(gDueMicros);
  else
    gDueMicros = now;
}

}  // namespace vzp

using namespace vzp;

void SetPace(int percent) { gPacePercent = percent < 10 ? 10 : percent > 100 ? 100 : percent; }

int MilliSecs() { return static_cast<int>((gFrameClock ? gFrameMicros : ClockMicros()) / 1000); }

void Delay(int ms) {
  if (ms <= 0) return;
  gFrameMicros += int64_t{ms} * 1000;
  ActiveBackend().delay(ms);
}
