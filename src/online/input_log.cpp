// Writing and reading the input log.
#include "online/input_log.h"

#include <cinttypes>
#include <fstream>

#include "game/state.h"

void WriteInputLogHead(std::FILE* out, const InputLogHead& head) {
  std::fprintf(out, "# Varko Zeel inputs: level %d seed %u players %d\n", head.level, head.seed, head.players);
}

void WriteInputLogLine(std::FILE* out, long frame, const PlayerInput in[4]) {
  std::fprintf(out, "%ld %02x %02x %02x %02x\n", frame, in[0], in[1], in[2], in[3]);
}

bool ReadInputLog(const std::string& path, InputLogHead& head, std::vector<PlayerInput>& inputs, std::string& why) {
  std::ifstream in(path);
  if (!in) {
    why = "cannot read " + path;
    return false;
  }
  inputs.clear();
  std::string line;
  if (!std::getline(in, line) ||
      std::sscanf(line.c_str(), "# Varko Zeel inputs: level %d seed %u players %d", &head.level, &head.seed,
                  &head.players) != 3 ||
      head.level < 1 || head.level > LEVEL_COUNT || head.players < 1 || head.players > PLAYERS) {
    why = path + ": not an input log";
    return false;
  }
  long expected = 0;
  for (int n = 2; std::getline(in, line); ++n) {
    long frame = -1;
    unsigned v[4];
    char tail = 0;
    if (std::sscanf(line.c_str(), "%ld %x %x %x %x %c", &frame, &v[0], &v[1], &v[2], &v[3], &tail) != 5 ||
        frame != expected || frame > 100000000L) {
      why = path + " line " + std::to_string(n) + ": not the inputs of frame " + std::to_string(expected);
      return false;
    }
    for (int p = 0; p < PLAYERS; ++p) {
      if (!ValidInput(v[p])) {
        why = path + " line " + std::to_string(n) + ": not an input";
        return false;
      }
      inputs.push_back(static_cast<PlayerInput>(v[p]));
    }
    ++expected;
  }
  return true;
}
