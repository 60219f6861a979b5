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
#include <unistd.h>

#include "platform/backend.h"
#include "platform/harness.h"

namespace vzp {
namespace {

// Writes a run out as text and loads such a text back into the run options. RecorderStart opens
// the file and writes the header, after which events and directives are appended until
// RecorderFinish; with no file open those calls do nothing. PrepareReplay goes the other way: it
// turns the header lines into options and then names the same file as the input script.
std::FILE* gRecord = nullptr;
bool gReplaying = false;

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
  gRecord = std::fopen(options.recordFile.c_str(), "w");
  if (!gRecord) {
    std::fprintf(stderr, "varko-zeel: cannot write %s: %s\n", options.recordFile.c_str(), std::strerror(errno));
    std::exit(2);
  }
  std::fprintf(gRecord, "# Varko Zeel %s replay: varko-zeel --replay FILE plays it back (add --headless to\n"
                        "# play it without a window). Below the #! lines, the script of every input change.\n",
               VZ_VERSION);
  RecordDirective("seed %u", options.seed);
  // Zero values are left out, and on replay the option then keeps whatever it already held.
  if (options.level > 0) RecordDirective("level %d", options.level);
  if (options.players > 0) RecordDirective("players %d", options.players);
  if (options.joysticks > 0) RecordDirective("joysticks %d", options.joysticks);
}

void RecorderFinish() {
  if (gRecord) std::fclose(gRecord);
  // Later record calls test this pointer, so clearing it turns them into no-ops instead of writes
  // to a closed file.
  gRecord = nullptr;
}

bool PrepareReplay(RunOptions& options) {
  gReplaying = false;
  if (options.replayFile.empty()) return true;
  std::ifstream in(options.replayFile);
  if (!in) {
    std::fprintf(stderr, "varko-zeel: cannot read the replay %s\n", options.replayFile.c_str());
    return false;
  }
  // The recorded answers replace those already in the options, whereas recorded settings are added
  // after the existing ones.
  options.answers.clear();
  std::string line;
  // n counts every line, skipped ones too, so the warning gives the true line in the file.
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.rfind("#! ", 0) != 0) continue;
    // For "#! level 12" the space is found at 8, so what is the 5 characters from 3, "level", and
    // value starts at 4 + 5 = 9, "12". Without a second space what runs to the end and value is
    // empty.
    const std::string what = line.substr(3, line.find(' ', 3) - 3);
    const std::string value = line.size() > 4 + what.size() ? line.substr(4 + what.size()) : "";
    char* end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    // The number must use up the whole value: "12x" stops at the x and is refused.
    const bool number = !value.empty() && *end == 0;
    if (what == "seed" && number) {
      options.haveSeed = true;
      options.seed = static_cast<uint32_t>(v);
    } else if (what == "level" && number && v >= 1 && v <= 61) {
      options.level = static_cast<int>(v);
    } else if (what == "players" && number && v >= 1 && v <= 4) {
      options.players = static_cast<int>(v);
    } else if (what == "joysticks" && number && v >= 0 && v <= MAX_PADS) {
      options.joysticks = static_cast<int>(v);
    } else if (what == "answer" && (value == "yes" || value == "no" || value == "cancel")) {
      options.answers.push_back(value == "yes" ? 1 : value == "no" ? 0 : -1);
    } else if (what == "setting" && !value.empty()) {
      options.settings.push_back(value);
    } else {
      // One unknown or out-of-range directive rejects the whole replay. Replaying() stays false,
      // but options taken from earlier lines remain changed.
      std::fprintf(stderr, "varko-zeel: %s line %d: not understood: %s\n", options.replayFile.c_str(), n,
                   line.c_str());
      return false;
    }
  }
  options.scriptFile = options.replayFile;
  gReplaying = true;
  return true;
}

}  // namespace vzp

using namespace vzp;

void NoteRunSetting(const char* line) {
  // An empty setting is never written, because PrepareReplay would refuse the line and with it the
  // recording.
  if (line && *line) RecordDirective("setting %s", line);
}
