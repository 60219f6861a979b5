// Varko Zeel: parses the command line and hands over to the game.
#include "platform/platform.h"
#include "shell/shell.h"
#include "shell/state.h"

int main(int argc, char** argv) {
  RunOptions options;
  int parsed = ParseCommandLine(argc, argv, options);
  if (parsed == 1) return 0;
  if (parsed != 0) return 2;
  InitGameState();
  PlatformStart(options);
  SetStateDumper([](std::FILE* out) { WriteStateJson(out, gs); });
  RunGame();
}
