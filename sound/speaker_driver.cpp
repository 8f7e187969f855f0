// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker driver: plays a SpeakerSequence on timer channel 2, one entry at a time, from the
// timer interrupt (about 874 a second). The program hands it a sequence with speakerPlay; the
// interrupt runs on the sound thread, so the two meet under one mutex. The program side never
// touches a port while holding it.
#include <iterator>
#include <mutex>

#include "core/little_endian.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/sound_drivers.h"

namespace {

constexpr uint16_t kPitCounter0 = 0x40, kPitCounter2 = 0x42, kPitControl = 0x43;
constexpr uint16_t kSpeakerPort = 0x61;
constexpr uint8_t kSpeakerBits = 0x03;     // gate and data
constexpr uint8_t kChannel0Square = 0x36;  // channel 0, low then high byte, mode 3
constexpr uint8_t kChannel2Square = 0xB6;  // channel 2, low then high byte, mode 3
constexpr uint16_t kFastDivisor = 0x0555;  // 1,365: about 874 interrupts a second
constexpr uint8_t kRepeatCode = 0xFF;

// Two octaves of semitones upward from about 138.4 Hz, by even byte offset; offset 50 is the
// inaudible divisor 1 the silence sequence uses.
constexpr uint16_t kNoteDivisors[26] = {8622, 8124, 7680, 7236, 6836, 6460, 6084, 5752, 5420,
                                        5124, 4828, 4556, 4311, 4062, 3840, 3618, 3418, 3230,
                                        3042, 2876, 2710, 2562, 2414, 2278, 2156, 1};

enum class Mode : uint8_t { idle = 0, note = 1, divisor = 4 };

struct Driver {
    std::mutex mutex;
    Mode mode = Mode::idle;
    const uint8_t* sequence = nullptr;
    size_t size = 0;
    size_t position = 0;
    uint16_t countdown = 0;
    bool installed = false;
};

Driver& driver() {
    static Driver d;
    return d;
}

void gateOn() {
    plat::outPort(kSpeakerPort, plat::inPort(kSpeakerPort) | kSpeakerBits);
}
void gateOff() {
    plat::outPort(kSpeakerPort, plat::inPort(kSpeakerPort) & static_cast<uint8_t>(~kSpeakerBits));
}

void setChannel(uint16_t port, uint16_t divisor) {
    plat::outPort(port, static_cast<uint8_t>(divisor));
    plat::outPort(port, static_cast<uint8_t>(divisor >> 8));
}

// Codes outside the table (odd, or beyond offset 50) play the inaudible divisor.
uint16_t noteDivisor(uint8_t offset) {
    if (offset % 2 != 0 || offset / 2 >= std::size(kNoteDivisors)) return 1;
    return kNoteDivisors[offset / 2];
}

void finish(Driver& d) {
    d.mode = Mode::idle;
    gateOff();
}

void takeNextEntry(Driver& d) {
    gateOn();
    plat::outPort(kPitControl, kChannel2Square);
    if (d.position + 4 > d.size) {  // no end entry before the block ends
        finish(d);
        return;
    }
    const std::span<const uint8_t> sequence(d.sequence, d.size);
    d.countdown = readLe16(sequence, d.position + 2);
    if (d.mode == Mode::divisor) {
        const uint16_t divisor = readLe16(sequence, d.position);
        if (divisor == kSequenceEnd) return finish(d);
        d.position += 4;
        setChannel(kPitCounter2, divisor);
        return;
    }
    const uint8_t code = sequence[d.position];
    if (code == kSequenceEnd) return finish(d);
    if (code == kRepeatCode) {
        d.position = 0;
        gateOff();
        return;
    }
    d.position += 4;
    setChannel(kPitCounter2, noteDivisor(code));
}

}  // namespace

void speakerDriverInterrupt() {
    Driver& d = driver();
    std::lock_guard<std::mutex> lock(d.mutex);
    --d.countdown;
    if (d.countdown == 0 && d.mode != Mode::idle) takeNextEntry(d);
    // The BIOS tick count keeps its own clock, so there is no BIOS handler to pass every 48th
    // interrupt on to.
}

void speakerPlay(std::span<const uint8_t> sequence) {
    Driver& d = driver();
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.sequence = sequence.data();
        d.size = sequence.size();
        const bool divisorForm = d.size >= 2 && readLe16(sequence, 0) == kDivisorFormMark;
        d.mode = divisorForm ? Mode::divisor : Mode::note;
        d.position = divisorForm ? 4 : 0;
        d.countdown = 1;  // the first entry starts at the next interrupt
    }
    plat::soundQueued();  // outside the lock: the device may wait for the interrupt's turn
}

void speakerForget(std::span<const uint8_t> block) {
    Driver& d = driver();
    std::lock_guard<std::mutex> lock(d.mutex);
    const bool inBlock = d.sequence >= block.data() && d.sequence < block.data() + block.size();
    if (!inBlock) return;
    d.sequence = kSpeakerSilence.data();
    d.size = kSpeakerSilence.size();
    d.mode = Mode::note;
    d.position = 0;
    d.countdown = 1;
}

bool speakerDriverBusy() {
    Driver& d = driver();
    std::lock_guard<std::mutex> lock(d.mutex);
    return d.mode != Mode::idle;
}

SpeakerDriverView speakerDriverView() {
    Driver& d = driver();
    std::lock_guard<std::mutex> lock(d.mutex);
    return {d.mode != Mode::idle, d.sequence, d.position, d.countdown};
}

void speakerDriverInstall() {
    Driver& d = driver();
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.mode = Mode::idle;
        d.countdown = 0;
    }
    plat::setTimerInterrupt(speakerDriverInterrupt);
    plat::outPort(kPitControl, kChannel0Square);
    setChannel(kPitCounter0, kFastDivisor);
    d.installed = true;
}

void speakerDriverRemove() {
    Driver& d = driver();
    plat::setTimerInterrupt(nullptr);
    plat::outPort(kPitControl, kChannel0Square);
    setChannel(kPitCounter0, 0);
    plat::outPort(kPitControl, kChannel2Square);
    setChannel(kPitCounter2, 0);
    gateOff();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.mode = Mode::idle;
    d.installed = false;
}

bool speakerDriverInstalled() {
    return driver().installed;
}
