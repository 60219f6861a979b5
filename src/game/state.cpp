#include "game/state.h"

#include "game/screen.h"

#include <cstring>

#include "platform/platform.h"

GameState gs;

const GameState& LiveState() { return gs; }

void SwapLiveState(GameState& other) {
  // Through a copy: the random generator stays bound to the live value.
  static GameState held;
  held = gs;
  gs = other;
  other = held;
}

void InitGameState() {
  std::memset(&gs, 0, sizeof gs);
  BindRandomState(&gs.randState);
}

void WriteStateJson(std::FILE* out, const GameState& s, const ScreenState* screen) {
  std::fprintf(out, "{\"frame\":%ld,\"millisecs\":%d", PresentCount(), MilliSecs());
#define VZ_SCALAR(name, range, owner) std::fprintf(out, ",\"" #name "\":%d", s.name);
#define VZ_ARRAY(name, count, range, free, freeWhen, owner)          \
  std::fprintf(out, ",\"" #name "\":[");                             \
  for (int i = 0; i < (count); ++i) std::fprintf(out, i ? ",%d" : "%d", s.name[i]); \
  std::fputc(']', out);
  VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY
  std::fprintf(out, ",\"randState\":%llu", static_cast<unsigned long long>(s.randState));
  if (screen) WriteScreenJson(out, *screen);
  std::fputc('}', out);
}

PlayerRecord GetPlayerRecord(const GameState& s, int p) {
  PlayerRecord r;
#define VZ_SCALAR(name, range, owner)
// Pasting the owner picks a macro that keeps the copy for player tables and drops it for others;
// the scalar lastDeathX is left out too. p is not checked and must be 0 to 3.
#define VZ_ARRAY(name, count, range, free, freeWhen, owner) VZ_IF_PLAYER_##owner(r.name = s.name[p];)
  VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY
  return r;
}

void SetPlayerRecord(GameState& s, int p, const PlayerRecord& r) {
#define VZ_SCALAR(name, range, owner)
#define VZ_ARRAY(name, count, range, free, freeWhen, owner) VZ_IF_PLAYER_##owner(s.name[p] = r.name;)
  VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY
}

namespace {
void Mix(uint64_t& h, int32_t v) { HashMix(h, static_cast<uint32_t>(v)); }
}  // namespace

uint64_t HashState(const GameState& s) {
  uint64_t h = kHashStart;
#define VZ_SCALAR(name, range, owner) Mix(h, s.name);
#define VZ_ARRAY(name, count, range, free, freeWhen, owner) for (int i = 0; i < (count); ++i) Mix(h, s.name[i]);
  VZ_STATE_FIELDS(VZ_SCALAR, VZ_ARRAY)
#undef VZ_SCALAR
#undef VZ_ARRAY
  Mix(h, static_cast<int32_t>(s.randState));
  Mix(h, static_cast<int32_t>(s.randState >> 32));
  return h;
}
