// The online session: joining, the start, the frames of play with their
// inputs going out and coming in, agreement, leaving, the level's end.
#include "online/session.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio.h"
#include "game/screen.h"
#include "game/settings.h"
#include "online/frame_show.h"
#include "online/input_log.h"
#include "online/packet.h"
#include "online/rollback.h"
#include "online/transport.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "player/player.h"
#include "shell/shell.h"

namespace {

constexpr int64_t kSilenceUs = 5000000;   // a computer this long silent has left
constexpr int64_t kConnectUs = 5000000;   // how long a joiner tries to reach the host
constexpr int64_t kFrameUs = 13333;       // 75 frames a second
constexpr int kHashEvery = 60;            // confirmed frames between hash exchanges
constexpr int kHashSlots = 16;

struct Computer {
  bool present = false;   // in the session (not left)
  bool connected = false; // a connection is up
  int peer = -1;          // the transport's number; -1 for this computer
  unsigned players = 0;
  uint32_t address = 0;
  uint16_t port = 0;
  int64_t heardUs = 0;    // when a packet last came from it
  long theirNow = 0;      // its present frame, as it last said
  int64_t theirNowUs = 0;
  int theirAdvantage = 0; // how far ahead of this computer it thinks itself
  bool ready = false;     // connected to everyone (from a joiner); "now" (from the host)
  bool over = false;      // its game is over (END_OVER)
  long acked = -1;        // the last frame of my inputs it holds, none missing
  long held = -1;         // the last frame of its inputs I hold, none missing
  long hashFrame[kHashSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  uint64_t hash[kHashSlots] = {};
};

struct Session {
  std::unique_ptr<Transport> net;
  bool host = false;
  int me = 0;  // this computer's number; the host is 0
  int computers = 1;
  Computer comp[MAX_COMPUTERS];
  unsigned localPlayers = 0;
  int localDevice[PLAYERS] = {CONTROL_NONE, CONTROL_NONE, CONTROL_NONE, CONTROL_NONE};
  int delay = 2;
  bool started = false;
  long nextLocal = 0;      // the next frame that gets this computer's inputs
  long hashesDone = 0;     // frames whose confirmed hash has been taken
  long inputsDone = 0;     // frames whose confirmed inputs have been logged
  bool inScreens = false;  // between levels: the present pump serves the network
  bool hostLeft = false;   // the host left during the screens after a level
  long helloPeer[MAX_COMPUTERS] = {-1, -1, -1, -1};  // callers who said who they are before the start
  long endFrame = -1;      // --frames: the session ends on this confirmed frame
  int badPackets = 0;       // dropped, never trusted: unreadable, or not this session's
  int refusedInputs = 0;    // inputs of a well-formed packet that the game could not take
  int level = 1;
  uint32_t seed = 0;
  std::FILE* hashLog = nullptr;
  std::FILE* inputLog = nullptr;
  std::vector<PlayerInput> confirmedInputs;  // for the report of a disagreement
  long myHashFrame[kHashSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  uint64_t myHash[kHashSlots] = {};
  unsigned pendingPresses = 0;  // P / Escape seen since the last local input
  bool leaving = false;
  int64_t startedUs = 0;  // frame 0's time
};

Session* gSession = nullptr;
RollbackCore gCore(0, 0, OnlineRules{}, 0);

[[noreturn]] void Fail(const char* fmt, const char* detail = "") {
  std::fprintf(stderr, "varko-zeel: ");
  std::fprintf(stderr, fmt, detail);
  std::fputc('\n', stderr);
  if (gSession && gSession->net) gSession->net->Flush();
  EndRun(2);
}

void Send(Session& s, int c, const Packet& p, int channel) {
  uint8_t buf[MAX_PACKET_SIZE];
  const size_t n = WritePacket(p, buf, sizeof buf);
  if (n && s.comp[c].connected) s.net->Send(s.comp[c].peer, channel, buf, n);
}

void SendAll(Session& s, const Packet& p) {
  for (int c = 0; c < s.computers; ++c)
    if (c != s.me && s.comp[c].present) Send(s, c, p, 0);
}

int ComputerOfPeer(const Session& s, int peer) {
  for (int c = 0; c < MAX_COMPUTERS; ++c)
    if (c != s.me && s.comp[c].peer == peer && (s.comp[c].present || s.comp[c].connected)) return c;
  return -1;
}

const char* PlayerList(unsigned mask, char* out, size_t room) {
  out[0] = 0;
  for (int p = 0; p < PLAYERS; ++p)
    if (mask & (1u << p)) {
      const size_t n = std::strlen(out);
      std::snprintf(out + n, room - n, "%s%d", n ? ", " : "", p + 1);
    }
  return out;
}

// ---- agreement ------------------------------------------------------------------

[[noreturn]] void Disagree(Session& s, long frame, bool tellOthers) {
  if (tellOthers) {
    Packet end;
    end.kind = PACKET_END;
    end.reason = END_DESYNC;
    end.frame = static_cast<int32_t>(frame);
    SendAll(s, end);
    s.net->Flush();
  }
  // The report: this computer's state at that frame and every confirmed
  // input up to it, which --sync-test 0 --inputs plays again.
  char stateFile[64], inputsFile[64];
  std::snprintf(stateFile, sizeof stateFile, "desync-%ld-computer%d.json", frame, s.me + 1);
  std::snprintf(inputsFile, sizeof inputsFile, "desync-%ld-computer%d-inputs.txt", frame, s.me + 1);
  const GameState* state = gCore.SavedState(frame);
  if (frame == gCore.Now()) state = &gs;
  if (std::FILE* f = std::fopen(stateFile, "w")) {
    if (state) WriteStateJson(f, *state);
    std::fclose(f);
  }
  if (std::FILE* f = std::fopen(inputsFile, "w")) {
    WriteInputLogHead(f, InputLogHead{s.level, s.seed, PlayerCount(gCore.Players())});
    for (size_t i = 0; i + PLAYERS <= s.confirmedInputs.size(); i += PLAYERS)
      WriteInputLogLine(f, static_cast<long>(i / PLAYERS), &s.confirmedInputs[i]);
    std::fclose(f);
  }
  std::fprintf(stderr,
               "varko-zeel: the computers disagree about frame %ld: the game has stopped (this computer's state in "
               "%s, the inputs in %s)\n",
               frame, stateFile, inputsFile);
  EndRun(3);
}

void CompareHash(Session& s, int c, long frame, uint64_t theirs) {
  for (int k = 0; k < kHashSlots; ++k)
    if (s.myHashFrame[k] == frame && s.myHash[k] != theirs) Disagree(s, frame, true);
  Computer& o = s.comp[c];
  const int slot = static_cast<int>((frame / kHashEvery) % kHashSlots);
  o.hashFrame[slot] = frame;
  o.hash[slot] = theirs;
}

// Newly confirmed frames: their inputs and hashes logged, every 60th hash
// sent to the others and held against theirs.
void LookAtConfirmed(Session& s) {
  // A frame's inputs are final once the frame is confirmed...
  const long inputsUpTo = s.endFrame >= 0 ? std::min(gCore.Confirmed(), s.endFrame) : gCore.Confirmed();
  while (s.inputsDone < inputsUpTo && s.inputsDone < gCore.Now()) {
    PlayerInput in[PLAYERS];
    for (int p = 0; p < PLAYERS; ++p) in[p] = gCore.InputAt(p, s.inputsDone);
    if (s.inputLog) WriteInputLogLine(s.inputLog, s.inputsDone, in);
    if (s.confirmedInputs.size() + PLAYERS <= s.confirmedInputs.capacity())
      s.confirmedInputs.insert(s.confirmedInputs.end(), in, in + PLAYERS);
    ++s.inputsDone;
  }
  // ...and a frame's state once those of the frames before it are.
  uint64_t h = 0;
  while ((s.endFrame < 0 || s.hashesDone <= s.endFrame) && gCore.ConfirmedHash(s.hashesDone, h)) {
    const long f = s.hashesDone++;
    if (s.hashLog) std::fprintf(s.hashLog, "%ld %016" PRIx64 "\n", f, h);
    if (f % kHashEvery != 0) continue;
    const int slot = static_cast<int>((f / kHashEvery) % kHashSlots);
    s.myHashFrame[slot] = f;
    s.myHash[slot] = h;
    for (int c = 0; c < s.computers; ++c)
      if (c != s.me && s.comp[c].hashFrame[slot] == f && s.comp[c].hash[slot] != h) Disagree(s, f, true);
    Packet p;
    p.kind = PACKET_HASH;
    p.frame = static_cast<int32_t>(f);
    p.hash = h;
    SendAll(s, p);
  }
}

// ---- leaving --------------------------------------------------------------------

// The host drops a computer at the first frame of its inputs that the host
// does not hold; every computer steps from there with its players gone.
void DropComputer(Session& s, int c, const char* why) {
  Computer& o = s.comp[c];
  if (!o.present) return;
  o.present = false;
  if (o.connected) s.net->Disconnect(o.peer);
  o.connected = false;
  char list[32];
  std::fprintf(stderr, "varko-zeel: computer %d (players %s) %s\n", c + 1, PlayerList(o.players, list, sizeof list),
               why);
  if (!s.started) return;
  if (!s.host) return;  // the host decides the frame and tells everyone
  int first = -1;
  for (int p = 0; p < PLAYERS; ++p)
    if (o.players & (1u << p)) first = p;
  const long from = gCore.LastKnown(first) + 1;
  // Its last inputs go with the word: another computer may have missed
  // some that reached the host.
  Packet p;
  p.kind = PACKET_DROP;
  p.players = static_cast<uint8_t>(o.players);
  p.frame = static_cast<int32_t>(from);
  p.frames = static_cast<uint8_t>(std::min<long>(MAX_PACKET_FRAMES, from));
  int k = 0;
  for (long f = from - p.frames; f < from; ++f)
    for (int pl = 0; pl < PLAYERS; ++pl)
      if (o.players & (1u << pl)) p.inputs[k++] = gCore.InputAt(pl, f);
  if (!gCore.DropPlayers(o.players, from)) Fail("%s", "a computer left too far back to be stepped again");
  SendAll(s, p);
}

void HostGone(Session& s, const char* how) {
  // After a level every computer plays the same screens by itself: the
  // host may be through them first. Whether that ends the session is seen
  // when they are over.
  if (s.inScreens) {
    s.hostLeft = true;
    s.comp[0].present = s.comp[0].connected = false;
    return;
  }
  Fail("the host %s: the session is over", how);
}

// A computer that leaves once this one holds all its inputs up to the
// session's last frame has simply finished first.
bool DoneWith(const Session& s, int c) {
  if (s.endFrame < 0 || !s.started) return false;
  for (int p = 0; p < PLAYERS; ++p)
    if ((s.comp[c].players & (1u << p)) && !gCore.HaveInput(p, s.endFrame - 1)) return false;
  return s.comp[c].held >= s.endFrame - 1;
}

bool Finished(const Session& s) { return s.endFrame >= 0 && gCore.Confirmed() >= s.endFrame && gCore.Now() >= s.endFrame; }

// ---- packets in -----------------------------------------------------------------

void OnInput(Session& s, int c, const Packet& p) {
  Computer& o = s.comp[c];
  if (!InputPacketFits(p, o.players, gCore.Now())) {
    ++s.badPackets;
    return;
  }
  int k = 0;
  for (int f = 0; f < p.frames; ++f)
    for (int pl = 0; pl < PLAYERS; ++pl)
      if (p.players & (1u << pl)) {
        if (!gCore.AddInput(pl, p.first + f, p.inputs[k])) ++s.refusedInputs;
        ++k;
      }
  o.acked = std::max(o.acked, static_cast<long>(p.ack));
  o.theirNow = p.now;
  o.theirNowUs = RealMicros();
  o.theirAdvantage = p.advantage;
  int first = -1;
  for (int pl = 0; pl < PLAYERS; ++pl)
    if (o.players & (1u << pl)) first = pl;
  while (gCore.HaveInput(first, o.held + 1) && o.held + 1 < gCore.Now() + INPUT_RING / 2) ++o.held;
}

void OnPacket(Session& s, int c, const uint8_t* data, size_t size) {
  Packet p;
  if (!ReadPacket(data, size, p)) {
    ++s.badPackets;
    return;
  }
  Computer& o = s.comp[c];
  o.heardUs = RealMicros();
  switch (p.kind) {
    case PACKET_INPUT:
      if (s.started) OnInput(s, c, p);
      break;
    case PACKET_HASH:
      if (s.started) CompareHash(s, c, p.frame, p.hash);
      break;
    case PACKET_READY:
      if (!s.started || p.index != c || (c != 0 && !s.host)) ++s.badPackets;
      else o.ready = true;
      break;
    case PACKET_DROP:
      // Only the host's word counts, and only for players of others.
      if (!s.started || c != 0 || (p.players & s.localPlayers)) {
        ++s.badPackets;
        break;
      }
      for (int k = 1; k < s.computers; ++k)
        if (k != s.me && (s.comp[k].players & p.players) == s.comp[k].players && s.comp[k].present) {
          s.comp[k].present = false;
          if (s.comp[k].connected) s.net->Disconnect(s.comp[k].peer);
          s.comp[k].connected = false;
          char list[32];
          std::fprintf(stderr, "varko-zeel: computer %d (players %s) has left\n", k + 1,
                       PlayerList(s.comp[k].players, list, sizeof list));
        }
      {
        int k = 0;
        for (int f = 0; f < p.frames; ++f)
          for (int pl = 0; pl < PLAYERS; ++pl)
            if (p.players & (1u << pl)) gCore.AddInput(pl, p.first + f, p.inputs[k++]);
      }
      if (!gCore.DropPlayers(p.players, p.frame)) Disagree(s, p.frame, true);
      // Inputs missed further back than the word reaches cannot be had.
      for (long f = gCore.Confirmed(); f < p.frame; ++f)
        for (int pl = 0; pl < PLAYERS; ++pl)
          if ((p.players & (1u << pl)) && !gCore.HaveInput(pl, f))
            Fail("%s", "the inputs of a computer that left were lost on the way: the session cannot go on");
      break;
    case PACKET_END:
      if (p.reason == END_DESYNC) Disagree(s, p.frame, false);
      if (c == 0 && p.reason == END_HOST_LEFT) {
        HostGone(s, "has left");
        break;
      }
      if (p.reason == END_OVER) {
        // Its game ended there: so will this one's, at the same frame.
        o.over = true;
        if (s.endFrame < 0 || p.frame < s.endFrame) s.endFrame = p.frame;
        break;
      }
      ++s.badPackets;
      break;
    default:
      ++s.badPackets;  // joining is over
      break;
  }
}

// Turns away anyone who asks to join once the game is on.
void RefuseLateJoiners(Session& s, const TransportEvent& e) {
  Packet answer;
  answer.kind = PACKET_REFUSE;
  answer.reason = REFUSE_STARTED;
  uint8_t buf[MAX_PACKET_SIZE];
  const size_t n = WritePacket(answer, buf, sizeof buf);
  s.net->Send(e.peer, 0, buf, n);
}

// A later joiner that called this one says which computer it is: taken if
// it calls from where the host saw that computer.
bool Greeted(Session& s, int peer, int index) {
  uint16_t port = 0;
  const uint32_t address = s.net->PeerAddress(peer, port);
  if (index <= s.me || index >= s.computers || !s.comp[index].present || s.comp[index].connected ||
      s.comp[index].address != address)
    return false;
  s.comp[index].peer = peer;
  s.comp[index].connected = true;
  s.comp[index].heardUs = RealMicros();
  return true;
}

// Serves the connections: everything that came in, and silence.
void Pump(Session& s) {
  TransportEvent e;
  while (s.net->Poll(e, 0)) {
    if (e.kind == TransportEvent::RECEIVED) {
      const int c = ComputerOfPeer(s, e.peer);
      if (c >= 0 && s.comp[c].present)
        OnPacket(s, c, e.data, e.size);
      else if (c < 0) {
        // A computer of the session says who it is; anyone else is shown
        // the door.
        Packet p;
        if (!ReadPacket(e.data, e.size, p)) {
          ++s.badPackets;
          s.net->Disconnect(e.peer);
        } else if (p.kind == PACKET_JOIN && s.host) {
          RefuseLateJoiners(s, e);
        } else if (p.kind == PACKET_HELLO) {
          if (!Greeted(s, e.peer, p.index)) {
            ++s.badPackets;
            s.net->Disconnect(e.peer);
          }
        }
        // Anything else before its greeting (an input may overtake it on
        // the other channel) is passed over: resent, it comes again.
      }
    } else if (e.kind == TransportEvent::CONNECTED) {
      const int c = ComputerOfPeer(s, e.peer);
      if (c >= 0 && s.comp[c].present && !s.comp[c].connected) {
        s.comp[c].connected = true;
        s.comp[c].heardUs = RealMicros();
        Packet hello;
        hello.kind = PACKET_HELLO;
        hello.index = static_cast<uint8_t>(s.me);
        Send(s, c, hello, 0);
      }
    } else if (e.kind == TransportEvent::DISCONNECTED) {
      const int c = ComputerOfPeer(s, e.peer);
      if (c < 0) continue;
      s.comp[c].connected = false;
      if (Finished(s) || DoneWith(s, c)) {
        s.comp[c].present = false;
        continue;
      }
      if (c == 0) HostGone(s, "has left");
      if (s.host) DropComputer(s, c, "has left");
    }
  }
  const int64_t now = RealMicros();
  for (int c = 0; c < s.computers; ++c) {
    Computer& o = s.comp[c];
    if (c == s.me || !o.present || !o.connected || Finished(s) || DoneWith(s, c)) continue;
    if (now - o.heardUs > kSilenceUs) {
      if (c == 0) HostGone(s, "has been silent for 5 seconds");
      if (s.host) DropComputer(s, c, "has been silent for 5 seconds and is dropped");
    }
  }
}

// Every input not acknowledged yet, to each computer.
void SendInputs(Session& s) {
  for (int c = 0; c < s.computers; ++c) {
    Computer& o = s.comp[c];
    if (c == s.me || !o.present || !o.connected || !s.started) continue;
    Packet p;
    p.kind = PACKET_INPUT;
    p.now = static_cast<int32_t>(gCore.Now());
    p.ack = static_cast<int32_t>(o.held);
    p.advantage = static_cast<int16_t>(std::clamp(gCore.Now() - o.theirNow, -999L, 999L));
    p.players = static_cast<uint8_t>(s.localPlayers);
    const long from = std::max(o.acked + 1, 0L);
    const long to = std::min(s.nextLocal, from + MAX_PACKET_FRAMES);
    p.first = static_cast<int32_t>(from);
    p.frames = static_cast<uint8_t>(std::max(0L, to - from));
    int k = 0;
    for (long f = from; f < to; ++f)
      for (int pl = 0; pl < PLAYERS; ++pl)
        if (s.localPlayers & (1u << pl)) p.inputs[k++] = gCore.InputAt(pl, f);
    Send(s, c, p, 1);
  }
  s.net->Flush();
}

void PumpDuringScreens() {
  if (!gSession || !gSession->inScreens) return;
  Pump(*gSession);
  SendInputs(*gSession);
}

// ---- joining --------------------------------------------------------------------

void HostWaitsForComputers(Session& s, int wanted) {
  std::fprintf(stderr, "varko-zeel: hosting on UDP port %d; waiting for %d more computer%s\n",
               GetRunOptions().port ? GetRunOptions().port : DEFAULT_SESSION_PORT, wanted - 1,
               wanted == 2 ? "" : "s");
  int joined = 1;
  while (joined < wanted) {
    TransportEvent e;
    if (!s.net->Poll(e, 20)) continue;
    if (e.kind == TransportEvent::DISCONNECTED) {
      const int c = ComputerOfPeer(s, e.peer);
      if (c > 0) {
        std::fprintf(stderr, "varko-zeel: computer %d left before the start\n", c + 1);
        // The last to join may go; a gap in the numbers may not.
        s.comp[c] = Computer{};
        if (c == joined - 1) --joined;
        s.computers = joined;
      }
      continue;
    }
    if (e.kind != TransportEvent::RECEIVED) continue;
    Packet p;
    if (!ReadPacket(e.data, e.size, p) || p.kind != PACKET_JOIN || ComputerOfPeer(s, e.peer) >= 0) {
      ++s.badPackets;
      continue;
    }
    unsigned used = 0;
    for (int c = 0; c < joined; ++c) used |= s.comp[c].players;
    Packet answer;
    answer.kind = PACKET_REFUSE;
    if (p.gameVersion != GameVersionCode())
      answer.reason = REFUSE_VERSION;
    else if (PlayerCount(used) + p.localPlayers > PLAYERS || joined >= MAX_COMPUTERS)
      answer.reason = REFUSE_FULL;
    if (answer.reason) {
      uint8_t buf[MAX_PACKET_SIZE];
      const size_t n = WritePacket(answer, buf, sizeof buf);
      s.net->Send(e.peer, 0, buf, n);
      s.net->Flush();
      continue;
    }
    // Player numbers in join order.
    Computer& o = s.comp[joined];
    o = Computer{};
    o.present = o.connected = true;
    o.peer = e.peer;
    o.heardUs = RealMicros();
    for (int pl = 0, given = 0; pl < PLAYERS && given < p.localPlayers; ++pl)
      if (!(used & (1u << pl))) {
        o.players |= 1u << pl;
        ++given;
      }
    o.address = s.net->PeerAddress(e.peer, o.port);
    ++joined;
    s.computers = joined;
    Packet welcome;
    welcome.kind = PACKET_WELCOME;
    welcome.index = static_cast<uint8_t>(joined - 1);
    Send(s, joined - 1, welcome, 0);
    char list[32];
    std::fprintf(stderr, "varko-zeel: computer %d joined (players %s)\n", joined, PlayerList(o.players, list, sizeof list));
    Packet roster;
    roster.kind = PACKET_ROSTER;
    roster.computers = static_cast<uint8_t>(joined);
    for (int c = 0; c < joined; ++c) roster.computer[c] = ComputerEntry{static_cast<uint8_t>(s.comp[c].players), 0, 0};
    SendAll(s, roster);
    s.net->Flush();
  }
}

void JoinerWaitsForStart(Session& s, Packet& start) {
  const RunOptions& o = GetRunOptions();
  const int port = o.port ? o.port : DEFAULT_SESSION_PORT;
  std::string error;
  const int hostPeer = s.net->Connect(o.join, port, error);
  if (hostPeer < 0) Fail("cannot reach the host %s", (o.join + ": " + error).c_str());
  s.comp[0].peer = hostPeer;
  const int64_t began = RealMicros();
  bool welcomed = false;
  const std::string where = o.join + ":" + std::to_string(port);
  for (;;) {
    TransportEvent e;
    if (!s.net->Poll(e, 20)) {
      if (!s.comp[0].connected && RealMicros() - began > kConnectUs)
        Fail("cannot reach the host at %s (nobody answered)", where.c_str());
      continue;
    }
    if (e.peer != hostPeer) {
      // A later joiner may call before this computer has the start: who it
      // is is checked once the start says where everyone is.
      Packet hello;
      if (e.kind == TransportEvent::RECEIVED && ReadPacket(e.data, e.size, hello) && hello.kind == PACKET_HELLO)
        s.helloPeer[hello.index] = e.peer;
      continue;
    }
    if (e.kind == TransportEvent::CONNECTED) {
      s.comp[0].connected = s.comp[0].present = true;
      Packet join;
      join.kind = PACKET_JOIN;
      join.gameVersion = GameVersionCode();
      join.localPlayers = static_cast<uint8_t>(PlayerCount(s.localPlayers));
      Send(s, 0, join, 0);
      s.net->Flush();
      continue;
    }
    if (e.kind == TransportEvent::DISCONNECTED) {
      if (!s.comp[0].connected) Fail("cannot reach the host at %s", where.c_str());
      Fail("%s", "the host has left before the start");
    }
    Packet p;
    if (!ReadPacket(e.data, e.size, p)) {
      ++s.badPackets;
      continue;
    }
    if (p.kind == PACKET_REFUSE) {
      const char* why = p.reason == REFUSE_FULL      ? "the session is full"
                        : p.reason == REFUSE_STARTED ? "the game has already started"
                                                     : "the host plays another version of the game";
      Fail("the host refused to let this computer join: %s", why);
    }
    if (p.kind == PACKET_WELCOME && !welcomed) {
      welcomed = true;
      s.me = p.index;
      std::fprintf(stderr, "varko-zeel: joined the session at %s as computer %d\n", where.c_str(), s.me + 1);
    } else if (p.kind == PACKET_ROSTER) {
      char list[32];
      for (int c = 0; c < p.computers; ++c)
        std::fprintf(stderr, "varko-zeel: connected: computer %d (players %s)%s\n", c + 1,
                     PlayerList(p.computer[c].players, list, sizeof list), c == s.me ? ", this one" : "");
    } else if (p.kind == PACKET_START && welcomed && s.me < p.computers) {
      start = p;
      return;
    } else if (p.kind == PACKET_END) {
      Fail("%s", "the host has closed the session");
    } else if (p.kind != PACKET_INPUT) {
      // An input may come before a start that was lost on the way and is
      // sent again: passed over, it is sent again too.
      ++s.badPackets;
    }
  }
}

// ---- local input ----------------------------------------------------------------

// This computer's players' inputs for the frames up to the input delay.
void SampleLocal(Session& s) {
  if (KeyHit('P') > 0) s.pendingPresses |= INPUT_PAUSE;
  if (KeyHit(VK_ESCAPE) > 0) s.pendingPresses |= INPUT_QUIT;
  if (CloseRequested()) s.leaving = true;
  const long until = gCore.Now() + s.delay;
  int k = 0;
  while (s.nextLocal <= until) {
    k = 0;
    for (int p = 0; p < PLAYERS; ++p) {
      if (!(s.localPlayers & (1u << p))) continue;
      PlayerInput in = SampleControlInput(s.localDevice[p]);
      // The session's presses travel with the first player of this computer.
      if (k++ == 0) {
        in |= static_cast<PlayerInput>(s.pendingPresses);
        s.pendingPresses = 0;
      }
      gCore.AddInput(p, s.nextLocal, in);
    }
    ++s.nextLocal;
  }
}

// How far this computer runs ahead of the slowest other one, in frames:
// half the difference of how far ahead each side sees itself, in which the
// network's delay, seen by both, cancels out.
double FramesAhead(const Session& s) {
  double ahead = 0;
  for (int c = 0; c < s.computers; ++c) {
    const Computer& o = s.comp[c];
    if (c == s.me || !o.present || !o.connected || o.theirNowUs == 0) continue;
    const double mine = static_cast<double>(gCore.Now() - o.theirNow);
    ahead = std::max(ahead, (mine - o.theirAdvantage) / 2.0);
  }
  return ahead;
}

}  // namespace

void RunOnlineSession(int firstLevel, int players) {
  const RunOptions& options = GetRunOptions();
  static Session s;
  gSession = &s;
  s.net = MakeEnetTransport();
  if (!s.net) Fail("%s", "the network cannot be used (ENet did not start)");
  s.host = options.host;
  s.delay = options.inputDelay;
  const int local = std::clamp(players > 0 ? players : options.players, 1, 4);
  std::string error;
  if (!s.net->Open(s.host ? (options.port ? options.port : DEFAULT_SESSION_PORT) : 0, error))
    Fail("cannot open the session: %s", error.c_str());
  // Room for an hour of inputs, made now: nothing is allocated in play.
  s.confirmedInputs.reserve(static_cast<size_t>(75) * 3600 * PLAYERS);

  Packet start;
  if (s.host) {
    if (firstLevel < 1) Fail("%s", "--host needs --level L: the game starts there once everyone is in");
    s.me = 0;
    s.comp[0].present = true;
    s.comp[0].players = (1u << local) - 1;
    HostWaitsForComputers(s, options.computers);
    start.kind = PACKET_START;
    start.level = static_cast<uint8_t>(firstLevel);
    start.seed = options.haveSeed ? options.seed : static_cast<uint32_t>(RealMicros());
    start.inputDelay = static_cast<uint8_t>(s.delay);
    start.computers = static_cast<uint8_t>(s.computers);
    for (int c = 0; c < s.computers; ++c)
      start.computer[c] = ComputerEntry{static_cast<uint8_t>(s.comp[c].players), s.comp[c].address, s.comp[c].port};
    SendAll(s, start);
    s.net->Flush();
  } else {
    s.localPlayers = (1u << local) - 1;  // only the count travels
    JoinerWaitsForStart(s, start);
    s.computers = start.computers;
    for (int c = 0; c < s.computers; ++c) {
      const bool kept = s.comp[c].connected;
      const int peer = s.comp[c].peer;
      s.comp[c].present = true;
      s.comp[c].players = start.computer[c].players;
      s.comp[c].address = start.computer[c].address;
      s.comp[c].port = start.computer[c].port;
      s.comp[c].connected = c == 0 ? kept : false;
      s.comp[c].peer = c == 0 ? peer : -1;
      s.comp[c].heardUs = RealMicros();
    }
    for (int c = 1; c < s.computers; ++c)
      if (s.helloPeer[c] >= 0 && !Greeted(s, static_cast<int>(s.helloPeer[c]), c)) s.net->Disconnect(static_cast<int>(s.helloPeer[c]));
    // Each joiner calls those who joined before it; the later ones call it.
    for (int c = 1; c < s.me; ++c) {
      s.comp[c].peer = s.net->ConnectAddress(s.comp[c].address, s.comp[c].port);
      if (s.comp[c].peer < 0) Fail("%s", "cannot call the other computers");
    }
  }
  s.comp[s.me].peer = -1;
  s.localPlayers = s.comp[s.me].players;
  s.level = start.level;
  s.seed = start.seed;
  s.started = true;
  s.delay = options.inputDelay;
  KeepSaveFile(s.host);
  // Every player's device in the state is the one a direct start gives his
  // number, the same on every computer; here, this computer's players use
  // its own keys and pads in order.
  unsigned all = 0;
  for (int c = 0; c < s.computers; ++c) all |= s.comp[c].players;
  const int devices[4] = {CONTROL_KEYS_A, CONTROL_KEYS_B, 0, 1};
  for (int p = 0, k = 0; p < PLAYERS; ++p)
    if (s.localPlayers & (1u << p)) s.localDevice[p] = devices[k++];
  char list[32];
  std::fprintf(stderr, "varko-zeel: the game starts at level %d; this computer plays %s\n", s.level,
               PlayerList(s.localPlayers, list, sizeof list));

  if (!options.hashLog.empty() && !(s.hashLog = std::fopen(options.hashLog.c_str(), "w")))
    Fail("cannot write %s", options.hashLog.c_str());
  if (!options.inputLog.empty()) {
    if (!(s.inputLog = std::fopen(options.inputLog.c_str(), "w"))) Fail("cannot write %s", options.inputLog.c_str());
    WriteInputLogHead(s.inputLog, InputLogHead{s.level, s.seed, PlayerCount(all)});
  }
  // --frames counts the session's frames, which every computer agrees on.
  s.endFrame = options.frames >= 0 ? options.frames : -1;
  SetFrameLimit(-1);

  SeedRandom(static_cast<int>(s.seed));
  KeepPicturesApart();
  JoinDirectPlayers(PlayerCount(all));
  FlushKeys();
  StartDirectGame(s.level);
  unsigned hostPlayers = s.comp[0].players;
  gCore.Reset(all, s.localPlayers, OnlineRules{0, static_cast<int32_t>(hostPlayers), 0}, 0);
  SetPresentPump(PumpDuringScreens);
  // Closing the window is leaving the session, done by the loop below.
  SetCloseDeferred(true);
  for (int c = 0; c < s.computers; ++c) s.comp[c].heardUs = RealMicros();

  // Frame 0 once every computer is connected to every other: those who
  // joined later call this one, and it has called those who joined before.
  // Each joiner tells the host when it is; the host then says "now" to all,
  // so that no one starts a network's delay ahead of the rest.
  bool told = false;
  for (const int64_t began = RealMicros();;) {
    bool all = true;
    for (int c = 0; c < s.computers; ++c) all = all && (c == s.me || !s.comp[c].present || s.comp[c].connected);
    if (all && !s.host && !told) {
      Packet ready;
      ready.kind = PACKET_READY;
      ready.index = static_cast<uint8_t>(s.me);
      Send(s, 0, ready, 0);
      s.net->Flush();
      told = true;
    }
    if (all && s.host) {
      bool ready = true;
      for (int c = 1; c < s.computers; ++c) ready = ready && (!s.comp[c].present || s.comp[c].ready);
      if (ready) {
        Packet go;
        go.kind = PACKET_READY;
        go.index = 0;
        SendAll(s, go);
        s.net->Flush();
        // The others hear it half a round trip later: the host starts then too.
        int rtt = 0;
        for (int c = 1; c < s.computers; ++c)
          if (s.comp[c].connected) rtt = std::max(rtt, s.net->RoundTripMs(s.comp[c].peer));
        const int64_t until = RealMicros() + 500LL * std::min(rtt, 1000);
        while (RealMicros() < until) {
          Pump(s);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        break;
      }
    }
    if (all && !s.host && s.comp[0].ready) break;
    if (RealMicros() - began > kConnectUs) {
      for (int c = 1; c < s.computers; ++c)
        if (c != s.me && s.comp[c].present && !s.comp[c].connected) {
          if (s.host) {
            DropComputer(s, c, "cannot be reached and is dropped");
          } else {
            char which[16];
            std::snprintf(which, sizeof which, "%d", c + 1);
            Fail("cannot reach computer %s of the session", which);
          }
        }
      break;
    }
    Pump(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (int c = 0; c < s.computers; ++c) s.comp[c].heardUs = RealMicros();

  int64_t tick = RealMicros();
  s.startedUs = tick;
  long shown = 0;
  int64_t finishedAt = 0;
  int32_t musicRests = 0;
  for (;;) {
    Pump(s);
    if (s.leaving) {
      if (s.host) {
        Packet end;
        end.kind = PACKET_END;
        end.reason = END_HOST_LEFT;
        SendAll(s, end);
        s.net->Flush();
        std::fprintf(stderr, "varko-zeel: the session is closed\n");
      }
      s.net.reset();
      EndRun(0);
    }
    if (Finished(s)) {
      // The last frame is everyone's: stay until the others hold all of
      // this computer's inputs up to it, or a little while has passed.
      if (!finishedAt) finishedAt = RealMicros();
      SendInputs(s);
      gCore.Correct();
      LookAtConfirmed(s);
      bool allHave = true;
      for (int c = 0; c < s.computers; ++c)
        if (c != s.me && s.comp[c].present && s.comp[c].connected && s.comp[c].acked < s.endFrame - 1) allHave = false;
      if (allHave || RealMicros() - finishedAt > 3000000) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    if (!(s.endFrame >= 0 && gCore.Now() >= s.endFrame)) SampleLocal(s);
    // Sent at once: the input delay is the others' time to receive them.
    SendInputs(s);
    // Time sync: a computer ahead of the others stands still now and then
    // (at most one frame in three), so that corrections stay short.
    const bool hold = (s.endFrame >= 0 && gCore.Now() >= s.endFrame) || (FramesAhead(s) >= 1.5 && shown % 3 == 0);
    gCore.Advance(hold);
    LookAtConfirmed(s);
    if (gCore.LevelOverConfirmed()) {
      LookAtConfirmed(s);
      const int end = gs.levelEnd;
      if (end == LEVEL_QUIT) std::fprintf(stderr, "varko-zeel: the host has ended the level\n");
      // The screens after the level are the same on every computer, each
      // playing them by itself; the connections are served meanwhile.
      s.inScreens = true;
      ShowLevelEnd();
      while (!(ss.screen == SCREEN_LEVEL && gs.levelEnd == LEVEL_PLAYING) && ss.screen != SCREEN_TITLE &&
             ss.screen != SCREEN_HALT) {
        if (!StepOneFrame()) {
          // A second of black between screens: the connections wait too.
          Pump(s);
          SendInputs(s);
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      }
      s.inScreens = false;
      // A quit, game over or the end of the game: the session is over,
      // once the others are there too (or a little while has passed), so
      // that no one leaves a computer still short of the last frame.
      if (end == LEVEL_QUIT || ss.screen != SCREEN_LEVEL) {
        Packet over;
        over.kind = PACKET_END;
        over.reason = END_OVER;
        over.frame = static_cast<int32_t>(gCore.Now());
        if (s.endFrame < 0) s.endFrame = gCore.Now();
        SendAll(s, over);
        s.net->Flush();
        for (const int64_t began = RealMicros(); RealMicros() - began < 3000000;) {
          s.inScreens = true;  // a host leaving now is no failure
          Pump(s);
          SendInputs(s);
          bool all = true;
          for (int c = 0; c < s.computers; ++c)
            all = all && (c == s.me || !s.comp[c].present || !s.comp[c].connected || s.comp[c].over);
          if (all) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        s.inScreens = false;
        break;
      }
      if (s.hostLeft) HostGone(s, "has left");
      SetCloseDeferred(true);
      gCore.RestartAt(gCore.Now());
      tick = RealMicros();
      continue;
    }
    // The music rests while the game is paused, as at one computer.
    if (gCore.Rules().paused != musicRests) {
      musicRests = gCore.Rules().paused;
      SetChannelVolume(gs.musicChannel, musicRests ? 0.0f : 0.8f);
      SetChannelVolume(gs.musicLoopChannel, musicRests ? 0.0f : 0.8f);
    }
    UpdateMusic();
    HandleVolumeKeys();
    ShowOnlineFrame(gCore.Rules());
    ++shown;
    // Real time, headless too: Present paces only a window.
    tick += kFrameUs;
    const int64_t wait = tick - RealMicros();
    if (wait > 0)
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
    else if (wait < -10 * kFrameUs)
      tick = RealMicros();  // far behind (a fade, a stall): start the schedule again
  }
  s.inScreens = false;
  SetPresentPump(nullptr);
  if (s.hashLog) std::fclose(s.hashLog);
  if (s.inputLog) std::fclose(s.inputLog);
  std::printf(
               "session over at frame %ld: %d corrections (longest %d frames), %d waits, %d time-sync holds, "
               "%d bad packets, %d inputs refused, %.1f KB sent (%.1f KB/s to each of %d, UDP and IP headers "
               "included)\n",
               gCore.Now(), gCore.Mispredictions(), gCore.LongestRollback(), gCore.Waits(), gCore.Holds(),
               s.badPackets, s.refusedInputs,
               s.net->BytesSent() / 1024.0,
               (s.net->BytesSent() + 28.0 * s.net->PacketsSent()) / 1024.0 / std::max(1, s.computers - 1) /
                   std::max(1e-6, (RealMicros() - s.startedUs) / 1e6),
               s.computers - 1);
  s.net->Flush();
  s.net.reset();
}
