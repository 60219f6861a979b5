// Key presses, held keys and virtual joysticks.
#include <gtest/gtest.h>

#include "platform/harness.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

namespace {

// Injected key and joystick events stand in for real devices, and the tests read them back through
// the calls the game polls. Two things are tracked for a key or button: whether it is held now,
// and how many presses have come since the last read, which clears the count. This state outlives
// a test, so the tests flush or release what they use.
TEST(Keys, HitCountsPressesSinceTheLastCall) {
  FlushKeys();
  InjectKey('A', true);
  InjectKey('A', false);
  InjectKey('A', true);
  EXPECT_TRUE(KeyDown('A'));
  InjectKey('A', true);  // a repeat while held is no new press
  EXPECT_EQ(KeyHit('A'), 2);
  EXPECT_EQ(KeyHit('A'), 0);
  EXPECT_TRUE(KeyDown('A'));
  InjectKey('A', false);
  EXPECT_FALSE(KeyDown('A'));
  EXPECT_EQ(KeyHit('A'), 0);
  EXPECT_EQ(KeyHit('B'), 0);  // other keys are their own
}

TEST(Keys, FlushForgetsPressesAndHeldKeys) {
  InjectKey(VK_SPACE, true);
  InjectKey(VK_RCONTROL, true);
  FlushKeys();
  EXPECT_FALSE(KeyDown(VK_SPACE));
  EXPECT_EQ(KeyHit(VK_SPACE), 0);
  EXPECT_EQ(KeyHit(VK_RCONTROL), 0);
  // Still held on the device: the next down is a fresh press.
  InjectKey(VK_SPACE, true);
  // Had the flush kept the held state, this down would count as a repeat and give 0.
  EXPECT_EQ(KeyHit(VK_SPACE), 1);
  InjectKey(VK_SPACE, false);
}

TEST(Keys, SidesAreDistinctAndTheSidelessCodeFollowsEither) {
  FlushKeys();
  InjectKey(VK_RSHIFT, true);
  EXPECT_TRUE(KeyDown(VK_RSHIFT));
  EXPECT_FALSE(KeyDown(VK_LSHIFT));
  EXPECT_TRUE(KeyDown(16));
  InjectKey(VK_LSHIFT, true);
  InjectKey(VK_RSHIFT, false);
  EXPECT_TRUE(KeyDown(16));
  // Left went down before right came up, so code 16 was held throughout and counts one press, not
  // two.
  EXPECT_EQ(KeyHit(16), 1);
  InjectKey(VK_LSHIFT, false);
  EXPECT_FALSE(KeyDown(16));
  EXPECT_FALSE(KeyDown(-1));
  EXPECT_FALSE(KeyDown(100000));
  EXPECT_EQ(KeyHit(100000), 0);
}

TEST(Joysticks, VirtualPadValuesReachTheGameUnchanged) {
  SetVirtualJoystickCount(2);
  EXPECT_EQ(JoyCount(), 2);
  // Values around a dead zone the game applies itself.
  const float values[] = {0.0f, 0.1f, -0.19f, 0.2f, 0.21f, -0.5f, 1.0f, -1.0f};
  for (float v : values) {
    // Opposite signs on the two axes would expose a mix-up between X and Y.
    InjectJoyAxis(1, v, -v);
    EXPECT_EQ(JoyX(1), v);
    EXPECT_EQ(JoyY(1), -v);
  }
  EXPECT_EQ(JoyX(0), 0.0f);
  InjectJoyAxis(1, 3.0f, -3.0f);  // beyond the range: clamped
  EXPECT_EQ(JoyX(1), 1.0f);
  EXPECT_EQ(JoyY(1), -1.0f);
  InjectJoyAxis(1, 0, 0);
  EXPECT_EQ(JoyX(7), 0.0f);
  EXPECT_EQ(JoyX(-1), 0.0f);
}

TEST(Joysticks, ButtonHitsAndFlush) {
  SetVirtualJoystickCount(2);
  InjectJoyButton(0, 1, true);
  InjectJoyButton(0, 1, true);
  InjectJoyButton(0, 1, false);
  InjectJoyButton(0, 1, true);
  // The argument order differs: injection takes the pad first, while JoyDown and JoyHit take the
  // button first.
  EXPECT_TRUE(JoyDown(1, 0));
  EXPECT_FALSE(JoyDown(1, 1));
  EXPECT_FALSE(JoyDown(0, 0));
  // Down, repeat, up, down makes two presses.
  EXPECT_EQ(JoyHit(1, 0), 2);
  EXPECT_EQ(JoyHit(1, 0), 0);
  InjectJoyButton(1, 3, true);
  // The flush must also drop pad 1's press, which has not been read yet.
  FlushKeys();
  EXPECT_FALSE(JoyDown(1, 0));
  EXPECT_EQ(JoyHit(3, 1), 0);
  EXPECT_FALSE(JoyDown(99, 0));
  EXPECT_EQ(JoyHit(0, 99), 0);
}

}  // namespace
