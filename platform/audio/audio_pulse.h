// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the desktop's sound server reached directly (audio_pulse.cpp), the device
// audio_sdl.cpp tries before SDL's own. Each call as in audio_device.h.
#pragma once

#include <cstdint>

#include "platform/audio/audio_device.h"

namespace plat::audio::pulse {

// False when no server answers (then never tried again in this run).
bool open(int sampleRate, device::Fill fill);
void play();
int64_t restart();
void close();
void shutdown();
// Microseconds until a sample written now is heard; -1 when unknown. On the device's thread.
int64_t delayUs();

}  // namespace plat::audio::pulse
