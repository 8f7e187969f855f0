// SPDX-License-Identifier: GPL-3.0-or-later
// The window's pacing, one policy for both window backends: how long an idle may sleep before
// it looks again, how often the picture is presented, and the idle loop over the backend's own
// wait. A window must keep the pace the headless runner keeps, where every idle is one
// millisecond, while sleeping as long as nothing can happen. Headless sessions that ask for it
// play the same policy on the virtual clock.
#include "platform/window/pacing.h"

#include <algorithm>
#include <chrono>

#include "platform/audio/audio.h"
#include "platform/platform_state.h"

namespace plat {
namespace detail {
namespace {

constexpr int kLongestSleepMs = 1000;  // even with nothing due, look again now and then
// Shortly after a key or a click the program may still be acting on it over a few waits (a
// request it checks after the next one): look again soon instead of sleeping until its next
// timer.
constexpr int64_t kActingAfterInputMs = 150;
constexpr int kActingSleepMs = 10;

}  // namespace

bool windowPaced() {
    const State& s = state();
    return !s.headless || s.options.windowPacing;
}

void noteClockRead() {
    if (windowPaced()) ++state().clockReadsSinceIdle;
}

void noteInputPoll() {
    if (windowPaced()) state().polledSinceIdle = true;
}

void notePauseOver() {
    if (windowPaced()) state().pauseOver = true;
}

// An animation step waits for its tick (or pauses), then fetches an event: when nothing is
// waiting, that fetch idles. Sleeping on to the next tick there would make every step cost
// two ticks, so the first idle in a tick after a poll that found nothing, and the first after
// a pause, only look, as a headless idle takes a millisecond. A loop that keeps polling
// sleeps from its second look in a tick; a wait for the clock polls nothing and sleeps.
void noteIdleBegins() {
    State& s = state();
    s.onlyLook = false;
    if (!windowPaced() || !s.polledSinceIdle) return;
    const uint32_t now = currentTicks();
    s.onlyLook = s.pauseOver || now != s.lookTick;
    s.lookTick = now;
}

void noteIdleOver() {
    State& s = state();
    s.clockReadsSinceIdle = s.dueHintsSinceIdle = 0;
    s.polledSinceIdle = s.pauseOver = s.onlyLook = false;
}

uint32_t wakeTick() {
    const State& s = state();
    const bool hinted = s.dueHintsSinceIdle > 0 && s.clockReadsSinceIdle <= s.dueHintsSinceIdle;
    return hinted ? s.dueTick : currentTicks() + 1;
}

int msUntilTick(uint32_t tick, int capMs) {
    const int64_t dueUs = static_cast<int64_t>(tick) * 65536000000LL / 1193182;
    return static_cast<int>(std::clamp<int64_t>((dueUs - clockMicros() + 999) / 1000, 1, capMs));
}

// The sound device is closed when the program looks after a silence: an idle does not sleep
// past that (the device would go on waking the sound thread and the sound server).
int idleSleepMs(int64_t msSinceInput) {
    if (state().onlyLook) return 1;
    const bool acting = msSinceInput < kActingAfterInputMs;
    int capMs = acting ? kActingSleepMs : kLongestSleepMs;
    const int untilAudioLooks = audio::msUntilAudioLooks();
    if (untilAudioLooks >= 0) capMs = std::min(capMs, untilAudioLooks);
    return msUntilTick(wakeTick(), capMs);
}

int64_t usUntilPresentAllowed(int64_t sincePresentUs) {
    return std::max<int64_t>(0, kMinPresentGapUs - sincePresentUs);
}

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// A wait lasts at least a millisecond, and no longer than until a present held back by the
// frame gap may happen: nothing else is due while the program waits, so nothing else wakes it.
int waitMs(const WindowLoop& loop, int64_t limitMs) {
    int64_t timeout = limitMs;
    if (loop.presentPending()) timeout = std::min(timeout, (loop.usUntilPresent() + 999) / 1000);
    return static_cast<int>(std::max<int64_t>(1, timeout));
}

// A pause that ends within this of the moment a held-back present may happen shows the
// picture at its end: waking a few milliseconds earlier for it would cost one more wake-up in
// every short step of an animation (the rocket's lift-off, the intro's first leg: 10 ms each).
constexpr int64_t kPresentWorthAWakeMs = 5;

int pauseWaitMs(const WindowLoop& loop, int64_t remainingMs) {
    const int ms = waitMs(loop, remainingMs);
    return remainingMs - ms < kPresentWorthAWakeMs ? static_cast<int>(remainingMs) : ms;
}

}  // namespace

// An idle that only looks (the first in a tick after a poll) waits for nothing: its
// millisecond would be one more wake-up in every step of an animation.
void pacedIdle(const WindowLoop& loop) {
    loop.takeEvents();  // the wait asks the system for new events first
    loop.present();
    if (state().onlyLook) return;
    loop.waitForEvent(waitMs(loop, idleSleepMs(loop.nowMs() - loop.lastInputMs())));
    loop.present();
}

void pacedIdleFor(const WindowLoop& loop, uint32_t ms) {
    const int64_t deadline = loop.nowMs() + ms;
    for (;;) {
        loop.takeEvents();
        loop.present();
        const int64_t remaining = deadline - loop.nowMs();
        if (remaining <= 0) break;
        loop.waitForEvent(pauseWaitMs(loop, remaining));
    }
}

}  // namespace detail

void timerDueAt(uint32_t tick) {
    if (!detail::windowPaced()) return;
    detail::State& s = detail::state();
    const auto ahead = [](uint32_t t) { return static_cast<int32_t>(t - detail::currentTicks()); };
    if (s.dueHintsSinceIdle == 0 || ahead(tick) < ahead(s.dueTick)) s.dueTick = tick;
    ++s.dueHintsSinceIdle;
}

}  // namespace plat
