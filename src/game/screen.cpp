#include "game/screen.h"

#include "game/state.h"

#include <cstring>

ScreenState ss;

void InitScreenState() {
  std::memset(&ss, 0, sizeof ss);
  ss.fadeAlpha = 1.0f;
}

namespace {

void Put(std::FILE* out, const char* name, int32_t v) { std::fprintf(out, ",\"%s\":%d", name, v); }
void Put(std::FILE* out, const char* name, float v) { std::fprintf(out, ",\"%s\":%.9g", name, static_cast<double>(v)); }

void Mix(uint64_t& h, int32_t v) { HashMix(h, static_cast<uint32_t>(v)); }
void Mix(uint64_t& h, float v) {
  uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  HashMix(h, u);
}

}  // namespace

void WriteScreenJson(std::FILE* out, const ScreenState& s) {
#define VZ_SCREEN_SCALAR(name, type) Put(out, #name, s.name);
#define VZ_SCREEN_ARRAY(name, count)                                                  \
  std::fprintf(out, ",\"" #name "\":[");                                              \
  for (int i = 0; i < (count); ++i) std::fprintf(out, i ? ",%d" : "%d", s.name[i]);   \
  std::fputc(']', out);
  VZ_SCREEN_FIELDS(VZ_SCREEN_SCALAR, VZ_SCREEN_ARRAY)
#undef VZ_SCREEN_SCALAR
#undef VZ_SCREEN_ARRAY
}

uint64_t HashScreen(const ScreenState& s) {
  uint64_t h = kHashStart;
#define VZ_SCREEN_SCALAR(name, type) Mix(h, s.name);
#define VZ_SCREEN_ARRAY(name, count) for (int i = 0; i < (count); ++i) Mix(h, s.name[i]);
  VZ_SCREEN_FIELDS(VZ_SCREEN_SCALAR, VZ_SCREEN_ARRAY)
#undef VZ_SCREEN_SCALAR
#undef VZ_SCREEN_ARRAY
  return h;
}
