// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated machine behind the ports: the timer interrupt's rate, the FM card's timers and
// status register, and the WAV file of a headless run.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio.h"
#include "platform/platform.h"
#include "platform/runner.h"
#include "tests/support/game_copy.h"

namespace {

// Shared by the tests that install countInterrupt, because the handler takes no argument to carry
// a counter. Each of them sets it back to 0 before installing the handler.
uint64_t interrupts = 0;
void countInterrupt() {
    ++interrupts;
}

// Control byte 0x36 selects channel 0 with the low byte of the divisor sent first, so the order of
// the two data writes matters: 1365 is 0x0555 and goes out as 0x55, then 0x05.
void programChannel0(uint16_t divisor) {
    plat::outPort(0x43, 0x36);
    plat::outPort(0x40, static_cast<uint8_t>(divisor));
    plat::outPort(0x40, static_cast<uint8_t>(divisor >> 8));
}

struct RateCase {
    uint16_t divisor;  // 0 is 65,536
    int seconds;
};

std::ostream& operator<<(std::ostream& out, const RateCase& c) {
    return out << "divisor " << c.divisor << " for " << c.seconds << " s";
}

class TimerInterrupt : public testing::TestWithParam<RateCase> {};

TEST_P(TimerInterrupt, CountOverVirtualTimeIsTheTimerRate) {
    plat::HeadlessSession session;
    interrupts = 0;
    plat::setTimerInterrupt(countInterrupt);
    programChannel0(GetParam().divisor);
    for (int ms = 0; ms < GetParam().seconds * 1000; ++ms) plat::audio::advanceVirtualTime(1.0);
    const uint64_t clocks = GetParam().divisor == 0 ? 65536 : GetParam().divisor;
    // The match is exact, so fractions of a clock must carry over between steps. Each 1 ms step is
    // 1,193.182 clocks; dropping the .182 would lose 109,200 clocks in 600 s, which is 80 of the
    // 524,475 interrupts expected at divisor 1365.
    EXPECT_EQ(interrupts, uint64_t{1193182} * GetParam().seconds / clocks);
    plat::setTimerInterrupt(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rates, TimerInterrupt,
                         testing::Values(RateCase{1365, 600}, RateCase{0, 60}));

TEST(TimerInterrupt, NoHandlerNoCalls) {
    plat::HeadlessSession session;
    interrupts = 0;
    plat::setTimerInterrupt(countInterrupt);
    programChannel0(1365);
    plat::audio::advanceVirtualTime(10.0);
    plat::setTimerInterrupt(nullptr);
    // Taken once the handler is gone, so a call made during the next 100 ms would show as a
    // difference.
    const uint64_t before = interrupts;
    plat::audio::advanceVirtualTime(100.0);
    EXPECT_EQ(interrupts, before);
}

// Port 0x388 selects the register and 0x389 writes it, so the index has to go out first.
void fmRegister(uint8_t reg, uint8_t value) {
    plat::outPort(0x388, reg);
    plat::outPort(0x389, value);
}

// The top three status bits are the IRQ flag (0x80), timer 1 (0x40) and timer 2 (0x20); the mask
// 0xE0 leaves the rest out. A timer 1 overflow therefore reads 0xC0 and a timer 2 overflow 0xA0.
TEST(FmCardTimers, StatusShowsOverflowsOnlyAfterTheTimersRun) {
    plat::HeadlessSession session;
    fmRegister(4, 0x60);
    fmRegister(4, 0x80);
    EXPECT_EQ(plat::inPort(0x388) & 0xE0, 0);
    fmRegister(2, 0xFF);  // timer 1: one 80 us step
    fmRegister(4, 0x21);  // start timer 1, timer 2 masked
    EXPECT_EQ(plat::inPort(0x388) & 0xE0, 0);
    plat::audio::advanceVirtualTime(1.0);
    EXPECT_EQ(plat::inPort(0x388) & 0xE0, 0xC0);
    fmRegister(4, 0x80);  // IRQ reset
    EXPECT_EQ(plat::inPort(0x388) & 0xE0, 0);

    fmRegister(3, 0xFE);  // timer 2: two 320 us steps
    // Starts timer 2 with timer 1's start bit clear. Two steps are 640 us, so the flag must be
    // absent after 0.5 ms and present after 1 ms.
    fmRegister(4, 0x02);
    plat::audio::advanceVirtualTime(0.5);
    EXPECT_EQ(plat::inPort(0x388) & 0xE0, 0);
    plat::audio::advanceVirtualTime(0.5);
    EXPECT_EQ(plat::inPort(0x388) & 0xE0, 0xA0);
}

TEST(FmCardTimers, StatusReadsAloneLetTimer1Overflow) {
    // The probe waits with 200 status reads; the bus time of those reads is enough.
    plat::HeadlessSession session;
    fmRegister(4, 0x80);
    fmRegister(2, 0xFF);
    fmRegister(4, 0x21);
    // No virtual time is advanced by hand here: the reads themselves must add up to the 80 us
    // step, about 0.4 us each.
    for (int i = 0; i < 200; ++i) plat::inPort(0x388);
    EXPECT_EQ(plat::inPort(0x388) & 0xE0, 0xC0);
}

TEST(FmCardTimers, WithoutACardTheBusReadsHigh) {
    plat::Options options;
    options.noFm = true;
    plat::HeadlessSession session(options);
    EXPECT_EQ(plat::inPort(0x388), 0xFF);
}

// The casts to uint8_t prevent sign extension where char is signed: 48000 is stored as 80 BB 00
// 00, and a negative 0x80 would fill the upper bytes with ones. The top byte is widened before its
// shift to keep it out of an int's sign bit.
uint32_t le32(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

TEST(WavOutput, HeadlessRunWritesA48kHzMonoWavFinishedAtStop) {
    const test_support::ScratchFolder folder("quorbix-sound");
    const auto path = folder.path("tone.wav");
    {
        plat::Options options;
        options.wavFile = path.string();
        plat::HeadlessSession session(options);
        // A 1 kHz tone on the speaker for 250 ms.
        plat::outPort(0x43, 0xB6);
        // Divisor 0x04A9 is 1193, and 1193182 / 1193 is about 1,000 Hz. The tone is heard once
        // both low bits of port 0x61 are set.
        plat::outPort(0x42, 0xA9);
        plat::outPort(0x42, 0x04);
        plat::outPort(0x61, 0x03);
        for (int ms = 0; ms < 250; ++ms) plat::audio::advanceVirtualTime(1.0);
        plat::outPort(0x61, 0x00);
    }
    // Read after the inner block has destroyed the session, which is what completes the file.
    const std::string bytes = folder.readText("tone.wav");
    // 250 ms at 48 samples of two bytes is 24,000 bytes after the 44-byte header. This is an
    // ASSERT because the checks below index into the header.
    ASSERT_EQ(bytes.size(), 44u + 250 * 48 * 2);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    // One 32-bit read covers two 16-bit fields: the format in the low half and the channel count
    // in the high half. The read at 32 works the same way, with the bits per sample on top.
    EXPECT_EQ(le32(bytes, 20) & 0xFFFF, 1u);  // PCM
    EXPECT_EQ(le32(bytes, 20) >> 16, 1u);     // mono
    EXPECT_EQ(le32(bytes, 24), 48000u);
    EXPECT_EQ(le32(bytes, 32) >> 16, 16u);  // bits
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(le32(bytes, 40), 250u * 48 * 2);
    int loud = 0;
    for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
        const auto v = static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                            static_cast<uint8_t>(bytes[at + 1]) << 8);
        loud = std::max(loud, std::abs(int{v}));
    }
    EXPECT_GT(loud, 4000);
}

}  // namespace
