// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker driver on the emulated machine: sequences in both forms, replacement, the silence
// sequence, and the pitch of what comes out of the speaker.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "sound_session.h"

namespace {

// Feeds the speaker driver sequences of little-endian 16-bit word pairs, then steps virtual time
// and checks the outcome in three places: the driver's own view, the gate bits of port 0x61 and
// the captured samples. Raw bytes go in through speakerPlay, built sounds through
// prepareSpeakerSound and then playSound. A SoundSession must exist first, because its constructor
// starts the drivers and the capture. Waits are counted in driver ticks of about 1.144 ms and
// samples at 48 per millisecond.
std::vector<uint8_t> divisorForm(std::initializer_list<std::pair<uint16_t, uint16_t>> entries) {
    std::vector<uint8_t> bytes = {0xFE, 0, 48, 0};
    for (auto [divisor, duration] : entries) {
        bytes.insert(bytes.end(),
                     {static_cast<uint8_t>(divisor), static_cast<uint8_t>(divisor >> 8),
                      static_cast<uint8_t>(duration), static_cast<uint8_t>(duration >> 8)});
    }
    return bytes;
}

// A new entry every two ticks, all at the same divisor: the tone must go on unbroken.
std::vector<uint8_t> steppedEntries(uint16_t divisor) {
    std::vector<uint8_t> bytes = divisorForm({});
    // 500 entries of 2 ticks make 1,000 ticks, about 1,144 ms, which outlasts the 1,000 ms that
    // the pitch test renders.
    for (int k = 0; k < 500; ++k) {
        bytes.insert(bytes.end(),
                     {static_cast<uint8_t>(divisor), static_cast<uint8_t>(divisor >> 8), 2, 0});
    }
    bytes.insert(bytes.end(), {52, 0, 1, 0});
    return bytes;
}

// Bit 0 gates timer channel 2 and bit 1 passes its output to the speaker; a tone needs both, so
// one bit alone counts as off.
bool speakerGateOn() {
    return (plat::inPort(0x61) & 3) == 3;
}

TEST(SpeakerDriver, DivisorFormStartingWithTheEndPlaysNothing) {
    SoundSession s(false);
    const auto sequence = divisorForm({{52, 1}, {2000, 100}});
    speakerPlay(sequence);
    // The entries after the end code would last about 114 ms, so a driver that read past the end
    // would still be busy at 50 ms.
    s.advance(50);
    EXPECT_FALSE(speakerDriverBusy());
    EXPECT_FALSE(speakerGateOn());
    EXPECT_LT(peak(s.takeSamples()), 50);
}

TEST(SpeakerDriver, NoteFormEndingInRepeatPlaysUntilSilenced) {
    SoundSession s(false);
    // Note offset 24 for 20 ticks, then the repeat code with a 10-tick pause.
    const std::vector<uint8_t> sequence = {24, 0, 20, 0, 0xFF, 0, 10, 0};
    speakerPlay(sequence);
    s.advance(3000);
    EXPECT_TRUE(speakerDriverBusy());
    const auto playing = s.takeSamples();
    // One round is 20 + 10 ticks, about 34 ms, so the last 100 ms hold nearly three rounds, and
    // the pauses cannot hide a tone that still repeats.
    EXPECT_GT(peak(std::span(playing).last(48 * 100)), 2000);  // still sounding at the end

    silenceSound();
    s.advance(48 * kDriverTickMs + 10);
    EXPECT_FALSE(speakerDriverBusy());
    EXPECT_FALSE(speakerGateOn());
    // Throws away the 3 seconds' tail and the silencing itself, so that the peak below is measured
    // on fresh samples only.
    s.takeSamples();
    s.advance(200);
    EXPECT_LT(peak(s.takeSamples()), 100);
}

TEST(SpeakerDriver, FirstEntryStartsAtTheNextInterrupt) {
    SoundSession s(false);
    const auto sequence = divisorForm({{3000, 5}, {52, 1}});
    speakerPlay(sequence);
    EXPECT_FALSE(speakerGateOn());
    // The extra 0.05 ms carries the clock just past the interrupt, without reaching the second
    // one.
    s.advance(kDriverTickMs + 0.05);
    EXPECT_TRUE(speakerGateOn());
    // 4 header bytes plus the 4 bytes of the entry just taken.
    EXPECT_EQ(speakerDriverView().position, 8u);
    EXPECT_EQ(speakerDriverView().countdown, 5);
    // The countdown of 5 runs out here and the driver takes (52, 1), which ends the sequence and
    // closes the gate.
    s.advance(5 * kDriverTickMs);
    EXPECT_FALSE(speakerDriverBusy());
    EXPECT_FALSE(speakerGateOn());
}

TEST(SpeakerDriver, SecondPlaySoundReplacesTheFirstWithinOneDriverTick) {
    SoundSession s(false);
    ASSERT_EQ(prepareSpeakerSound(10), 1);
    ASSERT_EQ(prepareSpeakerSound(25), 1);
    playSound(0, 10);
    s.advance(100);
    playSound(0, 25);
    s.advance(kDriverTickMs + 0.05);
    // The entry just taken is sound 25's first: divisor 14,000 for 18 ticks.
    const SpeakerDriverView view = speakerDriverView();
    ASSERT_TRUE(view.playing);
    // Position 8 shows that the new sequence was started from its header, and not entered at the
    // place sound 10 had reached.
    ASSERT_EQ(view.position, 8u);
    EXPECT_EQ(wordAt({view.sequence, 8}, 2), 14000);
    EXPECT_EQ(view.countdown, 18);
}

TEST(SpeakerDriver, SequenceWithoutEndStopsAtTheEndOfItsBlock) {
    SoundSession s(false);
    // Exactly sized, so that a read past the end shows under the address sanitizer.
    const auto sequence = divisorForm({{3000, 2}, {2500, 2}, {2000, 2}});
    speakerPlay(sequence);
    // The three entries last 6 ticks, about 7 ms; 20 ms leaves room for further reads if the
    // driver failed to stop.
    s.advance(20);
    EXPECT_FALSE(speakerDriverBusy());
    EXPECT_FALSE(speakerGateOn());
}

TEST(SpeakerDriver, ReleasingThePlayingSoundSwitchesToSilence) {
    SoundSession s(false);
    ASSERT_EQ(prepareSpeakerSound(10), 1);
    playSound(0, 10);
    s.advance(30);
    ASSERT_EQ(releaseSpeakerSound(10), 1);
    // Checked before time moves: the release itself must swap the pointer, since the next
    // interrupt would otherwise read from the released block.
    EXPECT_EQ(speakerDriverView().sequence, kSpeakerSilence.data());
    s.advance(100);
    EXPECT_FALSE(speakerDriverBusy());
}

TEST(SpeakerDriver, ShutdownTurnsTheSpeakerOff) {
    SoundSession s(false);
    ASSERT_EQ(prepareSpeakerSound(10), 1);
    playSound(0, 10);
    s.advance(30);
    ASSERT_TRUE(speakerGateOn());
    // The session's destructor calls shutdownSound again, so a second call must be harmless.
    shutdownSound();
    EXPECT_FALSE(speakerDriverInstalled());
    EXPECT_FALSE(speakerGateOn());
    s.takeSamples();
    s.advance(300);
    const auto after = s.takeSamples();
    EXPECT_LT(peak(std::span(after).subspan(48)), 100);  // after the filter's tail
    releaseSpeakerSound(10);
}

// A sequence with the divisor its tone should have. For the note form that is the divisor the
// driver derives from the note offset: offset 24 gives 4,311, about 277 Hz.
struct PitchCase {
    const char* name;
    std::vector<uint8_t> sequence;
    uint16_t divisor;
};

std::ostream& operator<<(std::ostream& out, const PitchCase& c) {
    return out << c.name << ", divisor " << c.divisor;
}

class SpeakerPitch : public testing::TestWithParam<PitchCase> {};

TEST_P(SpeakerPitch, RenderedPitchIsTheTimerRateOverTheDivisor) {
    SoundSession s(false);
    speakerPlay(GetParam().sequence);
    s.advance(1000);
    const auto samples = s.takeSamples();
    // Leave out the first 100 ms (start) and measure 800 ms.
    const auto steady = std::span(samples).subspan(4800, 48 * 800);
    const double expected = 1193182.0 / GetParam().divisor;
    // One percent either way: divisor 2,711 expects about 440.1 Hz and accepts roughly 435.7 to
    // 444.5.
    EXPECT_NEAR(measuredFrequency(steady), expected, expected * 0.01);
}

// The sequences last 1,000 ticks or more, longer than the rendered second, so no end falls inside
// the measured stretch. In the note form 0xE8, 3 is the duration word 1,000.
INSTANTIATE_TEST_SUITE_P(
    Divisors, SpeakerPitch,
    testing::Values(PitchCase{"a440", divisorForm({{2711, 1000}, {52, 1}}), 2711},
                    PitchCase{"low", divisorForm({{9000, 1000}, {52, 1}}), 9000},
                    PitchCase{"high", divisorForm({{400, 1000}, {52, 1}}), 400},
                    PitchCase{"steppedEntries", steppedEntries(1500), 1500},
                    PitchCase{"noteForm", {24, 0, 0xE8, 3, 52, 0, 0, 0}, 4311}),
    [](const testing::TestParamInfo<PitchCase>& info) { return info.param.name; });

TEST(SpeakerPitch, Sound22HoldsDivisor2000ForItsLastStretch) {
    SoundSession s(false);
    ASSERT_EQ(prepareSpeakerSound(22), 1);
    playSound(0, 22);
    s.advance(1100);
    const auto samples = s.takeSamples();
    // 14 entries of 48 ticks come first (about 769 ms), then 135 entries of 2 ticks at 2,000.
    const auto stretch = std::span(samples).subspan(48 * 790, 48 * 260);
    EXPECT_NEAR(measuredFrequency(stretch), 1193182.0 / 2000, 1193182.0 / 2000 * 0.01);
}

}  // namespace
