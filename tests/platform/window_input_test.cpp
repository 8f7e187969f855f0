// The window backend's input under SDL's dummy video driver: events pushed into SDL's queue as
// a window system would deliver them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/sdl_backend.h"
#include "toolkit/input/events.h"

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

void pushEnter() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&e);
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
