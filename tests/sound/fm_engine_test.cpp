// SPDX-License-Identifier: GPL-3.0-or-later
// The FM card's probe, the effect engine's queue and channels, and every FM effect as it sounds
// on the emulated card.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/platform.h"
#include "sound/fm_script.h"
#include "sound_session.h"

namespace {

// An effect passes through two stages: playSound or fmQueueEffect puts it in a queue, and the next
// sequencer pass moves it to its channel, if its priority allows. The tests therefore advance
// virtual time by at least one pass before they look at a channel. This constant is the length of
// a pass, and the extra 0.1 ms in the first advance puts the later ones clear of the boundary.
// Loudness and length are measured on the samples collected by the session.
constexpr double kSequencerPassMs = kFmSequencerDivider * kDriverTickMs;

// The last field serves as the expected value twice: for the flag in shellState and for the answer
// of initSound.
struct ProbeCase {
    const char* name;
    bool fmCard;
    bool noSound;
    int16_t found;
};

std::ostream& operator<<(std::ostream& out, const ProbeCase& c) {
    return out << c.name;
}

class FmProbe : public testing::TestWithParam<ProbeCase> {};

TEST_P(FmProbe, FindsTheCardOnlyWhereThereIsOne) {
    const ProbeCase& c = GetParam();
    SoundSession s(c.fmCard, c.noSound);
    // The flag is already set when the session has been built, so the probe has run by then;
    // initSound must agree with it.
    EXPECT_EQ(shellState.fmPresent, c.found);
    EXPECT_EQ(initSound(), c.found);
    // The speaker driver is the fallback: it is installed exactly when no card was found, also in
    // the case without sound.
    EXPECT_EQ(speakerDriverInstalled(), c.found == 0);
}

INSTANTIATE_TEST_SUITE_P(Machines, FmProbe,
                         testing::Values(ProbeCase{"card", true, false, 1},
                                         ProbeCase{"noFm", false, false, 0},
                                         ProbeCase{"noSound", false, true, 0}),
                         [](const testing::TestParamInfo<ProbeCase>& info) {
                             return info.param.name;
                         });

TEST(FmEngine, FirstEffectInstallsTheEngine) {
    SoundSession s(true);
    EXPECT_FALSE(fmEngineInstalled());
    playSound(6, 1);
    EXPECT_TRUE(fmEngineInstalled());
    s.advance(kSequencerPassMs + 0.1);
    // Comparing data pointers shows that the channel runs this very script, not just one with
    // equal contents.
    EXPECT_EQ(fmEngineChannelScript(3).data(), fmEffectScript(6).data());
}

// The queue is a ring of 16 slots without a separate count. After 16 entries the write position is
// back at the read position, which looks the same as an empty queue, so a pass starts nothing.
TEST(FmEngine, SixteenQueuedBetweenPassesLookEmptyAndTheSeventeenthWrapsOntoTheFirst) {
    SoundSession s(true);
    fmEngineInstall();
    for (int k = 0; k < 16; ++k) fmQueueEffect(3);  // footsteps, channel 1
    s.advance(kSequencerPassMs + 0.1);
    EXPECT_EQ(fmEngineActiveChannels(), 0);
    EXPECT_FALSE(fmEngineBusy());

    for (int k = 0; k < 16; ++k) fmQueueEffect(3);
    // The write position has wrapped to the first slot, so this entry replaces a footstep and
    // moves the position on by one. The pass then finds a single entry, the laser, and bit 3 alone
    // is set; a footstep would have set bit 1.
    fmQueueEffect(6);  // laser, channel 3: lands in the slot of the first
    s.advance(kSequencerPassMs + 0.1);
    EXPECT_EQ(fmEngineActiveChannels(), 1 << 3);
}

TEST(FmEngine, LowerPriorityIsDroppedEqualOrHigherReplaces) {
    SoundSession s(true);
    playSound(10, 12);  // praise: channel 4, priority 50
    s.advance(kSequencerPassMs + 0.1);
    ASSERT_EQ(fmEngineChannelScript(4).data(), fmEffectScript(10).data());
    playSound(2, 39);  // chirp: channel 4, priority 20
    s.advance(kSequencerPassMs);
    // The chirp's 20 is below the running 50, so it is dropped for good, not kept for later. The
    // fanfare's equal 50 is enough to take over the channel.
    EXPECT_EQ(fmEngineChannelScript(4).data(), fmEffectScript(10).data());
    playSound(15, 25);  // fanfare: channel 4, priority 50
    s.advance(kSequencerPassMs);
    EXPECT_EQ(fmEngineChannelScript(4).data(), fmEffectScript(15).data());
    // Long enough for the fanfare to end. Its priority must go with it, or the chirp below would
    // be refused again.
    s.advance(3000);
    EXPECT_FALSE(fmEngineBusy());
    playSound(2, 39);  // the channel is free again
    s.advance(kSequencerPassMs);
    EXPECT_EQ(fmEngineChannelScript(4).data(), fmEffectScript(2).data());
}

TEST(FmEngine, StopSoundHushesEveryChannel) {
    SoundSession s(true);
    playSound(19, 10);
    playSound(14, 11);
    s.advance(200);
    ASSERT_NE(fmEngineActiveChannels(), 0);
    stopSound();
    // The channels are checked only after a further pass, which gives the sequencer time to act on
    // the stop.
    s.advance(kSequencerPassMs + 0.1);
    EXPECT_FALSE(fmEngineBusy());
    s.advance(1500);  // the instruments' release
    // Throws away what has been recorded so far, so the peak below covers only the last 100 ms and
    // not the effects or their release.
    s.takeSamples();
    s.advance(100);
    EXPECT_LT(peak(s.takeSamples()), 100);
}

// The activities often stop one sound and start the next at once, so that both reach the same
// sequencer pass: the stop hushes what played before it, never what was queued after it.
TEST(FmEngine, AStopHushesOnlyWhatWasQueuedBeforeIt) {
    for (const bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "stop, then the chime" : "the chime, then stop");
        SoundSession s(true);
        playSound(6, 1);  // something played before, so that the engine runs
        s.advance(2000);
        if (stopFirst) stopSound();
        playSound(17, 6);
        if (!stopFirst) stopSound();
        s.advance(kSequencerPassMs + 0.1);
        EXPECT_EQ(fmEngineChannelScript(3).data(), stopFirst ? fmEffectScript(17).data() : nullptr);
    }
}

