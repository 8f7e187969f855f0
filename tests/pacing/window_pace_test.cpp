// SPDX-License-Identifier: GPL-3.0-or-later
// A window keeps the headless pace. Each animation of the program is played twice on the
// virtual clock: once headless (every idle one millisecond) and once with a window's idles
// (each sleeping as long as the window backends' pacing lets a window sleep). A step that
// waits for its tick and then fetches an event must cost one tick either way; if a fetch
// that finds nothing slept on to the next tick, every step would cost two.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "drills/drill_engine.h"
#include "drills/drill_state.h"
#include "drills/laser/trash_zapper.h"
#include "drills/recycler/recycler_internal.h"
#include "drills/rocket/rocket.h"
#include "shell/intro.h"
#include "shell/main_screen.h"
#include "tests/arcade/arcade_fixture.h"
#include "tests/results/results_fixture.h"
#include "toolkit/input/events.h"
#include "toolkit/menus.h"
#include "toolkit/sprites/sprites.h"

namespace {

using results_test::startGame;
using test_support::GameCopy;

struct Animation {
    const char* name;
    std::string script;             // the pupil's keys, when the animation needs some
    std::function<void()> prepare;  // the screen it plays on
    std::function<void()> play;     // the animation, timed until it returns
    const char* startsWith = "";    // the trace line it starts with, when play does more first
};

uint32_t tickOf(const std::string& line) {
    return static_cast<uint32_t>(std::stoul(line.substr(line.find("\"tick\":") + 7)));
}

// The BIOS ticks `a.play` takes, headless or with a window's idles.
uint32_t ticksOf(const Animation& a, bool windowPacing) {
    GameCopy game;
    plat::Options options = game.options();
    options.windowPacing = windowPacing;
    plat::HeadlessSession session(options);
    tkSelectMenuBar(2);
    if (!a.script.empty()) {
        EXPECT_TRUE(session.script(a.script)) << a.name;
    }
    uint32_t start = 0, end = 0;
    session.run([&] {
        a.prepare();
        if (::testing::Test::HasFatalFailure()) return;
        start = getTicks();
        a.play();
        end = getTicks();
    });
    test_support::endGame();
    if (*a.startsWith) {
        for (const std::string& line : session.trace()) {
            if (line.find(a.startsWith) == std::string::npos) continue;
            start = tickOf(line);
            break;
        }
    }
    return end - start;
}

void enterDrillScreen(const char* picture, int16_t activity) {
    startGame();
    ASSERT_TRUE(showProgramPicture(picture, 0));
    drillState = DrillState{};
    drillState.activity = activity;
    prepareDrillSounds();
}

void enterArcadePlayfield() {
    arcade_test::setUpPlayfield();
    arcade::game = arcade::GameState{};
}

void playRound(void (*pass)()) {
    arcade::game.roundOver = 0;
    while (!arcade::game.roundOver) pass();
}

TEST(WindowPace, EveryAnimationTakesAsManyTicksInAWindowAsHeadless) {
    const Animation animations[] = {
        {"the intro", "wait 2\ntype \"Ada\"\nkey Enter\nwait 3\nkey Enter\nwait 400\n",
         test_support::initGame, [] { EXPECT_TRUE(runIntro()); }, "\"name\":\"Space.pak\""},
        {"the opening scene", "", [] { enterDrillScreen("act2.pak", kDrillLaser); },
         playOpeningScene},
        {"a zapping phase without a shot", "",
         [] {
             enterDrillScreen("act2.pak", kDrillLaser);
             drillState.charge = 10;
         },
         runZappingPhase},
        {"the rocket's walk, lift-off and flight", "",
         [] { enterDrillScreen("platform.pak", kDrillRocket); }, launchRocket},
        {"the recycler's fly-in and walk", "",
         [] {
             startGame();
             ASSERT_TRUE(recycler::loadArt());
         },
         [] {
             recycler::flyIn();
             recycler::walkToColumn(3, 1);
             recycler::releaseArt();
         }},
        {"the carrier's arrival", "", enterArcadePlayfield, arcade::carrierArrival},
        {"a walking round that runs out", "", enterArcadePlayfield,
         [] {
             arcade::setUpWalkingRound();
             playRound(arcade::walkingPass);
         }},
        {"a walking round with a climb into a station", "wait 20\nkey Up\nwait 400\n",
         enterArcadePlayfield,
         [] {
             arcade::setUpWalkingRound();
             playRound(arcade::walkingPass);
             EXPECT_LT(arcade::vex.y, 20);  // it landed
         }},
        {"a flight round that runs out", "",
         [] {
             enterArcadePlayfield();
             arcade::game.phase = 1;
             arcade::game.lives = 5;
         },
         [] {
             arcade::setUpFlightRound();
             playRound(arcade::flightPass);
         }},
    };
    for (const Animation& a : animations) {
        const uint32_t headless = ticksOf(a, false);
        EXPECT_GT(headless, 20u) << a.name;
        EXPECT_EQ(ticksOf(a, true), headless) << a.name;
    }
}

// What the window's pacing is for: a screen that waits for input sleeps until the tick its
// fetch names (about a second ahead), a wait for the clock until each next tick.
TEST(WindowPace, WaitsSleepAsLongAsNothingIsDue) {
    GameCopy game;
    plat::Options options = game.options();
    options.windowPacing = true;
    plat::HeadlessSession session(options);
    session.run([] {
        startGame();
        const uint32_t start = getTicks();
        for (int fetches = 0; fetches < 10; ++fetches) {
            WizEvent event{};
            GetWizEvent(&event);
        }
        EXPECT_GE(getTicks() - start, 4 * 18u);  // a sleep and a look a second
        int idles = 0;
        const uint32_t from = getTicks();
        while (getTicks() - from <= 18) {
            plat::idle();
            ++idles;
        }
        EXPECT_LE(idles, 19 + 2);  // one a tick
    });
    test_support::endGame();
}

// An open menu waits for the next key or move as the main screen does, a sleep and a look
// about a second, instead of waking at every tick: from the keyboard and held with the mouse.
TEST(WindowPace, AnOpenMenuSleepsUntilInput) {
    struct Case {
        const char* name;
        const char* script;  // the menu stays open for 90 ticks (about five seconds)
        void (*arm)();       // what the pupil does first
    };
    const Case cases[] = {
        {"from the keyboard", "wait 90\nkey Esc\n", [] { tkMenuKey(0); }},
        {"held with the mouse", "press 5 4\nwait 90\nrelease 160 120\n",
         [] {
             while ((plat::mouseStatus().buttons & 1) == 0) plat::idle();
         }},
    };
    for (const Case& c : cases) {
        GameCopy game;
        plat::Options options = game.options();
        options.windowPacing = true;
        plat::HeadlessSession session(options);
        ASSERT_TRUE(session.script(c.script)) << c.name;
        uint64_t idles = 0;
        uint32_t ticks = 0;
        session.run([&] {
            startGame();
            c.arm();
            const uint64_t before = session.idles();
            const uint32_t start = getTicks();
            EXPECT_EQ(tkMenuSelect(), 0) << c.name;
            idles = session.idles() - before;
            ticks = getTicks() - start;
        });
        test_support::endGame();
        EXPECT_GE(ticks, 85u) << c.name;
        // The naps of the moment after the press (15), then a sleep and a look a second; not
        // one or two a tick (90 and more).
        EXPECT_LE(idles, 15u + 3 * 6) << c.name;
    }
}

}  // namespace
