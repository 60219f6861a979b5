// One headless platform for the whole test binary.
#include <gtest/gtest.h>

#include "platform/harness.h"
#include "platform/platform.h"

namespace {

class PlatformEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    RunOptions options;
    options.headless = true;
    PlatformStart(options);
    OpenDisplay(640, 480, 0, 75);
  }
};

const testing::Environment* const kEnv = testing::AddGlobalTestEnvironment(new PlatformEnvironment);

}  // namespace
