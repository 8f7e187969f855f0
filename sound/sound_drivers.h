// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the sound subsystem: the FM effect engine, the speaker driver and the speaker sequence
// builder, as the effect layer, the tests and the sound tools use them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sound/fm_script.h"

// ---------------------------------------------------------------------------------------------
// FM card and effect engine

constexpr uint16_t kFmDefaultPort = 0x388;
constexpr int kFmQueueSize = 16;
constexpr int kFmChannels = 10;  // voices 0..8, and 9 without a voice of its own
constexpr int kFmSequencerDivider = 12;

// The card's timer test at the index port; answers whether a card answered.
bool fmProbe();
// The card's start-up state: every register cleared, the default instrument, melodic mode.
void fmReset();
// Key-off on all 11 voices of the melodic-plus-percussion layout (engine not installed).
void fmKeyOffAll();

void fmEngineInstall();
void fmEngineRemove();
bool fmEngineInstalled();
// Stores n at the queue's head; the engine starts it at its next sequencer pass.
void fmQueueEffect(int8_t n);
// An effect waits in the queue or a channel is still running.
bool fmEngineBusy();
// The timer interrupt of the engine.
void fmEngineInterrupt();
// For tests and tools, read while the machine stands still (virtual time): one bit per running
// channel, and the script a channel runs (empty when it is free).
uint16_t fmEngineActiveChannels();
std::span<const FmCommand> fmEngineChannelScript(int c);

// ---------------------------------------------------------------------------------------------
// Speaker driver

void speakerDriverInstall();
void speakerDriverRemove();
bool speakerDriverInstalled();
// A sequence is playing (the driver is not idle).
bool speakerDriverBusy();
// Called before a sequence's block is freed: if the driver plays from it, it switches to the
// silence sequence so that it never reads freed memory.
void speakerForget(std::span<const uint8_t> block);
// The timer interrupt of the driver.
void speakerDriverInterrupt();

// What the driver plays, for tests and tools.
struct SpeakerDriverView {
    bool playing;
    const uint8_t* sequence;
    size_t position;  // byte offset of the next entry
    uint16_t countdown;
};
SpeakerDriverView speakerDriverView();

// Note form: note offset 50 (the inaudible divisor 1) for 48 ticks, then the end code 52.
inline constexpr std::array<uint8_t, 8> kSpeakerSilence = {50, 0, 48, 0, 52, 0, 0, 0};

// ---------------------------------------------------------------------------------------------
// Speaker sequences

constexpr uint16_t kDivisorFormMark = 0xFE;
constexpr uint16_t kSequenceEnd = 52;

// Builds speaker sound n into a zero-filled block of kSpeakerSoundBytes; answers the byte offset
// at which the sequence starts. Numbers without a recipe get a sequence that plays nothing.
size_t buildSpeakerSequence(int n, std::span<uint8_t> block);
