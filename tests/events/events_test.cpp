// SPDX-License-Identifier: GPL-3.0-or-later
// The input event queue: polling order, the mouse rules, LIFO slots and flushing.
#include "toolkit/input/events.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"

namespace {

struct EventsTest : ::testing::Test {
    EventsTest() { eventQueue = EventQueue{}; }
    plat::HeadlessSession session;
};

WizEvent next() {
    WizEvent e;
    getEvent(&e);
    return e;
}

TEST_F(EventsTest, KeysGiveCharacterOrScanCode) {
    session.pressKey(0x1C0D);  // Enter
    session.pressKey(0x3B00);  // F1
    session.run([] {
        WizEvent enter = next();
        EXPECT_EQ(enter.kind, kEventKey);
        EXPECT_EQ(enter.ascii, 13);
        WizEvent f1 = next();
        EXPECT_EQ(f1.kind, kEventExtKey);
        EXPECT_EQ(f1.scan, 0x3B);
    });
}

TEST_F(EventsTest, HeldButtonGivesOnePressThenMovesAndARelease) {
    session.setMouse(100, 50, true);
    session.run([&] {
        WizEvent press = next();
        EXPECT_EQ(press.kind, kEventButtonDown);
        EXPECT_EQ(press.x, 100);
        EXPECT_EQ(press.y, 50);
        // Held still: nothing more.
        EXPECT_EQ(next().kind, kEventNone);
        EXPECT_EQ(next().kind, kEventNone);
        // The first move reports, a repeat of the same position does not.
        session.setMouse(101, 50, true);
        EXPECT_EQ(next().kind, kEventDrag);
        EXPECT_EQ(next().kind, kEventNone);
        session.setMouse(101, 50, false);
        WizEvent release = next();
        EXPECT_EQ(release.kind, kEventButtonUp);
        EXPECT_EQ(release.x, 101);
        // After the next press, a move to the old position still reports.
        session.setMouse(101, 50, true);
        EXPECT_EQ(next().kind, kEventButtonDown);
        session.setMouse(100, 50, true);
        EXPECT_EQ(next().kind, kEventDrag);
        session.setMouse(101, 50, true);
        EXPECT_EQ(next().kind, kEventDrag);
    });
}

TEST_F(EventsTest, QueueIsLastInFirstOutAndWrapsToSlotOne) {
    session.run([] {
        WizEvent e{};
        for (int i = 1; i <= 64; ++i) {
            e.kind = kEventKey;
            e.ascii = static_cast<uint8_t>(i);
            postEvent(&e);
        }
        // 63 slots fill 1..63; the 64th push wraps to slot 1.
        EXPECT_EQ(eventQueue.top, 1);
        EXPECT_EQ(eventQueue.slots[1].ascii, 64);
        EXPECT_EQ(eventQueue.slots[0].kind, kEventNone);
        EXPECT_EQ(next().ascii, 64);
        EXPECT_EQ(eventQueue.top, 0);
    });
}

TEST_F(EventsTest, EmptyGetLeavesTheOtherFieldsAlone) {
    session.run([] {
        WizEvent e{kEventKey, 7, 8, 'a', 0x1E, 1234};
        getEvent(&e);
        EXPECT_EQ(e.kind, kEventNone);
        EXPECT_EQ(e.x, 7);
        EXPECT_EQ(e.y, 8);
        EXPECT_EQ(e.ascii, 'a');
        EXPECT_EQ(e.scan, 0x1E);
        EXPECT_EQ(e.ticks, 1234u);
    });
}

TEST_F(EventsTest, OnlyTheKindsFieldIsWrittenIntoASlot) {
    session.run([&] {
        WizEvent e{};
        e.kind = kEventKey;
        e.ascii = 'q';
        postEvent(&e);
        EXPECT_EQ(next().ascii, 'q');  // slot 1 handed out, queue empty again
        session.setMouse(30, 40, true);
        EXPECT_EQ(next().kind, kEventButtonDown);  // the press reuses slot 1
        EXPECT_EQ(eventQueue.slots[1].x, 30);
        // The key's character survives in the slot the press reused.
        EXPECT_EQ(eventQueue.slots[1].ascii, 'q');
    });
}

TEST_F(EventsTest, TimestampsOnlyWhileStampingIsOn) {
    session.advanceTicks(5);
    session.pressKey(0x1E61);
    session.pressKey(0x3062);
    session.run([] {
        EXPECT_EQ(next().ticks, 0u);
        setEventTimestamps(true);
        const uint32_t now = getTicks();
        WizEvent e = next();
        EXPECT_GE(e.ticks, now);
        EXPECT_GT(e.ticks, 0u);
        setEventTimestamps(false);
    });
}

TEST_F(EventsTest, FlushDropsTypedAheadKeysAndClearsEverySlot) {
    for (int i = 0; i < 5; ++i) session.pressKey(0x1E61);
    session.run([] {
        WizEvent e{};
        e.kind = kEventKey;
        postEvent(&e);
        flushEvents();
        EXPECT_FALSE(plat::keyAvailable());
        EXPECT_EQ(eventQueue.top, 0);
        EXPECT_EQ(eventQueue.buttonHeld, 0);
        for (const WizEvent& slot : eventQueue.slots) EXPECT_EQ(slot.kind, kEventNone);
    });
}

// The flush drops only what is already waiting: it takes no time, so a key that comes right
// after it (the pupil typing as the screen appears) is kept.
TEST_F(EventsTest, FlushTakesNoTimeAndKeepsAKeyQueuedRightAfter) {
    session.pressKey(0x1E61);
    session.run([&] {
        const uint64_t before = session.virtualMilliseconds();
        flushEvents();
        EXPECT_EQ(session.virtualMilliseconds(), before);
        session.pressKey(0x1C0D);
        const WizEvent enter = next();
        EXPECT_EQ(enter.kind, kEventKey);
        EXPECT_EQ(enter.ascii, 13);
        EXPECT_EQ(next().kind, kEventNone);
    });
}

// A press and its release that both happen between two polls (a quick tap) still give a press
// and then a release.
TEST_F(EventsTest, TapBetweenTwoPollsGivesAPressThenARelease) {
    session.run([&] {
        session.setMouse(40, 60, true);
        session.setMouse(40, 60, false);
        const WizEvent press = next();
        EXPECT_EQ(press.kind, kEventButtonDown);
        EXPECT_EQ(press.x, 40);
        EXPECT_EQ(next().kind, kEventButtonUp);
        EXPECT_EQ(next().kind, kEventNone);
    });
}

// dropInputFor: keys and presses read inside the window are gone, a press's release goes
// with it even after the window, and input after the window is kept.
TEST_F(EventsTest, InputInsideTheDropWindowIsGoneAndAfterItKept) {
    session.run([&] {
        dropInputFor(5);
        session.pressKey(0x3920);  // Space
        EXPECT_EQ(next().kind, kEventNone);
        session.setMouse(40, 60, true);
        EXPECT_EQ(next().kind, kEventNone);
        session.advanceTicks(6);
        session.setMouse(41, 60, true);
        EXPECT_EQ(next().kind, kEventNone);  // the drag of the dropped press
        session.setMouse(41, 60, false);
        EXPECT_EQ(next().kind, kEventNone);  // and its release
        session.pressKey(0x3920);
        EXPECT_EQ(next().kind, kEventKey);
        session.setMouse(40, 60, true);
        EXPECT_EQ(next().kind, kEventButtonDown);
        session.setMouse(40, 60, false);
        EXPECT_EQ(next().kind, kEventButtonUp);
    });
}

// dropKeyRepeats drops only the copies right behind the key taken: another key stops it, and
// what comes after that key stays.
TEST_F(EventsTest, RepeatsOfTheKeyTakenAreDroppedUpToAnotherKey) {
    for (uint16_t key : {0x4B00, 0x4B00, 0x4B00, 0x4D00, 0x4B00, 0x1E61, 0x1E61, 0x3062}) {
        session.pressKey(key);
    }
    session.run([] {
        std::vector<uint8_t> taken;
        for (WizEvent e = next(); e.kind != kEventNone; e = next()) {
            taken.push_back(e.kind == kEventExtKey ? e.scan : e.ascii);
            dropKeyRepeats(e);
        }
        EXPECT_EQ(taken, (std::vector<uint8_t>{0x4B, 0x4D, 0x4B, 'a', 'b'}));
    });
}

}  // namespace
