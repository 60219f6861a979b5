// Time attack's runs: the recorder, the run file, and a recorded run played
// again in a copy of the game of its own, for the ghost and for --verify.
//
// A run file has the shape of the game's replays: "#!" lines for what the
// run starts from, then the players' controls on the frame they changed,
// the state's hash every RUN_CHECK_EVERY frames, and an end line with the
// run's length and the hash of its last state:
//
//   #! run time-attack
//   #! version 1.0.0
//   #! levels 0123456789abcdef      the level table
//   #! rules 0123456789abcdef       the settings that change play
//   #! seed 61004
//   #! level 61
//   #! players 4
//   #! width 640
//   0 controls 0 2 0                frame, player, direction code, jump
//   #! check 25 0123456789abcdef
//   #! outcome done                 done, out (of players) or quit
//   #! end 2843 0123456789abcdef
//
// Frames count the run's own frames (a pause does not add any), from 0. A
// run that was left ends after its last frame played, checks included.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/screen.h"
#include "game/state.h"
#include "level/level.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "player/player.h"
#include "render/render.h"
#include "shell/runs.h"
#include "shell/shell.h"

namespace {

uint64_t Fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
  const unsigned char* b = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
  return h;
}

// What changes how a run plays besides the levels: the run's own rules
// (the seed, the frames counted) and, once there are any, the assists.
constexpr const char kRunRules[] = "time-attack 1";

constexpr int kMaxLine = 160;

bool Number(const char* text, long long min, long long max, long long& out) {
  if (!text || !*text) return false;
  for (const char* c = text; *c; ++c)
    if ((*c < '0' || *c > '9') && !(c == text && *c == '-')) return false;
  if (std::strlen(text) > 12) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (errno || *end || v < min || v > max) return false;
  out = v;
  return true;
}

bool Hex64(const char* text, uint64_t& out) {
  if (std::strlen(text) != 16) return false;
  uint64_t h = 0;
  for (const char* c = text; *c; ++c) {
    const int d = *c >= '0' && *c <= '9' ? *c - '0' : *c >= 'a' && *c <= 'f' ? *c - 'a' + 10 : -1;
    if (d < 0) return false;
    h = h << 4 | static_cast<uint64_t>(d);
  }
  out = h;
  return true;
}

// Splits a line into at most `max` words separated by single spaces; false
// when it has more, fewer than one, or stray spacing.
int Words(char* line, char* words[], int max) {
  int n = 0;
  char* p = line;
  while (*p) {
    if (n == max || *p == ' ') return -1;
    words[n++] = p;
    while (*p && *p != ' ') ++p;
    if (*p == ' ') {
      *p++ = 0;
      if (!*p) return -1;
    }
  }
  return n;
}

void Why(char* why, int size, int line, const char* fmt, const char* what = "") {
  char text[200];
  std::snprintf(text, sizeof text, fmt, what);
  if (line > 0)
    std::snprintf(why, static_cast<size_t>(size), "line %d: %s", line, text);
  else
    std::snprintf(why, static_cast<size_t>(size), "%s", text);
}

}  // namespace

uint32_t RunSeed(int level, int players) { return static_cast<uint32_t>(1000 * level + 17 * players); }

uint64_t LevelTableHash() { return Fnv(kLevelTable, sizeof kLevelTable); }

uint64_t RulesHash() { return Fnv(kRunRules, sizeof kRunRules - 1); }

uint64_t RunHash(const GameState& state) {
  static GameState copy;
  copy = state;
  copy.musicChannel = 0;
  copy.musicLoopChannel = 0;
  copy.musicStartTime = 0;
  return HashState(copy);
}

void SetUpRun(int level, int players, int width) {
  InitGameState();
  gs.screenWidth = width;
  SeedRandom(static_cast<int>(RunSeed(level, players)));
  StartNewGame();
  gs.levelNumber = level;
  const int devices[PLAYERS] = {CONTROL_KEYS_A, CONTROL_KEYS_B, 0, 1};
  for (int p = 0; p < PLAYERS; ++p) gs.playerControl[p] = p < players ? devices[p] : CONTROL_NONE;
  PlaceNewGamePlayers();
  SetUpLevel();
  // Every run starts the clock afresh and in the zone's own look (no F12).
  gs.clockMinutes = 0;
  gs.clockSeconds = 0;
  gs.tileSet = ZoneOf(level);
}

bool UpdateRun(int& frame) {
  UpdatePlay();
  ++frame;
  return gs.levelEnd != LEVEL_PLAYING;
}

void RecordStart(RunRecord& r, int level, int players, int width) {
  r.level = level;
  r.players = players;
  r.width = width;
  r.seed = RunSeed(level, players);
  r.frames = -1;
  r.outcome = RUN_PLAYING;
  r.endHash = 0;
  r.changes = 0;
  r.checks = 0;
  r.full = false;
}

