#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "fixture/headless.h"
#include "game/assets.h"
#include "platform/harness.h"
#include "platform/test_hooks.h"
#include "render_fixture.h"

namespace rtest {
namespace {

std::vector<std::pair<int, uint32_t>> gColours;

int MakeImage(int* handle, const char* name, int w, int h, int frames, uint32_t colour) {
  const int image = fixture::SolidStrip(w, h, frames, colour);
  NameImage(image, name);
  gColours.emplace_back(image, colour);
  *handle = image;
  return image;
}

class RenderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    fixture::Options options;
    options.drawLog = true;
    fixture::StartHeadless(options);

    // Each image one solid colour, so a pixel tells which image drew it.
    static const char* kPlayerNames[4] = {"imgPlayer[0]", "imgPlayer[1]", "imgPlayer[2]", "imgPlayer[3]"};
    static const char* kEnemyNames[10] = {"imgEnemy[0]", "imgEnemy[1]", "imgEnemy[2]", "imgEnemy[3]",
                                          "imgEnemy[4]", "imgEnemy[5]", "imgEnemy[6]", "imgEnemy[7]",
                                          "imgEnemy[8]", "imgEnemy[9]"};
    static const char* kBossNames[3] = {"imgBoss[0]", "imgBoss[1]", "imgBoss[2]"};
    for (int p = 0; p < 4; ++p) MakeImage(&imgPlayer[p], kPlayerNames[p], 45, 47, 66, 0xff102030u + p);
    for (int e = 0; e < 9; ++e) MakeImage(&imgEnemy[e], kEnemyNames[e], 8, 8, 16, 0xff203040u + e);
    MakeImage(&imgEnemy[9], kEnemyNames[9], 64, 56, 2, 0xff304050u);
    MakeImage(&imgBoss[0], kBossNames[0], 64, 22, 14, 0xff405060u);
    MakeImage(&imgBoss[1], kBossNames[1], 21, 11, 6, 0xff506070u);
    MakeImage(&imgBoss[2], kBossNames[2], 8, 8, 1, 0xff607080u);
    MakeImage(&imgDigits, "imgDigits", 7, 11, 12, 0xff708090u);
    MakeImage(&imgFace, "imgFace", 25, 20, 4, 0xff8090a0u);
    MakeImage(&imgFireball, "imgFireball", 12, 12, 2, 0xff90a0b0u);
    MakeImage(&imgExplosion, "imgExplosion", 38, 32, 5, 0xffa0b0c0u);
    MakeImage(&imgAnimals, "imgAnimals", 30, 30, 42, 0xffb0c0d0u);
    MakeImage(&imgSkyTL, "imgSkyTL", 512, 384, 1, 0xff2040a0u);
    MakeImage(&imgSkyTR, "imgSkyTR", 512, 384, 1, 0xff2040a1u);
    MakeImage(&imgSkyBL, "imgSkyBL", 512, 384, 1, 0xff2040a2u);
    MakeImage(&imgSkyBR, "imgSkyBR", 512, 384, 1, 0xff2040a3u);
    const int table[4] = {imgSkyTL, imgSkyTR, imgSkyBL, imgSkyBR};
    static char zoneNames[ZONE_SKIES][4][40];  // room for any two ints
    for (int q = 0; q < 4; ++q) imgZoneSky[0][q] = table[q];
    for (int z = 1; z < ZONE_SKIES; ++z)
      for (int q = 0; q < 4; ++q) {
        std::snprintf(zoneNames[z][q], sizeof zoneNames[z][q], "imgZoneSky[%d][%d]", z, q);
        MakeImage(&imgZoneSky[z][q], zoneNames[z][q], 512, 384, 1, 0xff2140a0u + 16u * z + q);
      }
    MakeImage(&imgTime, "imgTime", 32, 11, 1, 0xffc0d0e0u);
    MakeImage(&imgSplit, "imgSplit", 640, 2, 1, 0xffd0e0f0u);
    MakeImage(&imgSplit2, "imgSplit2", 2, 480, 1, 0xffd0e0f1u);
    MakeImage(&imgLevelName, "imgLevelName", 166, 16, 7, 0xffe0f000u);
    MakeImage(&imgCircle, "imgCircle", 80, 80, 1, 0xfff00010u);
    MakeImage(&imgDigitsBig, "imgDigitsBig", 15, 23, 10, 0xfff01020u);
    MakeImage(&imgEmeralds, "imgEmeralds", 12, 12, 6, 0xff00ff30u);
    MakeImage(&imgMakerLogo, "imgMakerLogo", 240, 100, 1, 0xffffffffu);
    MakeImage(&imgTitleLogo, "imgTitleLogo", 600, 200, 1, 0xfff0f0f0u);
    MakeImage(&imgMenuFont, "imgMenuFont", 20, 16, 31, 0xffeeeeeeu);
    MakeImage(&imgTiles, "imgTiles", 32, 32, 140, 0xff407010u);
    MakeImage(&imgRings, "imgRings", 16, 16, 36, 0xffffd000u);
  }
};

