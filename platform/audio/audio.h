// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the emulated sound hardware (timer, speaker gate, FM card) and its output,
// a real audio device or a WAV file driven by virtual time. The backends call these; game code
// reaches the hardware only through outPort / inPort / setTimerInterrupt of platform.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/runner.h"

namespace plat::audio {

constexpr int kSampleRate = 48000;

// Opens the audio output: the sound card (real window) or the WAV renderer (headless), and
// resets the emulated machine. Without a device the program runs silently and says so once on
// standard error. noFm (or noSound) leaves the FM card out, so the card's probe fails.
void start(const Options& options);
// Closes the output; a WAV file gets its final header.
void stop();

// Headless: lets `ms` milliseconds of virtual time pass for the emulated machine (runs the timer
// interrupt and renders the WAV samples for that span). Does nothing with a real device.
void advanceVirtualTime(double ms);

// A window: called whenever the program waits, polls or uses a port. Without an audio device,
// or while the device sleeps, lets the real time since the last call pass for the emulated
// machine (its timer interrupts). A device that has played only silence for a few seconds is
// closed (it would wake its thread for every block) and opened again as soon as the machine
// sounds: here, or after a port write (afterPortWrite).
void keepTime();
void afterPortWrite();
// plat::soundQueued: the program has given the interrupt something to play.
void soundQueued();
// Tests: an audio device is open (not asleep, not missing).
bool deviceOpen();
// How long an idle may sleep before keepTime must run, -1 when it need not: an open device is
// closed by it once it has played silence for a while (the whole while when it still sounds).
int msUntilAudioLooks();

// Runs the emulated machine for out.size() samples and writes the mix of speaker and FM card
// there: the body of the audio device's callback.
void render(std::span<int16_t> out);

// Tests and tools: virtual time also keeps every rendered sample in memory.
void setCapture(bool on);
std::vector<int16_t> takeCapture();

}  // namespace plat::audio