void RecordControls(RunRecord& r, int frame) {
  const PlayerControls& now = ControlsRead();
  for (int p = 0; p < r.players; ++p) {
    // The controls in effect: the last change of this player, or none.
    int dir = DIR_NONE, jump = 0;
    for (int k = r.changes - 1; k >= 0; --k)
      if (r.change[k].player == p) {
        dir = r.change[k].dir;
        jump = r.change[k].jump;
        break;
      }
    if (now.dir[p] == dir && now.jump[p] == jump) continue;
    if (r.changes == RUN_MAX_CHANGES) {
      r.full = true;
      return;
    }
    r.change[r.changes++] = RunChange{frame, static_cast<int8_t>(p), static_cast<int8_t>(now.dir[p]),
                                      static_cast<int8_t>(now.jump[p])};
  }
}

void RecordCheck(RunRecord& r, int framesPlayed) {
  if (framesPlayed % RUN_CHECK_EVERY != 0 || r.checks >= RUN_MAX_CHECKS) return;
  r.check[r.checks++] = RunHash(LiveState());
}

void RecordEnd(RunRecord& r, int frames, int outcome) {
  r.frames = frames;
  r.outcome = outcome;
  r.endHash = RunHash(LiveState());
}

bool FormatRun(const RunRecord& r, char* out, int size, int& length) {
  int n = 0;
  auto put = [&](const char* fmt, auto... args) {
    if (n >= size) return;
    const int w = std::snprintf(out + n, static_cast<size_t>(size - n), fmt, args...);
    n = w < 0 ? size : n + w;
  };
  put("# Varko Zeel %s time-attack run: varko-zeel --verify FILE plays it again and checks it.\n", GameVersion());
  put("#! run time-attack\n#! version %s\n", GameVersion());
  put("#! levels %016" PRIx64 "\n#! rules %016" PRIx64 "\n", LevelTableHash(), RulesHash());
  put("#! seed %u\n#! level %d\n#! players %d\n#! width %d\n", r.seed, r.level, r.players, r.width);
  int c = 0;
  for (int k = 0; k < r.checks || c < r.changes; ++k) {
    const int checkFrame = (k + 1) * RUN_CHECK_EVERY;
    // A check after frame F follows the changes of frames before F.
    for (; c < r.changes && (k >= r.checks || r.change[c].frame < checkFrame); ++c)
      put("%d controls %d %d %d\n", r.change[c].frame, r.change[c].player, r.change[c].dir, r.change[c].jump);
    if (k < r.checks) put("#! check %d %016" PRIx64 "\n", checkFrame, r.check[k]);
  }
  put("#! outcome %s\n", r.outcome == RUN_DONE ? "done" : r.outcome == RUN_OUT ? "out" : "quit");
  put("#! end %d %016" PRIx64 "\n", r.frames, r.endHash);
  length = n;
  return n < size;
}