// Registered during static initialisation, so that RUN_ALL_TESTS calls its SetUp before the first
// test. GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new RenderEnvironment);

}  // namespace

LogCapture::LogCapture() : start_(fixture::LogSize(fixture::DrawLogPath())) {}

std::vector<std::string> LogCapture::Lines() const {
  long from = start_;
  return fixture::NewLogLines(fixture::DrawLogPath(), from);
}

// "DrawFrame imgSplit" also finds imgSplit2, which the separator test relies on. A line shorter
// than the prefix does not match.
std::vector<std::string> Grep(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
  return out;
}

std::vector<std::vector<std::string>> Frames(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> frames;
  std::vector<std::string> current;
  for (const std::string& l : lines) {
    if (l == "Present") {
      frames.push_back(current);
      current.clear();
    } else {
      current.push_back(l);
    }
  }
  return frames;
}

uint32_t ImageColour(int image) {
  for (const auto& [handle, colour] : gColours)
    if (handle == image) return colour;
  // The test images are all opaque, so 0 is the colour of none of them.
  return 0;
}

void ResetState(int screenWidth) {
  // The random state is carried across InitGameState, so a test can reset the game midway, and
  // SetUp can seed first, without disturbing the stream.
  const uint64_t rand = gs.randState;
  InitGameState();
  gs.randState = rand;
  gs.screenWidth = screenWidth;
  gs.screenBrightness = 255;
  for (int c = 0; c < LEVEL_CELLS; ++c) gs.levelMap[c] = -1;
  for (int p = 0; p < PLAYERS; ++p) {
    gs.playerState[p] = -1;
    gs.playerControl[p] = -1;
    gs.playerLives[p] = 3;
  }
  for (int r = 0; r < RING_SLOTS; ++r) gs.ringOwner[r] = -1;
  for (int e = 0; e < ENEMY_SLOTS; ++e) gs.enemyKind[e] = -1;
  for (int k = 0; k < SPARKLE_SLOTS; ++k) gs.sparkleBase[k] = -1;
  for (int a = 0; a < ANIMAL_SLOTS; ++a) gs.animalType[a] = -2;
  for (int e = 0; e < EXPLOSION_SLOTS; ++e) gs.explosionFrame[e] = -1;
  gs.levelNumber = 1;
  gs.bannerTimer = 300;
}

// Lives, frame, facing and look are left alone, so a slot used before keeps them until ResetState.
void PlacePlayer(int p, int x, int y) {
  gs.playerState[p] = 0;
  gs.playerX[p] = x;
  gs.playerY[p] = y;
}

void RenderTest::SetUp() {
  // Reopens only on a changed display. A test that merely passed 1024 to ResetState is undone by
  // the last call here.
  if (DisplayWidth() != 640) OpenDisplay(640, 480, 0, 75);
  SetFrameHook(nullptr);
  SetViewport(0, 0, 640, 480);
  SetOrigin(0, 0);
  SetBlend(BLEND_MASK);
  SetAlpha(1.0f);
  SetColour(255, 255, 255);
  FlushKeys();
  SeedRandom(12345);
  ResetState(640);
}

}  // namespace rtest
