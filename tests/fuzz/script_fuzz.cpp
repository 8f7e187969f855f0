// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the headless script parser: any text parsed; what parses is played against a screen
// that waits for input, so every step kind is delivered. Bad lines must be refused with their
// line number, never crash, and no step may carry a coordinate off the plane.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/script.h"
#include "platform/platform.h"
#include "tests/fuzz/fuzz_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<plat::detail::ScriptCommand> commands;
    std::string error;
    if (!plat::detail::parseScript(text, 1, commands, error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    if (commands.size() > 2000) return 0;
    plat::Options options = fuzz_support::driveOptions();
    options.shotsDir = fuzz_support::fuzzDrive().string();
    plat::HeadlessSession session(options);
    session.script(text);
    session.script("wait 2\n");
    session.run([] {
        // A poll loop of its own: keys and the mouse read until the script ends the run.
        for (;;) {
            while (plat::readKey() != 0) {
            }
            plat::mouseStatus();
            plat::idle();
        }
    });
    return 0;
}
