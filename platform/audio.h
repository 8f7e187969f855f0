// Platform-internal: the emulated sound hardware (timer, speaker gate, FM card) and its output,
// a real audio device or a WAV file driven by virtual time. The backends call these; game code
// reaches the hardware only through outPort / inPort / setTimerInterrupt of platform.h.
#pragma once

#include "platform/runner.h"

namespace plat::audio {

// Opens the audio output: the sound card (real window) or the WAV renderer (headless).
// Without a device the program runs silently and says so once on standard error.
void start(const Options& options);
void stop();

// Headless: lets `ms` milliseconds of virtual time pass for the emulated machine (runs the timer
// interrupt and renders the WAV samples for that span). Does nothing with a real device.
void advanceVirtualTime(double ms);

}  // namespace plat::audio
