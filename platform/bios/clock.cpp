// SPDX-License-Identifier: GPL-3.0-or-later
// The BIOS tick clock (real or virtual), the idle primitive and the headless watchdog.
#include <algorithm>
#include <chrono>

#include "platform/audio/audio.h"
#include "platform/platform_state.h"
#include "platform/window/pacing.h"

namespace plat {
namespace detail {
namespace {

// Counts a poll of the clock, keyboard or mouse; a program that polls a million times without
// waiting is spinning, and a headless run ends rather than hang.
void countPoll() {
    State& s = state();
    if (!s.headless) return;
    if (++s.pollsSinceIdle < kWatchdogPolls) return;
    s.pollsSinceIdle = 0;
    TraceEvent("hang").num("polls", kWatchdogPolls).emit();
    exitProgram(4);
}

// Taken while the program is loaded, before main: the origin of the trace's `us` times.
const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();

}  // namespace

int64_t processMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 gProcessStart)
        .count();
}

int64_t clockMicros() {
    const State& s = state();
    if (s.headless) return static_cast<int64_t>(s.virtualMs) * 1000;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    return (now - s.realStartNs) / 1000;
}

uint32_t ticksFromMs(uint64_t ms) {
    // Exact integer form of ms / 1000 * 1193182 / 65536.
    return static_cast<uint32_t>(ms * 1193182u / 65536000u);
}

uint32_t currentTicks() {
    const State& s = state();
    if (s.headless) return ticksFromMs(s.virtualMs);
    // us * 1193182 stays below 2^63 for about 89 days of running.
    return static_cast<uint32_t>(clockMicros() * 1193182 / 65536000000LL);
}

void headlessIdle() {
    passVirtualTime(state().options.windowPacing ? windowPacedIdleMs() : 1);
}

void notePoll() {
    State& s = state();
    noteInputPoll();
    if (!s.headless) {
        audio::keepTime();
        if (s.backendPoll) s.backendPoll();
        return;
    }
    countPoll();
    runScript(true);
}

}  // namespace detail

uint32_t biosTicks() {
    detail::countPoll();
    detail::noteClockRead();
    return detail::currentTicks();
}

void idle() {
    detail::State& s = detail::state();
    ++s.idles;
    detail::noteIdleBegins();
    if (s.headless) {
        detail::headlessIdle();
    } else if (s.backendIdle) {
        audio::keepTime();  // the drivers see the time up to the sleep, then after it
        s.backendIdle();
        audio::keepTime();
    }
    detail::noteIdleOver();
}

void idleFor(uint32_t ms) {
    detail::State& s = detail::state();
    if (!s.headless && s.backendIdleFor) {
        audio::keepTime();
        s.backendIdleFor(ms);
        audio::keepTime();
    } else if (s.headless && s.options.windowPacing) {
        for (uint32_t i = 0; i < ms; ++i) detail::passVirtualTime(1);  // a window's pause is exact
    } else {
        for (uint32_t i = 0; i < ms; ++i) idle();
        return;
    }
    detail::noteIdleOver();
    detail::notePauseOver();
}

}  // namespace plat
