// SPDX-License-Identifier: GPL-3.0-or-later
// The effect layer: the sound setting, the device choice, speaker slots and the trace line.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "sound_session.h"

namespace {

// Each device gets its own block, so that the first session is shut down before the second starts.
// The SoundSession constructor turns sound on, which is why the setting is cleared after it.
TEST(SoundEffects, SoundOffMakesPlayAndStopDoNothing) {
    {
        SoundSession s(true);
        shellState.soundOn = 0;
        playSound(6, 1);
        stopSound();
        EXPECT_FALSE(fmEngineInstalled());
        EXPECT_TRUE(s.session().traceEvents("sound").empty());
    }
    {
        SoundSession s(false);
        // Prepared while sound is still on, so that the silence below comes from the setting and
        // not from an empty slot.
        ASSERT_EQ(prepareSpeakerSound(1), 1);
        shellState.soundOn = 0;
        playSound(6, 1);
        stopSound();
        EXPECT_FALSE(speakerDriverBusy());
        EXPECT_TRUE(s.session().traceEvents("sound").empty());
        releaseSpeakerSound(1);
    }
}

TEST(SoundEffects, ToggleSwitchesTheSettingAndSilencesWhenTurnedOff) {
    SoundSession s(false);
    ASSERT_EQ(prepareSpeakerSound(10), 1);
    playSound(0, 10);
    s.advance(50);
    toggleSound();
    EXPECT_EQ(shellState.soundOn, 0);
    // Turning sound off does not free the prepared block; the driver gets 100 ms to play out the
    // silence. Sound 10 stays ready, so it can start again after the second toggle without another
    // prepare.
    s.advance(100);
    EXPECT_FALSE(speakerDriverBusy());
    playSound(0, 10);
    s.advance(10);
    EXPECT_FALSE(speakerDriverBusy());
    toggleSound();  // back on: the next effect sounds
    EXPECT_EQ(shellState.soundOn, 1);
    playSound(0, 10);
    s.advance(10);
    EXPECT_TRUE(speakerDriverBusy());
    releaseSpeakerSound(10);
}

// FM number 6 has a script, but without a card the speaker number alone decides, and 0 stands for
// no speaker sound. Nothing is started, so no trace event is written either.
TEST(SoundEffects, WithoutFmTheFmNumberIsNotUsed) {
    SoundSession s(false);
    playSound(6, 0);
    s.advance(100);
    EXPECT_FALSE(speakerDriverBusy());
    EXPECT_FALSE(fmEngineInstalled());
    EXPECT_LT(peak(s.takeSamples()), 50);
    EXPECT_TRUE(s.session().traceEvents("sound").empty());
}

// Unlike 0, number 12 is a valid slot, but playSound does not build it on demand: without an
// earlier prepareSpeakerSound the call has no effect and leaves no trace.
TEST(SoundEffects, UnpreparedSpeakerNumberIsSilent) {
    SoundSession s(false);
    playSound(6, 12);
    s.advance(100);
    EXPECT_FALSE(speakerDriverBusy());
    EXPECT_TRUE(s.session().traceEvents("sound").empty());
}

// The return value tells whether this call did the work: 1 for a block built or freed, 0 for
// nothing done. A caller can use it to tell whether the release is its own duty.
TEST(SoundEffects, PrepareOnceReleaseOnce) {
    SoundSession s(false);
    EXPECT_EQ(prepareSpeakerSound(12), 1);
    EXPECT_EQ(prepareSpeakerSound(12), 0);  // already there: no second block
    EXPECT_TRUE(speakerSoundReady(12));
    EXPECT_EQ(releaseSpeakerSound(12), 1);
    EXPECT_EQ(releaseSpeakerSound(12), 0);
    EXPECT_FALSE(speakerSoundReady(12));
    // Numbers without a slot, on both sides of the range, are refused with 0 by both calls.
    for (int n : {0, -1, 41, 127}) {
        EXPECT_EQ(prepareSpeakerSound(n), 0) << n;
        EXPECT_EQ(releaseSpeakerSound(n), 0) << n;
    }
}

// A failed allocation must leave the slot empty and reusable: the same number can be prepared as
// soon as memory is available again.
TEST(SoundEffects, PrepareFailsWhenMemoryRunsOut) {
    SoundSession s(false);
    s.session().setAllocationFails("speaker sound");
    EXPECT_EQ(prepareSpeakerSound(5), 0);
    EXPECT_FALSE(speakerSoundReady(5));
    s.session().setAllocationFails("speaker sound", false);
    EXPECT_EQ(prepareSpeakerSound(5), 1);
    releaseSpeakerSound(5);
}

TEST(SoundEffects, TraceLineNamesBothNumbersAndTheDevice) {
    {
        SoundSession s(true);
        // The event is there at once, with no virtual time passed. It carries the speaker number
        // too, although the FM card plays the effect and speaker sound 1 was never prepared.
        playSound(6, 1);
        const auto lines = s.session().traceEvents("sound");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(R"("fm":6)"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(R"("speaker":1)"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(R"("device":"fm")"), std::string::npos) << lines[0];
    }
    {
        SoundSession s(false);
        // Needed for the trace as well as the sound, since an unprepared speaker number records no
        // event.
        ASSERT_EQ(prepareSpeakerSound(1), 1);
        playSound(6, 1);
        const auto lines = s.session().traceEvents("sound");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(R"("device":"speaker")"), std::string::npos) << lines[0];
        releaseSpeakerSound(1);
    }
}

}  // namespace

