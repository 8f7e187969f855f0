// Platform-internal: the sound card's output as the audio layer sees it, a device that pulls
// blocks of samples from a callback: SDL's audio device on the desktop, WebAudio in the browser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat::audio::device {

// Writes `samples` mono samples to `out`; called by the device, perhaps on its own thread.
using Fill = void (*)(int16_t* out, size_t samples);

// Opens the device, paused: mono at `sampleRate`, about `blockSamples` a callback. False when
// there is none (lastError says why) or it cannot play yet (mayOpenLater).
bool open(int sampleRate, int blockSamples, Fill fill);
// Starts the callbacks of the open device.
void play();
// Closes the device, keeping what a quick reopening needs.
void close();
// Releases everything at the end of the run.
void shutdown();
std::string lastError();
// The device cannot play yet but may later (a page the user has not touched yet).
bool mayOpenLater();

}  // namespace plat::audio::device
