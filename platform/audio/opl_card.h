// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated FM card: a YM3812 at ports 0x388 (index, status) and 0x389 (data). The sound is
// the chip of opl_chip.h; the two timers and the status register are ours, because the chip's
// emulator does not report them through its write/update interface.
#pragma once

#include <cstdint>

#include "platform/audio/opl_chip.h"

namespace plat::hw {

// Time one ISA bus access to the card takes. The status-read pacing of register writes and the
// 200 reads of the card's timer test rely on it, as they did on the real bus.
constexpr double kCardAccessMicroseconds = 0.6;

class OplTimers {
public:
    void reset() { *this = OplTimers{}; }
    void write(uint8_t reg, uint8_t value);  // registers 2, 3 and 4
    void passTime(double microseconds);
    uint8_t status() const { return status_; }

private:
    struct Timer {
        uint8_t preset = 0;
        bool running = false;
        bool masked = false;
        double elapsed = 0.0;  // microseconds since the last overflow
    };
    void run(Timer& timer, double tickMicroseconds, uint8_t flag, double microseconds);

    Timer timer1_;  // 80 us steps
    Timer timer2_;  // 320 us steps
    uint8_t status_ = 0;
};

class OplCard {
public:
    OplCard();
    ~OplCard();
    void reset();
    void writeIndex(uint8_t value);
    void writeData(uint8_t value);
    uint8_t readStatus();
    void passTime(double microseconds) { timers_.passTime(microseconds); }
    // Renders n samples at 48 kHz, mono.
    void render(int16_t* out, int n);
    // Real-time output: once every key is off and the chip has given nothing audible for a
    // tenth of a second (longer than a wave of the lowest note, so not a zero crossing), render
    // zeros without running the chip until a key goes on. The chip's own counters then stand
    // still, so virtual-time runs never do this. A released note's last stretch, far below
    // hearing, may take seconds to reach zero: it is not waited for (the sound device would
    // stay open for it). Tremolo cannot lift such a tail by more than 5 dB.
    void setSkipSilence(bool on) { skipSilence_ = on; }
    bool skippingSilence() const {
        return skipSilence_ && keysOn_ == 0 && quietSamples_ >= kSettledSamples;
    }

private:
    static constexpr int kSettledSamples = 48000 / 10;
    static constexpr int16_t kInaudibleLevel = 32;  // about -60 dB of full scale
    void noteKeys(uint8_t reg, uint8_t value);

    OplChipPointer chip_;
    OplTimers timers_;
    uint8_t index_ = 0;
    bool skipSilence_ = false;
    uint16_t keysOn_ = 0;
    int quietSamples_ = 0;  // inaudible samples in a row, all keys off
};

}  // namespace plat::hw
