// Sound effects on the FM card or the PC speaker, and the two drivers that play them from the
// timer interrupt. Every effect is named by an FM number and a speaker number; start-up decides
// once which device sounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// ---------------------------------------------------------------------------------------------
// Effects

constexpr int kSpeakerSoundSlots = 40;       // speaker numbers 1 to 40
constexpr size_t kSpeakerSoundBytes = 2000;  // one slot's allocation

// Plays fmSound on the FM card or speakerSound on the speaker; 0 or less is silence on that
// device. Nothing happens while the sound setting is off.
void playSound(int8_t fmSound, int8_t speakerSound);
// Silences whatever plays (only while the sound setting is on).
void stopSound();
// Starts effect n on the session's device; answers whether anything was started.
bool startSound(int n);
// Whether an effect still plays on the session's device (never while the sound setting is off).
bool soundPlaying();
void silenceSound();
// Builds speaker sound n into its slot: 1, or 0 for n = 0, a slot already filled, or no memory.
int prepareSpeakerSound(int n);
// Frees slot n: 1, or 0 for n = 0 or an empty slot.
int releaseSpeakerSound(int n);
// Whether slot n holds a sequence.
bool speakerSoundReady(int n);
// Control-S and the "Sound" command: switches the sound setting on or off.
void toggleSound();

// ---------------------------------------------------------------------------------------------
// Drivers

// Probes the FM card: 1 and the card reset when found; else 0 and the speaker driver installed.
// Sets the session's FM-present flag.
int16_t initSound();
// Silences the sound and removes whichever driver is installed.
void shutdownSound();
// One register write to the FM card, paced by status reads.
void fmWrite(uint8_t reg, uint8_t value);
// Hands the speaker driver a SpeakerSequence (the bytes up to the end of its block); it starts at
// the next timer interrupt and replaces what plays.
void speakerPlay(std::span<const uint8_t> sequence);