// The stop's effect holds the voice-0 pulse too: the buzz queued after it keeps its rattle.
TEST(FmEngine, AnEffectQueuedAfterAStopKeepsItsVoiceAndPulse) {
    SoundSession s(true);
    playSound(19, 10);
    s.advance(200);
    stopSound();
    playSound(16, 1);  // the error buzz, voice 0, pulsed in its second half
    s.advance(kSequencerPassMs + 0.1);
    EXPECT_EQ(fmEngineActiveChannels(), 1 << 0);
    EXPECT_EQ(fmEngineChannelScript(0).data(), fmEffectScript(16).data());
}

TEST(FmEngine, SilenceBeforeTheEngineRunsKeysTheCardOffWithoutInstallingIt) {
    SoundSession s(true);
    stopSound();
    // Stopping doesn't count as first use: only playing an effect installs the engine.
    EXPECT_FALSE(fmEngineInstalled());
}

TEST(FmEngine, RemovedOnShutdownAndSilent) {
    SoundSession s(true);
    playSound(19, 10);
    s.advance(300);
    // Effect 19 is still sounding at 300 ms, so this shuts the engine down in the middle of an
    // effect.
    shutdownSound();
    EXPECT_FALSE(fmEngineInstalled());
    s.advance(1500);
    s.takeSamples();
    s.advance(100);
    EXPECT_LT(peak(s.takeSamples()), 100);
}

TEST(FmEngine, RenderingIsDeterministic) {
    std::vector<int16_t> first;
    for (int run = 0; run < 2; ++run) {
        // A new session for each run, so the second starts from the same state as the first. The
        // samples must then match exactly, also where the second effect comes in.
        SoundSession s(true);
        playSound(10, 12);
        s.advance(500);
        playSound(8, 37);
        s.advance(500);
        if (run == 0) {
            first = s.takeSamples();
        } else {
            EXPECT_EQ(s.takeSamples(), first);
        }
    }
}

// Every FM number the activities play.
constexpr int kUsedFmEffects[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                  13, 14, 15, 16, 17, 19, 31, 42, 80, 95};

// Effect n as the activities play it, right after stopping what played before.
std::vector<int16_t> renderAfterAStop(int n, double ms) {
    SoundSession s(true);
    playSound(6, 1);
    s.advance(2000);
    s.takeSamples();
    stopSound();
    playSound(static_cast<int8_t>(n), 1);
    s.advance(ms);
    return s.takeSamples();
}

// It starts, sounds, ends, and leaves the card silent.
class FmEffect : public testing::TestWithParam<int> {};

