// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the sound card's output as the audio layer sees it, a device that pulls
// blocks of samples from a callback: the desktop's sound server or SDL's audio device, WebAudio
// in the browser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat::audio::device {

// Writes `samples` mono samples to `out`; called by the device, perhaps on its own thread.
using Fill = void (*)(int16_t* out, size_t samples);

// Opens the device, paused: mono at `sampleRate`, in blocks of the device's own size. False
// when there is none (lastError says why) or it cannot play yet (mayOpenLater).
bool open(int sampleRate, Fill fill);
// Starts the callbacks of the open device.
void play();
// Drops what the device holds rendered ahead and not yet played, so that what the machine
// plays next is heard at once (a device that cannot does nothing). Answers the microseconds of
// rendered sound it dropped.
int64_t restart();
// Closes the device, keeping what a quick reopening needs.
void close();
// Releases everything at the end of the run.
void shutdown();
std::string lastError();
// The device cannot play yet but may later (a page the user has not touched yet).
bool mayOpenLater();
// How long the open device may play silence before it is closed: short where closing and
// opening again cost nothing, longer where closing waits for the device.
int silenceBeforeCloseMs();
// Microseconds until a sample written now is heard, or -1 when the device does not tell. Called
// on the device's thread, inside the callback.
int64_t delayUs();

}  // namespace plat::audio::device
