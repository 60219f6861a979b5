// The packet reader: what is written reads back, and anything that is not a
// packet of ours, or holds what the game cannot take, is refused whole.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "online/packet.h"

namespace {

std::vector<uint8_t> Bytes(const Packet& p) {
  uint8_t buf[MAX_PACKET_SIZE];
  const size_t n = WritePacket(p, buf, sizeof buf);
  return std::vector<uint8_t>(buf, buf + n);
}

Packet Input(int first, int frames, unsigned players) {
  Packet p;
  p.kind = PACKET_INPUT;
  p.now = first + frames;
  p.ack = first - 1;
  p.first = first;
  p.advantage = -3;
  p.frames = static_cast<uint8_t>(frames);
  p.players = static_cast<uint8_t>(players);
  for (int i = 0; i < frames * PlayerCount(players); ++i) p.inputs[i] = MakeInput(i % 9, i % 2) | (i % 5 == 0 ? INPUT_PAUSE : 0);
  return p;
}

Packet Start() {
  Packet p;
  p.kind = PACKET_START;
  p.level = 12;
  p.seed = 0xdeadbeef;
  p.inputDelay = 2;
  p.computers = 3;
  p.computer[0] = {3, 0, 0};
  p.computer[1] = {4, 0x0100007f, 40000};
  p.computer[2] = {8, 0x0200007f, 40001};
  return p;
}

TEST(Packet, EveryKindReadsBackAsWritten) {
  std::vector<Packet> all;
  Packet join;
  join.kind = PACKET_JOIN;
  join.gameVersion = GameVersionCode();
  join.localPlayers = 2;
  all.push_back(join);
  Packet refuse;
  refuse.kind = PACKET_REFUSE;
  refuse.reason = REFUSE_STARTED;
  all.push_back(refuse);
  Packet welcome;
  welcome.kind = PACKET_WELCOME;
  welcome.index = 3;
  all.push_back(welcome);
  all.push_back(Start());
  all.push_back(Input(100, 7, 6));
  all.push_back(Input(0, 0, 1));
  Packet hash;
  hash.kind = PACKET_HASH;
  hash.frame = 600;
  hash.hash = 0x0123456789abcdefull;
  all.push_back(hash);
  Packet drop;
  drop.kind = PACKET_DROP;
  drop.players = 12;
  drop.frame = 50;
  drop.frames = 3;
  for (int i = 0; i < 6; ++i) drop.inputs[i] = MakeInput(DIR_LEFT, i & 1);
  all.push_back(drop);
  Packet end;
  end.kind = PACKET_END;
  end.reason = END_DESYNC;
  end.frame = 1234;
  all.push_back(end);
  for (const Packet& p : all) {
    const std::vector<uint8_t> b = Bytes(p);
    ASSERT_FALSE(b.empty()) << "kind " << int(p.kind);
    Packet q;
    ASSERT_TRUE(ReadPacket(b.data(), b.size(), q)) << "kind " << int(p.kind);
    EXPECT_EQ(Bytes(q), b) << "kind " << int(p.kind);
    // One byte short, or one too many, is not a packet.
    EXPECT_FALSE(ReadPacket(b.data(), b.size() - 1, q)) << "kind " << int(p.kind);
    std::vector<uint8_t> longer = b;
    longer.push_back(0);
    EXPECT_FALSE(ReadPacket(longer.data(), longer.size(), q)) << "kind " << int(p.kind);
  }
  Packet q;
  const std::vector<uint8_t> b = Bytes(Input(100, 7, 6));
  ASSERT_TRUE(ReadPacket(b.data(), b.size(), q));
  EXPECT_EQ(q.first, 100);
  EXPECT_EQ(q.advantage, -3);
  EXPECT_EQ(std::memcmp(q.inputs, Input(100, 7, 6).inputs, 14), 0);
  const std::vector<uint8_t> d = Bytes(drop);
  ASSERT_TRUE(ReadPacket(d.data(), d.size(), q));
  EXPECT_EQ(q.first, 47) << "a drop's inputs end right before its frame";
}

TEST(Packet, BadBytesAreRefused) {
  const std::vector<uint8_t> input = Bytes(Input(10, 2, 1));
  const std::vector<uint8_t> start = Bytes(Start());
  const struct {
    const char* what;
    const std::vector<uint8_t>* base;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"magic", &input, 0, 'X'},
      {"protocol version", &input, 2, PROTOCOL_VERSION + 1},
      {"kind 0", &input, 3, 0},
      {"kind past the last", &input, 3, PACKET_KINDS_END},
      {"a direction past the last", &input, 20, 9},
      {"a direction of 15", &input, 21, 0x0F},
      {"leaving, said by the computer itself", &input, 20, INPUT_LEAVE},
      {"no players", &input, 19, 0},
      {"a player past the fourth", &input, 19, 0x11},
      {"more frames than a packet holds", &input, 18, MAX_PACKET_FRAMES + 1},
      {"an advantage past a thousand frames", &input, 17, 0x7F},
      {"a frame before the first", &input, 15, 0x80},  // first's top byte: negative
      {"level 0", &start, 4, 0},
      {"level 62", &start, 4, 62},
      {"an input delay of 5", &start, 9, 5},
      {"five computers", &start, 10, 5},
      {"a computer without players", &start, 11, 0},
      {"a player at two computers", &start, 18, 3},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> b = *c.base;
    ASSERT_LT(c.at, b.size()) << c.what;
    b[c.at] = c.value;
    Packet p;
    EXPECT_FALSE(ReadPacket(b.data(), b.size(), p)) << c.what;
  }
  Packet p;
  EXPECT_FALSE(ReadPacket(nullptr, 0, p));
  EXPECT_FALSE(ReadPacket(input.data(), 3, p));
  std::vector<uint8_t> huge(MAX_PACKET_SIZE + 1, 0);
  std::memcpy(huge.data(), input.data(), input.size());
  EXPECT_FALSE(ReadPacket(huge.data(), huge.size(), p));
}

