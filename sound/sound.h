// SPDX-License-Identifier: GPL-3.0-or-later
// Sound effects on the FM card or the PC speaker, and the two drivers that play them from the
// timer interrupt. Every effect is named by an FM number and a speaker number (a `SoundPair`,
// named below for what it is for); start-up decides once which device sounds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

// ---------------------------------------------------------------------------------------------
// Effects

constexpr int kSpeakerSoundSlots = 40;       // speaker numbers 1 to 40
constexpr size_t kSpeakerSoundBytes = 2000;  // one slot's allocation

// An effect as the activities play it: its number on the FM card and on the speaker.
struct SoundPair {
    int8_t fm;
    int8_t speaker;
};

// Plays fmSound on the FM card or speakerSound on the speaker; 0 or less is silence on that
// device, and so is a speaker sound that is not prepared. Nothing happens while the sound
// setting is off.
void playSound(int8_t fmSound, int8_t speakerSound);
inline void playSound(SoundPair effect) {
    playSound(effect.fm, effect.speaker);
}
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

// The speaker sounds of some effects, built for one activity (or one step of one) and released
// by `release` or when the set goes. With an FM card nothing is built and the set is ready. A
// sound built before (by an enclosing activity) counts as ready and stays its builder's.
class SpeakerSounds {
public:
    // What a sound that cannot be built (memory is short) does to the rest.
    enum class OnFailure { goOn, stop };

    SpeakerSounds() = default;
    // A set prepared at once (see prepare).
    SpeakerSounds(std::initializer_list<SoundPair> effects, OnFailure rule);
    ~SpeakerSounds() { release(); }
    SpeakerSounds(SpeakerSounds&& other) noexcept;
    SpeakerSounds& operator=(SpeakerSounds&& other) noexcept;
    SpeakerSounds(const SpeakerSounds&) = delete;
    SpeakerSounds& operator=(const SpeakerSounds&) = delete;

    // Builds the effects' speaker sounds in order; answers whether every one is ready (after a
    // failure with `stop`, the later ones are not tried).
    bool prepare(std::span<const SoundPair> effects, OnFailure rule);
    // What the last prepare answered.
    bool ready() const { return ready_; }
    // Frees the sounds this set built.
    void release();

private:
    std::array<int8_t, kSpeakerSoundSlots> built_{};
    size_t count_ = 0;
    bool ready_ = true;
};

// The effects, by what they are for.
namespace sound_effect {
// The intro.
constexpr SoundPair kShipFlight{80, 20};      // the ship flies past and lands
constexpr SoundPair kTransformation{42, 11};  // the ship turns into the Vexonaut
// Shared by the activities.
constexpr SoundPair kFootstep{3, 39};  // a step of the Vexonaut; a life counted at the end bonus
constexpr SoundPair kFlyIn{14, 11};    // the carrier ship, or the Vexonaut, flies in
constexpr SoundPair kReady{4, 5};      // in place and ready: the carrier ship, the Vexonaut
constexpr SoundPair kRightAnswer{15, 25};  // a right station; one of the drills' praises
// The drills' praises after a right answer.
constexpr SoundPair kPraise{10, 12};
constexpr SoundPair kPraiseWhoosh{11, 2};
// Rezari Rodururu and Raraz Uduvaz.
constexpr SoundPair kChargeChime{17, 6};  // a rocket part or a laser segment, won or drained
constexpr SoundPair kLiftOff{19, 10};
constexpr SoundPair kRocketFlight{13, 20};
constexpr SoundPair kBagDrift{5, 33};  // the trash bag drifts in
constexpr SoundPair kLaserShot{6, 1};
constexpr SoundPair kZap{95, 6};  // a piece of trash zapped
// Verara Viziviru.
constexpr SoundPair kLanding{7, 21};
constexpr SoundPair kGaugeSegment{9, 5};
constexpr SoundPair kColumnPush{31, 40};
constexpr SoundPair kItemsDestroyed{6, 4};
constexpr SoundPair kItemsRecycled{4, 6};
constexpr SoundPair kUndo{4, 11};
// The arcade.
constexpr SoundPair kTakeOff{14, 20};
constexpr SoundPair kJetThrust{11, 31};
constexpr SoundPair kObstacleHit{8, 37};
constexpr SoundPair kBonusAppears{4, 9};
constexpr SoundPair kBonusCollected{6, 12};
}  // namespace sound_effect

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
