// SPDX-License-Identifier: GPL-3.0-or-later
// The problems missed at the first try, as a class plays Rezari Rodururu with record keeping on:
// what the file of misses keeps, and what the teacher reads of it in the CSV and the report.
#include "results/missed_problems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "drills/drill_engine.h"
#include "results/records.h"
#include "shell/shell_state.h"
#include "tests/drills/drill_fixture.h"
#include "tests/support/csv_read.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/record_tools_run.h"

namespace {

using namespace drill_test;

// The problems of twos(5) as Rezari Rodururu shows them.
const char* const kShown[] = {"1 + 1 = ?", "0 + 2 = ?", "2 + 0 = ?", "3 - 1 = ?", "4 - 2 = ?"};

// Esc while the second try is typed: the problem is abandoned, uncounted.
const std::string kStopAtSecondTry =
    "type \"9\"\nkey Enter\nwait 3\ntype \"8\"\nkey Esc\nwait 20\n";

std::string squeezed(std::string text) {
    std::erase(text, ' ');
    return text;
}

class MissedProblems : public DrillTest {
protected:
    MissedProblems() {
        useProblems(twos(5));
        game_.write("CLASS.REC", recordFileImage(0, {}));
    }
    void beforePlaying() override {
        std::strcpy(shellState.recordDir, "C:\\");
        std::strcpy(shellState.recordFile, "CLASS.REC");
        shellState.recordKeeping = 1;
    }
    // Each pupil signs in and plays Rezari Rodururu from the main loop's call, in one run.
    void playClass(const std::vector<std::pair<const char*, std::string>>& pupils) {
        run("", [&] {
            startGame();
            shellState.activity = 1;
            beforePlaying();
            for (const auto& [name, keys] : pupils) {
                std::strcpy(shellState.studentName, name);
                ASSERT_TRUE(session_.script(keys::kSolve + keys));
                runRocketLauncher();
            }
        });
    }
    std::vector<MissedProblem> misses() const {
        std::vector<MissedProblem> out;
        std::string error;
        EXPECT_TRUE(missesOfFile(game_.read("CLASS.MIS"), out, error)) << error;
        return out;
    }
    // The problem shown at presentation `n` (from 0), as the file of misses keeps it.
    std::string shownAt(size_t n) const { return kShown[presented().at(n) % 5]; }
};

TEST_F(MissedProblems, EachProblemAnsweredWrongAtItsFirstTryIsKeptOnce) {
    const std::string twoWrongAnswers =
        "type \"7\"\nkey Enter\nwait 3\ntype \"5\"\nkey Enter\nwait 30\nkey Space\nwait 5\n";
    play(keys::kSolve + keys::wrongThenRight() + twoWrongAnswers + keys::right() + keys::right() +
         kStopAtSecondTry + keys::kMainScreen);
    ASSERT_EQ(presented().size(), 5u);
    const std::vector<MissedProblem> kept = misses();
    ASSERT_EQ(kept.size(), 2u);  // not the one right at once, nor the one abandoned
    EXPECT_EQ(recordText(kept[0].missed.problem), shownAt(0));
    EXPECT_EQ(recordText(kept[0].missed.answer), "9");
    EXPECT_EQ(recordText(kept[1].missed.problem), shownAt(1));
    EXPECT_EQ(recordText(kept[1].missed.answer), "7");  // the first wrong answer of the two
    for (const MissedProblem& m : kept) {
        EXPECT_EQ(recordText(m.studentName), "Ada");
        EXPECT_EQ(recordText(m.dateText), "September 3, 1990");
        EXPECT_EQ(m.activity, kRecordRocket);
        EXPECT_EQ(m.subject, 0);
        EXPECT_EQ(m.level, 1);
    }
    // After the round's record, with it.
    const std::vector<std::string> writes = events("file-write");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_NE(writes[0].find("CLASS.REC"), std::string::npos);
    EXPECT_NE(writes[1].find(R"("path":"C:\\CLASS.MIS","bytes":160)"), std::string::npos);
}

TEST_F(MissedProblems, ARetakeKeepsItsOwnFirstTries) {
    play(keys::kSolve + keys::missed() + keys::times(4, keys::right()) + "wait 40\n" +
         keys::kRetake + keys::wrongThenRight() + keys::kAwaitResults + keys::kMainScreen);
    const std::vector<MissedProblem> kept = misses();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(recordText(kept[1].missed.problem), recordText(kept[0].missed.problem));
    EXPECT_EQ(headerCount(game_.read("CLASS.REC")), 2);
}

TEST_F(MissedProblems, TheTeacherReadsThemInTheCsvAndTheReport) {
    const std::string fiveRight = keys::times(5, keys::right());
    playClass({
        {"Ann", keys::missedWith("5") + keys::missedWith("5") + keys::times(3, keys::right()) +
                    "wait 40\n" + keys::kRetake + keys::times(2, keys::right()) +
                    keys::kAwaitResults + keys::kMainScreen},
        {"Bob", keys::wrongThenRight() + keys::times(4, keys::right()) + keys::kAwaitResults +
                    keys::kMainScreen},
        {"Cleo", fiveRight + keys::kAwaitResults + keys::kMainScreen},
    });
    ASSERT_EQ(presented().size(), 17u);
    ASSERT_EQ(headerCount(game_.read("CLASS.REC")), 4);

    std::string said;
    const std::string records = game_.path("CLASS.REC").string();
    const std::string csvPath = game_.path("misses.csv").string();
    ASSERT_EQ(test_support::runRecordTool({"--export-misses", records, csvPath}, said), 0) << said;
    std::vector<std::vector<std::string>> rows;
    ASSERT_TRUE(test_support::parseCsv(
        std::string(reinterpret_cast<const char*>(game_.read("misses.csv").data()),
                    game_.read("misses.csv").size()),
        rows));
    using Row = std::vector<std::string>;
    const auto row = [&](const char* name, size_t n, const char* typed) {
        return Row{name, "September 3, 1990", "1990-09-03", "Rezari Rodururu", "Addition",
                   "1",  shownAt(n),          typed};
    };
    const std::vector<Row> expected = {
        {"name", "date", "iso date", "activity", "subject", "level", "problem", "answer typed"},
        row("Ann", 0, "5"),
        row("Ann", 1, "5"),
        row("Bob", 7, "9"),
    };
    EXPECT_EQ(rows, expected);

    const fs::path pdf = game_.path("class.pdf");
    ASSERT_EQ(
        test_support::runRecordTool({"--report", records, pdf.string(), "--paper", "a4"}, said), 0)
        << said;
    auto page = [&](int n) {
        return test_support::commandOutput("pdftotext -layout -f " + std::to_string(n) + " -l " +
                                           std::to_string(n) + " " + test_support::quoted(pdf) +
                                           " -");
    };
    const std::string summary = page(1);
    for (const char* line : {"Pupil ", "Ann ", "Bob ", "Cleo ", "Last played",
                             "The problems the class missed most at the first try"}) {
        EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
    }
    // A line per pupil: rounds, the drills' %, the highest level of each subject, Verara
    // Viziviru's round and Quorbix's score ("-": not played), the last date played.
    EXPECT_TRUE(std::regex_search(summary, std::regex("Ann +2 +80 +1( +-){7} +1990-09-03")))
        << summary;
    EXPECT_TRUE(std::regex_search(summary, std::regex("Cleo +1 +100 +1( +-){7} +1990-09-03")))
        << summary;
    // The class's most missed (pdftotext reads the problems' blanks as none).
    const std::string classMisses = squeezed(summary.substr(summary.find("class missed most")));
    for (const size_t n : {0, 1, 7}) {
        EXPECT_NE(classMisses.find(squeezed(shownAt(n))), std::string::npos) << classMisses;
    }
    const std::string ann = page(2);
    EXPECT_NE(ann.find("The problems missed most at the first try"), std::string::npos) << ann;
    EXPECT_NE(squeezed(ann).find(squeezed(shownAt(0)) + "Addition1"), std::string::npos) << ann;
    EXPECT_NE(ann.find("Rezari Rodururu: Addition, level 1"), std::string::npos) << ann;
    EXPECT_NE(squeezed(page(3)).find(squeezed(shownAt(7)) + "Addition11" + "9"), std::string::npos)
        << page(3);
}

}  // namespace
