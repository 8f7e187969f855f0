// SPDX-License-Identifier: GPL-3.0-or-later
// The window backend's input under SDL's dummy video driver: events pushed into SDL's queue as
// a window system would deliver them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/window/sdl_backend.h"
#include "platform/window/window_backend.h"
#include "tests/wiz/wiz_test_support.h"
#include "toolkit/input/events.h"
#include "wiz/date_picker.h"

namespace {

struct WindowInputTest : ::testing::Test {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        plat::Options options;
        options.scale = 1;
        plat::detail::resetState(options, false);
        std::string error;
        if (!plat::detail::startWindow(options, error)) GTEST_SKIP() << "no window: " << error;
        open = true;
        eventQueue = EventQueue{};
    }
    void TearDown() override {
        if (open) plat::detail::stopWindow();
        plat::detail::closeState();
    }
    bool open = false;
};

void pushButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode key, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
}

void pushEnter() {
    pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
}

// The first event within about two seconds, or none.
WizEvent waitForEvent() {
    WizEvent e{};
    const uint32_t until = plat::biosTicks() + 36;
    while (plat::biosTicks() < until) {
        getEvent(&e);
        if (e.kind != kEventNone) break;
    }
    return e;
}

TEST_F(WindowInputTest, PressAndReleaseArrivingTogetherAreSeenAsAPress) {
    pushButton(SDL_MOUSEBUTTONDOWN, 100, 50);
    pushButton(SDL_MOUSEBUTTONUP, 100, 50);
    plat::idle();  // both events are handled here, before any poll
    EXPECT_EQ(plat::mouseStatus().buttons & 1, 1);
    EXPECT_EQ(plat::mouseStatus().buttons & 1, 0);

    pushButton(SDL_MOUSEBUTTONDOWN, 100, 50);
    pushButton(SDL_MOUSEBUTTONUP, 100, 50);
    EXPECT_EQ(waitForEvent().kind, kEventButtonDown);
    EXPECT_EQ(waitForEvent().kind, kEventButtonUp);
}

TEST_F(WindowInputTest, WheelStepsCountTowardsTheUser) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;  // rolled towards the user
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    e.wheel.y = 1;
    SDL_PushEvent(&e);
    plat::idle();
    EXPECT_EQ(plat::mouseWheel().steps, 1);
    EXPECT_EQ(plat::mouseWheel().steps, 0);
}

// Dispatches the window's events to the open dialog for `ms` milliseconds of real time.
void runDialogFor(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    WizEvent event{};
    while (std::chrono::steady_clock::now() < until) runWizDialogOnce(&event);
}

// Two quick clicks 100 to 150 ms apart, each press and release arriving together, are one
// double click on a control that takes them.
TEST_F(WindowInputTest, TwoQuickClicksAtANormalSpeedAreADoubleClick) {
    tkSetDisplay(4);
    for (const int gapMs : {100, 150}) {
        wiz_test::calls = wiz_test::Calls{};
        wiz_test::TestControl row;
        row.init(10, 10, 60, 11, wiz_key::kTab, 1);
        row.keys.onDoubleClick = wiz_test::countDoubleClick;
        row.control.look |= wiz_look::kFocused;
        WizDialog dialog = wiz_test::plainDialog(&row.control);
        ASSERT_EQ(openWizDialog(&dialog, 20, 20), 0);
        // The window is 320 x 240 at scale 1: plane rows are 1.2 window rows.
        const int x = dialog.x + 40, y = (dialog.y + 15) * 240 / 200;
        runDialogFor(50);
        const auto first = std::chrono::steady_clock::now();
        pushButton(SDL_MOUSEBUTTONDOWN, x, y);
        pushButton(SDL_MOUSEBUTTONUP, x, y);
        runDialogFor(gapMs);
        pushButton(SDL_MOUSEBUTTONDOWN, x, y);
        pushButton(SDL_MOUSEBUTTONUP, x, y);
        const auto gap = std::chrono::steady_clock::now() - first;
        runDialogFor(200);
        // The clicks run on the real clock: a machine that stalled past the double-click time
        // (six ticks, about 330 ms) between them tells nothing about lost clicks.
        if (gap > std::chrono::milliseconds(250)) {
            closeWizDialog();
            GTEST_SKIP() << "the machine stalled between the clicks";
        }
        EXPECT_EQ(wiz_test::calls.doubleClicks, 1) << gapMs << " ms apart";
        closeWizDialog();
    }
}

// The quit question's YES ends it at the first click whose press and release arrive together,
// however soon after the box opened (an Esc a few seconds later would answer NO instead).
TEST_F(WindowInputTest, TheQuitBoxTakesTheFirstQuickClickOnYes) {
    tkSetDisplay(4);
    std::atomic<bool> answered{false};
    std::thread user([&answered] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int x = 213, y = 110 * 240 / 200;  // the centre of YES
        pushButton(SDL_MOUSEBUTTONDOWN, x, y);
        pushButton(SDL_MOUSEBUTTONUP, x, y);
        for (int i = 0; i < 300 && !answered; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!answered) pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    });
    static const char* const kLines[] = {"Do you really want to quit?"};
    static const uint16_t kAligns[] = {wiz_align::kCentre};
    const int answer = showMessageBox(80, 70, kLines, kAligns, 1, "NO", "YES", 0, nullptr);
    answered = true;
    user.join();
    EXPECT_EQ(answer, 1);
}

// An Enter 300 ms after the date picker opened accepts the date shown. Were it thrown away,
// the Up and Enter that come three seconds later would accept the next month instead.
TEST_F(WindowInputTest, EnterRightAfterTheDatePickerOpensIsTaken) {
    tkSetDisplay(4);
    TkPort port;
    initPort(&port);
    tkSetPort(&port);
    const plat::DosDate today = plat::dosGetDate();
    std::atomic<bool> answered{false};
    std::thread pupil([&answered] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pushEnter();
        for (int i = 0; i < 300 && !answered; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (answered) return;
        pushKey(SDLK_UP, SDL_SCANCODE_UP);
        pushEnter();
    });
    EXPECT_EQ(pickDate(80, 60), 0);
    answered = true;
    pupil.join();
    EXPECT_EQ(pickerDate.monthIndex, today.month - 1);
}

// What was typed before the flush goes; a key typed 150 ms after the flush began stays.
TEST_F(WindowInputTest, FlushKeepsAKeyTypedJustAfterIt) {
    pushEnter();
    plat::idle();
    std::thread typist([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        pushEnter();
    });
    flushEvents();
    EXPECT_FALSE(plat::keyAvailable());
    const WizEvent e = waitForEvent();
    typist.join();
    EXPECT_EQ(e.kind, kEventKey);
    EXPECT_EQ(e.ascii, 13);
}

}  // namespace
