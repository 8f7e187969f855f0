// SPDX-License-Identifier: GPL-3.0-or-later
// The window backend on SDL's offscreen driver: the picture scaled into the window's surface,
// only changed rectangles redrawn, the `input` and `present` trace lines, and the timer hints
// that let a waiting program sleep.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/runner.h"
#include "platform/window/pacing.h"
#include "platform/window/sdl_backend.h"
#include "platform/window/sdl_present.h"
#include "platform/window/window_backend.h"

namespace {

using plat::detail::ChangedRect;
using plat::detail::findChangedRects;

// Compares pictures for changed rectangles, then drives a real window backend without a screen and
// reads its surface, its trace lines and its timer state. Drawing goes from the plane, once it is
// marked as changed, through a present call to the surface, where single pixels are checked. Input
// takes the other way, from SDL's queue through `idle` to the trace and the key buffer. The
// fixture starts and stops the backend around each test, since platform state is global. The
// timing tests run on the real clock and therefore check bounds, not exact counts.
TEST(ChangedRects, CoverEveryChangedPixelInFewRectangles) {
    constexpr int kW = 40, kH = 30;
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> changed;  // x, y
        // The most rectangles the search may return. Beyond that, changes far apart have to share
        // one, as in the case with four pixels and a limit of two.
        int maxRects;
        int wantRects;
    };
    const Case cases[] = {
        {"nothing", {}, 8, 0},
        {"one pixel", {{5, 7}}, 8, 1},
        {"a caret bar", {{20, 3}, {20, 4}, {20, 5}, {20, 6}}, 8, 1},
        {"rows close together", {{1, 1}, {30, 3}}, 8, 1},
        {"far apart", {{1, 1}, {30, 20}}, 8, 2},
        {"more than allowed", {{0, 0}, {0, 10}, {0, 20}, {39, 29}}, 2, 2},
        {"the corners", {{0, 0}, {39, 0}, {0, 29}, {39, 29}}, 8, 2},
    };
    for (const Case& c : cases) {
        // Two equal pictures; 7 and 9 are just values that differ.
        std::vector<uint32_t> before(kW * kH, 7), after(kW * kH, 7);
        for (auto [x, y] : c.changed) after[y * kW + x] = 9;
        // Must hold at least the largest `maxRects` in the table.
        ChangedRect rects[8];
        const int n = findChangedRects(before.data(), after.data(), kW, kH, rects, c.maxRects);
        EXPECT_EQ(n, c.wantRects) << c.what;
        for (auto [x, y] : c.changed) {
            bool covered = false;
            for (int i = 0; i < n; ++i) {
                const ChangedRect& r = rects[i];
                // Left and top belong to the rectangle, right and bottom lie one past it.
                covered |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            }
            EXPECT_TRUE(covered) << c.what << ": " << x << "," << y;
        }
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(rects[i].left >= 0 && rects[i].right <= kW && rects[i].top >= 0 &&
                        rects[i].bottom <= kH && rects[i].left < rects[i].right)
                << c.what;
        }
    }
}

// Opens a window on the offscreen driver in EGA mode, at scale 3, which is 960 x 720 pixels. The
// test is skipped where SDL cannot provide one.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the window starts, because SDL reads it when its video part is
        // initialised.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        plat::Options options;
        options.scale = 3;
        plat::detail::resetState(options, false);
        // Comes after the reset, which puts fresh state in place; `traceCount` and `lastTrace`
        // read the lines kept here.
        plat::detail::state().trace.keepInMemory = true;
        std::string error;
        if (!plat::detail::startWindow(options, error)) GTEST_SKIP() << "no window: " << error;
        // The backend does not hand out its window, so the first id that SDL knows is taken.
        for (Uint32 id = 1; id < 1000 && !window_; ++id) window_ = SDL_GetWindowFromID(id);
        ASSERT_NE(window_, nullptr);
        plat::setVideoMode(plat::VideoMode::ega);
    }
    void TearDown() override {
        plat::detail::stopWindow();
        plat::detail::closeState();
    }

    uint32_t surfacePixel(int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        // `pitch` is the length of a row in bytes and may exceed the width times four, so the row
        // is found in bytes before pixels are counted. The mask drops the unused top byte.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }
    void fillSurface(uint32_t rgb) {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        SDL_FillRect(s, nullptr, rgb);
    }
    int traceCount(std::string_view ev) {
        int n = 0;
        for (const std::string& line : plat::detail::state().trace.lines) {
            // The closing quote belongs to the search text, so a longer event name with the same
            // beginning does not count.
            n += line.find("\"ev\":\"" + std::string(ev) + "\"") != std::string::npos;
        }
        return n;
    }
    // Searches from the newest line back and returns an empty string when there is none.
    std::string lastTrace(std::string_view ev) {
        const auto& lines = plat::detail::state().trace.lines;
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->find("\"ev\":\"" + std::string(ev) + "\"") != std::string::npos) return *it;
        }
        return {};
    }

    // Belongs to the backend, which destroys it; the tests only borrow it.
    SDL_Window* window_ = nullptr;
};

