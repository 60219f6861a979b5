// Game controllers through the SDL back-end, with an SDL virtual pad on the
// dummy video driver: sticks, D-pad and buttons reach the game's ports.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend.h"
#include "platform/harness.h"
#include "platform/platform.h"

namespace {

// A virtual pad is plugged into SDL, and the tests check what the game's joystick calls report for
// it. Axis and Button change the pad through the test's own SDL handle, then Pump lets SDL notice
// the change and the back-end pass it on; without pumping, the game side would not see it. The
// pad's port is the joystick count taken before it is attached. The video driver must be chosen
// before the back-end starts, and the pad is closed and detached before it stops.
class SdlPads : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    vzp::SdlStart();
    // Virtual joysticks left over from other tests would otherwise add to the count that base_ is
    // taken from.
    SetVirtualJoystickCount(0);
    FlushKeys();
    base_ = JoyCount();  // pads plugged into this machine come first
    Attach();
  }
  // Plugs in a virtual game controller.
  void Attach() {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    index_ = index;
    // SDL sets virtual axes and buttons through an open joystick, so the test keeps a handle of
    // its own.
    pad_ = SDL_JoystickOpen(index);
    ASSERT_NE(pad_, nullptr) << SDL_GetError();
    Pump();
  }
  void TearDown() override {
    // Tests that unplug the pad themselves set pad_ to null, which prevents a second close here.
    if (pad_) SDL_JoystickClose(pad_);
    SDL_JoystickDetachVirtual(index_);
    Pump();
    vzp::SdlStop();
  }
  static void Pump() {
    // Repeating the round lets events raised while handling one round be picked up in the next.
    for (int i = 0; i < 3; ++i) {
      SDL_JoystickUpdate();
      vzp::SdlPumpEvents();
    }
  }
  void Axis(int axis, int value) {
    SDL_JoystickSetVirtualAxis(pad_, axis, static_cast<Sint16>(value));
    Pump();
  }
  void Button(int button, bool down) {
    SDL_JoystickSetVirtualButton(pad_, button, down ? 1 : 0);
    Pump();
  }
  int index_ = -1;
  int base_ = 0;
  SDL_Joystick* pad_ = nullptr;
};

TEST_F(SdlPads, StickDpadAndButtonsReachTheGame) {
  ASSERT_EQ(JoyCount(), base_ + 1);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 16384);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  // 16384 is half of full scale, and the tolerance allows for dividing by either 32767 or 32768.
  // Full negative deflection must be exactly -1.
  EXPECT_NEAR(JoyX(base_), 0.5f, 0.001f);
  EXPECT_EQ(JoyY(base_), -1.0f);
  // The D-pad gives full deflection over the stick.
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(JoyX(base_), -1.0f);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  // The stick was not moved in between, so its value must come back once the D-pad is released.
  EXPECT_NEAR(JoyX(base_), 0.5f, 0.001f);
  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  // The stick is still held fully up at -1, so the D-pad has to override it, not add to it.
  EXPECT_EQ(JoyY(base_), 1.0f);
  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  // A, B, X, Y are buttons 0 to 3.
  const int buttons[4] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
                          SDL_CONTROLLER_BUTTON_Y};
  for (int b = 0; b < 4; ++b) {
    Button(buttons[b], true);
    EXPECT_TRUE(JoyDown(b, base_)) << b;
    Button(buttons[b], false);
    // Each Button call pumps, so the release is seen before this second press and two hits are
    // counted.
    Button(buttons[b], true);
    Button(buttons[b], false);
    EXPECT_FALSE(JoyDown(b, base_)) << b;
    EXPECT_EQ(JoyHit(b, base_), 2) << b;
  }
}

TEST_F(SdlPads, UnpluggingFreesThePort) {
  ASSERT_EQ(JoyCount(), base_ + 1);
  // The stick and button are left active on purpose: the port must read as neutral after
  // unplugging, not keep its last values.
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Button(SDL_CONTROLLER_BUTTON_A, true);
  SDL_JoystickClose(pad_);
  pad_ = nullptr;
  SDL_JoystickDetachVirtual(index_);
  Pump();
  EXPECT_EQ(JoyCount(), base_);
  EXPECT_EQ(JoyX(base_), 0.0f);
  EXPECT_FALSE(JoyDown(0, base_));
}

TEST_F(SdlPads, APadPluggedBackInSteersFromItsPortAgain) {
  EXPECT_TRUE(JoyPresent(base_));
  SDL_JoystickClose(pad_);
  pad_ = nullptr;
  SDL_JoystickDetachVirtual(index_);
  Pump();
  EXPECT_FALSE(JoyPresent(base_));
  // Attach stores the new index and handle, so TearDown cleans up the second pad.
  Attach();
  EXPECT_TRUE(JoyPresent(base_));
  EXPECT_EQ(JoyCount(), base_ + 1);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  EXPECT_EQ(JoyX(base_), -1.0f);
}

}  // namespace

namespace {

// A pad SDL has no mapping for is read raw: axes 0 and 1, hat 0, buttons
// by number.
TEST(SdlRawPads, AxesHatAndButtons) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  vzp::SdlStart();
  SetVirtualJoystickCount(0);
  FlushKeys();
  const int port = JoyCount();  // pads plugged into this machine come first
  // The pad has 2 axes, 6 buttons and 1 hat, with no controller type given.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 6, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr);
  auto pump = [] {
    for (int i = 0; i < 3; ++i) {
      SDL_JoystickUpdate();
      vzp::SdlPumpEvents();
    }
  };
  pump();
  // A mapped pad would not be read raw. The skip leaves the test at once, so the cleanup has to
  // come first.
  if (SDL_IsGameController(index)) {
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    vzp::SdlStop();
    GTEST_SKIP() << "SDL maps this pad as a controller";
  }
  EXPECT_EQ(JoyCount(), port + 1);
  SDL_JoystickSetVirtualAxis(pad, 0, -8192);
  SDL_JoystickSetVirtualAxis(pad, 1, 32767);
  pump();
  EXPECT_NEAR(JoyX(port), -0.25f, 0.001f);
  EXPECT_EQ(JoyY(port), 1.0f);
  SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_RIGHTUP);
  pump();
  // The hat overrides both axes, which still hold -0.25 and 1.
  EXPECT_EQ(JoyX(port), 1.0f);
  EXPECT_EQ(JoyY(port), -1.0f);
  SDL_JoystickSetVirtualButton(pad, 5, 1);
  pump();
  EXPECT_TRUE(JoyDown(5, port));
  EXPECT_EQ(JoyHit(5, port), 1);
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  // The back-end learns of the removal only through events, so this must come before the count is
  // read.
  pump();
  EXPECT_EQ(JoyCount(), port);
  vzp::SdlStop();
}

}  // namespace