bool ParseRun(const char* text, int length, RunRecord& r, char* why, int whySize) {
  enum { kRun, kVersion, kLevels, kRules, kSeed, kLevel, kPlayers, kWidth, kHeads };
  static const char* const kHead[kHeads] = {"run", "version", "levels", "rules", "seed", "level", "players", "width"};
  bool have[kHeads] = {};
  bool ended = false;
  RecordStart(r, 1, 1, 640);
  long long v = 0;
  int lineNo = 0;
  for (int at = 0; at < length;) {
    ++lineNo;
    int end = at;
    while (end < length && text[end] != '\n') ++end;
    if (end == length) return Why(why, whySize, lineNo, "the last line has no line end (cut short?)"), false;
    if (end - at > kMaxLine) return Why(why, whySize, lineNo, "a line far longer than a run's"), false;
    char line[kMaxLine + 1];
    std::memcpy(line, text + at, static_cast<size_t>(end - at));
    line[end - at] = 0;
    at = end + 1;
    for (const char* c = line; *c; ++c)
      if (static_cast<unsigned char>(*c) < 32 || static_cast<unsigned char>(*c) > 126)
        return Why(why, whySize, lineNo, "a character no run holds"), false;
    if (ended) return Why(why, whySize, lineNo, "a line after the end line"), false;
    if (line[0] == '#' && line[1] != '!') continue;  // a comment
    char* w[5];
    const bool directive = line[0] == '#' && line[1] == '!' && line[2] == ' ';
    const int n = Words(directive ? line + 3 : line, w, 5);
    if (n < 1) return Why(why, whySize, lineNo, "not a line of a run"), false;
    const bool headDone = have[kWidth];
    if (!directive) {
      long long f = 0, p = 0, d = 0, j = 0;
      if (n != 5 || std::strcmp(w[1], "controls") != 0 || !Number(w[0], 0, RUN_MAX_FRAMES - 1, f) ||
          !Number(w[2], 0, PLAYERS - 1, p) || !Number(w[3], DIR_NONE, DIR_DOWN_RIGHT, d) || !Number(w[4], 0, 1, j))
        return Why(why, whySize, lineNo, "not \"FRAME controls PLAYER DIRECTION JUMP\""), false;
      if (!headDone) return Why(why, whySize, lineNo, "controls before the run's header is complete"), false;
      if (p >= r.players) return Why(why, whySize, lineNo, "the controls of a player not in the run"), false;
      if (r.changes > 0 && f < r.change[r.changes - 1].frame)
        return Why(why, whySize, lineNo, "controls out of frame order"), false;
      if (f < static_cast<long long>(r.checks) * RUN_CHECK_EVERY)
        return Why(why, whySize, lineNo, "controls of a frame before the check above them"), false;
      if (r.changes == RUN_MAX_CHANGES) return Why(why, whySize, lineNo, "more changes of the controls than a run holds"), false;
      r.change[r.changes++] = RunChange{static_cast<int32_t>(f), static_cast<int8_t>(p), static_cast<int8_t>(d),
                                        static_cast<int8_t>(j)};
      continue;
    }
    const char* what = w[0];
    if (std::strcmp(what, "outcome") == 0) {
      if (!headDone || r.outcome != RUN_PLAYING || n != 2)
        return Why(why, whySize, lineNo, "not one \"#! outcome\" line after the header"), false;
      r.outcome = std::strcmp(w[1], "done") == 0 ? RUN_DONE
                  : std::strcmp(w[1], "out") == 0 ? RUN_OUT
                  : std::strcmp(w[1], "quit") == 0 ? RUN_QUIT : RUN_PLAYING;
      if (r.outcome == RUN_PLAYING) return Why(why, whySize, lineNo, "an outcome other than done, out or quit"), false;
      continue;
    }
    if (std::strcmp(what, "check") == 0 || std::strcmp(what, "end") == 0) {
      long long f = 0;
      uint64_t h = 0;
      if (n != 3 || !Number(w[1], 1, RUN_MAX_FRAMES, f) || !Hex64(w[2], h))
        return Why(why, whySize, lineNo, "not \"#! %s FRAME HASH\"", what), false;
      if (!headDone) return Why(why, whySize, lineNo, "a hash before the run's header is complete"), false;
      if (r.changes > 0 && f <= r.change[r.changes - 1].frame)
        return Why(why, whySize, lineNo, "a hash before controls it follows"), false;
      if (what[0] == 'c') {
        if (f != static_cast<long long>(r.checks + 1) * RUN_CHECK_EVERY || r.checks == RUN_MAX_CHECKS)
          return Why(why, whySize, lineNo, "a check out of its place"), false;
        r.check[r.checks++] = h;
      } else {
        // A run that was left was checked after its last frame too.
        if (r.outcome == RUN_PLAYING) return Why(why, whySize, lineNo, "an end line with no outcome before it"), false;
        if (r.checks != (r.outcome == RUN_QUIT ? f : f - 1) / RUN_CHECK_EVERY)
          return Why(why, whySize, lineNo, "an end line that does not follow the checks before it"), false;
        r.frames = static_cast<int>(f);
        r.endHash = h;
        ended = true;
      }
      continue;
    }
    int head = 0;
    while (head < kHeads && std::strcmp(what, kHead[head]) != 0) ++head;
    if (head == kHeads || n != 2) return Why(why, whySize, lineNo, "not understood: #! %s", what), false;
    if (have[head]) return Why(why, whySize, lineNo, "a second #! %s line", what), false;
    if (head > 0 && !have[head - 1]) return Why(why, whySize, lineNo, "the header's lines out of order"), false;
    have[head] = true;
    const char* value = w[1];
    uint64_t h = 0;
    switch (head) {
      case kRun:
        if (std::strcmp(value, "time-attack") != 0) return Why(why, whySize, lineNo, "not a time-attack run"), false;
        break;
      case kVersion:
        if (std::strcmp(value, GameVersion()) != 0) {
          char text[120];
          std::snprintf(text, sizeof text, "recorded by version %.20s of the game; this is %.20s, which cannot verify it",
                        value, GameVersion());
          return Why(why, whySize, 0, "%s", text), false;
        }
        break;
      case kLevels:
        if (!Hex64(value, h)) return Why(why, whySize, lineNo, "the levels' hash is not 16 hex digits"), false;
        if (h != LevelTableHash())
          return Why(why, whySize, 0, "recorded with other levels than this build's: it cannot be verified here"), false;
        break;
      case kRules:
        if (!Hex64(value, h)) return Why(why, whySize, lineNo, "the rules' hash is not 16 hex digits"), false;
        if (h != RulesHash())
          return Why(why, whySize, 0, "recorded with other settings that change play: it cannot be verified here"), false;
        break;
      case kSeed:
        if (!Number(value, 0, 4294967295LL, v)) return Why(why, whySize, lineNo, "the seed is not a number"), false;
        r.seed = static_cast<uint32_t>(v);
        break;
      case kLevel:
        if (!Number(value, 1, LEVEL_COUNT, v)) return Why(why, whySize, lineNo, "the level is not 1 to 61"), false;
        r.level = static_cast<int>(v);
        break;
      case kPlayers:
        if (!Number(value, 1, PLAYERS, v)) return Why(why, whySize, lineNo, "the players are not 1 to 4"), false;
        r.players = static_cast<int>(v);
        if (r.seed != RunSeed(r.level, r.players))
          return Why(why, whySize, lineNo, "the seed is not that of the level's runs"), false;
        break;
      default:
        if (!Number(value, 0, 1024, v) || (v != 640 && v != 1024))
          return Why(why, whySize, lineNo, "the width is not 640 or 1024"), false;
        r.width = static_cast<int>(v);
        break;
    }
  }
  if (!have[kRun]) return Why(why, whySize, 0, "not a time-attack run (no \"#! run time-attack\" line)"), false;
  if (!ended) return Why(why, whySize, 0, "no end line: the run is cut short"), false;
  return true;
}