void drawPattern() {
    uint8_t* plane = plat::videoPlane();
    for (int y = 0; y < plat::kPlaneHeight; ++y) {
        for (int x = 0; x < plat::kPlaneWidth; ++x) {
            // The colour changes every three columns and shifts by five from row to row, so a
            // picture that is off by a row shows up as wrong pixels.
            plane[y * plat::kPlaneWidth + x] = static_cast<uint8_t>((x / 3 + y * 5) & 15);
        }
    }
    // Writing to the plane directly goes unnoticed until it is marked.
    plat::markPlaneChanged();
}

TEST_F(Window, ThePlaneIsScaledToFourByThreeAndCentredAfterAResize) {
    drawPattern();
    plat::detail::presentEverything();
    const uint8_t* plane = plat::videoPlane();
    const auto expectPicture = [&](int left, int top) {
        for (int oy = 0; oy < 720; oy += 7) {
            for (int ox = 0; ox < 960; ox += 5) {
                // Maps a window pixel back to the plane: 960 to 320 columns, 720 to 200 rows.
                // Window row 183 gives 183 * 200 / 720 = 50. The steps of 7 and 5 only keep the
                // number of checks down.
                const uint8_t v = plane[(oy * 200 / 720) * 320 + ox * 320 / 960];
                ASSERT_EQ(surfacePixel(left + ox, top + oy), plat::shownColour(v))
                    << ox << "," << oy;
            }
        }
    };
    expectPicture(0, 0);

    SDL_SetWindowSize(window_, 1000, 760);
    plat::detail::invalidatePicture();
    plat::detail::presentEverything();
    // The picture stays 960 x 720, which leaves (1000 - 960) / 2 = 20 columns and (760 - 720) / 2
    // = 20 rows on each side.
    expectPicture(20, 20);
    EXPECT_EQ(surfacePixel(5, 300), 0u);  // the bars are black
    EXPECT_EQ(surfacePixel(990, 10), 0u);
    int px = 0, py = 0;
    // The middle of the picture with the bars added, so it must come back as the middle of the
    // plane.
    plat::detail::planePointAt(20 + 480, 20 + 360, px, py);
    EXPECT_EQ(px, 160);
    EXPECT_EQ(py, 100);
}

// The environment may ask SDL for an accelerated framebuffer (an OpenGL texture, Mesa's software
// renderer on most school machines); the window keeps its surface all the same.
TEST(WindowRenderer, TheEnvironmentDoesNotBringInATexture) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "1", 1);
    plat::Options options;
    plat::detail::resetState(options, false);
    std::string error;
    const bool started = plat::detail::startWindow(options, error);
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    if (!started) GTEST_SKIP() << "no window: " << error;
    EXPECT_EQ(plat::detail::presentPath(), "offscreen surface");
    plat::detail::stopWindow();
    plat::detail::closeState();
}

TEST_F(Window, OnlyTheChangedPixelIsDrawnAndAPresentIsTraced) {
    drawPattern();
    plat::detail::presentEverything();
    const int presents = traceCount("present");
    // Painted behind the backend's back, so it stays wherever nothing is presented.
    fillSurface(0x123456);  // anything drawn again would overwrite this

    plat::detail::presentChangesNow();  // nothing changed
    EXPECT_EQ(traceCount("present"), presents);

    plat::videoPlane()[50 * 320 + 100] = 15;  // plane (100, 50): window x 300..302, y 180..183
    plat::markPlaneChanged();
    plat::detail::presentChangesNow();
    EXPECT_EQ(traceCount("present"), presents + 1);
    EXPECT_NE(lastTrace("present").find("\"us\":"), std::string::npos);
    // The area reaches a few pixels beyond the change on each side. The patch is four rows high,
    // not three, because a plane row covers 3.6 window rows: row 50 starts at 180 and row 51 first
    // shows at 184.
    for (int y = 176; y < 188; ++y) {
        for (int x = 296; x < 306; ++x) {
            const bool inside = x >= 300 && x < 303 && y >= 180 && y < 184;
            EXPECT_EQ(surfacePixel(x, y), inside ? 0xFFFFFFu : 0x123456u) << x << "," << y;
        }
    }
}

