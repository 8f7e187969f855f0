/*
 * Drives an emulated OPL2 chip and keeps the card's two timers and their status flags beside it.
 * Index writes, data writes and status reads each first move the timers on by a fixed access time,
 * so a program that polls the status sees them run out. Data goes to the register chosen by the
 * last index write, and registers 2 to 4 reach the timers as well as the chip. Rendering takes
 * samples from the chip and leaves the timers alone.
 */
#include "platform/opl_card.h"

#include <adplug/emuopl.h>

#include "platform/pit.h"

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
        // Counting restarts only when the start bit goes from 0 to 1; repeating the write lets a
        // running timer go on.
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
    // Keeps the remainder: 250 elapsed with a period of 80 leaves 10. A masked timer wraps the
    // same way but raises no flag.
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
    auto chip = std::make_unique<CEmuopl>(kSampleRate, true, false);
    chip->settype(Copl::TYPE_OPL2);
    chip->init();
    chip_ = std::move(chip);
    timers_.reset();
    index_ = 0;
}

void OplCard::writeIndex(uint8_t value) {
    passTime(kCardAccessMicroseconds);
    index_ = value;
}

void OplCard::writeData(uint8_t value) {
    passTime(kCardAccessMicroseconds);
    if (index_ >= 2 && index_ <= 4) timers_.write(index_, value);
    chip_->write(index_, value);
}

uint8_t OplCard::readStatus() {
    passTime(kCardAccessMicroseconds);
    return timers_.status() | kStatusLowBits;
}

void OplCard::render(int16_t* out, int n) {
    if (n > 0) chip_->update(out, n);
}

}  // namespace plat::hw