bool ReadRunFile(const char* path, RunRecord& r, char* why, int whySize) {
  // A run of 20 minutes with a change every frame for each of four players
  // stays below this.
  static char text[4 << 20];
  const long size = FileSize(path);
  if (FileType(path) != 1 || size < 0) return Why(why, whySize, 0, "cannot be read"), false;
  if (size >= static_cast<long>(sizeof text)) return Why(why, whySize, 0, "far larger than any run"), false;
  const int file = ReadFile(path);
  if (!file) return Why(why, whySize, 0, "cannot be read"), false;
  const int got = ReadBytes(file, text, static_cast<int>(size));
  CloseFile(file);
  if (got != size) return Why(why, whySize, 0, "cannot be read whole"), false;
  return ParseRun(text, got, r, why, whySize);
}

void PlaybackStart(RunPlayback& p, const RunRecord& r) {
  p.record = &r;
  p.frame = 0;
  p.next = 0;
  p.ended = false;
  p.matching = true;
  p.firstMismatch = -1;
  p.feed = PlayerControls{};
  // Set up in the live game's place, which comes back untouched.
  SwapLiveState(p.state);
  const bool muted = OutputMuted();
  SetOutputMuted(true);
  SetControlsFeed(&p.feed);
  SetUpRun(r.level, r.players, r.width);
  SetControlsFeed(nullptr);
  SetOutputMuted(muted);
  SwapLiveState(p.state);
}

bool PlaybackStep(RunPlayback& p) {
  if (p.ended) return false;
  const RunRecord& r = *p.record;
  SwapLiveState(p.state);
  for (; p.next < r.changes && r.change[p.next].frame == p.frame; ++p.next) {
    const RunChange& c = r.change[p.next];
    p.feed.dir[c.player] = c.dir;
    p.feed.jump[c.player] = c.jump;
  }
  const bool muted = OutputMuted();
  SetOutputMuted(true);
  SetControlsFeed(&p.feed);
  auto mismatch = [&](int frame) {
    if (p.matching) p.firstMismatch = frame;
    p.matching = false;
  };
  if (UpdateRun(p.frame)) {
    const int outcome = gs.levelEnd == LEVEL_COMPLETE ? RUN_DONE : RUN_OUT;
    if (p.frame != r.frames || outcome != r.outcome || RunHash(LiveState()) != r.endHash) mismatch(p.frame);
    p.ended = true;
  } else {
    DrawGameScreen();
    AnimateTiles();
    const int k = p.frame / RUN_CHECK_EVERY - 1;
    if (p.frame % RUN_CHECK_EVERY == 0 && k < r.checks && RunHash(LiveState()) != r.check[k]) mismatch(p.frame);
    // Left here, or played to its recorded end without the level ending.
    if (p.frame >= r.frames) {
      if (r.outcome != RUN_QUIT || RunHash(LiveState()) != r.endHash) mismatch(p.frame);
      p.ended = true;
    }
  }
  SetControlsFeed(nullptr);
  SetOutputMuted(muted);
  SwapLiveState(p.state);
  return !p.ended;
}
