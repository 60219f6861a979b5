// libFuzzer target: the online session's packet reader. Whatever the bytes,
// the reader must not crash; a packet it takes must hold only values the
// game can use, written back it must give the very same bytes, and the
// session's fit check must answer for any present frame.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "online/packet.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_packet: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Packet p;
  if (!ReadPacket(data, size, p)) return 0;
  Check(p.kind >= PACKET_JOIN && p.kind < PACKET_KINDS_END, "an unknown kind was taken");
  if (p.kind == PACKET_INPUT || p.kind == PACKET_DROP) {
    Check(p.frames <= MAX_PACKET_FRAMES && p.players >= 1 && p.players <= 15, "input counts out of range");
    for (int i = 0; i < p.frames * PlayerCount(p.players); ++i)
      Check(ValidInput(p.inputs[i]) && !(p.inputs[i] & INPUT_LEAVE), "an input the game cannot take");
  }
  if (p.kind == PACKET_START) Check(p.level >= 1 && p.level <= LEVEL_COUNT, "a level outside the table");
  uint8_t again[MAX_PACKET_SIZE];
  const size_t n = WritePacket(p, again, sizeof again);
  Check(n == size && std::memcmp(again, data, size) == 0, "the packet does not write back as read");
  for (long now : {0L, 100L, static_cast<long>(p.now), 1L << 30}) (void)InputPacketFits(p, p.players, now);
  return 0;
}
