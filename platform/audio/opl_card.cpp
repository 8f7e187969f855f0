// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/opl_card.h"

#include <algorithm>

#include "platform/audio/pit.h"

namespace plat::hw {

namespace {
constexpr uint8_t kIrqFlag = 0x80, kTimer1Flag = 0x40, kTimer2Flag = 0x20;
// The YM3812 reads back 0x06 in the low bits of its status register.
constexpr uint8_t kStatusLowBits = 0x06;
}  // namespace

void OplTimers::write(uint8_t reg, uint8_t value) {
    if (reg == 2) {
        timer1_.preset = value;
    } else if (reg == 3) {
        timer2_.preset = value;
    } else if (reg == 4) {
        if (value & 0x80) {  // IRQ reset: clears the flags, the other bits are ignored
            status_ = 0;
            return;
        }
        timer1_.masked = value & 0x40;
        timer2_.masked = value & 0x20;
        const bool start1 = value & 0x01, start2 = value & 0x02;
        if (start1 && !timer1_.running) timer1_.elapsed = 0.0;
        if (start2 && !timer2_.running) timer2_.elapsed = 0.0;
        timer1_.running = start1;
        timer2_.running = start2;
    }
}

void OplTimers::run(Timer& timer, double tickMicroseconds, uint8_t flag, double microseconds) {
    if (!timer.running) return;
    const double period = (256 - timer.preset) * tickMicroseconds;
    timer.elapsed += microseconds;
    if (timer.elapsed < period) return;
    timer.elapsed -= period * static_cast<int64_t>(timer.elapsed / period);
    if (!timer.masked) status_ |= flag | kIrqFlag;
}

void OplTimers::passTime(double microseconds) {
    run(timer1_, 80.0, kTimer1Flag, microseconds);
    run(timer2_, 320.0, kTimer2Flag, microseconds);
}

OplCard::OplCard() {
    reset();
}
OplCard::~OplCard() = default;

void OplCard::reset() {
    chip_ = makeOplChip(kSampleRate);
    timers_.reset();
    index_ = 0;
    skipSilence_ = false;
    keysOn_ = 0;
    quietSamples_ = 0;
}

void OplCard::writeIndex(uint8_t value) {
    passTime(kCardAccessMicroseconds);
    index_ = value;
}

void OplCard::writeData(uint8_t value) {
    passTime(kCardAccessMicroseconds);
    if (index_ >= 2 && index_ <= 4) timers_.write(index_, value);
    noteKeys(index_, value);
    if (chip_) writeOplChip(*chip_, index_, value);
}

// Which channels (bits 0-8) and rhythm instruments (bits 9-13) are keyed on.
// Only a key going on ends a silence: the drivers' other writes while every key is off (a
// stop's key-offs and levels, the next instrument) leave a released note's inaudible tail as
// it is, so they do not wake the sound device for nothing.
void OplCard::noteKeys(uint8_t reg, uint8_t value) {
    const uint16_t before = keysOn_;
    if (reg >= 0xB0 && reg <= 0xB8) {
        const auto bit = static_cast<uint16_t>(1u << (reg - 0xB0));
        keysOn_ = (value & 0x20) ? keysOn_ | bit : keysOn_ & ~bit;
    } else if (reg == 0xBD) {
        const auto rhythm = static_cast<uint16_t>((value & 0x20) ? (value & 0x1F) << 9 : 0);
        keysOn_ = static_cast<uint16_t>((keysOn_ & 0x1FF) | rhythm);
    }
    if (keysOn_ & ~before) quietSamples_ = 0;
}

uint8_t OplCard::readStatus() {
    passTime(kCardAccessMicroseconds);
    return timers_.status() | kStatusLowBits;
}

void OplCard::render(int16_t* out, int n) {
    if (n <= 0) return;
    if (skippingSilence() || !chip_) {
        std::fill(out, out + n, int16_t{0});
        return;
    }
    renderOplChip(*chip_, out, n);
    const auto inaudible = [](int16_t v) { return v >= -kInaudibleLevel && v <= kInaudibleLevel; };
    const bool silent = keysOn_ == 0 && std::all_of(out, out + n, inaudible);
    quietSamples_ = silent ? quietSamples_ + n : 0;
}

}  // namespace plat::hw
