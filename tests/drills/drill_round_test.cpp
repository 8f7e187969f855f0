// SPDX-License-Identifier: GPL-3.0-or-later
// The drill round framework through Rezari Rodururu: the order of a round, the two tries, the
// missed list and its retake, Esc, Mixed layouts, Control-O, F1, records and the next level.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/random.h"
#include "drills/drill_engine.h"
#include "problems/problem_display.h"
#include "results/records.h"
#include "shell/shell_state.h"
#include "tests/drills/drill_fixture.h"

namespace {

using namespace drill_test;

// Problems are repeated in turn until there are five places: three problems give 0, 1, 2, 0, 1
// before the shuffle, hence the counts 2, 2, 1. The test compares counts because the shuffle
// changes places and not how often a problem appears.
TEST(DrillOrder, SmallSetsAreCycledToFivePlacesAndShuffled) {
    struct Case {
        int problems;
        std::vector<int> expectedCounts;  // how often each problem appears
    };
    for (const Case& c : {Case{1, {5}}, Case{3, {2, 2, 1}}, Case{5, {1, 1, 1, 1, 1}},
                          Case{39, std::vector<int>(39, 1)}}) {
        // Seeding for each case makes its shuffle the same on each run, whatever cases came
        // before.
        seedRandom(1);
        int16_t order[kMaxOrder] = {};
        const int m = buildOrder(order, c.problems);
        ASSERT_EQ(m, std::max(c.problems, 5));
        std::vector<int> counts(c.problems, 0);
        for (int i = 0; i < m; ++i) {
            // Checked before the value is used as an index into counts, which has one element for
            // each problem.
            ASSERT_GE(order[i], 0);
            ASSERT_LT(order[i], c.problems);
            ++counts[order[i]];
        }
        EXPECT_EQ(counts, c.expectedCounts) << c.problems << " problems";
    }
    // Without problems there is nothing to cycle, so the minimum of five does not apply.
    int16_t order[kMaxOrder] = {};
    EXPECT_EQ(buildOrder(order, 0), 0);
}

TEST(DrillOrder, TheShuffleMoves) {
    seedRandom(1);
    int16_t order[kMaxOrder] = {};
    buildOrder(order, 39);
    int inPlace = 0;
    // Counts the problems still at their own place. An untouched order would give 39, and the
    // fixed seed keeps the result the same from run to run.
    for (int i = 0; i < 39; ++i) inPlace += order[i] == i;
    EXPECT_LT(inPlace, 20);
}

class DrillRound : public DrillTest {};

TEST_F(DrillRound, ThreeProblemsGiveFivePresentations) {
    useProblems(twos(3));
    // The script must hold as many answers as there are presentations, here five for three
    // problems, or the later clicks would arrive at the wrong moment.
    play(keys::kSolve + keys::times(5, keys::right()) + keys::kAwaitResults + keys::kMainScreen);
    std::vector<int> shown = presented();
    ASSERT_EQ(shown.size(), 5u);
    // The order is shuffled, so the indices are sorted before they are compared.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2}));
    EXPECT_EQ(drillState.attempted, 5);
    EXPECT_EQ(drillState.correct, 5);
    EXPECT_TRUE(drillState.completed);
    EXPECT_EQ(resultsOpened(), 1);
}

TEST_F(DrillRound, WrongThenRightCountsAsCorrectAndIsNotMissed) {
    useProblems(twos(3));
    play(keys::kSolve + keys::wrongThenRight() + keys::times(4, keys::right()) +
         keys::kAwaitResults + keys::kMainScreen);
    // Six answers are typed but five problems are counted: attempted goes by problem and not by
    // try. A right second try also leaves the round perfect.
    EXPECT_EQ(drillState.attempted, 5);
    EXPECT_EQ(drillState.correct, 5);
    EXPECT_EQ(drillState.missedCount, 0);
    EXPECT_TRUE(drillState.perfect);
}

// Presentations 2 and 4 are missed twice; the retake presents exactly those, in that order,
// and, answered right, launches the rocket that the round did not.
TEST_F(DrillRound, MissedProblemsAreRetakenInTheOrderMissed) {
    useProblems(twos(5));
    const std::string round =
        keys::right() + keys::missed() + keys::right() + keys::missed() + keys::right();
    // The round with misses has no launch, so a short wait is enough before the Retake click. The
    // retake is perfect and needs the long wait that covers the flight.
    play(keys::kSolve + round + "wait 40\n" + keys::kRetake + keys::times(2, keys::right()) +
         keys::kAwaitResults + keys::kMainScreen);
    const std::vector<int> shown = presented();
    ASSERT_EQ(shown.size(), 7u);
    // Index 5 is the first presentation of the retake. It repeats the second presentation of the
    // round, and index 6 repeats the fourth.
    EXPECT_EQ(shown[5], shown[1]);
    EXPECT_EQ(shown[6], shown[3]);
    EXPECT_EQ(resultsOpened(), 2);
    // No launch after the round with misses; one after the perfect retake.
    EXPECT_EQ(problemsBefore("picture", "bkgrd2.pak"), (std::vector<int>{7}));
    EXPECT_TRUE(drillState.perfect);
}

TEST_F(DrillRound, APerfectRoundLaunchesTheRocket) {
    useProblems(twos(5));
    play(keys::kSolve + keys::times(5, keys::right()) + keys::kAwaitResults + keys::kMainScreen);
    // The launch picture appears once, after the fifth and last problem.
    EXPECT_EQ(problemsBefore("picture", "bkgrd2.pak"), (std::vector<int>{5}));
    EXPECT_EQ(countTrace("sound", "\"fm\":3,"), 11);  // footsteps on frames 1 and 6 of 54 steps
    EXPECT_GE(countTrace("sound", "\"fm\":13,"), 3);  // the flight
    EXPECT_EQ(resultsOpened(), 1);
}

TEST_F(DrillRound, EscDuringTheFirstProblemGoesStraightBack) {
    useProblems(twos(3));
    game_.write("CLASS.REC", recordFileImage(0, {}));
    // Calls run directly and not play, so that record keeping is switched on after startGame and
    // before the activity begins.
    const int status = run(keys::kSolve + "wait 5\nkey Esc\nwait 20\n", [&] {
        startGame();
        std::strcpy(shellState.recordDir, "C:\\");
        std::strcpy(shellState.recordFile, "CLASS.REC");
        shellState.recordKeeping = 1;
        shellState.activity = 1;
        runRocketLauncher();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(presented().size(), 1u);
    EXPECT_EQ(resultsOpened(), 0);
    // The file is still the bare 20-byte header: with nothing answered, no record is added even
    // though record keeping is on.
    EXPECT_EQ(game_.read("CLASS.REC").size(), 20u);
}

TEST_F(DrillRound, EscAfterSomeAnswersShowsResultsWithoutACertificate) {
    useProblems(twos(5));
    // The certificate button opens a message here, which Enter has to close before the click on
    // the main screen button can reach the results dialog.
    play(keys::kSolve + keys::times(2, keys::right()) + "key Esc\nwait 20\n" +
         keys::kTextCertificate + "wait 10\nkey Enter\nwait 10\n" + keys::kMainScreen);
    EXPECT_EQ(resultsOpened(), 1);
    EXPECT_EQ(drillState.attempted, 2);
    EXPECT_EQ(drillState.correct, 2);
    // Both answers were right, yet the round does not count as completed, and that also rules out
    // the launch checked below.
    EXPECT_FALSE(drillState.completed);
    EXPECT_TRUE(traceHas("msgbox", "To earn a certificate,"));
    EXPECT_FALSE(traceHas("picture", "bkgrd2.pak"));
}

TEST_F(DrillRound, MixedAlternatesAndARetakeKeepsOneLayout) {
    useProblems(twos(5));
    const std::string round = keys::missed() + keys::missed() + keys::times(3, keys::right());
    play(keys::kSolve + round + "wait 40\n" + keys::kRetake + keys::times(2, keys::right()) +
             keys::kAwaitResults + keys::kMainScreen,
         1);
    // Format 1 alternates within the round, giving hvhvh, and the two retaken problems follow as
    // hh. The second of them was shown as v in the round, so a retake does not bring back each
    // problem's earlier layout.
    EXPECT_EQ(layouts(), "hvhvhhh");
}

// A vertical problem's first operand starts three rows above the problem area: what one
// problem drew there is gone when the next is shown. The rows are taken before the first
// problem (the options box leaves them free), then at each presentation: 12 three times,
// then 1 twice (the order of a two-problem set in the demo run).
TEST_F(DrillRound, AVerticalProblemLeavesNothingAboveTheArea) {
    useProblems({"[12] - 10 = {2}", "[1] + 1 = {2}"});
    std::vector<std::vector<uint8_t>> bands;
    plat::setStateReporter([&](plat::TraceEvent&) {
        std::vector<uint8_t> band;
        for (int y = kProblemTopRow; y < kProblemAreaTop; ++y) {
            for (int x = kProblemAreaLeft; x < kProblemAreaRight; ++x) {
                band.push_back(session_.plane()[y * 320 + x]);
            }
        }
        bands.push_back(band);
    });
    play("wait 5\nstate\nkey Enter\nwait 5\nstate\n" + keys::times(4, keys::right() + "state\n") +
             keys::right() + keys::kAwaitResults + keys::kMainScreen,
         2);
    plat::setStateReporter(nullptr);
    ASSERT_EQ(bands.size(), 6u);
    EXPECT_EQ(layouts(), "vvvvv");
    EXPECT_EQ(presented(), (std::vector<int>{0, 0, 0, 1, 1}));
    // The leftmost column where a presentation differs from the screen before any problem.
    const int width = kProblemAreaRight - kProblemAreaLeft;
    const auto leftmostChange = [&](const std::vector<uint8_t>& band) {
        int leftmost = width;
        for (size_t i = 0; i < band.size(); ++i) {
            if (band[i] != bands[0][i]) leftmost = std::min(leftmost, static_cast<int>(i) % width);
        }
        return leftmost;
    };
    const int twelve = leftmostChange(bands[1]);
    ASSERT_LT(twelve, width);
    EXPECT_EQ(leftmostChange(bands[3]), twelve);
    // The 1 stands where the 2 of 12 stood: the tens digit must be gone.
    EXPECT_GT(leftmostChange(bands[4]), twelve + 4);
    EXPECT_EQ(bands[5], bands[4]);
}

TEST_F(DrillRound, ControlOAbandonsTheProblemUncounted) {
    useProblems(twos(5));
    // Control-O during the first problem, then Study: it comes again, studied first.
    const std::string script = keys::kSolve + "type \"9\"\nkey Ctrl+O\nwait 8\nclick 140 73\n" +
                               "wait 5\nkey Space\nwait 3\n" + keys::right() +
                               keys::times(4, "wait 3\nkey Space\nwait 3\n" + keys::right()) +
                               keys::kAwaitResults + keys::kMainScreen;
    play(script);
    const std::vector<int> shown = presented();
    // Five counted problems and the abandoned one, which is shown again at once and so has the
    // same index twice in a row.
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_TRUE(traceHas("dialog-open", "\"id\":14,\"x\":105,\"y\":43"));
    EXPECT_EQ(drillState.attempted, 5);
    EXPECT_EQ(drillState.correct, 5);
    EXPECT_EQ(drillState.option, kOptionStudy);
}

TEST_F(DrillRound, CancellingTheOptionsDialogEndsTheActivity) {
    useProblems(twos(3));
    // Leaving at the options dialog is a normal end with status 0, before any problem is drawn and
    // without results.
    EXPECT_EQ(play("wait 5\nkey Esc\nwait 20\n"), 0);
    EXPECT_TRUE(presented().empty());
    EXPECT_EQ(resultsOpened(), 0);
}

TEST_F(DrillRound, F1ShowsTheHelpBox) {
    useProblems(twos(3));
    // Enter closes the help box. Esc then leaves the round with nothing answered, so there is no
    // results dialog to click away.
    play(keys::kSolve + "key F1\nwait 10\nkey Enter\nwait 5\nkey Esc\nwait 20\n");
    EXPECT_TRUE(traceHas("msgbox",
                         "\"x\":6,\"y\":40,\"lines\":[\"Help the Vexonaut build a rocket.\","
                         "\"Study: Study the problem with the answer.\",\"Solve: Solve the "
                         "equation.\",\"* Press Control-O to change options during the "
                         "activity.\"],\"left\":null,\"right\":\"OK\""));
}

// "Here's the answer." clears all that was typed: after a wide symbol the revealed answer looks
// exactly as it does after a narrow digit. The one problem of the set comes five times, the
// same way each time; the first is missed with "9", the second with "%".
TEST_F(DrillRound, TheRevealedAnswerShowsNothingOfAWideSymbolTyped) {
    useProblems({"[1] + 3 = {4}"});
    keepProblemAreaAtEachState();
    play(keys::kSolve + keys::missedWith("9") + keys::missedWith("%") + "key Esc\nwait 20\n" +
         keys::kMainScreen);
    ASSERT_EQ(problemAreas_.size(), 2u);
    EXPECT_EQ(presented(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(problemAreas_[0] == problemAreas_[1]) << "something of the % stays";
}

TEST_F(DrillRound, AnEmptySetIsRefused) {
    useProblems({});
    EXPECT_EQ(play("wait 10\nkey Enter\nwait 10\n"), 0);
    EXPECT_TRUE(traceHas("msgbox", "This problem file has no problems."));
    // The message comes before the background is loaded, so the missing picture line shows that
    // the activity stopped early.
    EXPECT_FALSE(traceHas("picture", "platform.pak"));
}

TEST_F(DrillRound, ADamagedBackgroundSaysWhyTheActivityCannotStart) {
    useProblems({"[1] + 2 = {3}"});
    game_.write("ega/platform.pak", std::vector<uint8_t>(400, 0xFF));
    EXPECT_EQ(play("wait 10\nkey Enter\nwait 10\nkey Enter\nwait 10\n"), 0);
    EXPECT_TRUE(traceHas("msgbox", "This activity can't start:\",\"The picture \\\"platform.pak"));
    EXPECT_TRUE(events("problem").empty());
}

TEST_F(DrillRound, ThirtyNineProblemsBuildAPartEverySeventhRightAnswer) {
    useProblems(twos(39));
    play(keys::kSolve + keys::times(39, keys::right()) + keys::kAwaitResults + keys::kMainScreen);
    EXPECT_EQ(presented().size(), 39u);
    // The rocket has five parts, and 39 / 5 is 7 in whole numbers, so they come after answers 7,
    // 14, 21, 28 and 35. The last four answers add no part.
    EXPECT_EQ(problemsBefore("sound", "\"fm\":17,"), (std::vector<int>{7, 14, 21, 28, 35}));
    EXPECT_TRUE(traceHas("picture", "bkgrd2.pak"));
}

TEST_F(DrillRound, ThreeProblemsBuildAPartAfterEachRightAnswer) {
    useProblems(twos(3));
    play(keys::kSolve + keys::times(5, keys::right()) + keys::kAwaitResults + keys::kMainScreen);
    // Three problems fill five places, so each right answer brings one of the five parts.
    EXPECT_EQ(problemsBefore("sound", "\"fm\":17,"), (std::vector<int>{1, 2, 3, 4, 5}));
}

// Builds the rocket without playing a round: each pass raises partsEarned by one and adds the part
// that belongs to it, as five right answers with a step of 1 would.
TEST_F(DrillRound, PartsTakeRandomColoursAndWingBTakesWingAs) {
    std::vector<int16_t> variants;
    run("", [&] {
        startGame();
        drillState = DrillState{};
        drillState.partStep = 1;
        for (int16_t earned = 1; earned <= 5; ++earned) {
            drillState.partsEarned = earned;
            addRocketPart();
        }
        // Copied inside the run, before the pictures are freed, so the checks below do not depend
        // on what the clean-up leaves in the array.
        variants.assign(rocketVariants, rocketVariants + kRocketParts);
        freeRocketPictures();
    });
    ASSERT_EQ(variants.size(), 5u);
    for (int16_t v : variants) {
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 10);
    }
    // Both wings must match, so the second takes over the first one's variant instead of drawing
    // its own.
    EXPECT_EQ(variants[kPartWingB], variants[kPartWingA]);
    EXPECT_FALSE(drillQuit());
}

class KeptRecords : public DrillTest {
protected:
    // The fixture calls this after startGame and just before the activity starts, so the settings
    // are not overwritten by the start of the game.
    void beforePlaying() override {
        std::strcpy(shellState.recordDir, "C:\\");
        std::strcpy(shellState.recordFile, "CLASS.REC");
        shellState.recordKeeping = 1;
    }
};

TEST_F(KeptRecords, EachRoundAndRetakeAppendsARecord) {
    useProblems(twos(5));
    game_.write("CLASS.REC", recordFileImage(0, {}));
    play(keys::kSolve + keys::missed() + keys::times(4, keys::right()) + "wait 40\n" +
         keys::kRetake + keys::right() + keys::kAwaitResults + keys::kMainScreen);
    const std::vector<uint8_t> file = game_.read("CLASS.REC");
    // A header of 20 bytes and two records of 68 make 156. The check has to stop the test on any
    // other size, because the copies below take fixed ranges and the second runs to the end of the
    // file into a 68-byte array.
    ASSERT_EQ(file.size(), 20u + 2 * 68u);
    EXPECT_EQ(headerCount(file), 2);
    RecordBytes first, second;
    std::copy(file.begin() + 20, file.begin() + 88, first.begin());
    std::copy(file.begin() + 88, file.end(), second.begin());
    const ResultRecord round = decodeRecord(first), retake = decodeRecord(second);
    EXPECT_EQ(recordText(round.studentName), "Ada");
    EXPECT_EQ(round.activity, kRecordRocket);
    EXPECT_EQ(round.subject, 0);
    EXPECT_EQ(round.level, 1);
    EXPECT_EQ(round.total, 5);
    // The missed problem counts in the round's total but not as correct. The retake gets a record
    // of its own with a total of 1 and does not change the first one.
    EXPECT_EQ(round.correct, 4);
    EXPECT_EQ(retake.total, 1);
    EXPECT_EQ(retake.correct, 1);
}

TEST_F(DrillRound, NextLevelStartsARoundOfTheNextSet) {
    useProblems(twos(5));
    play(keys::kSolve + keys::times(5, keys::right()) + keys::kAwaitResults + keys::kNextLevel +
         "wait 20\nkey Esc\nwait 20\n");
    EXPECT_EQ(shellState.level, 2);
    EXPECT_EQ(countTrace("picture", "platform.pak"), 2);
    EXPECT_EQ(countTrace("dialog-open", "\"ev\":\"dialog-open\",\"id\":14,"),
              1);  // the options only at the entry
    EXPECT_EQ(presented().size(), 6u);
}

// The next set cannot be loaded: the pupil stays at the level played, with its set, and is told.
TEST_F(DrillRound, NextLevelIntoAMissingSetStaysAtTheLevel) {
    useProblems(twos(5));
    std::filesystem::remove(game_.path("data/Add2.dat"));
    play(keys::kSolve + keys::times(5, keys::right()) + keys::kAwaitResults + keys::kNextLevel +
         "wait 10\nkey Enter\nwait 10\nkey Enter\nwait 10\nkey Enter\nwait 20\n");
    EXPECT_EQ(shellState.level, 1);
    EXPECT_TRUE(traceHas("msgbox", "\"Level 2 could not be loaded.\",\"You stay at Level 1.\""));
    EXPECT_EQ(std::string(activeProblems.fileName), "Add1.dat");
    EXPECT_EQ(activeProblems.image.count, 5);
    EXPECT_EQ(presented().size(), 5u);
}

// Neither the next set nor the one played can be loaded: the program ends as a failure after
// the boxes that name the files (status 1, standard error, the `fatal` line).
TEST_F(DrillRound, NextLevelWhenNoSetLoadsEndsWithStatusOne) {
    useProblems(twos(5));
    std::filesystem::remove(game_.path("data/Add2.dat"));
    ::testing::internal::CaptureStderr();
    const int status =
        run(keys::kSolve + keys::times(5, keys::right()) + keys::kAwaitResults + keys::kNextLevel +
                "wait 10\nkey Enter\nwait 10\nkey Enter\nwait 10\nkey Enter\nwait 20\n",
            [&] {
                startGame();
                shellState.activity = 1;
                std::filesystem::remove(game_.path("data/Add1.dat"));
                runRocketLauncher();
            });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(countTrace("msgbox", "A file is missing."), 2);
    EXPECT_TRUE(traceHas("fatal", "The problem set cannot be reloaded."));
    EXPECT_NE(err.find("quorbix: The problem set cannot be reloaded."), std::string::npos) << err;
}

}  // namespace
