// The effect layer: the sound setting, the device choice, speaker slots and the trace line.
#include <gtest/gtest.h>

#include "sound_session.h"

namespace {

// These tests follow playSound's choice between two devices: with a card it uses the FM number,
// and without one the speaker number, whose sound must have been prepared in its slot beforehand.
// A call that plays nothing leaves no trace line, so an empty trace is the sign that it was
// ignored. The speaker tests release what they prepare, because preparing a slot that is still
// filled answers 0.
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
        // The slot is filled before sound is turned off, so the silence below can only come from
        // the setting and not from a missing sound.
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
    // Time for the driver to stop the sound that was under way when the setting changed.
    s.advance(100);
    EXPECT_FALSE(speakerDriverBusy());
    playSound(0, 10);
    s.advance(10);
    EXPECT_FALSE(speakerDriverBusy());
    toggleSound();  // back on: the next effect sounds
    EXPECT_EQ(shellState.soundOn, 1);
    // The slot was prepared once at the top and is still usable: turning sound off silences the
    // speaker but doesn't release its sounds.
    playSound(0, 10);
    s.advance(10);
    EXPECT_TRUE(speakerDriverBusy());
    releaseSpeakerSound(10);
}

TEST(SoundEffects, WithoutFmTheFmNumberIsNotUsed) {
    SoundSession s(false);
    // Speaker number 0 means no speaker sound, so without a card nothing is left to play, and the
    // FM number doesn't bring in the engine.
    playSound(6, 0);
    s.advance(100);
    EXPECT_FALSE(speakerDriverBusy());
    EXPECT_FALSE(fmEngineInstalled());
    EXPECT_LT(peak(s.takeSamples()), 50);
    EXPECT_TRUE(s.session().traceEvents("sound").empty());
}

TEST(SoundEffects, UnpreparedSpeakerNumberIsSilent) {
    SoundSession s(false);
    // Number 12 is a valid slot, but playing never loads it on demand; the caller has to prepare
    // it first.
    playSound(6, 12);
    s.advance(100);
    EXPECT_FALSE(speakerDriverBusy());
    EXPECT_TRUE(s.session().traceEvents("sound").empty());
}

TEST(SoundEffects, PrepareOnceReleaseOnce) {
    SoundSession s(false);
    EXPECT_EQ(prepareSpeakerSound(12), 1);
    EXPECT_EQ(prepareSpeakerSound(12), 0);  // already there: no second block
    EXPECT_TRUE(speakerSoundReady(12));
    EXPECT_EQ(releaseSpeakerSound(12), 1);
    EXPECT_EQ(releaseSpeakerSound(12), 0);
    EXPECT_FALSE(speakerSoundReady(12));
    // Numbers with no slot answer 0 too, the same as a slot already filled or already empty, so
    // the result alone doesn't tell the caller which it was.
    for (int n : {0, -1, 41, 127}) {
        EXPECT_EQ(prepareSpeakerSound(n), 0) << n;
        EXPECT_EQ(releaseSpeakerSound(n), 0) << n;
    }
}

TEST(SoundEffects, PrepareFailsWhenMemoryRunsOut) {
    SoundSession s(false);
    s.session().setAllocationFails("speaker sound");
    EXPECT_EQ(prepareSpeakerSound(5), 0);
    // A failed allocation must leave the slot empty; if it were marked as filled, the second try
    // below would answer 0.
    EXPECT_FALSE(speakerSoundReady(5));
    s.session().setAllocationFails("speaker sound", false);
    EXPECT_EQ(prepareSpeakerSound(5), 1);
    releaseSpeakerSound(5);
}

TEST(SoundEffects, TraceLineNamesBothNumbersAndTheDevice) {
    {
        SoundSession s(true);
        playSound(6, 1);
        const auto lines = s.session().traceEvents("sound");
        // Exactly one line for one call, checked first because the lines below index it.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(R"("fm":6)"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(R"("speaker":1)"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(R"("device":"fm")"), std::string::npos) << lines[0];
    }
    {
        SoundSession s(false);
        // Without this the speaker would have nothing to play and no trace line would be written.
        ASSERT_EQ(prepareSpeakerSound(1), 1);
        playSound(6, 1);
        const auto lines = s.session().traceEvents("sound");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(R"("device":"speaker")"), std::string::npos) << lines[0];
        releaseSpeakerSound(1);
    }
}

}  // namespace
