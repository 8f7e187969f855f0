// SPDX-License-Identifier: GPL-3.0-or-later
// The FM card's silence in real time: when it stops running the chip (so that the sound device
// may close), and what starts it again.
#include "platform/audio/opl_card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/audio/opl_chip.h"

namespace {

using plat::hw::OplCard;

constexpr int kBlock = 480;  // 10 ms at 48 kHz

void write(OplCard& card, uint8_t reg, uint8_t value) {
    card.writeIndex(reg);
    card.writeData(value);
}

// Channel 0 as a plain tone on its carrier (the modulator silent), with a slow release.
void loadSlowTone(OplCard& card) {
    write(card, 0x01, 0x20);  // waveform select enabled
    write(card, 0x20, 0x01);
    write(card, 0x40, 0x3F);  // modulator: silent
    write(card, 0x23, 0x01);
    write(card, 0x43, 0x00);  // carrier: loudest
    write(card, 0x63, 0xF0);  // fastest attack, no decay
    write(card, 0x83, 0x04);  // full sustain, slow release
    write(card, 0xC0, 0x00);  // the modulator modulates: only the carrier is heard
    write(card, 0xA0, 0x41);
}

void keyOn(OplCard& card) {
    write(card, 0xB0, 0x32);
}
void keyOff(OplCard& card) {
    write(card, 0xB0, 0x12);
}

// Renders 10 ms blocks until the card skips (or the output stays zero for 0.1 s, when
// `skipping` is false), at most 20 s: the milliseconds that took.
int msUntilQuiet(OplCard& card, bool skipping) {
    std::vector<int16_t> block(kBlock);
    int zeroBlocks = 0;
    for (int ms = 0; ms < 20'000; ms += 10) {
        if (skipping && card.skippingSilence()) return ms;
        card.render(block.data(), kBlock);
        const bool zeros =
            std::all_of(block.begin(), block.end(), [](int16_t v) { return v == 0; });
        zeroBlocks = zeros ? zeroBlocks + 1 : 0;
        if (!skipping && zeroBlocks == 10) return ms;
    }
    return 20'000;
}

// A released note's last stretch, far below hearing, is not waited for: the card stops
// running the chip well before the tail has reached zero.
TEST(OplCardSilence, AReleasedNoteIsSilentOnceInaudibleNotOnlyAtZero) {
    if (!plat::hw::oplChipAvailable()) GTEST_SKIP() << "no FM chip emulator";
    OplCard skipping, exact;
    for (OplCard* card : {&skipping, &exact}) {
        loadSlowTone(*card);
        keyOn(*card);
        std::vector<int16_t> held(4800);
        card->render(held.data(), static_cast<int>(held.size()));
        ASSERT_GT(*std::max_element(held.begin(), held.end()), 1000) << "the tone sounds";
        keyOff(*card);
    }
    skipping.setSkipSilence(true);
    const int untilSkipping = msUntilQuiet(skipping, true);
    const int untilZero = msUntilQuiet(exact, false);
    EXPECT_LT(untilSkipping, 20'000);
    EXPECT_LT(untilSkipping + 500, untilZero)
        << "skipping " << untilSkipping << " ms, zero " << untilZero << " ms";
}

// With every key off, the drivers' other writes (a stop's key-offs and levels, the next
// instrument) leave the card silent; a key going on starts the chip again.
TEST(OplCardSilence, OnlyAKeyGoingOnEndsTheSilence) {
    if (!plat::hw::oplChipAvailable()) GTEST_SKIP() << "no FM chip emulator";
    OplCard card;
    card.setSkipSilence(true);
    loadSlowTone(card);
    keyOn(card);
    keyOff(card);
    ASSERT_LT(msUntilQuiet(card, true), 20'000);
    keyOff(card);
    write(card, 0x43, 0x3F);
    loadSlowTone(card);
    EXPECT_TRUE(card.skippingSilence()) << "woken by a write that plays nothing";
    keyOn(card);
    EXPECT_FALSE(card.skippingSilence());
}

}  // namespace
