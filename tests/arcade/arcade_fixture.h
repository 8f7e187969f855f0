// SPDX-License-Identifier: GPL-3.0-or-later
// The arcade played headless on a scratch game directory: the whole activity from its entry
// with a script of keys, or its playfield set up for a flight round and driven step by step.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arcade/arcade.h"
#include "arcade/arcade_internal.h"
#include "arcade/hall_of_fame.h"
#include "tests/drills/drill_fixture.h"

namespace arcade_test {

using namespace results_test;

// A trace line's number after "key": (e.g. "score":12000).
inline long long numberIn(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return -1;
    return std::stoll(line.substr(at + key.size() + 3));
}

// The playfield as a game sets it up: its frames, station pictures and sprites.
inline void setUpPlayfield() {
    startGame();
    spriteSetDisplay(shellState.displayCode);
    ASSERT_EQ(arcade::loadArcadeFrames(), nullptr);
    ASSERT_EQ(arcade::loadStationPictures(), nullptr);
    ASSERT_TRUE(arcade::setUpSprites());
    ASSERT_NE(spriteEngineOpen(), nullptr);
}

class ArcadeTest : public GameTest {
protected:
    // The hall of fame in memory starts as the program's does.
    explicit ArcadeTest(uint8_t display = 4) : GameTest(display) {
        hallOfFame = defaultHallOfFame();
        spriteSetClipTop(0);
    }
    // QUORBIX_DUMP_TRACE=1 prints the run's trace after the test (for looking into a failure).
    void TearDown() override {
        if (std::getenv("QUORBIX_DUMP_TRACE"))
            for (const std::string& l : session_.trace()) std::fprintf(stderr, "%s\n", l.c_str());
    }

    void useProblems(const std::vector<std::string>& lines) {
        game_.write("data/Add1.dat", drill_test::problemFile(lines));
    }
    // The activity from the main loop's call.
    int playArcade(const std::string& script) {
        return run(script, [] {
            startGame();
            runArcade();
        });
    }
    // The same with record keeping on, into "CLASS.REC" in the game directory.
    int playArcadeKeepingRecords(const std::string& script) {
        return run(script, [] {
            startGame();
            std::strcpy(shellState.recordDir, "C:\\");
            std::strcpy(shellState.recordFile, "CLASS.REC");
            shellState.recordKeeping = 1;
            runArcade();
        });
    }
    // The sprites set up over the screen and a new game of `phase`, then `body`.
    int onPlayfield(int16_t phase, const std::function<void()>& body) {
        return run("", [&] {
            setUpPlayfield();
            if (HasFatalFailure()) return;
            arcade::game = arcade::GameState{};
            arcade::game.phase = phase;
            body();
        });
    }
    // A flight round of "Phase 2" set up on the playfield, then `body`.
    int onFlightRound(const std::function<void()>& body) {
        return onPlayfield(1, [&] {
            arcade::game.lives = 5;
            arcade::setUpFlightRound();
            body();
        });
    }
};

}  // namespace arcade_test
