// SPDX-License-Identifier: GPL-3.0-or-later
// The idle loop both window backends run over their own events, picture and wait: how long
// it waits, in which order it handles events and presents, and that a pause ends on time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_state.h"
#include "platform/runner.h"
#include "platform/window/pacing.h"

namespace {

using plat::detail::WindowLoop;

// A backend on a clock of its own: every wait lasts as long as it may.
struct FakeWindow {
    int64_t nowMs = 10'000;
    int64_t inputMs = -1000;
    bool inputArrives = false;  // the next takeEvents handles a key
    bool pending = false;
    int64_t usUntilPresent = 0;
    std::vector<std::string> calls;
};

FakeWindow fake;

const WindowLoop kFakeLoop{
    [] {
        fake.calls.push_back("events");
        if (fake.inputArrives) fake.inputMs = fake.nowMs;
        fake.inputArrives = false;
    },
    [] { fake.calls.push_back("present"); },
    [] { return fake.pending; },
    [] { return fake.usUntilPresent; },
    [](int ms) {
        fake.calls.push_back("wait " + std::to_string(ms));
        fake.nowMs += ms;
    },
    [] { return fake.nowMs; },
    [] { return fake.inputMs; },
};

// The virtual clock stands at 0 ms, so the next BIOS tick begins 55 ms ahead.
struct IdleLoop : ::testing::Test {
    void SetUp() override { fake = FakeWindow{}; }
    plat::HeadlessSession session;
};

TEST_F(IdleLoop, AnIdleWaitsAsThePacingAndTheHeldBackPresentAllow) {
    struct Case {
        const char* what;
        bool inputArrives;
        bool pending;
        int64_t usUntilPresent;
        const char* wait;
    };
    const Case cases[] = {
        {"nothing due: until the next tick", false, false, 0, "wait 55"},
        {"a key handled as the idle began: soon again", true, false, 0, "wait 10"},
        {"a present held back: until it may happen", false, true, 5'500, "wait 6"},
        {"a present allowed now: a look, never a spin", false, true, 0, "wait 1"},
        {"a present due later than the look after input", true, true, 40'000, "wait 10"},
    };
    for (const Case& c : cases) {
        fake = FakeWindow{};
        fake.inputArrives = c.inputArrives;
        fake.pending = c.pending;
        fake.usUntilPresent = c.usUntilPresent;
        plat::detail::pacedIdle(kFakeLoop);
        const std::vector<std::string> expected = {"events", "present", c.wait, "present"};
        EXPECT_EQ(fake.calls, expected) << c.what;
    }
}

// The first idle in a tick after a poll only looks: events and picture, no wait (the step of
// an animation that fetched an event goes on at once).
TEST_F(IdleLoop, AnIdleThatOnlyLooksDoesNotWait) {
    plat::detail::state().onlyLook = true;
    plat::detail::pacedIdle(kFakeLoop);
    const std::vector<std::string> expected = {"events", "present"};
    EXPECT_EQ(fake.calls, expected);
}

TEST_F(IdleLoop, APauseKeepsPresentingAndEndsAtItsTime) {
    fake.pending = true;
    fake.usUntilPresent = 8'000;
    plat::detail::pacedIdleFor(kFakeLoop, 30);
    const std::vector<std::string> expected = {"events",  "present", "wait 8",  "events", "present",
                                               "wait 8",  "events",  "present", "wait 8", "events",
                                               "present", "wait 6",  "events",  "present"};
    EXPECT_EQ(fake.calls, expected);
    EXPECT_EQ(fake.nowMs, 10'030);
}

// A short step of an animation: a present allowed only just before the pause ends waits for
// that end instead of waking the program once more.
TEST_F(IdleLoop, AShortPauseShowsAPresentHeldBackToItsEndAtTheEnd) {
    fake.pending = true;
    fake.usUntilPresent = 6'000;
    plat::detail::pacedIdleFor(kFakeLoop, 10);
    const std::vector<std::string> expected = {"events", "present", "wait 10", "events", "present"};
    EXPECT_EQ(fake.calls, expected);
    EXPECT_EQ(fake.nowMs, 10'010);
}

}  // namespace