// A present converts only the rows the Toolkit said it drew on: a pixel changed on another row
// (which nothing ever does) stays as it was shown.
TEST_F(Window, OnlyTheRowsDrawnOnAreConvertedAndSent) {
    drawPattern();
    plat::detail::presentEverything();
    fillSurface(0x123456);
    plat::videoPlane()[50 * 320 + 100] = 15;  // not marked
    plat::videoPlane()[20 * 320 + 10] = 15;   // plane (10, 20): window x 30..32, y 72..75
    plat::markPlaneRowsChanged(20, 20);
    plat::detail::presentChangesNow();
    EXPECT_EQ(surfacePixel(31, 73), 0xFFFFFFu);
    EXPECT_EQ(surfacePixel(301, 181), 0x123456u);
    plat::markPlaneRowsChanged(49, 51);
    plat::detail::presentChangesNow();
    EXPECT_EQ(surfacePixel(301, 181), 0xFFFFFFu);
}

TEST_F(Window, KeysAndClicksWriteInputLinesWithTheirTime) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // Typed characters arrive as text events, while keys without a character, such as F1, arrive
    // as key presses.
    text.text.text[0] = 'a';
    SDL_PushEvent(&text);
    SDL_Event f1{};
    f1.type = SDL_KEYDOWN;
    f1.key.keysym.sym = SDLK_F1;
    SDL_PushEvent(&f1);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    // The trace gives plane coordinates: 480 / 3 = 160 and 360 * 200 / 720 = 100.
    click.button.x = 480;
    click.button.y = 360;
    SDL_PushEvent(&click);
    plat::idle();

    std::vector<std::string> inputs;
    for (const std::string& line : plat::detail::state().trace.lines) {
        if (line.find("\"ev\":\"input\"") != std::string::npos) inputs.push_back(line);
    }
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_NE(inputs[0].find("\"key\":\"a\",\"us\":"), std::string::npos) << inputs[0];
    EXPECT_NE(inputs[1].find("\"key\":\"F1\",\"us\":"), std::string::npos) << inputs[1];
    EXPECT_NE(inputs[2].find("\"button\":1,\"x\":160,\"y\":100,\"us\":"), std::string::npos)
        << inputs[2];
    // The scan code is in the high byte and the character in the low one: 0x1E with 0x61 for a. F1
    // has no character, so its low byte is 0.
    EXPECT_EQ(plat::readKey(), 0x1E61);
    EXPECT_EQ(plat::readKey(), 0x3B00);
}

// Text the window's input method gives (UTF-8, one or more characters) reaches the key buffer
// in the PC character set, and the input lines name the keys in UTF-8.
TEST_F(Window, TypedTextWithAccentsGivesThePcCharacterSetsKeys) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "Zoë日ł");
    SDL_PushEvent(&text);
    plat::idle();
    std::vector<std::string> keys;
    for (const std::string& line : plat::detail::state().trace.lines) {
        const size_t at = line.find("\"key\":\"");
        if (at != std::string::npos)
            keys.push_back(line.substr(at + 7, line.find('"', at + 7) - at - 7));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Z", "o", "\\u00eb", "l"}));
    for (const uint16_t word : {0x2C5A, 0x186F, 0x0089, 0x266C}) EXPECT_EQ(plat::readKey(), word);
    EXPECT_EQ(plat::readKey(), 0);
}

// An idle sleeps until the hinted tick only when every clock read since the last idle came
// with a hint; headless runs keep their one-millisecond virtual steps.
TEST_F(Window, TimerHintsHoldOnlyWhenEveryClockReadGaveOne) {
    using plat::detail::wakeTick;
    // This counts as a clock read, and the hint that follows answers it.
    const uint32_t now = plat::biosTicks();
    plat::timerDueAt(now + 5);
    EXPECT_EQ(wakeTick(), now + 5);

    plat::timerDueAt(now + 3);  // a second timer, due sooner
    EXPECT_EQ(wakeTick(), now + 3);

    // Two hints have been given for one read so far, so a single further read would only level the
    // counts; three put the reads ahead.
    plat::biosTicks();  // a read with no hint: some loop may be waiting for the next tick
    plat::biosTicks();
    plat::biosTicks();
    // An upper bound, since the clock may move on between the two calls.
    EXPECT_LE(wakeTick(), plat::biosTicks() + 1);

    // Starts a new count of reads and hints and drops the old due times, so the next pair stands
    // alone.
    plat::idle();
    const uint32_t later = plat::biosTicks();
    plat::timerDueAt(later + 9);
    EXPECT_EQ(wakeTick(), later + 9);
}

