// SPDX-License-Identifier: GPL-3.0-or-later
// The FM effect engine's script language. An effect is a short list of commands that one
// channel of the engine runs, one sequencer pass (about 72.8 a second, a "tick") after another.
// The first command names the channel (voice 0..8, or 9 without a voice) and the priority; an
// effect replaces the one on its channel only when its priority is at least as high.
//
//   channel(c, p)       header: channel c, priority p (0..255)
//   instrument(k)       load instrument k (kFmInstruments) into the voice
//   note(octave, tone)  key the voice on at a semitone of the table (tone 0 = A#, 11 = A)
//   frequency(f, oct)   key the voice on at frequency number f (0..1023) in octave oct
//   keyOff()            key the voice off (the instrument's release follows)
//   wait(n)             let n ticks pass; glide and fade act on each of them
//   glide(d)            from now on add d to the frequency number every tick (0 stops)
//   volume(v)           carrier attenuation v (0 loudest .. 63 silent)
//   fade(d)             from now on add d to the carrier attenuation every tick (0 stops)
//   bright(v)           modulator attenuation v (0 brightest .. 63 pure tone)
//   repeat(n) .. again()  run the commands between them n times (two levels deep)
//   pulse(period)       voice 0 only: flip its key every `period` timer interrupts
//   pulseOff()
//   chain(e)            start effect e now, on its own channel (for chords)
//   hush()              key off every voice and stop every other channel
//   end()               key off and free the channel
#pragma once

#include <cstdint>
#include <span>

enum class FmOp : uint8_t {
    channel,
    instrument,
    note,
    frequency,
    keyOff,
    wait,
    glide,
    volume,
    fade,
    bright,
    repeat,
    again,
    pulse,
    pulseOff,
    chain,
    hush,
    end,
};

struct FmCommand {
    FmOp op;
    uint8_t a;
    int16_t b;
};

// The commands, as the effect tables write them.
namespace fm_script {

constexpr FmCommand channel(int c, int priority) {
    return {FmOp::channel, static_cast<uint8_t>(c), static_cast<int16_t>(priority)};
}
constexpr FmCommand instrument(int k) {
    return {FmOp::instrument, static_cast<uint8_t>(k), 0};
}
constexpr FmCommand note(int octave, int tone) {
    return {FmOp::note, static_cast<uint8_t>(octave), static_cast<int16_t>(tone)};
}
constexpr FmCommand frequency(int f, int octave) {
    return {FmOp::frequency, static_cast<uint8_t>(octave), static_cast<int16_t>(f)};
}
constexpr FmCommand keyOff() {
    return {FmOp::keyOff, 0, 0};
}
constexpr FmCommand wait(int ticks) {
    return {FmOp::wait, 0, static_cast<int16_t>(ticks)};
}
constexpr FmCommand glide(int d) {
    return {FmOp::glide, 0, static_cast<int16_t>(d)};
}
constexpr FmCommand volume(int v) {
    return {FmOp::volume, static_cast<uint8_t>(v), 0};
}
constexpr FmCommand fade(int d) {
    return {FmOp::fade, 0, static_cast<int16_t>(d)};
}
constexpr FmCommand bright(int v) {
    return {FmOp::bright, static_cast<uint8_t>(v), 0};
}
constexpr FmCommand repeat(int n) {
    return {FmOp::repeat, static_cast<uint8_t>(n), 0};
}
constexpr FmCommand again() {
    return {FmOp::again, 0, 0};
}
constexpr FmCommand pulse(int period) {
    return {FmOp::pulse, 0, static_cast<int16_t>(period)};
}
constexpr FmCommand pulseOff() {
    return {FmOp::pulseOff, 0, 0};
}
constexpr FmCommand chain(int effect) {
    return {FmOp::chain, static_cast<uint8_t>(effect), 0};
}
constexpr FmCommand hush() {
    return {FmOp::hush, 0, 0};
}
constexpr FmCommand end() {
    return {FmOp::end, 0, 0};
}

}  // namespace fm_script

// Semitones of the frequency table.
enum FmTone : int { kAs, kB, kC, kCs, kD, kDs, kE, kF, kFs, kG, kGs, kA };

// One two-operator voice: the register values for the modulator and the carrier.
struct FmInstrument {
    uint8_t modCharacter, carCharacter;            // 0x20: tremolo, vibrato, sustain, KSR, multiple
    uint8_t modLevel, carLevel;                    // 0x40: key scale level, attenuation
    uint8_t modAttackDecay, carAttackDecay;        // 0x60
    uint8_t modSustainRelease, carSustainRelease;  // 0x80
    uint8_t modWave, carWave;                      // 0xE0
    uint8_t feedbackConnection;                    // 0xC0
};

std::span<const FmInstrument> fmInstruments();
// The instrument the card's reset loads into every voice.
const FmInstrument& fmDefaultInstrument();
// The script of effect n; empty when n has none (such effects are dropped).
std::span<const FmCommand> fmEffectScript(int n);
