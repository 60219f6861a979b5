// Seams between the parts of the platform layer (not for game code).
#pragma once

#include <cstdint>

// The one sample rate of the sound: every sound is decoded (and resampled)
// to it, the mixer runs at it, and the device and --audio-out play it.
constexpr int SAMPLE_RATE = 44100;

// ---- implemented by the audio part -------------------------------------------
// Opens the sound device (SDL back-end) or nothing (headless). Without a
// device the game runs silent after one warning.
void AudioStart(bool headless);
// Headless: mixes everything up to the virtual clock's millisecond ms, feeding
// --audio-out. Called by Present after the clock advanced and by Delay.
void AudioAdvanceTo(int ms);
// Finishes --audio-out (WAV header) and closes the device. Called by EndRun.
// False (with a message) when --audio-out could not be written whole.
bool AudioFinish();

// ---- implemented by the back-end's sound device -------------------------------
// Opens the device, which then pulls MixAudio by itself; false when there is
// none (the game plays silent).
bool DeviceAudioOpen();
void DeviceAudioClose();

// ---- implemented by the video/harness part ----------------------------------
// Writes one line to --sound-log when the current frame is logged: the frame
// number and MilliSecs() are put in front, e.g. "12 160 PlaySound sfx[7] 0 -> 5".
void SoundLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
