// The blocking screens, driven frame by frame through the platform's frame
// hook, which runs right after each Present: the frame just shown is in
// FramePixels(), and input injected there is seen by the screen's next poll.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "game/assets.h"
#include "game/screen.h"
#include "platform/harness.h"
#include "platform/test_hooks.h"
#include "player/player.h"
#include "render/render.h"
#include "render_fixture.h"
#include "varko_zeel.h"

namespace {

void RunTitleScreen() { RunScreenAlone(SCREEN_TITLE); }
void ShowMakerSplash() { RunScreenAlone(SCREEN_SPLASH); }
void ShowSaveNotice() { RunScreenAlone(SCREEN_CARD, CARD_SAVE_NOTICE); }
void ShowCreditsPage(int page) { RunScreenAlone(SCREEN_CARD, page); }
void PlayEndingScene(int scene) { RunScreenAlone(SCREEN_ENDING_SCENE, scene); }

using rtest::Capture;
using rtest::Grep;
using Lines = std::vector<std::string>;

// The screens place everything by the game's screen width and never read
// the display's size, so on a small display they make the same calls (the
// draw log shows every call, drawn or clipped). Tests that read only the
// log and the state run there, sparing them the clearing and fading of
// every pixel of thousands of frames; the tests that look at pixels open
// the real display, and check that the calls are the same on the small one.
constexpr int kSmallWidth = 64, kSmallHeight = 48;

class Screens : public rtest::RenderTest {
 protected:
  void SetUp() override {
    rtest::RenderTest::SetUp();
    OpenDisplay(kSmallWidth, kSmallHeight, 0, 75);
  }
  void TearDown() override {
    SetFrameHook(nullptr);
    SetVirtualJoystickCount(0);
  }
};

// onFrame(k) runs right after the running screen presented its k-th frame.
std::function<void(int)> gOnFrame;
int gFrame = 0;
// Counts before calling, so the callback sees 1 for the first frame. The lists from
// rtest::Frames() are indexed from 0, which puts frame k at entry k - 1 there.
void Trampoline(long) {
  ++gFrame;
  if (gOnFrame) gOnFrame(gFrame);
}

// Runs a screen; returns how many frames it presented (closing one included).
int RunScreen(const std::function<void()>& screen, const std::function<void(int)>& onFrame = nullptr) {
  // Starting again from 0 lets one test run several screens, with tap times counted from each
  // run's own first frame. Count and callback are set before the hook goes in, since the first
  // Present already uses both.
  gFrame = 0;
  gOnFrame = onFrame;
  SetFrameHook(Trampoline);
  screen();
  SetFrameHook(nullptr);
  gOnFrame = nullptr;
  return gFrame;
}

// Runs `screen` again on the small display, from the same game state
// (random generator included): its calls must be those of the real run.
::testing::AssertionResult SameCallsOnTheSmallDisplay(const GameState& before, const std::function<void()>& screen,
                                                      const Lines& real) {
  const int width = DisplayWidth(), height = DisplayHeight();
  const GameState after = gs;
  OpenDisplay(kSmallWidth, kSmallHeight, 0, 75);
  gs = before;
  rtest::LogCapture log;
  RunScreen(screen);
  const Lines small = log.Lines();
  gs = after;
  OpenDisplay(width, height, 0, 75);
  for (size_t i = 0; i < std::max(small.size(), real.size()); ++i)
    if (i >= small.size() || i >= real.size() || small[i] != real[i])
      return ::testing::AssertionFailure() << "call " << i << " on the small display: '"
                                           << (i < small.size() ? small[i] : "") << "', on the real one: '"
                                           << (i < real.size() ? real[i] : "") << "'";
  return ::testing::AssertionSuccess();
}

// A press held for one frame: down right after frame `at` is shown, up a frame later.
struct Tap {
  // The screen polls between two Presents, so a press given at `at` can change frame at + 1 at the
  // earliest. Expected lengths below therefore start from the tap's own number.
  int at;
  int key;  // virtual key, or -1 - port for button 0 of that joystick
};
// Builds the per-frame callback. The taps are copied into the lambda, which outlives this call.
// `also` runs after the injection of the same frame but before the screen polls it, so what it
// reads from gs does not yet reflect that press.
std::function<void(int)> Taps(std::vector<Tap> taps, std::function<void(int)> also = nullptr) {
  return [taps, also](int frame) {
    for (const Tap& t : taps) {
      if (frame != t.at && frame != t.at + 1) continue;
      const bool down = frame == t.at;
      if (t.key >= 0)
        InjectKey(t.key, down);
      else
        InjectJoyButton(-1 - t.key, 0, down);
    }
    if (also) also(frame);
  };
}
// The same formula encodes and decodes: port 2 gives -3, and -1 - (-3) is 2 again in Taps. The
// extra -1 keeps port 0 apart from key code 0.
int Pad(int port) { return -1 - port; }

// Covers x0 up to but not including x1, and y likewise; the mask ignores the top byte. Rows are
// DisplayWidth() apart, so px has to be a frame of the mode that is open now and the rectangle has
// to fit inside it.
bool AllBlack(const uint32_t* px, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if ((px[y * DisplayWidth() + x] & 0xffffffu) != 0) return false;
  return true;
}

// Copies the four slots in join order. A joystick is stored as its port number, so a plain 0 means
// pad 0 and not an empty slot.
std::vector<int> Controls() { return {gs.playerControl, gs.playerControl + 4}; }

// The text calls of one frame of a card: between normal drawing and the overlay.
Lines CardText(const Lines& frame) {
  // Keeps the draw order, so the result compares directly with TextCalls. Lines from imgDigits are
  // dropped, which is why the 1 of the F1 hint is checked separately.
  Lines out;
  for (const std::string& l : frame)
    if (l.rfind("DrawFrame imgMenuFont", 0) == 0) out.push_back(l);
  return out;
}

// Expected glyph lines come from DrawMenuText itself, so a comparison tests which text is drawn
// where, not how glyphs are spaced. An x of -1 leaves the position to DrawMenuText; a few literal
// lines in the tests, such as glyph 15 at 244, 370, pin what it chooses.
Lines TextCalls(const std::vector<std::tuple<const char*, int, int>>& texts) {
  return Capture([&] {
    for (const auto& [text, x, y] : texts) DrawMenuText(text, x, y);
  });
}

// ---------------------------------------------------------------------------
// Title screen
// ---------------------------------------------------------------------------

TEST_F(Screens, TitleTakesAPressFromTheFadeInOnFrame51AndStartsOnTheSecond) {
  // Right Control goes down after frame 10 and is up again after frame 11, yet it joins when input
  // is first read after frame 51: the press is kept, not the key's state.
  std::map<int, std::vector<int>> seen;
  const int start = MilliSecs();
  const int frames = RunScreen(RunTitleScreen, Taps({{10, VK_RCONTROL}, {60, VK_RSHIFT}},
                                                    [&](int f) { seen[f] = Controls(); }));
  EXPECT_EQ(seen[51][0], CONTROL_NONE);  // frames 1-50 read no input
  EXPECT_EQ(seen[52][0], CONTROL_KEYS_A);
  // Right Shift is the same device: the second press starts the game and
  // the screen fades out over 51 frames, then one black frame.
  EXPECT_EQ(frames, 60 + 51 + 1);
  EXPECT_EQ(Controls(), (std::vector<int>{CONTROL_KEYS_A, -1, -1, -1}));
  // 13 ms is just under one frame at 75 Hz (1000 / 75 = 13.3), so 112 frames give a minimum of
  // 1000 + 1456 = 2456 ms. There is no upper limit, as a busy machine may run slower.
  EXPECT_GE(MilliSecs() - start, 1000 + frames * 13);
  EXPECT_EQ(KeyHit(VK_RCONTROL), 0);
}

TEST_F(Screens, TitleJoinOrderAndOnlyPlayerOneStarts) {
  // Set A presses again at 70 and set B at 75. If set A could start the game, the count would be
  // 70 + 52 = 122 instead of 127. The tap at 80 falls inside the fade-out and changes nothing.
  const int frames = RunScreen(RunTitleScreen, Taps({{60, VK_SPACE}, {65, VK_RCONTROL}, {70, VK_RCONTROL},
                                                     {75, VK_LMENU}, {80, VK_LMENU}}));
  // Set B joined first and is player one: set A's second press does
  // nothing, set B's other jump key (left Alt) starts.
  EXPECT_EQ(Controls(), (std::vector<int>{CONTROL_KEYS_B, CONTROL_KEYS_A, -1, -1}));
  EXPECT_EQ(frames, 75 + 51 + 1);
}

TEST_F(Screens, TitleJoysticksJoinOnceAndAFifthDeviceIsTurnedAway) {
  SetVirtualJoystickCount(3);
  const int frames = RunScreen(RunTitleScreen, Taps({{55, Pad(0)}, {57, Pad(0)}, {59, VK_SPACE}}));
  // Pad 0 in slot 0 pressing again starts the game at once.
  EXPECT_EQ(frames, 57 + 51 + 1);
  EXPECT_EQ(Controls(), (std::vector<int>{0, -1, -1, -1}));

  // Slot 0 still holds pad 0 from the first run, so pad 1 ending up there also shows that the
  // screen empties the slots when it begins. Capturing from here makes the logged frames belong to
  // this run.
  rtest::LogCapture second;
  const int frames2 = RunScreen(RunTitleScreen, Taps({{55, Pad(1)},
                                                      {57, VK_SPACE},
                                                      {59, VK_RCONTROL},
                                                      {61, Pad(2)},
                                                      {63, Pad(0)},  // a fifth device
                                                      {65, Pad(2)},  // joined, not player one: nothing
                                                      {90, Pad(1)}}));
  EXPECT_EQ(Controls(), (std::vector<int>{1, CONTROL_KEYS_B, CONTROL_KEYS_A, 2}));
  EXPECT_EQ(frames2, 90 + 51 + 1);
  const auto shown = rtest::Frames(second.Lines());
  ASSERT_GE(shown.size(), 90u);
  // Frame 89: all four slots READY; the fourth at x0 + 421.
  const Lines text = CardText(shown[88]);
  const Lines ready4 = TextCalls({{"READY", 59 + 421, 28}});
  EXPECT_NE(std::search(text.begin(), text.end(), ready4.begin(), ready4.end()), text.end());
  // In this slot WAITING would begin at 470 and READY begins at 480, so the absence of a glyph at
  // 470 rules out both being drawn together.
  EXPECT_TRUE(Grep(text, "DrawFrame imgMenuFont " + std::to_string(59 + 411) + " 28").empty());
}

TEST_F(Screens, TitleJoystickPluggedInLaterJoins) {
  SetVirtualJoystickCount(1);
  // Pad 1 comes after the title screen began; it joins first and starts.
  const int frames = RunScreen(RunTitleScreen, Taps({{55, Pad(1)}, {60, VK_RCONTROL}, {70, Pad(1)}},
                                                    [](int f) {
                                                      // This is still inside the fade-in. A joystick count
                                                      // taken once when the screen opens would miss pad 1,
                                                      // and set A would become player one after frame 60.
                                                      if (f == 2) SetVirtualJoystickCount(2);
                                                    }));
  EXPECT_EQ(Controls(), (std::vector<int>{1, CONTROL_KEYS_A, -1, -1}));
  EXPECT_EQ(frames, 70 + 51 + 1);
}

TEST_F(Screens, TitleLayoutBlinkAndSlots) {
  rtest::LogCapture log;
  RunScreen(RunTitleScreen, Taps({{55, VK_SPACE}, {100, VK_SPACE}}));
  const auto frames = rtest::Frames(log.Lines());
  ASSERT_GE(frames.size(), 100u);
  // The jump keys and the F1, F2 and T hints, steady between the prompt and the maker
  // line (the hint's digit comes from the status digits).
  const Lines keys = TextCalls({{"SET A RCTRL RSHIFT  SET B SPACE LALT", 44, 400}, {"F", 33, 426}, {"CONTROLS", 74, 426},
                               {"F", 230, 426}, {"OPTIONS", 271, 426},
                               {"T", 403, 426}, {"TIME", 435, 426}, {"ATTACK", 510, 426}});
  auto join = [](Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Lines maker = join(TextCalls({{"A VARKO ZEEL TEAM GAME", 136, 460}}), keys);
  for (int f = 1; f <= 27; ++f) {
    const Lines& frame = frames[f - 1];
    ASSERT_GE(frame.size(), 4u);
    EXPECT_EQ(Lines(frame.begin(), frame.begin() + 5),
              (Lines{"Clear", "SetBlend 1", "SetAlpha 1", "SetColour 255 255 255", "DrawFrame imgTitleLogo 12 100 0"}));
    const bool shown = (f - 1) % 9 < 6;  // 6 frames shown, 3 hidden
    const Lines text = CardText(frame);
    const Lines expected = shown ? join(TextCalls({{"PRESS JUMP", -1, 370}, {"A VARKO ZEEL TEAM GAME", 136, 460}}), keys) : maker;
    EXPECT_EQ(Grep(frame, "DrawFrame imgDigits 49 429 1").size(), 1u) << "frame " << f;
    EXPECT_EQ(Grep(text, "DrawFrame imgMenuFont 244 370 15").size(), shown ? 1u : 0u) << "frame " << f;
    EXPECT_EQ(text, expected) << "frame " << f;
    EXPECT_EQ(frame[frame.size() - 4], "SetBlend 3");
    EXPECT_EQ(frame[frame.size() - 3].rfind("SetAlpha ", 0), 0u);
    EXPECT_EQ(Lines(frame.end() - 2, frame.end()), (Lines{"SetColour 0 0 0", "DrawRect 0 0 1024 768"}));
  }
  // After player one joined: labels everywhere, READY for slot 0, WAITING blinking for the rest.
  const Lines slotsShown = join(join(TextCalls({{"PRESS JUMP", -1, 370}, {"A VARKO ZEEL TEAM GAME", 136, 460}}), keys),
                                TextCalls({{"ONE", 59, 10},        {"READY", 74, 28},
                                      {"TWO", 179, 10},       {"WAITING", 186, 28},
                                      {"THREE", 305, 10},     {"WAITING", 325, 28},
                                      {"FOUR", 457, 10},      {"WAITING", 470, 28}}));
  const Lines slotsHidden = join(maker, TextCalls({{"ONE", 59, 10}, {"READY", 74, 28},
                                       {"TWO", 179, 10}, {"THREE", 305, 10}, {"FOUR", 457, 10}}));
  EXPECT_EQ(CardText(frames[64 - 1]), slotsShown);   // blink 1
  EXPECT_EQ(CardText(frames[62 - 1]), slotsHidden);  // blink 8
}

TEST_F(Screens, TitleHighResolutionLayout) {
  gs.screenWidth = 1024;
  rtest::LogCapture log;
  RunScreen(RunTitleScreen, Taps({{55, VK_SPACE}, {60, VK_SPACE}}));
  const auto frames = rtest::Frames(log.Lines());
  ASSERT_GE(frames.size(), 58u);
  EXPECT_EQ(frames[0][4], "DrawFrame imgTitleLogo 204 230 0");
  EXPECT_EQ(CardText(frames[56]),
            TextCalls({{"PRESS JUMP", -1, 560}, {"A VARKO ZEEL TEAM GAME", 328, 748},
                       {"SET A RCTRL RSHIFT  SET B SPACE LALT", 236, 592}, {"F", 225, 618}, {"CONTROLS", 266, 618},
                       {"F", 422, 618}, {"OPTIONS", 463, 618},
                       {"T", 595, 618}, {"TIME", 627, 618}, {"ATTACK", 702, 618},
                       {"ONE", 251, 10},
                       {"READY", 266, 28}, {"TWO", 371, 10}, {"WAITING", 378, 28}, {"THREE", 497, 10},
                       {"WAITING", 517, 28}, {"FOUR", 649, 10}, {"WAITING", 662, 28}}));
}

TEST_F(Screens, TitleEscapeSendsPlayersAwayThenQuits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The screen ends the process, so it runs in a child. A failed expectation there would not reach
  // the parent, so the hook reports through exit codes 3 and 4 and through stderr, whose last line
  // gives the length: 70 + 51 + 1 = 122.
  EXPECT_EXIT(
      {
        SetVirtualJoystickCount(1);
        RunScreen(RunTitleScreen, Taps({{52, VK_RCONTROL}, {54, VK_SPACE}, {56, Pad(0)}, {60, VK_ESCAPE},
                                        {70, VK_ESCAPE}},
                                       [](int f) {
                                         if (f == 58 && gs.playerControl[1] != CONTROL_KEYS_B) _exit(3);
                                         if (f == 61 && gs.playerControl[0] != CONTROL_NONE) _exit(4);
                                         if (f == 61) std::fprintf(stderr, "slots freed\n");
                                         std::fprintf(stderr, "frame %d\n", f);
                                       }));
        _exit(5);  // RunTitleScreen must not return when quitting
      },
      ::testing::ExitedWithCode(0), "slots freed.*frame 122\n$");
}

TEST_F(Screens, TitleEscapeDuringFadeInQuitsOnFrame51) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With nobody joined, the first Escape quits. Pressed after frame 5, it waits until input is
  // read after frame 51, and 51 + 51 + 1 gives 103.
  EXPECT_EXIT(
      {
        RunScreen(RunTitleScreen, Taps({{5, VK_ESCAPE}}, [](int f) { std::fprintf(stderr, "frame %d\n", f); }));
        _exit(5);
      },
      ::testing::ExitedWithCode(0), "frame 50\n.*frame 103\n$");
}

// ---------------------------------------------------------------------------
// Maker splash and save notice
// ---------------------------------------------------------------------------

TEST_F(Screens, MakerSplashSkipWindow) {
  struct Case {
    int pressAt;  // 0: no press
    int frames;
  };
  // Presses after frames 201 to 400 end the splash 52 frames later, 51 of fade-out and the closing
  // one: 250 + 52 = 302. Those at 150 and 200 are dropped; if they were kept, the read after frame
  // 201 would take them and give 253. At 401 the fade-out is due anyway, and 401 + 52 is the full
  // 453.
  for (const Case& c : {Case{0, 453}, Case{150, 453}, Case{200, 453}, Case{201, 253}, Case{250, 302},
                        Case{400, 452}, Case{401, 453}}) {
    const std::vector<Tap> taps = c.pressAt ? std::vector<Tap>{{c.pressAt, VK_ESCAPE}} : std::vector<Tap>{};
    EXPECT_EQ(RunScreen(ShowMakerSplash, Taps(taps)), c.frames) << "press at " << c.pressAt;
  }
  // Space, Enter and pad 0 skip as well.
  EXPECT_EQ(RunScreen(ShowMakerSplash, Taps({{250, VK_SPACE}})), 302);
  EXPECT_EQ(RunScreen(ShowMakerSplash, Taps({{250, VK_RETURN}})), 302);
  SetVirtualJoystickCount(1);
  EXPECT_EQ(RunScreen(ShowMakerSplash, Taps({{250, Pad(0)}})), 302);
}

TEST_F(Screens, MakerSplashEscapeFirstLeavesSpacePending) {
  int spaceSeen = -1;
  // Both keys go down after frame 250. Space still counting one hit after frame 251 shows that the
  // screen stopped asking once Escape had answered, so the order of its key tests matters: Space
  // first would leave 0 here.
  RunScreen(ShowMakerSplash, Taps({{250, VK_ESCAPE}, {250, VK_SPACE}}, [&](int f) {
              if (f == 251) spaceSeen = KeyHit(VK_SPACE);
            }));
  EXPECT_EQ(spaceSeen, 1);
}

TEST_F(Screens, MakerSplashBlackThenLogoThenBlack) {
  OpenDisplay(640, 480, 0, 75);
  const GameState before = gs;
  const int start = MilliSecs();
  std::set<int> blackFrames;
  uint32_t logoAt300 = 0;
  rtest::LogCapture log;
  const int frames = RunScreen(ShowMakerSplash, [&](int f) {
    const uint32_t* px = FramePixels();
    if (AllBlack(px, 0, 0, 640, 480)) blackFrames.insert(f);
    if (f == 300) logoAt300 = px[200 * 640 + 320];
  });
  EXPECT_EQ(frames, 453);
  // 150 black frames (alpha 4.0 down to 1.0), the logo, and black again
  // at the end of the fade-out.
  for (int f = 1; f <= 150; ++f) EXPECT_TRUE(blackFrames.count(f)) << "frame " << f;
  for (int f = 151; f <= 450; ++f) EXPECT_FALSE(blackFrames.count(f)) << "frame " << f;
  EXPECT_TRUE(blackFrames.count(452));
  EXPECT_TRUE(blackFrames.count(453));
  EXPECT_EQ(logoAt300, 0xffffffffu);
  EXPECT_GE(MilliSecs() - start, 1000 + 453 * 13);
  const Lines lines = log.Lines();
  EXPECT_EQ(Grep(lines, "DrawFrame imgMakerLogo")[0], "DrawFrame imgMakerLogo 200 177 0");
  EXPECT_EQ(Lines(lines.end() - 5, lines.end()),
            (Lines{"SetBlend 1", "SetAlpha 1", "SetColour 255 255 255", "Clear", "Present"}));
  EXPECT_TRUE(SameCallsOnTheSmallDisplay(before, ShowMakerSplash, lines));
}

TEST_F(Screens, SaveNoticeIgnoresKeysAndLasts502Frames) {
  const int start = MilliSecs();
  rtest::LogCapture log;
  const int frames = RunScreen(ShowSaveNotice, Taps({{60, VK_ESCAPE}, {150, VK_SPACE}, {300, VK_RETURN},
                                                     {420, VK_ESCAPE}}));
  // The keys that skip the maker splash change nothing here. The last of the 503 frames holds just
  // the state reset and Clear, which leaves 502 for the notice.
  EXPECT_EQ(frames, 503);
  EXPECT_GE(MilliSecs() - start, 1000 + 503 * 13);
  EXPECT_EQ(KeyHit(VK_ESCAPE), 0);  // flushed at the end
  const auto shown = rtest::Frames(log.Lines());
  ASSERT_EQ(shown.size(), 503u);
  EXPECT_EQ(CardText(shown[200]), TextCalls({{"PREVIOUS GAME SAVE LOADED", -1, 220}}));
  // A literal line, because TextCalls would agree with itself even if the automatic x were wrong.
  // Glyph 15 is P, as at the start of PRESS JUMP.
  EXPECT_EQ(Grep(shown[200], "DrawFrame imgMenuFont")[0], "DrawFrame imgMenuFont 131 220 15");
  EXPECT_EQ(shown[502], (Lines{"SetBlend 1", "SetAlpha 1", "SetColour 255 255 255", "Clear"}));
}

// ---------------------------------------------------------------------------
// Credits
// ---------------------------------------------------------------------------

TEST_F(Screens, CreditPagesTextsAndLength) {
  struct Case {
    int width, emeralds, page;
    std::vector<std::tuple<const char*, int, int>> texts;  // as drawn in the 640 x 480 mode
  };
  const std::vector<Case> cases = {
      {640, 0, 0, {{"VARKO ZEEL", 244, 220}}},
      {640, 5, 4,
       {{"CHEATS", 274, 180}, {"REBOOT FOR HIGH RESOLUTION", 117, 220}, {"COMPLETE HIGH RESOLUTION", 117, 245},
        {"COLLECT ALL EMERALDS", 117, 270}}},
      {1024, 6, 4,
       {{"CHEATS", 274, 180}, {"REBOOT FOR HIGH RESOLUTION", 117, 220}, {"HOLD FI[ FOR BONUS GRAPHICS", 117, 245},
        {"LSHIFT AND LCONTROL AND FII", 117, 270}}},
      {640, 5, 6, {{"TRY AGAIN", 253, 220}}},
      {640, 6, 6, {{"WELL DONE", 249, 220}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + " emeralds " + std::to_string(c.emeralds) + " width " +
                 std::to_string(c.width));
    gs.screenWidth = c.width;
    gs.emeraldsCollected = c.emeralds;
    rtest::LogCapture log;
    const int start = MilliSecs();
    EXPECT_EQ(RunScreen([&] { ShowCreditsPage(c.page); }, Taps({{100, VK_ESCAPE}, {300, VK_SPACE}})), 503);
    EXPECT_GE(MilliSecs() - start, 1000 + 503 * 13);
    const auto frames = rtest::Frames(log.Lines());
    ASSERT_EQ(frames.size(), 503u);
    auto moved = c.texts;
    if (c.width == 1024)
      for (auto& [text, x, y] : moved) {
        x += 192;
        y += 140;
      }
    EXPECT_EQ(CardText(frames[250]), TextCalls(moved));
    EXPECT_EQ(CardText(frames[0]), TextCalls(moved));
  }
}

TEST_F(Screens, CreditNamePagesCreditTheTeam) {
  struct Case {
    int page;
    std::vector<std::pair<int, int>> starts;  // where each text begins
  };
  for (const Case& c : {Case{1, {{263, 220}, {253, 245}}}, Case{2, {{232, 200}, {245, 240}, {242, 265}}},
                        Case{3, {{270, 220}, {242, 245}}}}) {
    rtest::LogCapture log;
    RunScreen([&] { ShowCreditsPage(c.page); });
    const Lines text = CardText(rtest::Frames(log.Lines())[250]);
    for (const auto& [x, y] : c.starts)
      EXPECT_FALSE(Grep(text, "DrawFrame imgMenuFont " + std::to_string(x) + " " + std::to_string(y) + " ").empty())
          << "page " << c.page << " text at " << x << ", " << y;
  }
}

// ---------------------------------------------------------------------------
// Ending scenes
// ---------------------------------------------------------------------------

TEST_F(Screens, EndingSceneLengthsAndWindow) {
  OpenDisplay(640, 480, 0, 75);
  const int lengths[6] = {800, 700, 500, 700, 700, 800};
  for (int scene = 0; scene < 6; ++scene) {
    gs.skyScroll = 0;
    bool outsideBlack = true;
    const int frames = RunScreen([&] { PlayEndingScene(scene); }, [&](int f) {
      if (f % 97 == 1 || f == 300) {
        const uint32_t* px = FramePixels();
        outsideBlack = outsideBlack && AllBlack(px, 0, 0, 640, 120) && AllBlack(px, 0, 360, 640, 480) &&
                       AllBlack(px, 0, 120, 160, 360) && AllBlack(px, 480, 120, 640, 360);
      }
    });
    // The scene's length plus one frame, 101 frames of fade-out, one black frame.
    EXPECT_EQ(frames, lengths[scene] + 1 + 101 + 1) << "scene " << scene;
    EXPECT_TRUE(outsideBlack) << "scene " << scene;
    EXPECT_EQ(gs.skyScroll, -((lengths[scene] + 102) % 1025)) << "scene " << scene;
  }
}

struct Draw {
  std::string image;
  int x, y, frame;
};
// Turns DrawFrame lines into records in draw order and skips other calls. %63s leaves one byte of
// name for the terminator. A record is stored after all four fields were read, so values left in d
// by a partial read do not get out.
std::vector<Draw> Draws(const Lines& frame) {
  std::vector<Draw> out;
  char name[64];
  Draw d;
  for (const std::string& l : frame)
    if (std::sscanf(l.c_str(), "DrawFrame %63s %d %d %d", name, &d.x, &d.y, &d.frame) == 4) {
      d.image = name;
      out.push_back(d);
    }
  return out;
}
std::vector<Draw> Only(const std::vector<Draw>& draws, const std::string& image) {
  std::vector<Draw> out;
  for (const Draw& d : draws)
    if (d.image == image) out.push_back(d);
  return out;
}

TEST_F(Screens, EndingSceneZeroHasNoHeroAndTheShipEntersFromTheTopLeft) {
  gs.emeraldsCollected = 0;
  rtest::LogCapture log;
  RunScreen([] { PlayEndingScene(0); });
  const auto frames = rtest::Frames(log.Lines());
  EXPECT_TRUE(Grep(log.Lines(), "DrawFrame imgPlayer").empty());
  const auto first = Draws(frames[0]);
  const auto ship = Only(first, "imgEnemy[9]");
  ASSERT_EQ(ship.size(), 1u);
  EXPECT_EQ(ship[0].x, 160 - 65);
  EXPECT_TRUE(ship[0].y == 120 - 57 || ship[0].y == 120 - 56);
  EXPECT_EQ(ship[0].frame, 1);
  EXPECT_EQ(frames[0][0], "Clear");
  EXPECT_EQ(frames[0][4], "SetViewport 160 120 320 240");
  // Ground: tile 1 of tile set 0, eleven of them along y 208 of the window.
  const auto ground = Only(first, "imgTiles");
  // The tiles are 32 apart. Starting 2 pixels left of the window, ten of them would end 2 pixels
  // short of its right edge; the eleventh closes the gap.
  ASSERT_EQ(ground.size(), 11u);
  EXPECT_EQ(ground[0].x, 160 - 2);
  EXPECT_EQ(ground[10].x, 160 - 2 + 320);
  EXPECT_EQ(ground[0].y, 120 + 208);
  EXPECT_EQ(ground[0].frame, 1);
  // The ship moves one pixel right and down every five frames.
  const auto later = Only(Draws(frames[49]), "imgEnemy[9]");
  EXPECT_EQ(later[0].x, 160 - 65 + 10);
}

TEST_F(Screens, EndingSceneEmeraldsSwingBehindAndInFront) {
  gs.emeraldsCollected = 0;
  rtest::LogCapture log;
  RunScreen([] { PlayEndingScene(1); });
  const auto frames = rtest::Frames(log.Lines());
  const auto first = Draws(frames[0]);
  // Order: emeralds 3, 4, 5 behind, ship, pilot, flame, emeralds 0, 1, 2 in front.
  std::vector<std::string> order;
  for (const Draw& d : first)
    if (d.image == "imgEmeralds" || d.image == "imgEnemy[9]" || d.image == "imgBoss[0]" || d.image == "imgBoss[1]")
      order.push_back(d.image == "imgEmeralds" ? "E" + std::to_string(d.frame) : d.image);
  EXPECT_EQ(order, (std::vector<std::string>{"E3", "E4", "E5", "imgEnemy[9]", "imgBoss[0]", "imgBoss[1]", "E0",
                                             "E1", "E2"}));
  const auto em = Only(first, "imgEmeralds");
  // Ship at (100, 70) in the window; behind is 2 pixels higher than in front.
  EXPECT_EQ(em[0].x, 160 + 100 - 1);  // emerald 3 moving left
  EXPECT_EQ(em[0].y, 120 + 70 + 43);
  EXPECT_EQ(em[3].x, 160 + 100 + 1);  // emerald 0 moving right
  EXPECT_EQ(em[3].y, 120 + 70 + 45);
  // Emerald 0 reaches 64 pixels right of the ship on frame 64 and turns
  // behind on frame 65.
  const auto e0 = [&](int f) {
    // f counts from 1. x is measured from the ship of the same frame, so the ship's own movement
    // drops out; y is measured from the fixed height 120 + 70.
    const auto ship = Only(Draws(frames[f - 1]), "imgEnemy[9]")[0];
    for (Draw d : Only(Draws(frames[f - 1]), "imgEmeralds"))
      if (d.frame == 0) {
        d.x -= ship.x;
        d.y -= 120 + 70;
        return d;
      }
    return Draw{};
  };
  EXPECT_EQ(e0(64).x, 64);
  EXPECT_EQ(e0(64).y, 45);
  // x holds for one frame at either end while the emerald changes sides, then reverses: 64 on
  // frames 64 and 65, 63 on 66, down to 64 - 76 = -12 on 141 and again on 142. There are 77 places
  // from -12 to 64, so a full round takes 154 frames.
  EXPECT_EQ(e0(65).x, 64);
  EXPECT_EQ(e0(65).y, 43);
  EXPECT_EQ(e0(66).x, 63);
  EXPECT_EQ(e0(141).x, -12);
  EXPECT_EQ(e0(141).y, 43);
  EXPECT_EQ(e0(142).x, -12);
  EXPECT_EQ(e0(142).y, 45);
  EXPECT_EQ(e0(143).x, -11);
  // Hero runs (frames 46-49), player one's sprite.
  const auto hero = Only(first, "imgPlayer[0]");
  ASSERT_EQ(hero.size(), 1u);
  EXPECT_EQ(hero[0].x, 160 - 50);
  EXPECT_EQ(hero[0].y, 120 + 171);
  EXPECT_EQ(hero[0].frame, 46);
  EXPECT_EQ(Only(Draws(frames[4]), "imgPlayer[0]")[0].frame, 47);
  // Pilot glowers while emeralds are missing.
  for (int f = 0; f < 60; ++f) {
    const int pilot = Only(Draws(frames[f]), "imgBoss[0]")[0].frame;
    EXPECT_TRUE(pilot == 12 || pilot == 13) << pilot;
  }
}

TEST_F(Screens, EndingSceneEmeraldsWonAreNotCarried) {
  for (int won : {4, 6}) {
    gs.emeraldsCollected = won;
    rtest::LogCapture log;
    RunScreen([] { PlayEndingScene(2); });
    const auto frames = rtest::Frames(log.Lines());
    std::set<int> carried;
    std::set<int> pilot;
    for (int f = 0; f < 200; ++f) {
      for (const Draw& d : Only(Draws(frames[f]), "imgEmeralds")) carried.insert(d.frame);
      pilot.insert(Only(Draws(frames[f]), "imgBoss[0]")[0].frame);
    }
    // An emerald is carried if its number is not below the count won: with 4 won, 4 and 5 remain;
    // with 6, none. The sets must match exactly, so both pilot pictures have to turn up within the
    // 200 frames.
    const std::set<int> expectedCarried = won == 6 ? std::set<int>{} : std::set<int>{4, 5};
    EXPECT_EQ(carried, expectedCarried);
    const std::set<int> expectedPilot = won == 6 ? std::set<int>{7, 8} : std::set<int>{12, 13};
    EXPECT_EQ(pilot, expectedPilot);
  }
}

TEST_F(Screens, EndingSceneFiveHeroStopsAndLooksUp) {
  rtest::LogCapture log;
  RunScreen([] { PlayEndingScene(5); });
  const auto frames = rtest::Frames(log.Lines());
  const auto hero = [&](int f) { return Only(Draws(frames[f - 1]), "imgPlayer[0]")[0]; };
  const auto groundX = [&](int f) { return Only(Draws(frames[f - 1]), "imgTiles")[0].x; };
  EXPECT_EQ(hero(1).x, 160 + 100);
  EXPECT_EQ(hero(1).y, 120 + 163);
  EXPECT_EQ(hero(1).frame, 40);
  EXPECT_EQ(hero(449).x, 160 + 11);
  EXPECT_GE(hero(449).frame, 40);
  EXPECT_LE(hero(449).frame, 45);
  EXPECT_EQ(hero(450).x, 160 + 10);  // 90 steps of 5 frames
  EXPECT_EQ(hero(450).frame, 38);
  EXPECT_EQ(hero(800).frame, 38);
  // Frame 450 still scrolls the ground; from 451 on it has to stand. Comparing 451 with 800 shows
  // this without fixing the scroll speed.
  EXPECT_NE(groundX(449), groundX(450));
  EXPECT_EQ(groundX(451), groundX(800));  // the ground stops with him
  EXPECT_EQ(Only(Draws(frames[0]), "imgTiles")[0].frame, 101);
  // The ship climbs out of the window to the upper right.
  const auto ship = Only(Draws(frames[799]), "imgEnemy[9]")[0];
  EXPECT_EQ(ship.x, 160 + 210 + 130);
  EXPECT_LE(ship.y, 120 - 60 + 1);
  // The closing frame restores the whole screen.
  const Lines closing = frames.back();
  // The viewport is widened before anything else in this frame, so the Clear is not confined to
  // the scene's window and the next screen does not inherit it.
  EXPECT_EQ(closing.front(), "SetViewport 0 0 640 480");
}

TEST_F(Screens, EndingSceneHighResolutionWindow) {
  OpenDisplay(1024, 768, 0, 75);
  gs.screenWidth = 1024;
  const GameState before = gs;
  rtest::LogCapture log;
  bool outsideBlack = true;
  RunScreen([] { PlayEndingScene(3); }, [&](int f) {
    if (f % 101 == 1) {
      const uint32_t* px = FramePixels();
      outsideBlack = outsideBlack && AllBlack(px, 0, 0, 1024, 264) && AllBlack(px, 0, 504, 1024, 768) &&
                     AllBlack(px, 0, 264, 352, 504) && AllBlack(px, 672, 264, 1024, 504);
    }
  });
  EXPECT_TRUE(outsideBlack);
  const auto frames = rtest::Frames(log.Lines());
  EXPECT_EQ(frames[0][4], "SetViewport 352 264 320 240");
  EXPECT_EQ(Only(Draws(frames[0]), "imgPlayer[0]")[0].y, 264 + 179);
  EXPECT_EQ(frames.back().front(), "SetViewport 0 0 1024 768");
  const Lines real = log.Lines();
  EXPECT_TRUE(SameCallsOnTheSmallDisplay(before, [] { PlayEndingScene(3); }, real));
}

}  // namespace
