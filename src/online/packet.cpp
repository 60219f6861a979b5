// Writing and reading the session's packets.
#include "online/packet.h"

#include <cstring>

namespace {

struct Writer {
  uint8_t* at;
  size_t room;
  size_t used = 0;
  bool ok = true;
  void Bytes(const void* p, size_t n) {
    if (used + n > room) {
      ok = false;
      return;
    }
    std::memcpy(at + used, p, n);
    used += n;
  }
  void U8(uint8_t v) { Bytes(&v, 1); }
  void U16(uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    Bytes(b, 2);
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void U64(uint64_t v) {
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
  }
};

struct Reader {
  const uint8_t* at;
  size_t size;
  size_t used = 0;
  bool ok = true;
  const uint8_t* Take(size_t n) {
    if (!ok || size - used < n) {
      ok = false;
      return nullptr;
    }
    const uint8_t* p = at + used;
    used += n;
    return p;
  }
  uint8_t U8() {
    const uint8_t* p = Take(1);
    return p ? p[0] : 0;
  }
  uint16_t U16() {
    const uint8_t* p = Take(2);
    return p ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
  }
  uint32_t U32() {
    const uint32_t lo = U16();
    return lo | static_cast<uint32_t>(U16()) << 16;
  }
  uint64_t U64() {
    const uint64_t lo = U32();
    return lo | static_cast<uint64_t>(U32()) << 32;
  }
  bool Done() const { return ok && used == size; }
};

// Frames are counted from the start of the session; a session of a day at
// 75 a second stays far below this.
constexpr int32_t kMaxFrame = 1 << 30;
// Computers further apart than this wait for each other long before.
constexpr int kMaxAdvantage = 1000;

bool ValidComputers(const Packet& p, bool needAll) {
  if (p.computers < 1 || p.computers > MAX_COMPUTERS) return false;
  unsigned seen = 0;
  for (int c = 0; c < p.computers; ++c) {
    const unsigned players = p.computer[c].players;
    // Each computer brings at least one player, and no player is two
    // computers'.
    if (players == 0 || players > 15 || (players & seen)) return false;
    if (needAll && c > 0 && (p.computer[c].address == 0 || p.computer[c].port == 0)) return false;
    seen |= players;
  }
  return true;
}

// The frames x players inputs that end an input or a drop packet.
bool ReadInputs(Reader& r, Packet& p) {
  const size_t n = static_cast<size_t>(p.frames) * PlayerCount(p.players);
  const uint8_t* in = r.Take(n);
  if (!in) return false;
  for (size_t i = 0; i < n; ++i) {
    // A computer speaks for its players' keys; leaving is the host's word.
    if (!ValidInput(in[i]) || (in[i] & INPUT_LEAVE)) return false;
    p.inputs[i] = in[i];
  }
  return true;
}

}  // namespace

uint32_t GameVersionCode() {
  // FNV-1a over the version text and the size of the state: builds that
  // step the game alike have the same code.
  uint32_t h = 2166136261u;
  for (const char* c = VZ_VERSION; *c; ++c) h = (h ^ static_cast<uint8_t>(*c)) * 16777619u;
  const uint32_t size = sizeof(GameState);
  for (int i = 0; i < 4; ++i) h = (h ^ ((size >> (8 * i)) & 0xFF)) * 16777619u;
  return h ^ PROTOCOL_VERSION;
}

size_t WritePacket(const Packet& p, uint8_t* out, size_t room) {
  Writer w{out, room};
  w.U8('V');
  w.U8('Z');
  w.U8(PROTOCOL_VERSION);
  w.U8(p.kind);
  switch (p.kind) {
    case PACKET_JOIN:
      if (p.localPlayers < 1 || p.localPlayers > PLAYERS) return 0;
      w.U32(p.gameVersion);
      w.U8(p.localPlayers);
      break;
    case PACKET_REFUSE:
    case PACKET_END:
      w.U8(p.reason);
      if (p.kind == PACKET_END) w.U32(static_cast<uint32_t>(p.frame));
      break;
    case PACKET_WELCOME:
    case PACKET_HELLO:
    case PACKET_READY:
      if (p.index >= MAX_COMPUTERS) return 0;
      w.U8(p.index);
      break;
    case PACKET_ROSTER:
    case PACKET_START:
      if (!ValidComputers(p, p.kind == PACKET_START)) return 0;
      if (p.kind == PACKET_START) {
        w.U8(p.level);
        w.U32(p.seed);
        w.U8(p.inputDelay);
      }
      w.U8(p.computers);
      for (int c = 0; c < p.computers; ++c) {
        w.U8(p.computer[c].players);
        w.U32(p.computer[c].address);
        w.U16(p.computer[c].port);
      }
      break;
    case PACKET_INPUT: {
      if (p.frames > MAX_PACKET_FRAMES || p.players == 0 || p.players > 15) return 0;
      w.U32(static_cast<uint32_t>(p.now));
      w.U32(static_cast<uint32_t>(p.ack));
      w.U32(static_cast<uint32_t>(p.first));
      w.U16(static_cast<uint16_t>(p.advantage));
      w.U8(p.frames);
      w.U8(p.players);
      w.Bytes(p.inputs, static_cast<size_t>(p.frames) * PlayerCount(p.players));
      break;
    }
    case PACKET_HASH:
      w.U32(static_cast<uint32_t>(p.frame));
      w.U64(p.hash);
      break;
    case PACKET_DROP:
      if (p.frames > MAX_PACKET_FRAMES || p.frames > p.frame) return 0;
      w.U8(p.players);
      w.U32(static_cast<uint32_t>(p.frame));
      w.U8(p.frames);
      w.Bytes(p.inputs, static_cast<size_t>(p.frames) * PlayerCount(p.players));
      break;
    default:
      return 0;
  }
  if (!w.ok) return 0;
  // What is written must read back: the writer holds itself to the reader.
  Packet check;
  return ReadPacket(out, w.used, check) ? w.used : 0;
}

bool ReadPacket(const uint8_t* data, size_t size, Packet& p) {
  if (!data || size < 4 || size > MAX_PACKET_SIZE) return false;
  Reader r{data, size};
  if (r.U8() != 'V' || r.U8() != 'Z' || r.U8() != PROTOCOL_VERSION) return false;
  const uint8_t kind = r.U8();
  if (kind < PACKET_JOIN || kind >= PACKET_KINDS_END) return false;
  p = Packet{};
  p.kind = static_cast<PacketKind>(kind);
  switch (p.kind) {
    case PACKET_JOIN:
      p.gameVersion = r.U32();
      p.localPlayers = r.U8();
      if (p.localPlayers < 1 || p.localPlayers > PLAYERS) return false;
      break;
    case PACKET_REFUSE:
      p.reason = r.U8();
      if (p.reason < REFUSE_FULL || p.reason >= REFUSE_REASONS_END) return false;
      break;
    case PACKET_END:
      p.reason = r.U8();
      p.frame = static_cast<int32_t>(r.U32());
      if (p.reason < END_HOST_LEFT || p.reason >= END_REASONS_END) return false;
      if (p.frame < 0 || p.frame > kMaxFrame) return false;
      break;
    case PACKET_WELCOME:
    case PACKET_HELLO:
    case PACKET_READY:
      p.index = r.U8();
      if (p.index >= MAX_COMPUTERS) return false;
      break;
    case PACKET_ROSTER:
    case PACKET_START:
      if (p.kind == PACKET_START) {
        p.level = r.U8();
        p.seed = r.U32();
        p.inputDelay = r.U8();
        if (p.level < 1 || p.level > LEVEL_COUNT || p.inputDelay > 4) return false;
      }
      p.computers = r.U8();
      if (p.computers < 1 || p.computers > MAX_COMPUTERS) return false;
      for (int c = 0; c < p.computers; ++c) {
        p.computer[c].players = r.U8();
        p.computer[c].address = r.U32();
        p.computer[c].port = r.U16();
      }
      if (!r.ok || !ValidComputers(p, p.kind == PACKET_START)) return false;
      break;
    case PACKET_INPUT: {
      p.now = static_cast<int32_t>(r.U32());
      p.ack = static_cast<int32_t>(r.U32());
      p.first = static_cast<int32_t>(r.U32());
      p.advantage = static_cast<int16_t>(r.U16());
      p.frames = r.U8();
      p.players = r.U8();
      if (!r.ok || p.advantage < -kMaxAdvantage || p.advantage > kMaxAdvantage || p.now < 0 || p.now > kMaxFrame ||
          p.ack < -1 || p.ack > kMaxFrame || p.first < 0 || p.first > kMaxFrame || p.frames > MAX_PACKET_FRAMES ||
          p.players == 0 || p.players > 15)
        return false;
      if (!ReadInputs(r, p)) return false;
      break;
    }
    case PACKET_HASH:
      p.frame = static_cast<int32_t>(r.U32());
      p.hash = r.U64();
      if (p.frame < 0 || p.frame > kMaxFrame) return false;
      break;
    case PACKET_DROP: {
      p.players = r.U8();
      p.frame = static_cast<int32_t>(r.U32());
      p.frames = r.U8();
      if (!r.ok || p.players == 0 || p.players > 15 || p.frame < 0 || p.frame > kMaxFrame ||
          p.frames > MAX_PACKET_FRAMES || p.frames > p.frame)
        return false;
      p.first = p.frame - p.frames;
      if (!ReadInputs(r, p)) return false;
      break;
    }
    default:
      return false;
  }
  return r.Done();
}

bool InputPacketFits(const Packet& p, unsigned senderPlayers, long now) {
  if (p.kind != PACKET_INPUT || p.players != senderPlayers) return false;
  // Inputs from further back than any computer can be stepped again, or
  // further ahead than any can have run, are no input of this session.
  const long window = 4L * MAX_PACKET_FRAMES;
  return p.first + static_cast<long>(p.frames) >= now - window && p.first <= now + window &&
         p.now <= now + window;
}
