// The game started headless for the benchmarks, and the busy scene: four
// players flickering, every enemy slot, fireball, explosion and animal slot
// filled, 100 rings, every cell of the map a tile, the playfield mid-fade.
#include "bench_game.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "game/assets.h"
#include "game/state.h"
#include "level/level.h"
#include "objects/objects.h"
#include "platform/test_hooks.h"
#include "platform/harness.h"
#include "platform/platform.h"
#include "player/player.h"
#include "render/render.h"
#include "varko_zeel.h"

namespace bench {
namespace {

GameState gBusy640, gBusy1024;
std::vector<DrawCall> gFrame640, gFrame1024;
std::string gLogPath;

void NormalDrawing() {
  SetBlend(BLEND_MASK);
  SetAlpha(1.0f);
  SetColour(255, 255, 255);
  SetOrigin(0, 0);
  SetViewport(0, 0, DisplayWidth(), DisplayHeight());
}

void OpenFor(int width) {
  if (DisplayWidth() == width) return;
  gs.screenWidth = width;
  OpenDisplay(width, width == 640 ? 480 : 768, 0, 75);
  NormalDrawing();
  SetClearColour(0, 0, 0);
}

// Players move: set A runs right and jumps, set B runs left, the two pads
// push opposite ways.
void HoldInputs() {
  InjectKey(VK_RIGHT, true);
  InjectKey(VK_RCONTROL, true);
  InjectKey('A', true);
  InjectJoyAxis(0, 1.0f, 0.0f);
  InjectJoyAxis(1, -1.0f, 0.0f);
}

// A tile that draws something but blocks nothing, so that a map full of
// tiles still lets everyone move; the plain platform tile when the set has
// no such tile.
int FillerTile() {
  const vzp::Image* tiles = vzp::GetImage(imgTiles);
  const vzp::Image* masks = vzp::GetImage(imgTileMasks);
  if (!tiles || !masks) return 1;
  for (int t = 0; t < 20; ++t) {
    const int f = t + 20 * gs.tileSet;
    if (f >= tiles->frames || f >= masks->frames) break;
    const size_t n = static_cast<size_t>(tiles->width) * tiles->height;
    bool drawn = false, solid = false;
    for (size_t i = 0; i < n; ++i) {
      drawn |= (tiles->pixels[f * n + i] >> 24) >= 128;
      solid |= (masks->pixels[f * n + i] >> 24) >= 128;
    }
    if (drawn && !solid) return t;
  }
  return 1;
}

void FillScene() {
  const int filler = FillerTile();
  for (int c = 0; c < LEVEL_CELLS; ++c)
    if (gs.levelMap[c] == -1) gs.levelMap[c] = filler;
  for (int r = 0, k = 0; r < RING_SLOTS; ++r) {
    if (gs.ringOwner[r] > -1) continue;
    gs.ringX[r] = gs.ringHomeX[r] = 40 + (k * 97) % 950;
    gs.ringY[r] = gs.ringHomeY[r] = 40 + (k * 61) % 680;
    gs.ringOwner[r] = gs.ringHomeOwner[r] = (k % 4) * 4;
    ++k;
  }
  for (int i = 0; i < ENEMY_SLOTS; ++i) SpawnEnemy();
  const int dirs[4] = {1, 2, 5, 6};
  for (int i = 0; i < FIREBALL_SLOTS; ++i) SpawnFireball(100 + i * 80, 200 + (i * 37) % 300, dirs[i % 4]);
  for (int i = 0; i < EXPLOSION_SLOTS; ++i) SpawnExplosion(60 + i * 95, 150 + (i * 53) % 450);
  for (int i = 0; i < ANIMAL_SLOTS; ++i) SpawnAnimal(30 + i * 48, 100 + (i * 71) % 550, i % 2 ? 21 : 0);
  for (int p = 0; p < PLAYERS; ++p) gs.playerInvuln[p] = 150;
  gs.screenBrightness = 120;  // mid-fade: the whole playfield is tinted
}

void BuildBusyScene() {
  OpenFor(640);
  SetVirtualJoystickCount(2);
  const int devices[4] = {CONTROL_KEYS_A, CONTROL_KEYS_B, 0, 1};
  for (int p = 0; p < PLAYERS; ++p) gs.playerControl[p] = devices[p];
  StartNewGame();
  gs.levelNumber = 55;  // the last zone: every enemy kind, up to 20 at once
  SetUpLevel();
  HoldInputs();
  gs.maxActiveEnemies = ENEMY_SLOTS;
  gs.enemyQuota = 1 << 20;
  static int16_t mix[2 * 600];
  // Let the level run for a while so that everything is under way.
  for (int f = 0; f < 300; ++f) {
    if (f % 25 == 0) SpawnEnemy();
    for (int p = 0; p < PLAYERS; ++p) gs.playerInvuln[p] = 150;
    UpdateGame();
    AnimateTiles();
    MixAudio(mix, 588);
    gs.levelEnd = LEVEL_PLAYING;
  }
  FillScene();
  gBusy640 = gs;
  gBusy1024 = gs;
  gBusy1024.screenWidth = 1024;
}

std::map<std::string, int> ImageNames() {
  std::map<std::string, int> names;
  for (int h = 1; h < 100000 && vzp::GetImage(h); ++h) names[vzp::ImageLogName(h)] = h;
  return names;
}

// The calls between the marker lines `BenchCapture WIDTH` and `BenchCaptureEnd`.
std::vector<DrawCall> ParseCapture(int width) {
  std::vector<DrawCall> calls;
  std::FILE* f = std::fopen(gLogPath.c_str(), "r");
  if (!f) return calls;
  const std::map<std::string, int> names = ImageNames();
  char line[512];
  char begin[64];
  std::snprintf(begin, sizeof begin, "BenchCapture %d", width);
  bool inside = false;
  while (std::fgets(line, sizeof line, f)) {
    line[std::strcspn(line, "\n")] = 0;
    if (!inside) {
      inside = std::strcmp(line, begin) == 0;
      continue;
    }
    if (std::strcmp(line, "BenchCaptureEnd") == 0) break;
    DrawCall c{};
    char name[128];
    if (std::sscanf(line, "DrawFrame %127s %d %d %d", name, &c.b, &c.c, &c.d) == 4) {
      auto it = names.find(name);
      c.kind = DrawCall::FRAME;
      c.a = it == names.end() ? 0 : it->second;
    } else if (std::sscanf(line, "DrawRect %d %d %d %d", &c.a, &c.b, &c.c, &c.d) == 4) {
      c.kind = DrawCall::RECT;
    } else if (std::sscanf(line, "SetColour %d %d %d", &c.a, &c.b, &c.c) == 3) {
      c.kind = DrawCall::COLOUR;
    } else if (std::sscanf(line, "SetAlpha %f", &c.f) == 1) {
      c.kind = DrawCall::ALPHA;
    } else if (std::sscanf(line, "SetBlend %d", &c.a) == 1) {
      c.kind = DrawCall::BLEND;
    } else if (std::sscanf(line, "SetViewport %d %d %d %d", &c.a, &c.b, &c.c, &c.d) == 4) {
      c.kind = DrawCall::VIEWPORT;
    } else if (std::sscanf(line, "SetOrigin %d %d", &c.a, &c.b) == 2) {
      c.kind = DrawCall::ORIGIN;
    } else if (std::sscanf(line, "SetClearColour %d %d %d", &c.a, &c.b, &c.c) == 3) {
      c.kind = DrawCall::CLEAR_COLOUR;
    } else if (std::strcmp(line, "Clear") == 0) {
      c.kind = DrawCall::CLEAR;
    } else {
      continue;
    }
    calls.push_back(c);
  }
  std::fclose(f);
  return calls;
}

// One frame of play as the frame loop runs it, written to the draw log
// between markers.
void Capture(int width) {
  EnterBusyScene(width);
  vzp::DrawLog("BenchCapture %d", width);
  UpdateGame();
  DrawGameScreen();
  vzp::DrawLog("BenchCaptureEnd");
}

}  // namespace

void StartGame() {
  gLogPath = "/tmp/vz_bench_draw_" + std::to_string(getpid()) + ".log";
  InitGameState();
  RunOptions opts;
  opts.headless = true;
  opts.dataDir = GameDir();
  opts.haveSeed = true;
  opts.seed = 1;
  opts.drawLog = gLogPath;
  opts.logFrom = opts.logTo = 0;  // the log runs until the first Present
  PlatformStart(opts);
  SeedRandom(1);
  OpenFor(640);
  LoadAssets();
  WaitForAllSounds();
  BuildBusyScene();
  Capture(640);
  Capture(1024);
  // The first Present ends the logged stretch; nothing more is written.
  Present();
  std::fflush(nullptr);
  gFrame640 = ParseCapture(640);
  gFrame1024 = ParseCapture(1024);
  std::remove(gLogPath.c_str());
  EnterBusyScene(640);
}

const GameState& BusyScene(int width) { return width == 640 ? gBusy640 : gBusy1024; }

void EnterBusyScene(int width) {
  OpenFor(width);
  NormalDrawing();
  gs = BusyScene(width);
}

const std::vector<DrawCall>& CapturedFrame(int width) { return width == 640 ? gFrame640 : gFrame1024; }

void ReplayOurs(const std::vector<DrawCall>& calls) {
  for (const DrawCall& c : calls) {
    switch (c.kind) {
      case DrawCall::FRAME: DrawFrame(c.a, c.b, c.c, c.d); break;
      case DrawCall::RECT: DrawRect(c.a, c.b, c.c, c.d); break;
      case DrawCall::COLOUR: SetColour(c.a, c.b, c.c); break;
      case DrawCall::ALPHA: SetAlpha(c.f); break;
      case DrawCall::BLEND: SetBlend(c.a); break;
      case DrawCall::VIEWPORT: SetViewport(c.a, c.b, c.c, c.d); break;
      case DrawCall::ORIGIN: SetOrigin(c.a, c.b); break;
      case DrawCall::CLEAR_COLOUR: SetClearColour(c.a, c.b, c.c); break;
      case DrawCall::CLEAR: Clear(); break;
    }
  }
}

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  const size_t m = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(m), v.end());
  double hi = v[m];
  if (v.size() % 2) return hi;
  const double lo = *std::max_element(v.begin(), v.begin() + static_cast<long>(m));
  return (lo + hi) / 2;
}

double NowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const char* GameBinary() { return VZ_GAME_BINARY; }
const char* GameDir() { return VZ_GAME_DIR; }

}  // namespace bench
