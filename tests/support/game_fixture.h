// SPDX-License-Identifier: GPL-3.0-or-later
// The game fixture every game test builds on (shell, results, editor, drills, arcade, ...): a
// headless session on a scratch copy of the built game, the program's start-up steps before the
// main screen (without the intro), the trace read back, and the program shut down at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"
#include "problems/number_font.h"
#include "problems/problem_set.h"
#include "results/records.h"
#include "shell/defaults.h"
#include "shell/shell_state.h"
#include "tests/support/game_copy.h"
#include "toolkit/menus.h"
#include "wiz/wiz.h"

namespace test_support {

// shutdownProgram for a program that initProgram started and nothing has shut down yet.
inline void endGame() {
    if (shellScreen.toolkitBuffer) shutdownProgram();
}

// initProgram on a fresh ShellState, as a run of the program begins; a program an earlier run
// of the test started is shut down first.
inline void initGame() {
    endGame();
    shellState = ShellState{};
    initProgram();
}

enum class Records {
    notPrepared,
    prepared,  // on the date the tests' records carry, the record file chosen as at start-up
};

// The start-up steps before the main screen, without the intro, for the student `name`.
inline void startGame(const char* name = "Ada", Records records = Records::notPrepared) {
    endGame();
    shellState = ShellState{};
    shellState.activity = 1;
    shellState.selectedPanel = 1;
    shellState.format = 3;
    std::strcpy(shellState.defaultsSpare, "*");
    initProgram();
    std::strcpy(shellState.studentName, name);
    if (records == Records::prepared) std::strcpy(shellState.dateText, "September 3, 1990");
    loadNumberFont();
    setMessageBoxFlags(0x67);
    ASSERT_TRUE(loadDefaults());
    ASSERT_EQ(loadProblemSet(), 1);
    if (records == Records::prepared) {
        initRecordFiles(shellState.recordDir, shellState.recordFile);
        takeRecordCopies();
    }
}

class GameFixture : public ::testing::Test {
protected:
    // `options` may add to the session's (drive C: is the game copy, without sound).
    explicit GameFixture(uint8_t display = 4, plat::Options options = {})
        : game_(display), session_(onTheCopy(std::move(options))) {
        tkSelectMenuBar(2);  // for the title positions the scripts aim at
    }
    ~GameFixture() override { endGame(); }

    // Runs body against the script; answers the exit status (3: the script ran out first).
    int run(const std::string& script, const std::function<void()>& body) {
        if (!script.empty()) {
            EXPECT_TRUE(session_.script(script));
        }
        return session_.run(body);
    }
    std::vector<std::string> events(const char* ev) const { return session_.traceEvents(ev); }
    bool traceHas(const char* ev, const std::string& text) const {
        return countTrace(ev, text) > 0;
    }
    int countTrace(const char* ev, const std::string& text) const {
        int n = 0;
        for (const std::string& line : session_.traceEvents(ev)) {
            if (line.find(text) != std::string::npos) ++n;
        }
        return n;
    }
    std::string printed() const {
        const std::vector<uint8_t> bytes = session_.printed();
        return std::string(bytes.begin(), bytes.end());
    }

    GameCopy game_;
    plat::HeadlessSession session_;

private:
    plat::Options onTheCopy(plat::Options o) const {
        o.driveC = game_.root.string();
        o.noSound = true;
        return o;
    }
};

}  // namespace test_support
