// The BIOS tick clock (real or virtual), the idle primitive and the headless watchdog.
#include <chrono>

#include "platform/audio.h"
#include "platform/platform_state.h"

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

uint32_t realTicks() {
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    const int64_t us = (now - state().realStartNs) / 1000;
    // us * 1193182 stays below 2^63 for about 89 days of running.
    return static_cast<uint32_t>(us * 1193182 / 65536000000LL);
}

}  // namespace

uint32_t ticksFromMs(uint64_t ms) {
    // Exact integer form of ms / 1000 * 1193182 / 65536.
    return static_cast<uint32_t>(ms * 1193182u / 65536000u);
}

uint32_t currentTicks() {
    const State& s = state();
    return s.headless ? ticksFromMs(s.virtualMs) : realTicks();
}

void headlessIdle() {
    State& s = state();
    s.pollsSinceIdle = 0;
    ++s.virtualMs;
    audio::advanceVirtualTime(1.0);
    runScript(false);
}

void notePoll() {
    State& s = state();
    if (!s.headless) {
        if (s.backendPoll) s.backendPoll();
        return;
    }
    countPoll();
    runScript(true);
}

}  // namespace detail

uint32_t biosTicks() {
    detail::countPoll();
    return detail::currentTicks();
}

void idle() {
    detail::State& s = detail::state();
    if (s.headless) {
        detail::headlessIdle();
    } else if (s.backendIdle) {
        s.backendIdle();
    }
}

void idleFor(uint32_t ms) {
    detail::State& s = detail::state();
    if (!s.headless && s.backendIdleFor) {
        s.backendIdleFor(ms);
        return;
    }
    for (uint32_t i = 0; i < ms; ++i) idle();
}

}  // namespace plat