TEST(Packet, InputsFitOnlyTheSendersPlayersNearThePresent) {
  const Packet p = Input(500, 4, 2);
  EXPECT_TRUE(InputPacketFits(p, 2, 505));
  EXPECT_FALSE(InputPacketFits(p, 1, 505)) << "another computer's player";
  EXPECT_FALSE(InputPacketFits(p, 3, 505)) << "only some of the sender's players";
  EXPECT_FALSE(InputPacketFits(p, 2, 505 + 1000)) << "long past";
  EXPECT_FALSE(InputPacketFits(p, 2, 0)) << "far ahead";
  Packet hash;
  hash.kind = PACKET_HASH;
  EXPECT_FALSE(InputPacketFits(hash, 2, 0));
}

TEST(Packet, WriterRefusesWhatTheReaderWould) {
  uint8_t buf[MAX_PACKET_SIZE];
  Packet p = Start();
  p.computer[1].players = 1;  // player 1 is the host's too
  EXPECT_EQ(WritePacket(p, buf, sizeof buf), 0u);
  p = Input(0, MAX_PACKET_FRAMES + 1, 1);
  EXPECT_EQ(WritePacket(p, buf, sizeof buf), 0u);
  p = Input(0, 3, 1);
  EXPECT_EQ(WritePacket(p, buf, 10), 0u) << "no room";
}

// The fuzzer's seeds are packets of every kind: each is taken and writes
// back byte for byte, as the fuzzer demands of every packet it finds.
TEST(Packet, FuzzSeedsAreTakenAndWriteBack) {
  const std::string dir = VZ_SOURCE_DIR "/fuzz/corpus/packet";
  DIR* d = opendir(dir.c_str());
  ASSERT_NE(d, nullptr);
  bool kinds[PACKET_KINDS_END] = {};
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream in(dir + "/" + e->d_name, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Packet p;
    ASSERT_TRUE(ReadPacket(b.data(), b.size(), p)) << e->d_name;
    EXPECT_EQ(Bytes(p), b) << e->d_name;
    kinds[p.kind] = true;
  }
  closedir(d);
  for (int k = PACKET_JOIN; k < PACKET_KINDS_END; ++k) EXPECT_TRUE(kinds[k]) << "no seed of kind " << k;
}

}  // namespace
