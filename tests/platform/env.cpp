// One headless platform for the whole test program, its mixed sound going
// to a WAV file for the sound output tests.
#include <gtest/gtest.h>

#include "fixture/headless.h"
#include "platform/audio_seam.h"

namespace {

class PlatformEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    fixture::Options options;
    options.audioOut = true;
    fixture::StartHeadless(options);
    AudioStart(true);  // does nothing when the platform start already did it
  }
};

const testing::Environment* const kEnv = testing::AddGlobalTestEnvironment(new PlatformEnvironment);

}  // namespace
