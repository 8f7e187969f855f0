// SPDX-License-Identifier: GPL-3.0-or-later
// The shared machine state, its set-up and tear-down, and the small host helpers.
#include "platform/platform_state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/window/window_backend.h"

namespace plat {
namespace detail {

// Keeps the machine state in one function-local static that the helpers below read. The first call
// to state() prepares it with a headless reset on default options. Each later resetState closes
// the open files, then refills the same object, so references obtained earlier stay valid.
State& state() {
    static State s;
    static bool started = false;
    if (!started) {
        // Used before any backend starts (a test without a session): a headless machine on
        // the working directory.
        started = true;
        // The flag is set first because resetState calls state() itself and would otherwise
        // recurse without end.
        resetState(Options{}, true);
    }
    return s;
}

void resetState(const Options& options, bool headless) {
    State& s = state();
    // Must come before the assignments below: they overwrite the printer's file pointer, and an
    // open file would then leak.
    closeState();
    s.options = options;
    s.headless = headless;
    s.virtualMs = 0;
    s.realStartNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    s.pollsSinceIdle = 0;
    s.clockReadsSinceIdle = s.dueHintsSinceIdle = 0;
    s.polledSinceIdle = s.pauseOver = s.onlyLook = false;
    s.lookTick = UINT32_MAX;
    s.keys = KeyBuffer{};
    s.mouse = MouseState{};
    s.video = VideoState{};
    resetColours(VideoMode::text);
    s.printer = PrinterState{};
    s.printer.path = options.printerFile;
    s.trace.lines.clear();
    s.trace.keepInMemory = false;
    s.trace.stateReporter = nullptr;
    s.script = ScriptRun{};
    s.failAllocations = options.failAllocations;
    s.backendIdle = nullptr;
    s.backendIdleFor = nullptr;
    s.backendPoll = nullptr;
    s.shotsDir = options.shotsDir;
    resetDos(options);
    // Index 2 is drive C:, counting A: as 0; it is read after resetDos, which sets up the drives.
    if (s.printer.path.empty()) {
        const std::filesystem::path root = s.dos.roots[2];
        s.printer.path = (root / "printer.out").string();
    }
    if (!options.traceFile.empty()) {
        s.trace.file = std::fopen(options.traceFile.c_str(), "wb");
        if (!s.trace.file) writeStderr("cannot open the trace file " + options.traceFile + "\n");
    }
}

void closeState() {
    State& s = state();
    closePrinter();
    closeDos();
    if (s.trace.file) std::fclose(s.trace.file);
    // Keeps a repeated call from closing the same file twice.
    s.trace.file = nullptr;
}

}  // namespace detail

// Exits by exception, so destructors run as the stack unwinds to the handler; a catch-all in
// between would swallow the exit.
void exitProgram(int code) {
    throw ProgramExit{code};
}

// Matches the whole name, case included, and nothing is removed from the list, so a listed name
// keeps failing.
bool allocationShouldFail(std::string_view name) {
    const auto& names = detail::state().failAllocations;
    return std::find(names.begin(), names.end(), name) != names.end();
}

void writeStdout(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void writeStderr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void showFatalMessage(std::string_view text) {
    if (!detail::state().headless) detail::showWindowMessage(std::string(text));
}

bool isHeadless() {
    return detail::state().headless;
}

}  // namespace plat