TEST_P(FmEffect, SoundsAndEnds) {
    const int n = GetParam();
    ASSERT_FALSE(fmEffectScript(n).empty());
    SoundSession s(true);
    playSound(static_cast<int8_t>(n), 1);
    double activeMs = 0;
    do {
        // The engine is polled every millisecond to measure the active time to that precision. It
        // must count as busy while the effect still waits in the queue, or the loop could end
        // before the first pass. The limit turns an endless effect into a failure.
        s.advance(1);
        activeMs += 1;
    } while (fmEngineBusy() && activeMs < 6000);
    ASSERT_FALSE(fmEngineBusy()) << "effect " << n << " does not end";
    // Records 2000 ms past the end, more than the 1200 ms of release allowed below, so a note that
    // hangs is caught rather than cut off by the recording.
    s.advance(2000);
    const auto samples = s.takeSamples();
    EXPECT_GT(peak(samples), 2000) << "effect " << n << " is too quiet";
    const double sounding = soundingMs(samples, 200);
    EXPECT_GT(sounding, 30);
    // Sound goes on only for the release of the last note once the effect has ended.
    EXPECT_LT(sounding, activeMs + 1200) << "effect " << n << " keeps sounding";
}

INSTANTIATE_TEST_SUITE_P(UsedNumbers, FmEffect, testing::ValuesIn(kUsedFmEffects));

// No effect stands out as much quieter or louder than the rest: the RMS of its loudest 50 ms
// lies within 6 dB of the median of all of them, and none comes near clipping.
TEST(FmEffectLevels, EveryEffectSoundsAtTheLevelOfTheOthers) {
    std::vector<double> levels;
    for (int n : kUsedFmEffects) {
        const std::vector<int16_t> samples = renderAfterAStop(n, 3000);
        levels.push_back(loudestLevelDb(samples));
        EXPECT_LT(peak(samples), 0.9 * 32768) << "effect " << n;
    }
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    const double median = (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_NEAR(levels[i], median, 6.0) << "effect " << kUsedFmEffects[i];
    }
}

// The jet's thrust is also a praise: it rises in pitch and brightness while it stays loud,
// and it is no hiss: its sign changes start low and end far below those of noise.
TEST(FmEffectLevels, JetThrustIsAWhooshThatRises) {
    const std::vector<int16_t> samples = renderAfterAStop(11, 1000);
    const auto window = [&](double fromMs) {
        const auto from = static_cast<size_t>(fromMs * kSamplesPerMs);
        return std::span<const int16_t>(samples).subspan(from, size_t(50 * kSamplesPerMs));
    };
    const double early = crossingsPerSecond(window(10));
    const double late = crossingsPerSecond(window(250));
    EXPECT_GT(late, 3 * early);
    EXPECT_LT(late, 8000);
    EXPECT_GT(loudestLevelDb(window(250)), loudestLevelDb(window(10)) - 3);
}

// The charge chime rings on while each of the three praise sounds that follow it starts.
TEST(FmEffectLevels, ThePraiseAfterAChargeChimeLetsItRing) {
    for (int praise : {10, 11, 15}) {
        SoundSession s(true);
        playSound(17, 6);
        s.advance(60);
        playSound(static_cast<int8_t>(praise), 2);
        s.advance(kSequencerPassMs + 0.1);
        EXPECT_EQ(fmEngineChannelScript(3).data(), fmEffectScript(17).data())
            << "praise " << praise;
    }
}

// Both limits are inclusive and wide enough for the instrument's decay. The footstep's 6 ticks of
// 13.7 ms are about 82 ms, well inside 30 to 250.
struct LengthCase {
    int n;
    double minMs;
    double maxMs;
};

std::ostream& operator<<(std::ostream& out, const LengthCase& c) {
    return out << "effect " << c.n;
}

class FmEffectLength : public testing::TestWithParam<LengthCase> {};

TEST_P(FmEffectLength, LastsAsLongAsItsScript) {
    const LengthCase& c = GetParam();
    SoundSession s(true);
    playSound(static_cast<int8_t>(c.n), 1);
    // Longer than the largest upper limit, 2300 ms, so an effect that runs on goes over its limit
    // instead of being cut to fit.
    s.advance(4000);
    const double sounding = soundingMs(s.takeSamples(), 200);
    EXPECT_GE(sounding, c.minMs);
    EXPECT_LE(sounding, c.maxMs);
}

// Ticks of 13.7 ms: the footstep is 6, the crash's decay about 30 of its 50, the praise 45 with
// ringing chimes, the jet's whoosh 22 and a fade over 12, the charge chime's 4 with a ringing
// release, the lift-off 60 of roar and a fade over 50.
INSTANTIATE_TEST_SUITE_P(Scripts, FmEffectLength,
                         testing::Values(LengthCase{3, 30, 250}, LengthCase{8, 250, 1000},
                                         LengthCase{10, 700, 2000}, LengthCase{11, 400, 1000},
                                         LengthCase{17, 150, 1000}, LengthCase{19, 1100, 2300}),
                         [](const testing::TestParamInfo<LengthCase>& info) {
                             return "effect" + std::to_string(info.param.n);
                         });

}  // namespace
