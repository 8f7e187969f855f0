// The BIOS tick clock (real or virtual), the idle primitive and the headless watchdog.
#include <algorithm>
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

// Taken while the program is loaded, before main: the origin of the trace's `us` times.
const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();

}  // namespace

int64_t processMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 gProcessStart)
        .count();
}

void noteClockRead() {
    State& s = state();
    if (!s.headless) ++s.clockReadsSinceIdle;
}

uint32_t wakeTick() {
    const State& s = state();
    const bool hinted = s.dueHintsSinceIdle > 0 && s.clockReadsSinceIdle <= s.dueHintsSinceIdle;
    return hinted ? s.dueTick : realTicks() + 1;
}

int msUntilTick(uint32_t tick, int capMs) {
    const int64_t dueUs = static_cast<int64_t>(tick) * 65536000000LL / 1193182;
    const int64_t nowUs = (std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count() -
                           state().realStartNs) /
                          1000;
    return static_cast<int>(std::clamp<int64_t>((dueUs - nowUs + 999) / 1000, 1, capMs));
}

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
    if (s.headless) {
        detail::headlessIdle();
    } else if (s.backendIdle) {
        audio::keepTime();  // the drivers see the time up to the sleep, then after it
        s.backendIdle();
        audio::keepTime();
    }
    s.clockReadsSinceIdle = s.dueHintsSinceIdle = 0;
}

void timerDueAt(uint32_t tick) {
    detail::State& s = detail::state();
    if (s.headless) return;
    const auto ahead = [&](uint32_t t) { return static_cast<int32_t>(t - detail::realTicks()); };
    if (s.dueHintsSinceIdle == 0 || ahead(tick) < ahead(s.dueTick)) s.dueTick = tick;
    ++s.dueHintsSinceIdle;
}

void idleFor(uint32_t ms) {
    detail::State& s = detail::state();
    if (!s.headless && s.backendIdleFor) {
        audio::keepTime();
        s.backendIdleFor(ms);
        audio::keepTime();
        s.clockReadsSinceIdle = s.dueHintsSinceIdle = 0;
        return;
    }
    for (uint32_t i = 0; i < ms; ++i) idle();
}

}  // namespace plat
