// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated sound hardware as one machine: the timer with its interrupt, the speaker and the
// FM card, behind the I/O ports. One instance exists; it runs on whichever thread renders
// sound (the audio device's callback, or the program's own thread in virtual or real
// time), and the program's port accesses lock it so that nothing tears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/opl_card.h"
#include "platform/audio/pit.h"
#include "platform/platform.h"

namespace plat::hw {

class Machine {
public:
    void reset(bool fmCard);
    void out(uint16_t port, uint8_t value);
    uint8_t in(uint16_t port);
    void setHandler(InterruptHandler handler) { handler_ = handler; }
    bool fmCard() const { return fmCard_; }
    // A real-time device plays the sound: a silent FM card need not be run (see OplCard).
    void setRealTime(bool on) {
        realTime_ = on;
        opl_.setSkipSilence(on);
    }

    // A real-time device plays nothing now, and nothing will sound until a port write (perhaps
    // by the interrupt handler) changes that.
    bool silent() const {
        return realTime_ && speaker_.quiet() && (!fmCard_ || opl_.skippingSilence());
    }

    // Lets n samples of time pass. With `out`, the sound of that time is written there;
    // without, only the timer interrupts and the card's timers run.
    void run(int16_t* out, size_t n);
    // Real time without a device: lets up to n samples of time pass silently, but stops at the
    // sample boundary after an interrupt that made the machine sound.
    void runSilentlyUntilSounding(size_t n);

private:
    uint64_t interruptPeriod() const { return pit_.channel(0).count * kUnitsPerClock; }
    void interrupt();
    void runSilently(size_t n);
    void passSilently(size_t n, bool untilSounding);
    void synthesise(int16_t* out, size_t n);
    void flushFm(size_t upTo);
    size_t skipQuietSamples(size_t k, size_t n);

    Pit pit_;
    SpeakerWave speaker_;
    OplCard opl_;
    bool fmCard_ = true;
    bool realTime_ = false;
    uint8_t port61_ = 0;
    InterruptHandler handler_ = nullptr;
    uint64_t untilInterrupt_ = 65536 * kUnitsPerClock;

    // While synthesising a block: the FM samples rendered so far and the sample being made, so
    // that a register write changes the sound from the right sample on.
    bool synthesising_ = false;
    size_t sampleIndex_ = 0;
    size_t fmDone_ = 0;
    std::vector<int16_t> fmBuffer_;
    std::vector<int16_t> speakerBuffer_;
};

Machine& machine();
std::mutex& machineMutex();

// True on the thread while it runs the machine (inside the interrupt handler).
extern thread_local bool onMachineThread;

// Runs f on the machine, locked unless the caller is the machine's own thread.
template <class F>
auto withMachine(F f) {
    if (onMachineThread) return f(machine());
    std::lock_guard<std::mutex> lock(machineMutex());
    onMachineThread = true;
    struct Leave {
        ~Leave() { onMachineThread = false; }
    } leave;
    return f(machine());
}

}  // namespace plat::hw
