// SPDX-License-Identifier: GPL-3.0-or-later
// Rezari Rodururu played headless on a scratch game directory whose Add1.dat is a small
// problem file of the test's own, with the keystrokes of a pupil and the trace read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drills/drill_engine.h"
#include "drills/drill_state.h"
#include "drills/rocket/rocket.h"
#include "problems/problem_file.h"
#include "tests/problems/line_notation.h"
#include "tests/results/results_fixture.h"

namespace drill_test {

using namespace results_test;

// A problem file from lines in the sets' notation ("[1] + 1 = {2}"), each with direction 1.
inline std::vector<uint8_t> problemFile(const std::vector<std::string>& lines) {
    ProblemFile file = newProblemFile();
    file.count = static_cast<uint8_t>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const ProblemLine line = lineOf(lines[i]);
        std::copy(line.begin(), line.end(), file.texts[i].begin());
        file.rocketDirection[i] = 1;
        file.trashDirection[i] = 2;
    }
    const ProblemFileBytes bytes = encodeProblemFile(file);
    return {bytes.begin(), bytes.end()};
}

// n problems whose Rezari Rodururu answer is always 2, so that a pupil can answer them in any
// order: "2" is right, "9" is wrong.
inline std::vector<std::string> twos(int n) {
    const char* const kinds[] = {"[1] + 1 = {2}", "[0] + 2 = {2}", "[2] + 0 = {2}", "[3] - 1 = {2}",
                                 "[4] - 2 = {2}"};
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back(kinds[i % 5]);
    return lines;
}

// Keystrokes of a pupil.
namespace keys {
// The options dialog of the first round: Enter takes the focused option (Solve).
inline const std::string kSolve = "wait 5\nkey Enter\nwait 5\n";
inline std::string right() {
    return "type \"2\"\nkey Enter\nwait 40\n";
}
inline std::string wrongThenRight() {
    return "type \"9\"\nkey Enter\nwait 3\ntype \"2\"\nkey Enter\nwait 40\n";
}
// Two misses: the answer blinks, then Space goes on.
inline std::string missed() {
    return "type \"9\"\nkey Enter\nwait 3\ntype \"9\"\nkey Enter\nwait 30\nkey Space\nwait 5\n";
}
// Two misses with `typed`, the state line while the answer shows, then Space goes on.
inline std::string missedWith(const char* typed) {
    const std::string once = std::string("type \"") + typed + "\"\nkey Enter\nwait 3\n";
    return once + once + "wait 30\nstate\nkey Space\nwait 5\n";
}
inline std::string times(int n, const std::string& keys) {
    std::string s;
    for (int i = 0; i < n; ++i) s += keys;
    return s;
}
// The results dialog at (50, 10), after the end of a round (and any launch).
inline const std::string kAwaitResults = "wait 260\n";
inline const std::string kRetake = "click 232 122\nwait 10\n";
inline const std::string kNextLevel = "click 232 147\nwait 10\n";
inline const std::string kMainScreen = "click 232 172\nwait 20\n";
inline const std::string kTextCertificate = "click 120 147\nwait 10\n";
}  // namespace keys

class DrillTest : public GameTest {
protected:
    explicit DrillTest(uint8_t display = 4) : GameTest(display) {}
    void useProblems(const std::vector<std::string>& lines) {
        game_.write("data/Add1.dat", problemFile(lines));
    }
    // Plays Rezari Rodururu from the main loop's call; answers the exit status.
    int play(const std::string& script, int format = 3) {
        return run(script, [&] {
            startGame();
            shellState.format = static_cast<int16_t>(format);
            shellState.activity = 1;
            beforePlaying();
            runRocketLauncher();
        });
    }
    virtual void beforePlaying() {}

    // The problem indices presented, in order, and their layouts.
    std::vector<int> presented() const {
        std::vector<int> indices;
        for (const std::string& line : events("problem")) {
            const size_t at = line.find("\"index\":");
            indices.push_back(std::stoi(line.substr(at + 8)));
        }
        return indices;
    }
    std::string layouts() const {
        std::string s;
        for (const std::string& line : events("problem")) {
            s += line.find("\"layout\":\"v\"") != std::string::npos ? 'v' : 'h';
        }
        return s;
    }
    // How many problems had been presented when each trace line with `ev` and `text` came.
    std::vector<int> problemsBefore(const char* ev, const std::string& text) const {
        std::vector<int> at;
        int problems = 0;
        const std::string evField = std::string("\"ev\":\"") + ev + "\"";
        for (const std::string& line : session_.trace()) {
            if (line.find("\"ev\":\"problem\"") != std::string::npos) ++problems;
            if (line.find(evField) != std::string::npos && line.find(text) != std::string::npos)
                at.push_back(problems);
        }
        return at;
    }
    // The problem area's pixels at each `state` line of the script, in problemAreas_.
    void keepProblemAreaAtEachState() {
        plat::setStateReporter([this](plat::TraceEvent&) {
            std::vector<uint8_t> area;
            for (int y = kProblemAreaTop; y < kProblemAreaBottom; ++y) {
                for (int x = kProblemAreaLeft; x < kProblemAreaRight; ++x) {
                    area.push_back(session_.plane()[y * 320 + x]);
                }
            }
            problemAreas_.push_back(area);
        });
    }
    void TearDown() override { plat::setStateReporter(nullptr); }
    std::vector<std::vector<uint8_t>> problemAreas_;

    int resultsOpened() const {
        return countTrace("dialog-open", "\"ev\":\"dialog-open\",\"id\":10,");
    }
};

}  // namespace drill_test
