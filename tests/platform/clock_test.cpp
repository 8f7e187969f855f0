// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual clock, idle and the watchdog of the headless backend.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/runner.h"

namespace {

// Each pass reads the clock once and then idles one virtual millisecond, so the loop counter and
// the session's clock stay in step.
TEST(Clock, TenVirtualMinutesFollowTheTickFormulaExactly) {
    plat::HeadlessSession session;
    session.run([] {
        for (uint64_t ms = 0; ms <= 600'000; ++ms) {
            // The division rounds down: 54 ms still gives tick 0, 55 ms gives tick 1. The counter
            // must be 64 bits wide, as the product outgrows 32 bits from 3600 ms on.
            const auto expected = static_cast<uint32_t>(ms * 1193182 / 65536000);
            ASSERT_EQ(plat::biosTicks(), expected) << "at " << ms << " ms";
            plat::idle();
        }
    });
    // 600 s * 18.2065 ticks/s.
    EXPECT_EQ(session.virtualMilliseconds(), 600'001u);
}

TEST(Clock, AdvanceTicksLetsExactlyThatManyTicksPass) {
    plat::HeadlessSession session;
    session.advanceTicks(7);
    session.run([] { EXPECT_EQ(plat::biosTicks(), 7u); });
    // The clock carries on from one run of a session to the next, so advancing by nothing must
    // leave it at 7.
    session.advanceTicks(0);
    session.run([] { EXPECT_EQ(plat::biosTicks(), 7u); });
}

TEST(Watchdog, AMillionPollsWithoutIdleEndTheRunWithStatus4) {
    plat::HeadlessSession session;
    const int code = session.run([] {
        for (;;) plat::keyAvailable();
    });
    EXPECT_EQ(code, 4);
    ASSERT_EQ(session.traceEvents("hang").size(), 1u);
    const auto exits = session.traceEvents("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NE(exits[0].find("\"code\":4"), std::string::npos);
}

TEST(Watchdog, ClockAndMousePollsCountToo) {
    plat::HeadlessSession session;
    EXPECT_EQ(session.run([] {
        for (;;) plat::biosTicks();
    }),
              4);
    EXPECT_EQ(session.run([] {
        for (;;) plat::mouseStatus();
    }),
              4);
}

TEST(Watchdog, IdleResetsTheCount) {
    plat::HeadlessSession session;
    const int code = session.run([] {
        for (int round = 0; round < 3; ++round) {
            // Ten polls short of a million. Without the reset by idle, the run would end ten polls
            // into the second round.
            for (int i = 0; i < 999'990; ++i) plat::keyAvailable();
            plat::idle();
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(session.traceEvents("hang").empty());
}

}  // namespace
