// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/pit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plat::hw {

// Decodes the timer's control and count bytes, and turns a count into the speaker's square wave. A
// control byte decides how writeCount assembles the bytes that follow it. In SpeakerWave, advance
// adds up time high minus time low across half cycles, and finishSample divides that by the time
// gone by, filters it and starts the next sample.
void Pit::writeControl(uint8_t value) {
    const int select = value >> 6;
    const uint8_t access = (value >> 4) & 3;
    if (select == 3 || access == 0) return;  // read-back or counter latch
    PitChannel& c = channels_[select];
    c.access = access;
    c.mode = (value >> 1) & 7;
    if (c.mode >= 6) c.mode -= 4;  // modes 6 and 7 are modes 2 and 3
    c.highByteNext = false;
}

// With access 3 the first byte is only kept and the second completes the count: 0x34 then 0x12
// gives 0x1234, and only the second call answers true.
bool Pit::writeCount(int channel, uint8_t value) {
    PitChannel& c = channels_[channel];
    uint32_t count = 0;
    if (c.access == 1) {
        count = value;
    } else if (c.access == 2) {
        count = uint32_t{value} << 8;
    } else if (!c.highByteNext) {
        c.lowByte = value;
        c.highByteNext = true;
        return false;
    } else {
        count = c.lowByte | (uint32_t{value} << 8);
        c.highByteNext = false;
    }
    c.count = count == 0 ? 65536 : count;
    return true;
}

namespace {

// One-pole low-pass near 12 kHz after the box filter of each sample: the light band-limiting.
const double kLowPass = 1.0 - std::exp(-2.0 * std::numbers::pi * 12000.0 / kSampleRate);
constexpr double kAmplitude = 8000.0;

}  // namespace

void SpeakerWave::reset() {
    *this = SpeakerWave{};
}

bool SpeakerWave::squareRunning() const {
    return (port61_ & kSpeakerGate) && (port61_ & kSpeakerData) && mode_ == 3 && count_ >= 2;
}

// An odd count gives its extra clock to the high half: 67 is 34 clocks high and 33 low.
uint64_t SpeakerWave::halfLength(bool high) const {
    const uint32_t clocks = high ? (count_ + 1) / 2 : count_ / 2;
    return uint64_t{clocks} * kUnitsPerClock;
}

void SpeakerWave::setPort61(uint8_t value) {
    const bool gateRises = (value & kSpeakerGate) && !(port61_ & kSpeakerGate);
    port61_ = value;
    if (gateRises) {  // the counter reloads and the output starts high
        outHigh_ = true;
        unitsLeft_ = halfLength(true);
    }
}

void SpeakerWave::setCount(uint32_t count, uint8_t mode) {
    const uint64_t oldHalf = halfLength(outHigh_);
    count_ = count;
    mode_ = mode;
    const uint64_t newHalf = halfLength(outHigh_);
    // Keep the phase: the same fraction of the half cycle remains at the new pitch.
    if (oldHalf == 0 || newHalf == 0 || unitsLeft_ == 0 || unitsLeft_ > oldHalf) {
        unitsLeft_ = newHalf;
    } else {
        // With count 100 going to 200 and 25 of 50 clocks left, 50 of 100 remain. The minimum of 1
        // keeps rounding from ending the half cycle early.
        unitsLeft_ = std::max<uint64_t>(1, unitsLeft_ * newHalf / oldHalf);
    }
}

void SpeakerWave::flip() {
    outHigh_ = !outHigh_;
    unitsLeft_ = halfLength(outHigh_);
}

void SpeakerWave::advance(uint64_t units) {
    // Time is counted even when no wave moves, so a tone that stops partway through a sample is
    // averaged over the whole of it.
    sampleUnits_ += units;
    // Past this test the count is at least 66, so both halves are longer than zero and the loop
    // below always uses up time.
    if (!squareRunning() || count_ < kMinAudibleCount) return;
    while (units > 0) {
        const uint64_t take = std::min(units, unitsLeft_);
        level_ += outHigh_ ? static_cast<int64_t>(take) : -static_cast<int64_t>(take);
        units -= take;
        unitsLeft_ -= take;
        if (unitsLeft_ == 0) flip();
    }
}

int16_t SpeakerWave::finishSample() {
    const double level =
        sampleUnits_ ? static_cast<double>(level_) / static_cast<double>(sampleUnits_) : 0.0;
    level_ = 0;
    sampleUnits_ = 0;
    lowPass_ += kLowPass * (level - lowPass_);
    return static_cast<int16_t>(std::clamp(lowPass_ * kAmplitude, -32767.0, 32767.0));
}

}  // namespace plat::hw