// Atomic because the timer interrupt can also be run from a thread other than the test's.
std::atomic<int> interruptsSeen{0};
void countInterrupt() {
    ++interruptsSeen;
}

// Without an audio device no thread keeps the machine's time: waiting lets the real time pass
// for the timer interrupt all the same, at the rate the program set.
TEST_F(Window, WithoutADeviceTheTimerInterruptKeepsRealTimeWhileTheProgramWaits) {
    plat::Options options;
    options.noSound = true;
    plat::audio::start(options);
    constexpr uint16_t kDivisor = 1365;  // about 874 interrupts a second
    // Prepares timer channel 0 to take its divisor as two bytes, low one first, so the next two
    // writes must keep their order: 1365 is 0x0555, sent as 0x55 and then 0x05.
    plat::outPort(0x43, 0x36);
    plat::outPort(0x40, kDivisor & 0xFF);
    plat::outPort(0x40, kDivisor >> 8);
    interruptsSeen = 0;
    plat::setTimerInterrupt(countInterrupt);
    const auto begin = std::chrono::steady_clock::now();
    plat::idleFor(200);
    plat::idle();
    // Removed before the time is taken, so no interrupt is counted after the measured span.
    plat::setTimerInterrupt(nullptr);
    const std::chrono::duration<double> gone = std::chrono::steady_clock::now() - begin;
    // The timer's input runs at 1193182 Hz. For 0.2 seconds that makes about 175 interrupts,
    // accepted from 140 to 185.
    const double expected = gone.count() * 1193182.0 / kDivisor;
    EXPECT_GE(interruptsSeen, expected * 0.8);
    EXPECT_LE(interruptsSeen, expected * 1.05 + 2);
    plat::audio::stop();
}

// SDL's dummy device, opened and left to play silence until it closes (false when there is none).
bool openDeviceUntilItSleeps() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::audio::start(plat::Options{});
    unsetenv("SDL_AUDIODRIVER");
    if (!plat::audio::deviceOpen()) return false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (plat::audio::deviceOpen() && std::chrono::steady_clock::now() < giveUp) {
        plat::idleFor(100);
    }
    return true;
}

// A device that has played only silence for a while is closed (its thread would wake for
// every block of silence) and the first note opens it again.
TEST_F(Window, ASilentDeviceSleepsAndTheFirstNoteWakesIt) {
    if (!openDeviceUntilItSleeps()) GTEST_SKIP() << "no dummy audio device";
    EXPECT_FALSE(plat::audio::deviceOpen()) << "still open after 10 s of silence";

    plat::outPort(0x388, 0xB0);
    plat::outPort(0x389, 0x31);  // channel 0: key on
    EXPECT_TRUE(plat::audio::deviceOpen());
    plat::outPort(0x388, 0xB0);
    plat::outPort(0x389, 0x11);
    plat::audio::stop();
}

// The speaker on at about 1 kHz (timer channel 2 at 1,193), as a sound driver starts a beep.
void startBeep() {
    plat::outPort(0x43, 0xB6);
    plat::outPort(0x42, 0xA9);
    plat::outPort(0x42, 0x04);
    plat::outPort(0x61, 0x03);
}

// Timer channel 0 at 1,365: about 874 interrupts a second, the sound drivers' rate.
void interruptAsTheDriversDo() {
    plat::outPort(0x43, 0x36);
    plat::outPort(0x40, 0x55);
    plat::outPort(0x40, 0x05);
}

// The interrupts counted since the test began, and the beeps to play between them: on at
// the first of a pair, off at the second.
std::atomic<int> beepInterrupts{0};
std::vector<std::pair<int, int>> beepSchedule;
void beepOnSchedule() {
    const int n = ++beepInterrupts;
    for (auto [on, off] : beepSchedule) {
        if (n == on) startBeep();
        if (n == off) plat::outPort(0x61, 0x00);
    }
}

