// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated 8253/8254 programmable interval timer (channels 0 and 2) and the speaker it
// drives through port 0x61. Time is counted in "units" of 1/48,000 of a timer clock, so that a
// timer clock (48,000 units) and an output sample at 48 kHz (1,193,182 units) are both whole
// numbers: interrupts and square-wave edges fall at exact places without drift.
#pragma once

#include <cstdint>

namespace plat::hw {

constexpr uint32_t kPitHz = 1193182;
constexpr uint32_t kSampleRate = 48000;
constexpr uint64_t kUnitsPerClock = kSampleRate;
constexpr uint64_t kUnitsPerSample = kPitHz;

// Port 0x61 bits that feed the speaker: bit 0 gates timer channel 2, bit 1 enables the speaker.
constexpr uint8_t kSpeakerGate = 0x01;
constexpr uint8_t kSpeakerData = 0x02;

// The count and mode registers of one timer channel.
struct PitChannel {
    uint8_t mode = 3;
    uint8_t access = 3;  // 1 low byte, 2 high byte, 3 low then high
    bool highByteNext = false;
    uint8_t lowByte = 0;
    uint32_t count = 65536;  // a written 0 means 65,536
};

class Pit {
public:
    // Port 0x43. Latch and read-back commands change nothing.
    void writeControl(uint8_t value);
    // Ports 0x40..0x42. Answers true when this byte completed a new count.
    bool writeCount(int channel, uint8_t value);
    const PitChannel& channel(int n) const { return channels_[n]; }

private:
    PitChannel channels_[3];
};

// The speaker cone: the square wave of channel 2 (mode 3) switched by port 0x61, filtered
// lightly into 16-bit samples. The wave keeps its phase when the divisor changes. Only the
// moving wave is heard: a level held still (speaker on with the gate closed, divisor 1) is
// silence, as it is to the ear after the first click.
class SpeakerWave {
public:
    void reset();
    // Port 0x61 bits 0 and 1 and the channel 2 count/mode as they are now.
    void setPort61(uint8_t value);
    void setCount(uint32_t count, uint8_t mode);
    // Lets `units` of time pass inside the current sample.
    void advance(uint64_t units);
    // Closes the current sample and answers it.
    int16_t finishSample();
    // No wave moves and the filter has come to rest: every sample is 0 until a change.
    bool quiet() const {
        return (!squareRunning() || count_ < kMinAudibleCount) && lowPass_ == 0.0;
    }
    // Above about 18 kHz the square wave is left out: such tones (the drivers' "inaudible"
    // divisors 1 and 2) would otherwise fold back into the audible band.
    static constexpr uint32_t kMinAudibleCount = 66;

private:
    bool squareRunning() const;
    uint64_t halfLength(bool high) const;
    void flip();

    uint8_t port61_ = 0;
    uint8_t mode_ = 3;
    uint32_t count_ = 65536;
    bool outHigh_ = true;
    uint64_t unitsLeft_ = 0;    // of the current half cycle
    int64_t level_ = 0;         // time high minus time low within the current sample
    uint64_t sampleUnits_ = 0;  // time gone by within the current sample
    double lowPass_ = 0.0;
};

}  // namespace plat::hw
