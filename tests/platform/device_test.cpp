// The SDL back-end's sound device, through SDL's disk driver (which writes
// the device stream to a file). Runs in a fresh child process so that the
// headless start of the other tests does not stand in the way.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio_fixture.h"
#include "platform/audio_seam.h"

namespace {

// Exit status 0 when the device stream holds the sound, whole, between
// silence; any other number says what went wrong.
int PlayThroughDiskDevice(const std::string& file) {
  AudioFinish();  // leave the headless start behind
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  for (int c = 1; c <= 256; ++c) StopChannel(c);
  AudioStart(false);
  if (std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "") != "disk")
    return 2;
  const int frames = 8820;  // 0.2 s
  const int ch = PlaySound(ConstantSound(1000, -2000, frames, 0));
  for (int i = 0; i < 5000 && ChannelPlaying(ch); ++i) SDL_Delay(1);
  if (ChannelPlaying(ch)) return 3;  // the device never pulled the sound through
  SDL_Delay(20);
  AudioFinish();
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The device ran (silent) before the sound started.
  const auto* s = reinterpret_cast<const int16_t*>(bytes.data());
  const size_t total = bytes.size() / 4;
  size_t at = 0;
  while (at < total && s[2 * at] == 0 && s[2 * at + 1] == 0) ++at;
  if (total < at + frames + 1) return 4;
  for (size_t i = at; i < at + frames; ++i)
    if (s[2 * i] != 1000 || s[2 * i + 1] != -2000) return 5;
  for (size_t i = at + frames; i < total; ++i)
    if (s[2 * i] != 0 || s[2 * i + 1] != 0) return 6;
  return 0;
}

// In the child: run, tidy the child's own folder, report.
[[noreturn]] void RunChild(const std::string& file) {
  const int status = PlayThroughDiskDevice(file);
  std::error_code ec;
  std::filesystem::remove_all(TestFolder(), ec);
  std::exit(status);
}

}  // namespace

TEST(AudioDevice, DeviceStreamIsTheMixedSound) {
  bool haveDisk = false;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
    haveDisk = haveDisk || std::string(SDL_GetAudioDriver(i)) == "disk";
  if (!haveDisk) GTEST_SKIP() << "this SDL has no disk audio driver";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string file = TestFolder() + "/device.raw";
  EXPECT_EXIT(RunChild(file), ::testing::ExitedWithCode(0), "")
      << "2 wrong driver, 3 not pulled, 4 short, 5 wrong samples, 6 not silent after";
}
