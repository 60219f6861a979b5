// The input log: every confirmed frame's inputs of an online game, which
// the sync test (--sync-test 0 --inputs FILE) plays again on one computer.
//
//   # Varko Zeel inputs: level L seed S players K
//   FRAME I0 I1 I2 I3        each input as two hex digits
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/frame_input.h"

struct InputLogHead {
  int level = 0;
  uint32_t seed = 0;
  int players = 0;
};

void WriteInputLogHead(std::FILE* out, const InputLogHead& head);
void WriteInputLogLine(std::FILE* out, long frame, const PlayerInput inputs[4]);
// Reads a whole log: frames from 0 on, none missing; inputs checked as a
// packet's are. False, with why, on anything else.
bool ReadInputLog(const std::string& path, InputLogHead& head, std::vector<PlayerInput>& inputs,
                  std::string& why);
