// The session's packets: their layout on the wire, and the reader that
// checks every one before the game sees it. Everything that comes from the
// network is untrusted: a packet that is too short or too long, of no known
// kind, or holding a value the game cannot take is refused whole.
//
// Layout, little-endian: 'V' 'Z', the protocol version, the kind, then the
// kind's fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/frame_input.h"
#include "game/state.h"

constexpr uint8_t PROTOCOL_VERSION = 1;
constexpr int MAX_COMPUTERS = 4;
// Inputs one packet carries at most: every one not acknowledged yet, which
// waiting keeps to the rollback window, the input delay and some slack.
constexpr int MAX_PACKET_FRAMES = 32;
constexpr size_t MAX_PACKET_SIZE = 4 + 4 + 4 + 4 + 2 + 2 + MAX_PACKET_FRAMES * PLAYERS;

enum PacketKind : uint8_t {
  PACKET_JOIN = 1,     // joiner -> host: the game's version, how many play there
  PACKET_REFUSE,       // host -> joiner: why not
  PACKET_WELCOME,      // host -> joiner: its number in the session
  PACKET_ROSTER,       // host -> all: who is connected (shown while waiting)
  PACKET_START,        // host -> all: the level, the seed, every computer's players and address
  PACKET_HELLO,        // computer -> computer: who I am (after the start)
  PACKET_INPUT,        // inputs, on the unreliable channel
  PACKET_HASH,         // a confirmed frame's hash
  PACKET_DROP,         // host -> all: these players' computer is gone from this frame on, and
                       // their last inputs before it, for whoever missed them
  PACKET_END,          // the session ends, and why
  PACKET_READY,        // joiner -> host: connected to everyone; host -> all: frame 0 now
  PACKET_KINDS_END
};

enum RefuseReason : uint8_t { REFUSE_FULL = 1, REFUSE_STARTED, REFUSE_VERSION, REFUSE_REASONS_END };
// END_OVER: this computer's game is over at the frame (a quit, game over,
// the game's end): it leaves once the others are there too.
enum EndReason : uint8_t { END_HOST_LEFT = 1, END_DESYNC, END_OVER, END_REASONS_END };

struct ComputerEntry {
  uint8_t players;   // bit p: player p plays there
  uint32_t address;  // IPv4, network order as ENet keeps it (0 for the host)
  uint16_t port;
};

struct Packet {
  PacketKind kind = PACKET_JOIN;
  // JOIN
  uint32_t gameVersion = 0;
  uint8_t localPlayers = 0;
  // REFUSE, END
  uint8_t reason = 0;
  // WELCOME, HELLO
  uint8_t index = 0;
  // ROSTER, START
  uint8_t computers = 0;
  ComputerEntry computer[MAX_COMPUTERS] = {};
  uint8_t level = 0;
  uint32_t seed = 0;
  uint8_t inputDelay = 0;
  // INPUT: the sender's present frame, the last frame of the receiver's
  // inputs it holds with none missing (-1: none), how far it thinks itself
  // ahead of the receiver (each side's view holds the network's delay,
  // which the two views cancel), and `frames` frames of inputs from
  // `first` on, for the players in `players`, frame by frame.
  int32_t now = 0;
  int32_t ack = -1;
  int32_t first = 0;
  int16_t advantage = 0;  // the sender's frame less the receiver's as last heard
  uint8_t frames = 0;
  uint8_t players = 0;
  PlayerInput inputs[MAX_PACKET_FRAMES * PLAYERS] = {};
  // HASH, DROP, END
  int32_t frame = 0;
  uint64_t hash = 0;
};

// A 32-bit value standing for this build's game; computers of different
// builds refuse each other.
uint32_t GameVersionCode();

// Writes the packet; returns its size (0: it does not fit or is not valid).
size_t WritePacket(const Packet& packet, uint8_t* out, size_t room);
// Reads and checks one packet. False: refused (too short, too long, an
// unknown kind or version, a value out of range); `out` is then unusable.
bool ReadPacket(const uint8_t* data, size_t size, Packet& out);

// The checks that need the session: the inputs are those of the players
// the sending computer plays, and near the present frame.
bool InputPacketFits(const Packet& packet, unsigned senderPlayers, long now);

inline int PlayerCount(unsigned mask) {
  int n = 0;
  for (int p = 0; p < PLAYERS; ++p) n += (mask >> p) & 1;
  return n;
}
