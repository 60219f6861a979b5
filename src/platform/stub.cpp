// Placeholder back-end: lets the tree build until the real back-ends land.
#include <cstdlib>

#include "platform/platform.h"

// Answers platform calls without touching any device: most functions do nothing or return a
// constant, so no key is down, no file exists and every handle is 0. The exceptions are the run
// options, which are stored and handed back, EndRun, which really exits, and the random generator,
// whose state advances through a pointer that the game can redirect.
static RunOptions gOptions;
static uint64_t gRandFallback = 1;
// Seeding and drawing both go through this pointer, so once BindRandomState has been called the
// stream lives in the caller's variable and the fallback is left alone.
static uint64_t* gRand = &gRandFallback;

int ParseCommandLine(int, char**, RunOptions&) { return 0; }
// Keeps its own copy, which GetRunOptions then returns by reference.
void PlatformStart(const RunOptions& o) { gOptions = o; }
const RunOptions& GetRunOptions() { return gOptions; }
bool IsHeadless() { return true; }
void EndRun(int status) { std::exit(status); }
void SetStateDumper(void (*)(std::FILE*)) {}
bool CloseRequested() { return false; }
void SetCloseDeferred(bool) {}
long PresentCount() { return 0; }
void SetAppTitle(const char*) {}
void OpenDisplay(int, int, int, int) {}
// The size is fixed, whatever OpenDisplay was given.
int DisplayWidth() { return 640; }
int DisplayHeight() { return 480; }
void Present() {}
void HideMouse() {}
void SetMaskColour(int, int, int) {}
// Handle 0 is the "could not load" result, and the size and frame queries below agree with it by
// returning 0.
int LoadStrip(const char*, int, int, int, int) { return 0; }
int LoadPicture(const char*) { return 0; }
int CreateImage(int, int, int, int, int, const uint32_t*) { return 0; }
void NameImage(int, const char*) {}
int ImageWidth(int) { return 0; }
int ImageHeight(int) { return 0; }
int ImageFrames(int) { return 0; }
void DrawFrame(int, int, int, int) {}
void DrawRect(int, int, int, int) {}
void SetColour(int, int, int) {}
void SetAlpha(float) {}
void SetBlend(int) {}
void SetViewport(int, int, int, int) {}
void SetOrigin(int, int) {}
void SetClearColour(int, int, int) {}
void Clear() {}
bool PixelOverlap(int, int, int, int, int, int, int, int) { return false; }
const uint32_t* FramePixels() { return nullptr; }
const uint32_t* BackBufferPixels() { return nullptr; }
bool WritePng(const char*, const uint32_t*, int, int) { return false; }
bool KeyDown(int) { return false; }
int KeyHit(int) { return 0; }
void FlushKeys() {}
int JoyCount() { return 0; }
float JoyX(int) { return 0; }
float JoyY(int) { return 0; }
bool JoyDown(int, int) { return false; }
int JoyHit(int, int) { return 0; }
void InjectKey(int, bool) {}
void InjectJoyAxis(int, float, float) {}
void InjectJoyButton(int, int, bool) {}
void SetVirtualJoystickCount(int) {}
// The clock stands still: Delay returns at once and does not move it, so the difference between
// two readings is 0.
int MilliSecs() { return 0; }
void Delay(int) {}
void SeedRandom(int seed) { *gRand = static_cast<uint64_t>(seed); }
int Rand(int min, int max) {
  *gRand = *gRand * 6364136223846793005ull + 1442695040888963407ull;
  // The upper 31 bits are used because the low bits of such a generator repeat after short
  // periods. For Rand(1, 6) the remainder by 6 is 0 to 5, and adding 1 gives 1 to 6.
  return min + static_cast<int>((*gRand >> 33) % static_cast<uint64_t>(max - min + 1));
}
void BindRandomState(uint64_t* s) { gRand = s; }
int AskYesNoCancel(const char*) { return 0; }
int FileType(const char*) { return 0; }
// Matches FileType, which reports that nothing exists at the path.
long FileSize(const char*) { return -1; }
int ReadFile(const char*) { return 0; }
int WriteFile(const char*) { return 0; }
int ReadInt(int) { return 0; }
void WriteInt(int, int) {}
void WriteBytes(int, const void*, int) {}
bool FileOk(int) { return false; }
bool CloseFile(int) { return false; }
bool DeleteFile(const char*) { return false; }
bool RenameFile(const char*, const char*) { return false; }
