// Silent stand-in until the emulated sound hardware lands.
#include "platform/audio.h"
#include "platform/platform.h"

namespace plat {
namespace {
InterruptHandler timerHandler = nullptr;
uint8_t port61 = 0;
}  // namespace

void outPort(uint16_t port, uint8_t value) {
    if (port == 0x61) port61 = value;
}
uint8_t inPort(uint16_t port) { return port == 0x61 ? port61 : 0xFF; }
void setTimerInterrupt(InterruptHandler handler) { timerHandler = handler; }

namespace audio {
void start(const Options&) {}
void stop() {}
void advanceVirtualTime(double) {}
}  // namespace audio
}  // namespace plat
