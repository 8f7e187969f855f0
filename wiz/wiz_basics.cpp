/*
 * Ends the program on a fatal error and waits out a number of ticks.
 */
#include <string>

#include "platform/platform.h"
#include "toolkit/input/events.h"
#include "wiz/wiz.h"

int16_t wizError = 0;

void fatalError(const char* message) {
    plat::setVideoMode(plat::VideoMode::text);
    plat::writeStdout(message);
    plat::writeStdout("\n");
    // Trailing newlines go so that the standard error line below ends in exactly one.
    std::string_view text = message;
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    plat::writeStderr("quorbix: " + std::string(text) + "\n");
    plat::TraceEvent("fatal").str("message", message).emit();
    plat::showFatalMessage(text);
    plat::exitProgram(1);
}

void waitTicks(uint32_t n) {
    if (n == 0) return;
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps.
    const uint32_t start = getTicks();
    while (getTicks() - start <= n) plat::idle();
}
