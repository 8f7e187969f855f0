// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the window's pacing, the one policy of both window backends (the SDL
// window and the browser's page): how long an idle may sleep, how often the picture may be
// presented, and the idle loop each backend runs over its own event wait. Headless sessions
// with Options::windowPacing play the same policy on the virtual clock.
#pragma once

#include <cstdint>

namespace plat::detail {

bool windowPaced();
// How long an idle may sleep before it looks again, input aside: a millisecond for the first
// idle in a tick after a poll that found nothing (or after a pause), so that an animation
// step's own event fetch does not cost it another tick (a window's pacedIdle then only looks);
// at most 10 ms shortly after input; otherwise until wakeTick, and never past the moment the
// sound device wants a look (audio::msUntilAudioLooks).
int idleSleepMs(int64_t msSinceInput);
// The tick an idle sleeps until (input aside): the hinted one when every clock read since the
// last idle came with a hint, else the next; and the milliseconds until it begins (1 to capMs).
uint32_t wakeTick();
int msUntilTick(uint32_t tick, int capMs);
// The program read the clock (the tick count, the time of day), polled the keyboard or the
// mouse, or a pacing pause ended.
void noteClockRead();
void noteInputPoll();
void notePauseOver();
// An idle begins (it decides whether it only looks) or is over (what happened since the last
// one starts again).
void noteIdleBegins();
void noteIdleOver();

// About 60 pictures a second at most: how long a present must still wait when the last one
// was `sincePresentUs` ago (0: it may happen now).
constexpr int64_t kMinPresentGapUs = 16'000;
int64_t usUntilPresentAllowed(int64_t sincePresentUs);

// The steady clock in milliseconds, the window backends' clock for input and pauses.
int64_t steadyMs();

// What a window backend does for the idle loop: its own events, picture and wait.
struct WindowLoop {
    void (*takeEvents)();          // handles the events already queued
    void (*present)();             // shows what changed, when a present is allowed
    bool (*presentPending)();      // something changed since the last present
    int64_t (*usUntilPresent)();   // until a present is allowed (0: now)
    void (*waitForEvent)(int ms);  // waits up to ms for an event, handling what arrives
    int64_t (*nowMs)();            // the clock of the loop's waits
    int64_t (*lastInputMs)();      // when the last key or button arrived, on that clock
};

// Waiting: handles what came, shows what changed, then waits until an event arrives or for
// as long as the pacing allows (the input just handled counts), cut short when a held-back
// present becomes allowed, and shows what changed again.
void pacedIdle(const WindowLoop& loop);
// A pacing pause: handles events and shows the picture until `ms` milliseconds have passed; a
// held-back present that may happen only a few milliseconds before the end waits for it.
void pacedIdleFor(const WindowLoop& loop, uint32_t ms);

}  // namespace plat::detail
