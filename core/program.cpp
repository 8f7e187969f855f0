// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/program.h"

#include <string>
#include <string_view>

#include "platform/platform.h"

int16_t wizError = 0;

namespace {

// The message on standard output and (without its line ends) on standard error, and the
// `fatal` trace line; answers the text without its line ends.
std::string_view reportFatal(const char* message) {
    plat::writeStdout(message);
    plat::writeStdout("\n");
    std::string_view text = message;
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    plat::writeStderr("quorbix: " + std::string(text) + "\n");
    plat::TraceEvent("fatal").str("message", message).emit();
    return text;
}

}  // namespace

void fatalError(const char* message) {
    plat::setVideoMode(plat::VideoMode::text);
    plat::showFatalMessage(reportFatal(message));
    plat::exitProgram(1);
}

void fatalEndAfterBox(const char* message) {
    reportFatal(message);
    plat::exitProgram(1);
}

void waitTicks(uint32_t n) {
    if (n == 0) return;
    const uint32_t start = plat::biosTicks();
    while (plat::biosTicks() - start <= n) plat::idle();
}