void playBeeps(std::vector<std::pair<int, int>> schedule) {
    interruptAsTheDriversDo();
    beepInterrupts = 0;
    beepSchedule = std::move(schedule);
    plat::setTimerInterrupt(beepOnSchedule);
}

// A sound that the interrupt starts while the device sleeps is not lost: the time that passed
// while the program was busy runs only up to it, and the device opens there to play it whole.
TEST_F(Window, ABeepStartedWhileTheDeviceSleepsOpensItAndIsPlayedWhole) {
    if (!openDeviceUntilItSleeps()) GTEST_SKIP() << "no dummy audio device";
    ASSERT_FALSE(plat::audio::deviceOpen());
    playBeeps({{3, 30}});  // about 30 ms from the third interrupt on
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // busy, not looking
    plat::inPort(0x61);
    EXPECT_TRUE(plat::audio::deviceOpen()) << "the beep passed unheard";
    plat::setTimerInterrupt(nullptr);
    plat::audio::stop();
}

// A stop queued while the device sleeps opens it only for its first block: nothing sounds,
// so it does not wait out the usual second of silence. A sound queued then opens it at once,
// before the interrupt has started it, and keeps it open.
TEST_F(Window, AStopQueuedWhileTheDeviceSleepsWakesItOnlyBriefly) {
    if (!openDeviceUntilItSleeps()) GTEST_SKIP() << "no dummy audio device";
    plat::soundQueued();
    EXPECT_TRUE(plat::audio::deviceOpen());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (plat::audio::deviceOpen() && std::chrono::steady_clock::now() < giveUp) plat::idle();
    EXPECT_FALSE(plat::audio::deviceOpen()) << "open 400 ms after a stop";

    playBeeps({{3, 300}});
    plat::soundQueued();
    EXPECT_TRUE(plat::audio::deviceOpen());
    plat::idleFor(250);
    EXPECT_TRUE(plat::audio::deviceOpen()) << "closed while the beep plays";
    plat::setTimerInterrupt(nullptr);
    plat::audio::stop();
}

// The open device is closed when the program looks after a silence: an idle with nothing due
// for a long while still wakes for that, not only at its next timer.
TEST_F(Window, AnIdleDoesNotSleepPastTheSilenceThatClosesTheDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::audio::start(plat::Options{});
    unsetenv("SDL_AUDIODRIVER");
    if (!plat::audio::deviceOpen()) GTEST_SKIP() << "no dummy audio device";
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // silence played meanwhile
    plat::timerDueAt(plat::biosTicks() + 100);                    // nothing due for 5 s
    EXPECT_LE(plat::detail::idleSleepMs(100'000), 500);
    plat::audio::stop();
}

int64_t traceMicros(const std::string& line) {
    const size_t at = line.find("\"us\":");
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + 5));
}

// The `audio` line says when the first sample of a sound is heard. The program writes it when
// it next looks; a sound that starts before then must not hide the one before it.
TEST_F(Window, TheFirstOfTwoSoundsHeardBeforeTheProgramLooksIsTheOneTraced) {
    if (!openDeviceUntilItSleeps()) GTEST_SKIP() << "no dummy audio device";
    ASSERT_FALSE(plat::audio::deviceOpen());
    // Two beeps of about 10 ms, the second about 115 ms after the first: after a silence that
    // makes it a sound's start too.
    playBeeps({{3, 12}, {103, 112}});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int64_t opened = plat::detail::processMicros();
    plat::inPort(0x61);  // the first beep opens the device
    ASSERT_TRUE(plat::audio::deviceOpen());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // both played, not looking
    plat::inPort(0x61);
    plat::setTimerInterrupt(nullptr);
    plat::audio::stop();
    ASSERT_EQ(traceCount("audio"), 1);
    const int64_t heard = traceMicros(lastTrace("audio"));
    EXPECT_LT(heard - opened, 60'000) << "the second beep's start, not the first's";
}

TEST(WindowHints, HeadlessRunsIgnoreThem) {
    plat::HeadlessSession session;
    plat::biosTicks();
    plat::timerDueAt(1000);
    // Both counters stay at zero even after a read and a hint, so hints cannot change the virtual
    // steps of a headless run.
    EXPECT_EQ(plat::detail::state().dueHintsSinceIdle, 0);
    EXPECT_EQ(plat::detail::state().clockReadsSinceIdle, 0);
}

}  // namespace
