// SPDX-License-Identifier: GPL-3.0-or-later
// The FM effects, in the engine's script language (fm_script.h). A tick is one sequencer pass,
// about 13.7 ms. Voices are shared out so that effects which overlap in play use different
// ones: 0 jet and buzz (the pulse lives there), 1 footsteps, 2 crashes and machinery, 3 laser
// shots and charge chimes, 4 to 6 chimes and whistles, 7 engines and whooshes, 8 the rocket's
// lift-off.
#include <array>

#include "sound/fm_script.h"

namespace {

using namespace fm_script;

// clang-format off
enum Instrument : int {
    kDefault, kChime, kThud, kNoise, kLaser, kWhistle, kBuzz, kSwoosh, kEngine, kClank, kSparkle,
    kBrass, kRumble,
};
// clang-format on

constexpr std::array<FmInstrument, 13> kInstruments = {{
    // mod/car character, level, attack-decay, sustain-release, wave, feedback-connection
    {0x01, 0x01, 0x10, 0x00, 0xF2, 0xF2, 0x53, 0x74, 0, 0, 0x08},  // default: plucked tone
    {0x07, 0x01, 0x1C, 0x00, 0xF5, 0xF3, 0x2F, 0x25, 0, 0, 0x00},  // chime: bell partials
    {0x00, 0x00, 0x08, 0x00, 0xF8, 0xF7, 0xF8, 0xF8, 0, 0, 0x0E},  // thud: short, noisy, low
    {0x0F, 0x01, 0x00, 0x00, 0xF0, 0xF1, 0x00, 0x05, 0, 0, 0x0E},  // noise: rumble and hiss
    {0x21, 0x21, 0x16, 0x00, 0xF0, 0xF0, 0x00, 0x0C, 0, 0, 0x08},  // laser: bright, held
    {0x21, 0x61, 0x3F, 0x00, 0xF0, 0xC0, 0x06, 0x06, 0, 0, 0x00},  // whistle: pure, vibrato
    {0x21, 0x21, 0x0E, 0x00, 0xF0, 0xF0, 0x0F, 0x0F, 0, 1, 0x06},  // buzz: harsh, gated
    {0x22, 0x61, 0x20, 0x00, 0xF0, 0xF0, 0x00, 0x06, 0, 0, 0x0A},  // swoosh: smooth, held
    {0x22, 0x61, 0x14, 0x00, 0x60, 0x70, 0x08, 0x08, 0, 0, 0x0A},  // engine: swelling hum
    {0x0A, 0x01, 0x0A, 0x00, 0xF9, 0xF8, 0xF9, 0xF8, 0, 0, 0x0A},  // clank: metallic knock
    {0x2C, 0x22, 0x26, 0x00, 0xF3, 0xF4, 0x25, 0x26, 0, 0, 0x04},  // sparkle: glassy
    {0x21, 0x21, 0x18, 0x00, 0x86, 0x75, 0x14, 0x16, 0, 0, 0x0A},  // brass: fanfare
    {0x2F, 0x21, 0x00, 0x00, 0xF0, 0xF0, 0x00, 0x05, 0, 0, 0x0E},  // rumble: held noise
}};

// The scripts read as a score: one line per step, "note, wait" pairs where they come.
// clang-format off

// 0: silence everything (stopSound, and every silence once the engine runs).
constexpr FmCommand kHush[] = {
    channel(9, 255),
    hush(),
    end(),
};

// 2: a quick falling chirp.
constexpr FmCommand kChirp[] = {
    channel(4, 20), instrument(kWhistle),
    note(6, kC), glide(-40), wait(6),
    end(),
};

// 3: a footstep (also each life counted at the end bonus).
constexpr FmCommand kFootstep[] = {
    channel(1, 10), instrument(kThud),
    note(2, kC), wait(3),
    keyOff(), wait(3),
    end(),
};

// 4: something appears or is ready (the carrier ship or the Vexonaut in place, a bonus item,
// recycled items, an undone push): a rising arpeggio.
constexpr FmCommand kAppear[] = {
    channel(5, 30), instrument(kChime),
    note(5, kC), wait(3),
    note(5, kE), wait(3),
    note(5, kG), wait(3),
    note(6, kC), wait(8),
    keyOff(), wait(10),
    end(),
};

// 5: the trash bag drifts in: a wobbling whistle that sinks away.
constexpr FmCommand kBagDrift[] = {
    channel(6, 30), instrument(kWhistle),
    note(5, kE),
    repeat(3),
        glide(-5), wait(9),
        glide(5), wait(9),
    again(),
    glide(-8), fade(1), wait(30),
    end(),
};

// 6: a laser shot (also a bonus collected, items destroyed in a zap slot): "pew".
constexpr FmCommand kLaserShot[] = {
    channel(3, 40), instrument(kLaser),
    note(6, kE), glide(-60), wait(10),
    fade(4), wait(4),
    end(),
};

// 7: a landing: a long falling whistle.
constexpr FmCommand kLanding[] = {
    channel(6, 30), instrument(kWhistle),
    note(6, kA), glide(-12), wait(48),
    fade(2), wait(12),
    end(),
};

// 8: hit by an obstacle: a crash that dies away.
constexpr FmCommand kObstacleHit[] = {
    channel(2, 60), instrument(kNoise),
    note(2, kC), glide(-3), fade(1), wait(50),
    end(),
};

// 9: a gauge segment lights: ding-ding.
constexpr FmCommand kGaugeSegment[] = {
    channel(4, 30), instrument(kChime),
    note(5, kG), wait(4),
    note(6, kD), wait(16),
    keyOff(), wait(8),
    end(),
};

// 10: praise: three voices of chimes climbing to a chord.
constexpr FmCommand kPraise[] = {
    channel(4, 50), chain(100), chain(101), instrument(kChime),
    note(5, kC), wait(7),
    note(5, kE), wait(7),
    note(5, kG), wait(7),
    note(6, kC), wait(24),
    keyOff(), wait(16),
    end(),
};
constexpr FmCommand kPraiseMiddle[] = {
    channel(5, 50), instrument(kChime), volume(6),
    wait(7),
    note(5, kG), wait(7),
    note(6, kC), wait(7),
    note(6, kE), wait(24),
    keyOff(), wait(16),
    end(),
};
constexpr FmCommand kPraiseTop[] = {
    channel(6, 50), instrument(kChime), volume(10),
    wait(14),
    note(6, kE), wait(7),
    note(6, kG), wait(24),
    keyOff(), wait(16),
    end(),
};

// 11: jet thrust, and praise after a right answer: a bright whoosh that rises in pitch and
// brightness. The arcade plays it again every tick while the jet fires, so its first ticks are
// already full and bright; a praise hears the whole rise (the drills stop it after 10 BIOS ticks).
constexpr FmCommand kJetThrust[] = {
    channel(0, 20), instrument(kSwoosh),
    note(4, kG), glide(20), bright(34), wait(4),
    bright(30), wait(4),
    bright(26), wait(6),
    bright(22), wait(8),
    fade(2), wait(12),
    end(),
};

// 13: the rocket's flight: a rising whoosh.
constexpr FmCommand kRocketFlight[] = {
    channel(7, 30), instrument(kRumble), volume(4),
    note(3, kC), glide(6), wait(36),
    fade(2), wait(20),
    end(),
};

// 14: the carrier ship or the Vexonaut flies in (also the arcade's take-off): an engine that
// swells up and sinks.
constexpr FmCommand kFlyIn[] = {
    channel(7, 35), instrument(kEngine),
    note(2, kA), glide(4), wait(36),
    glide(-3), wait(24),
    fade(2), wait(20),
    end(),
};

// 15: the right answer: a fanfare in two voices.
constexpr FmCommand kRightAnswer[] = {
    channel(4, 50), chain(102), instrument(kBrass),
    note(5, kC), wait(4),
    note(5, kE), wait(4),
    note(5, kG), wait(4),
    note(6, kC), wait(18),
    keyOff(), wait(8),
    end(),
};
constexpr FmCommand kRightAnswerLow[] = {
    channel(5, 50), instrument(kBrass), volume(4),
    note(4, kG), wait(4),
    note(5, kC), wait(4),
    note(5, kE), wait(4),
    note(5, kG), wait(18),
    keyOff(), wait(8),
    end(),
};

// 16: wrong: an error buzz, the second one rattling.
constexpr FmCommand kErrorBuzz[] = {
    channel(0, 45), instrument(kBuzz),
    note(2, kF), wait(9),
    keyOff(), wait(3),
    note(2, kD), pulse(40), wait(16),
    pulseOff(), keyOff(), wait(4),
    end(),
};

// 17: a charge step (a rocket part, a laser segment): one clear chime. Its voice is not one that
// the praise sounds use, so a praise right after it lets it ring.
constexpr FmCommand kChargeChime[] = {
    channel(3, 25), instrument(kChime),
    note(6, kE), wait(4),
    keyOff(), wait(8),
    end(),
};

// 19: lift-off: a roar of noise over a low engine tone, both climbing, then fading.
constexpr FmCommand kLiftOff[] = {
    channel(8, 50), chain(105), instrument(kRumble), volume(6),
    note(1, kG), glide(2), wait(60),
    fade(1), wait(50),
    end(),
};
constexpr FmCommand kLiftOffEngine[] = {
    channel(7, 50), instrument(kEngine),
    note(1, kC), glide(3), wait(60),
    fade(1), wait(50),
    end(),
};

// 31: the machine pushes a column down: three clanks.
constexpr FmCommand kColumnPush[] = {
    channel(2, 25), instrument(kClank),
    repeat(3),
        note(3, kC), wait(3),
        note(2, kG), wait(3),
    again(),
    end(),
};

// 42: the intro's transformation: a glassy shimmer over a rising whistle.
constexpr FmCommand kTransformation[] = {
    channel(5, 40), chain(103), instrument(kSparkle),
    repeat(2),
        note(5, kC), wait(2),
        note(5, kE), wait(2),
        note(5, kG), wait(2),
        note(6, kC), wait(2),
        note(6, kE), wait(2),
        note(6, kG), wait(2),
    again(),
    note(7, kC), wait(20),
    keyOff(), wait(10),
    end(),
};
constexpr FmCommand kTransformationRise[] = {
    channel(6, 40), instrument(kWhistle), volume(10),
    note(4, kC), glide(10), wait(30),
    fade(2), wait(16),
    end(),
};

// 80: the intro's ship flies past and lands: an engine that rises, holds and falls.
constexpr FmCommand kShipFlight[] = {
    channel(7, 40), instrument(kEngine),
    note(3, kC), glide(6), wait(20),
    glide(0), wait(10),
    glide(-6), wait(20),
    fade(2), wait(20),
    end(),
};

// 95: a target zapped: a falling hiss over a buzz.
constexpr FmCommand kZap[] = {
    channel(2, 50), chain(104), instrument(kNoise),
    note(6, kC), glide(-50), wait(8),
    fade(3), wait(10),
    end(),
};
constexpr FmCommand kZapBuzz[] = {
    channel(3, 50), instrument(kBuzz),
    note(5, kA), glide(-40), wait(12),
    end(),
};

struct NumberedEffect {
    int number;
    std::span<const FmCommand> script;
};

constexpr NumberedEffect kEffects[] = {
    {0, kHush},             {2, kChirp},            {3, kFootstep},         {4, kAppear},
    {5, kBagDrift},         {6, kLaserShot},        {7, kLanding},          {8, kObstacleHit},
    {9, kGaugeSegment},     {10, kPraise},          {11, kJetThrust},       {13, kRocketFlight},
    {14, kFlyIn},           {15, kRightAnswer},     {16, kErrorBuzz},       {17, kChargeChime},
    {19, kLiftOff},         {31, kColumnPush},      {42, kTransformation},  {80, kShipFlight},
    {95, kZap},
    // Second and third voices that the effects above chain.
    {100, kPraiseMiddle},        {101, kPraiseTop},           {102, kRightAnswerLow},
    {103, kTransformationRise},  {104, kZapBuzz},             {105, kLiftOffEngine},
};

// clang-format on

}  // namespace

std::span<const FmInstrument> fmInstruments() {
    return kInstruments;
}

const FmInstrument& fmDefaultInstrument() {
    return kInstruments[kDefault];
}

std::span<const FmCommand> fmEffectScript(int n) {
    for (const NumberedEffect& e : kEffects) {
        if (e.number == n) return e.script;
    }
    return {};
}
