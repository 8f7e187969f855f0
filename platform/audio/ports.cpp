// SPDX-License-Identifier: GPL-3.0-or-later
// The program's I/O ports and timer interrupt vector, all on the emulated machine.
#include "platform/audio/audio.h"
#include "platform/audio/audio_machine.h"
#include "platform/platform.h"

namespace plat {

void outPort(uint16_t port, uint8_t value) {
    audio::keepTime();
    hw::withMachine([&](hw::Machine& m) { m.out(port, value); });
    audio::afterPortWrite();
}

uint8_t inPort(uint16_t port) {
    audio::keepTime();
    return hw::withMachine([&](hw::Machine& m) { return m.in(port); });
}

void soundQueued() {
    audio::soundQueued();
}

void setTimerInterrupt(InterruptHandler handler) {
    // Once this returns, the old handler is not running and will not run again.
    hw::withMachine([&](hw::Machine& m) { m.setHandler(handler); });
}

}  // namespace plat
