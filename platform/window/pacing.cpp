// The window's pacing, one policy for both window backends: how long an idle may sleep before
// it looks again. A window must keep the pace the headless runner keeps, where every idle is
// one millisecond, while sleeping as long as nothing can happen. Headless sessions that ask
// for it play the same policy on the virtual clock.
#include <algorithm>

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

int idleSleepMs(int64_t msSinceInput) {
    if (state().onlyLook) return 1;
    const bool acting = msSinceInput < kActingAfterInputMs;
    return msUntilTick(wakeTick(), acting ? kActingSleepMs : kLongestSleepMs);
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
