// Recording a game as it is played, and reading a recording back for
// --replay. A replay is a script of the harness (every input change on the
// frame it took effect) after a short header of "#!" lines, which the
// script reader takes for comments.
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/harness.h"

namespace vzp {
namespace {

std::FILE* gRecord = nullptr;
std::string gRecordPath;
bool gReplaying = false;
long gEndFrames = -1;     // the replay's end line: its last frame and the state's hash there
uint64_t gEndHash = 0;
long gHeaderFrames = -1;  // "#! frames N": the recording was ended after N frames
long gStopAt = -1;        // --frames on the command line: where the player stops it

// "FRAMES HASH" of an end line.
bool ParseEnd(const std::string& value) {
  const size_t space = value.find(' ');
  if (space == std::string::npos || value.size() - space - 1 != 16) return false;
  long long frames = 0;
  if (!ParseWholeNumber(value.substr(0, space).c_str(), 0, 2147483647LL, frames)) return false;
  uint64_t hash = 0;
  for (size_t i = space + 1; i < value.size(); ++i) {
    const char c = value[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return false;
    hash = hash << 4 | static_cast<uint64_t>(digit);
  }
  gEndFrames = static_cast<long>(frames);
  gEndHash = hash;
  return true;
}

// gRecord must be open, which both callers check first. They also start and end the argument list.
void Line(const char* prefix, const char* fmt, va_list ap) {
  std::fputs(prefix, gRecord);
  std::vfprintf(gRecord, fmt, ap);
  std::fputc('\n', gRecord);
  // A game that crashes keeps what led up to it.
  std::fflush(gRecord);
}

}  // namespace

bool Recording() { return gRecord != nullptr; }
bool Replaying() { return gReplaying; }

void RecordEvent(const char* fmt, ...) {
  if (!gRecord) return;
  char frame[24];
  // The frame number leads the line, so an event noted after 120 Present calls starts with "120 ".
  std::snprintf(frame, sizeof frame, "%ld ", PresentCount());
  va_list ap;
  va_start(ap, fmt);
  Line(frame, fmt, ap);
  va_end(ap);
}

void RecordDirective(const char* fmt, ...) {
  if (!gRecord) return;
  va_list ap;
  va_start(ap, fmt);
  Line("#! ", fmt, ap);
  va_end(ap);
}

void RecorderStart(const RunOptions& options) {
  if (options.recordFile.empty()) return;
  gRecordPath = options.recordFile;
  gRecord = std::fopen(options.recordFile.c_str(), "w");
  if (!gRecord) {
    std::fprintf(stderr, "varko-zeel: cannot write %s: %s\n", options.recordFile.c_str(), std::strerror(errno));
    std::exit(2);
  }
  std::fprintf(gRecord, "# Varko Zeel %s replay: varko-zeel --replay FILE plays it back (add --headless to\n"
                        "# play it without a window). Below the #! lines, the script of every input change.\n",
               VZ_VERSION);
  RecordDirective("seed %u", options.seed);
  if (options.level > 0) RecordDirective("level %d", options.level);
  if (options.players > 0) RecordDirective("players %d", options.players);
  if (options.timeAttack) RecordDirective("time-attack");
  if (options.joysticks > 0) RecordDirective("joysticks %d", options.joysticks);
  // A run ended after so many frames is played back to the same end.
  if (options.frames >= 0) RecordDirective("frames %ld", options.frames);
}

bool RecorderFinish(long frames, uint64_t hash) {
  if (!gRecord) return true;
  // The end: where the game stood when the recording stopped, which a
  // replay must reach again.
  if (frames >= 0) RecordDirective("end %ld %016llx", frames, static_cast<unsigned long long>(hash));
  errno = 0;
  bool ok = std::fflush(gRecord) == 0 && !std::ferror(gRecord);
  ok = std::fclose(gRecord) == 0 && ok;
  gRecord = nullptr;
  if (!ok)
    std::fprintf(stderr, "varko-zeel: cannot write %s: %s\n", gRecordPath.c_str(),
                 errno ? std::strerror(errno) : "write failed");
  return ok;
}

bool PrepareReplay(RunOptions& options) {
  gReplaying = false;
  gEndFrames = -1;
  gHeaderFrames = -1;
  gStopAt = options.frames;
  if (options.replayFile.empty()) return true;
  const std::string& path = options.replayFile;
  std::ifstream in(path);
  struct stat st;
  if (!in || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "varko-zeel: cannot read the replay %s\n", path.c_str());
    return false;
  }
  options.answers.clear();
  std::string line;
  bool seed = false, ended = false;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.rfind("#! ", 0) != 0) continue;
    const std::string what = line.substr(3, line.find(' ', 3) - 3);
    const std::string value = line.size() > 4 + what.size() ? line.substr(4 + what.size()) : "";
    long long v = 0;
    // Checked as the command line checks the same options.
    auto number = [&](long long min, long long max) { return ParseWholeNumber(value.c_str(), min, max, v); };
    if (ended) {
      std::fprintf(stderr, "varko-zeel: %s line %d: after the end line: %s\n", path.c_str(), n,
                   Shown(line).c_str());
      return false;
    }
    if (what == "seed" && number(kSeedMin, kSeedMax)) {
      options.haveSeed = seed = true;
      options.seed = static_cast<uint32_t>(v);
    } else if (what == "level" && number(1, 61)) {
      options.level = static_cast<int>(v);
    } else if (what == "players" && number(1, 4)) {
      options.players = static_cast<int>(v);
    } else if (what == "time-attack" && value.empty()) {
      options.timeAttack = true;
    } else if (what == "joysticks" && number(0, MAX_PADS)) {
      options.joysticks = static_cast<int>(v);
    } else if (what == "frames" && number(0, 2147483647LL)) {
      gHeaderFrames = static_cast<long>(v);
    } else if (what == "answer" && (value == "yes" || value == "no" || value == "cancel")) {
      options.answers.push_back(value == "yes" ? 1 : value == "no" ? 0 : -1);
    } else if (what == "setting" && !value.empty()) {
      options.settings.push_back(value);
    } else if (what == "end" && ParseEnd(value)) {
      ended = true;
    } else {
      std::fprintf(stderr, "varko-zeel: %s line %d: not understood: %s\n", path.c_str(), n, Shown(line).c_str());
      return false;
    }
  }
  if (!seed) {
    std::fprintf(stderr, "varko-zeel: %s is not a replay of the game (no \"#! seed\" line)\n", path.c_str());
    return false;
  }
  if (!ended) {
    // A recording cut short (the game or the machine stopped) can still be
    // watched, up to a frame the player names.
    if (options.frames < 0) {
      std::fprintf(stderr,
                   "varko-zeel: %s has no end line: it was cut short or is not a whole recording "
                   "(--frames N plays it up to frame N, unchecked)\n",
                   path.c_str());
      return false;
    }
    gEndFrames = -1;
  }
  if (options.frames < 0 && gHeaderFrames >= 0) options.frames = gHeaderFrames;
  options.scriptFile = options.replayFile;
  gReplaying = true;
  return true;
}

bool ReplayEndedAsRecorded(long frames, uint64_t hash) {
  if (!gReplaying || gEndFrames < 0) return true;
  // Stopped short on purpose (--frames): nothing to compare.
  if (gStopAt >= 0 && frames == gStopAt && frames < gEndFrames) return true;
  if (frames == gEndFrames && hash == gEndHash) return true;
  std::fprintf(stderr,
               "varko-zeel: the replay did not end as it was recorded: frame %ld, state %016llx "
               "(recorded: frame %ld, state %016llx)\n",
               frames, static_cast<unsigned long long>(hash), gEndFrames, static_cast<unsigned long long>(gEndHash));
  return false;
}

long ReplayEndFrames() { return gReplaying ? gEndFrames : -1; }

}  // namespace vzp

using namespace vzp;

void NoteRunSetting(const char* line) {
  // An empty setting is never written, because PrepareReplay would refuse the line and with it the
  // recording.
  if (line && *line) RecordDirective("setting %s", line);
}