// --- Sets of prepared speaker sounds

constexpr auto kGoOn = SpeakerSounds::OnFailure::goOn;
// Ends the building at the first sound that fails, where kGoOn tries the remaining ones. With
// either, ready() is false after a failure.
constexpr auto kStop = SpeakerSounds::OnFailure::stop;

// Praise is speaker sound 12 and the charge chime is 6. The set finds 12 already built, so it
// counts as ready but is not the set's to release; when the inner block ends, 6 goes and 12 stays
// for the code that prepared it.
TEST(SpeakerSoundSet, ReleasesWhatItBuiltAndLeavesTheRestToTheirBuilder) {
    SoundSession s(false);
    ASSERT_EQ(prepareSpeakerSound(12), 1);  // an enclosing activity's
    {
        const SpeakerSounds set({sound_effect::kPraise, sound_effect::kChargeChime}, kGoOn);
        EXPECT_TRUE(set.ready());
        EXPECT_TRUE(speakerSoundReady(6));
    }
    EXPECT_FALSE(speakerSoundReady(6));
    EXPECT_TRUE(speakerSoundReady(12));
    releaseSpeakerSound(12);

    // A set moved away from releases nothing; the one it moved to releases what was built.
    SpeakerSounds first({sound_effect::kChargeChime}, kGoOn);
    SpeakerSounds second = std::move(first);
    first.release();
    EXPECT_TRUE(speakerSoundReady(6));
    // Moves ownership back into an object that was already moved from and released; it must be
    // able to take over the chime and free it.
    first = std::move(second);
    first.release();
    EXPECT_FALSE(speakerSoundReady(6));
}

// Even with kStop the set is ready: on a machine with an FM card the speaker sounds are not
// needed, so building none is no failure.
TEST(SpeakerSoundSet, WithAnFmCardNothingIsBuilt) {
    SoundSession s(true);
    const SpeakerSounds set({sound_effect::kPraise}, kStop);
    EXPECT_TRUE(set.ready());
    EXPECT_FALSE(speakerSoundReady(12));
}

TEST(SpeakerSoundSet, AFailureStopsTheRestOrLetsThemBeBuilt) {
    SoundSession s(false);
    // Listed first in both sets, so that whether praise (12) gets built depends on the failure
    // mode alone.
    const SoundPair unbuildable{0, 41};  // no slot for it
    {
        const SpeakerSounds set({unbuildable, sound_effect::kPraise}, kGoOn);
        EXPECT_FALSE(set.ready());
        EXPECT_TRUE(speakerSoundReady(12));
    }
    {
        // The first set has released sound 12 by now; otherwise the slot would still look ready
        // below.
        const SpeakerSounds set({unbuildable, sound_effect::kPraise}, kStop);
        EXPECT_FALSE(set.ready());
        EXPECT_FALSE(speakerSoundReady(12));
    }
    s.session().setAllocationFails("speaker sound");
    const SpeakerSounds set({sound_effect::kPraise}, kGoOn);
    EXPECT_FALSE(set.ready());
}

// Every named effect has an FM script and a speaker recipe (a sequence that plays something).
TEST(SoundEffects, EveryNamedEffectSoundsOnBothDevices) {
    using namespace sound_effect;
    // A new named effect has to be added to this list by hand to be covered.
    for (const SoundPair effect :
         {kShipFlight,   kTransformation, kFootstep,       kFlyIn,         kReady,
          kRightAnswer,  kPraise,         kPraiseWhoosh,   kChargeChime,   kLiftOff,
          kRocketFlight, kBagDrift,       kLaserShot,      kZap,           kLanding,
          kGaugeSegment, kColumnPush,     kItemsDestroyed, kItemsRecycled, kUndo,
          kTakeOff,      kJetThrust,      kObstacleHit,    kBonusAppears,  kBonusCollected}) {
        EXPECT_FALSE(fmEffectScript(effect.fm).empty()) << int{effect.fm};
        std::vector<uint8_t> block(kSpeakerSoundBytes, 0);
        // The sequence does not have to begin at the front of the block; the returned offset says
        // where its four-byte header starts.
        const size_t start = buildSpeakerSequence(effect.speaker, block);
        // The first entry after the header is not already the closing (2, 1), (52, 1).
        const auto word = [&](size_t at) { return block[at] | (block[at + 1] << 8); };
        // Entries are four bytes, so start + 4 and start + 8 hold the first words of the first
        // two. A recipe that adds nothing would give 2 and then the end code 52 there; the
        // durations are not compared.
        EXPECT_FALSE(word(start + 4) == 2 && word(start + 8) == 52) << int{effect.speaker};
    }
}
