// SPDX-License-Identifier: GPL-3.0-or-later
// Raraz Uduvaz played headless: the charge and its gauge, the zapping phases and their shots,
// the opening scene, the help box, the left-hand answer, and the failure paths of its art.
#include "drills/laser/trash_zapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "drills/drill_engine.h"
#include "problems/problem_set.h"
#include "shell/shell_state.h"
#include "tests/drills/drill_fixture.h"

namespace {

using namespace drill_test;

// Problems whose Raraz Uduvaz answer is 2 and whose Rezari Rodururu answer is 3.
std::vector<std::string> laserTwos(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back(i % 2 ? "5 - [2] = {3}" : "[2] + 1 = {3}");
    return lines;
}

namespace laser_keys {
inline const std::string kSkipScene = "wait 5\nkey Space\nwait 5\n";
inline const std::string kOk = "wait 10\nkey Enter\nwait 5\n";
// The results come once the litter has drifted by.
inline const std::string kAwaitResults = "wait 420\n";
}  // namespace laser_keys

uint32_t tickOf(const std::string& line) {
    return static_cast<uint32_t>(std::stoul(line.substr(line.find("\"tick\":") + 7)));
}

class Laser : public DrillTest {
protected:
    explicit Laser(uint8_t display = 4) : DrillTest(display) {}
    int playLaser(const std::string& script) {
        return run(script, [&] {
            startGame();
            shellState.activity = 2;
            beforePlaying();
            runTrashZapper();
        });
    }
    // The activity's screen and state, without its entry: for one step of it at a time.
    void enterLaserScreen() {
        startGame();
        ASSERT_TRUE(showProgramPicture("act2.pak", 0));
        drillState = DrillState{};
        drillState.activity = kDrillLaser;
        prepareDrillSounds();
    }
    // Gauge segment k as the screen shows it: lit (yellow) or not (black).
    bool segmentLit(int k) const { return session_.plane()[(182 - 11 * k) * 320 + 7] == 14; }
    int litSegments() const {
        int n = 0;
        for (int k = 0; k < 10; ++k) n += segmentLit(k);
        return n;
    }
    std::vector<std::string> zaps() const { return events("zap"); }
};

TEST_F(Laser, EachRightAnswerLightsTwoSegmentsNeverPastTen) {
    std::vector<int> charges, lit;
    run("", [&] {
        enterLaserScreen();
        for (int answer = 0; answer < 6; ++answer) {
            chargeLaser();
            charges.push_back(drillState.charge);
            lit.push_back(litSegments());
        }
    });
    EXPECT_EQ(charges, (std::vector<int>{2, 4, 6, 8, 10, 10}));
    EXPECT_EQ(lit, (std::vector<int>{2, 4, 6, 8, 10, 10}));
    EXPECT_EQ(countTrace("sound", "\"fm\":17,"), 10);  // one a segment, none for the sixth
}

// Three shots spend the charge whether or not they hit; the first, with the litter still at
// the right edge, hits nothing.
TEST_F(Laser, APhaseWithChargeThreeEndsAfterThreeShots) {
    uint32_t returnedAt = 0;
    run("wait 3\nkey Space\nwait 2\nkey a\nwait 2\nkey 7\nwait 100\n", [&] {
        enterLaserScreen();
        drillState.charge = 3;
        for (int k = 0; k < 3; ++k) paintSegment(k, true);
        runZappingPhase();
        returnedAt = getTicks();
    });
    const std::vector<std::string> shots = zaps();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NE(shots[0].find("\"charge\":2,\"hit\":-1"), std::string::npos) << shots[0];
    EXPECT_NE(shots[1].find("\"charge\":1,"), std::string::npos) << shots[1];
    EXPECT_NE(shots[2].find("\"charge\":0,"), std::string::npos) << shots[2];
    ASSERT_EQ(events("zap-phase").size(), 1u);
    EXPECT_NE(events("zap-phase")[0].find("\"charge\":3"), std::string::npos);
    const std::vector<std::string> end = events("zap-phase-end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_LE(tickOf(end[0]), tickOf(shots[2]) + 6);
    EXPECT_LT(returnedAt, tickOf(shots[2]) + 30);
    EXPECT_EQ(drillState.charge, 0);
    EXPECT_EQ(litSegments(), 0);
}

// A click on the FIRE button fires as Space does; a click beside it does not. The pointer
// stays in sight for it.
TEST_F(Laser, AClickOnTheFireButtonFires) {
    bool pointerShown = false;
    plat::setStateReporter([&](plat::TraceEvent&) { pointerShown = plat::mouseCursorVisible(); });
    run("wait 3\nstate\nclick 75 145\nwait 3\nclick 150 185\nwait 3\nclick 52 127\nwait 40\n", [&] {
        enterLaserScreen();
        drillState.charge = 3;
        runZappingPhase();
    });
    EXPECT_EQ(zaps().size(), 2u);
    EXPECT_TRUE(pointerShown);
}

// The scope's centre column as the screen shows it: the column left of the litter's way in
// with the most pixels of the scope's colour (its vertical line).
int scopeColumn(const uint8_t* plane) {
    int best = -1, bestCount = 0;
    for (int x = kPlayLeft; x < 200; ++x) {
        int count = 0;
        for (int y = kPlayTop; y < kPlayBottom; ++y) count += plane[y * 320 + x] == 4;
        if (count > bestCount) {
            best = x;
            bestCount = count;
        }
    }
    return best;
}

// A held arrow moves the scope while it is held and stops it when it is let go, even when the
// keyboard repeats faster than the frames come (30 a second): the repeats queued behind the
// key a frame takes are dropped.
TEST_F(Laser, AHeldArrowStopsTheScopeWhenLetGo) {
    std::vector<int> columns;
    plat::setStateReporter(
        [&](plat::TraceEvent&) { columns.push_back(scopeColumn(session_.plane())); });
    run("wait 3\nstate\nhold Left 17 30\nstate\nwait 10\nstate\n", [&] {
        enterLaserScreen();
        drillState.charge = 3;
        runZappingPhase();
    });
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0], 166);
    EXPECT_LT(columns[1], columns[0] - 30);  // it moved while held
    EXPECT_GE(columns[2], columns[1] - 6);   // and at most one step after
}

TEST_F(Laser, WithoutShotsTheLitterDriftsByAndTheChargeDrains) {
    run("wait 600\n", [&] {
        enterLaserScreen();
        drillState.charge = 4;
        for (int k = 0; k < 4; ++k) paintSegment(k, true);
        runZappingPhase();
    });
    EXPECT_TRUE(zaps().empty());
    ASSERT_EQ(events("zap-phase-end").size(), 1u);
    EXPECT_NE(events("zap-phase-end")[0].find("\"charge\":4"), std::string::npos);
    EXPECT_EQ(drillState.charge, 0);
    EXPECT_EQ(litSegments(), 0);
    EXPECT_EQ(countTrace("sound", "\"fm\":17,"), 4);  // the drain, segment by segment
}

TEST_F(Laser, NoChargeNoPhase) {
    run("wait 5\n", [&] {
        enterLaserScreen();
        runZappingPhase();
    });
    EXPECT_TRUE(events("zap-phase").empty());
}

TEST_F(Laser, FiveRightAnswersStartAPhaseWithTenShots) {
    useProblems(laserTwos(5));
    playLaser(laser_keys::kSkipScene + keys::times(5, keys::right()) + "wait 20\n" +
              keys::times(10, "key Space\nwait 2\n") + "wait 40\n" + keys::kMainScreen);
    ASSERT_EQ(events("zap-phase").size(), 1u);
    EXPECT_NE(events("zap-phase")[0].find("\"charge\":10"), std::string::npos);
    EXPECT_EQ(problemsBefore("zap-phase", ""), (std::vector<int>{5}));
    EXPECT_EQ(zaps().size(), 10u);
    EXPECT_EQ(resultsOpened(), 1);
}

// A shot pressed as the laser runs out acts on nothing that follows: a Space just after the
// phase ends is no blank in the next answer, and one just after the scoreboard opens presses
// none of its buttons.
TEST_F(Laser, AShotPressedAsTheLaserRunsOutIsNoBlankInTheNextAnswer) {
    useProblems(laserTwos(6));
    playLaser(laser_keys::kSkipScene + keys::times(5, keys::right()) + "wait 20\n" +
              keys::times(10, "key Space\nwait 2\n") + "wait 12\nkey Space\nwait 10\n" +
              keys::right() + "key Esc\nwait 40\n" + keys::kMainScreen);
    EXPECT_EQ(drillState.attempted, 6);
    EXPECT_EQ(drillState.correct, 6);
    EXPECT_FALSE(traceHas("msgbox", "Try again."));
}

TEST_F(Laser, AShotPressedAsTheLaserRunsOutPressesNoScoreboardButton) {
    useProblems(laserTwos(5));
    playLaser(laser_keys::kSkipScene + keys::times(5, keys::right()) + "wait 20\n" +
              keys::times(10, "key Space\nwait 2\n") + "wait 12\nkey Space\nwait 20\n" +
              keys::kMainScreen);
    EXPECT_EQ(resultsOpened(), 1);
    EXPECT_EQ(presented().size(), 5u);
    EXPECT_EQ(shellState.level, 1);
}

TEST_F(Laser, ARoundWithoutARightAnswerHasNoPhase) {
    useProblems(laserTwos(5));
    playLaser(laser_keys::kSkipScene + keys::times(5, keys::missed()) + "wait 40\n" +
              keys::kMainScreen);
    EXPECT_EQ(presented().size(), 5u);
    EXPECT_TRUE(events("zap-phase").empty());
    EXPECT_EQ(resultsOpened(), 1);
}

// A round whose every problem was answered is completed, however its last phase ends: a
// perfect pupil who stops the thirtieth problem's phase with Esc still earns the certificate.
TEST_F(Laser, EscInThePhaseAfterTheLastAnswerKeepsTheCertificate) {
    useProblems(laserTwos(30));
    const std::string fiveAndZap = keys::times(5, keys::right()) + "wait 20\n" +
                                   keys::times(10, "key Space\nwait 2\n") + "wait 40\n";
    playLaser(laser_keys::kSkipScene + keys::times(5, fiveAndZap) + keys::times(5, keys::right()) +
              "wait 20\nkey Esc\nwait 40\n" + keys::kTextCertificate + keys::kMainScreen);
    EXPECT_EQ(events("zap-phase").size(), 6u);
    EXPECT_EQ(drillState.attempted, 30);
    EXPECT_EQ(drillState.correct, 30);
    EXPECT_TRUE(drillState.completed);
    EXPECT_EQ(resultsOpened(), 1);
    EXPECT_FALSE(traceHas("msgbox", "To earn a certificate,"));
    EXPECT_NE(printed().find("CERTIFICATE OF MASTERY"), std::string::npos);
}

// The same in a retake: the fifth problem retaken right stays off the missed list when Esc
// stops the phase after it.
TEST_F(Laser, EscInThePhaseAfterTheLastRetakenAnswerLeavesNothingToRetake) {
    useProblems(laserTwos(5));
    playLaser(laser_keys::kSkipScene + keys::times(5, keys::missed()) + "wait 40\n" +
              keys::kRetake + keys::times(5, keys::right()) + "wait 20\nkey Esc\nwait 40\n" +
              keys::kMainScreen);
    EXPECT_EQ(events("zap-phase").size(), 1u);
    EXPECT_EQ(resultsOpened(), 2);
    EXPECT_EQ(drillState.attempted, 5);
    EXPECT_EQ(drillState.correct, 5);
    EXPECT_EQ(drillState.missedCount, 0);
    EXPECT_TRUE(drillState.perfect);
}

// The right-hand answer (3) is the other activity's: typed twice, it is a miss.
TEST_F(Laser, TheLeftHandAnswerIsAskedAndJudged) {
    useProblems(laserTwos(5));
    const std::string rightHand =
        "type \"3\"\nkey Enter\nwait 3\ntype \"3\"\nkey Enter\nwait 30\n"
        "key Space\nwait 5\n";
    playLaser(laser_keys::kSkipScene + rightHand + keys::times(4, keys::right()) +
              laser_keys::kAwaitResults + keys::kMainScreen);
    EXPECT_EQ(drillState.attempted, 5);
    EXPECT_EQ(drillState.correct, 4);
    EXPECT_EQ(drillState.missedCount, 1);
    ASSERT_EQ(events("zap-phase").size(), 1u);
    EXPECT_NE(events("zap-phase")[0].find("\"charge\":8"), std::string::npos);
}

// A problem whose only marked run is on the right has no Raraz Uduvaz answer: it is passed
// over, never asking the Rezari Rodururu answer instead.
TEST_F(Laser, AProblemWithoutALeftHandAnswerIsPassedOver) {
    useProblems(laserTwos(3));
    run(laser_keys::kSkipScene + keys::times(3, keys::right()) + laser_keys::kAwaitResults +
            keys::kMainScreen,
        [&] {
            startGame();
            shellState.activity = 2;
            const ProblemLine rightOnly = lineOf("2 + 1 = {3}");
            std::copy(rightOnly.begin(), rightOnly.end(), activeProblems.image.texts[0].begin());
            runTrashZapper();
        });
    const std::vector<int> shown = presented();
    EXPECT_EQ(shown.size(), 3u);  // problem 0 is two of the five places
    for (int index : shown) EXPECT_NE(index, 0);
    EXPECT_EQ(drillState.attempted, 3);
    EXPECT_EQ(drillState.correct, 3);
}

// The left-hand answer shows alone after "%" was typed twice, as it does after "9".
TEST_F(Laser, TheRevealedAnswerShowsNothingOfAWideSymbolTyped) {
    useProblems({"[1] + 3 = {4}"});
    keepProblemAreaAtEachState();
    playLaser(laser_keys::kSkipScene + keys::missedWith("9") + keys::missedWith("%") +
              "key Esc\nwait 20\n" + keys::kMainScreen);
    ASSERT_EQ(problemAreas_.size(), 2u);
    EXPECT_TRUE(problemAreas_[0] == problemAreas_[1]) << "something of the % stays";
}

struct SceneInput {
    const char* input;
    bool ends;
};

class OpeningScene : public Laser, public ::testing::WithParamInterface<SceneInput> {};

TEST_P(OpeningScene, AnyInputEndsItAtOnce) {
    useProblems(laserTwos(5));
    playLaser(std::string("wait 5\n") + GetParam().input + "wait 200\nkey Esc\nwait 20\n");
    const std::vector<std::string> pictures = events("picture");
    const std::vector<std::string> problems = events("problem");
    ASSERT_FALSE(problems.empty());
    const uint32_t sceneTicks = tickOf(problems[0]) - tickOf(pictures[0]);
    if (GetParam().ends) {
        EXPECT_LT(sceneTicks, 12u);
    } else {
        EXPECT_GT(sceneTicks, 100u);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, OpeningScene,
                         ::testing::Values(SceneInput{"key Space\n", true},
                                           SceneInput{"key x\n", true},
                                           SceneInput{"click 100 100\n", true},
                                           SceneInput{"", false}));

TEST_F(Laser, F1ShowsTheHelpBoxWithTheArrowKeys) {
    useProblems(laserTwos(5));
    playLaser(laser_keys::kSkipScene + "key F1\n" + laser_keys::kOk + "key Esc\nwait 20\n");
    EXPECT_TRUE(traceHas("msgbox",
                         "\"x\":18,\"y\":45,\"lines\":[\"Help the Vexonaut clean up the trash "
                         "alien's litter.\",\"* Use the \\u0002, \\u0003, \\u0004 and \\u0001 to "
                         "aim the laser scope\",\"  at the trash.\",\"* Press <Space> to zap the "
                         "trash.\"],\"left\":null,\"right\":\"OK\""));
}

TEST_F(Laser, F1DuringAPhaseShowsTheHelpBoxAndEscStopsTheRound) {
    useProblems(laserTwos(5));
    playLaser(laser_keys::kSkipScene + keys::times(5, keys::right()) + "wait 20\nkey F1\n" +
              laser_keys::kOk + "key Esc\nwait 40\n" + keys::kMainScreen);
    EXPECT_EQ(problemsBefore("msgbox", "\"x\":18,\"y\":45"), (std::vector<int>{5}));
    EXPECT_EQ(events("zap-phase-end").size(), 1u);
    EXPECT_EQ(resultsOpened(), 1);
}

// The pixels of each message box as it is drawn, its frame included.
std::vector<std::vector<uint8_t>> boxesShown;
const uint8_t* shownPlane = nullptr;
void keepBox(const TkRect& frame) {
    std::vector<uint8_t> box;
    for (int y = std::max<int>(frame.top, 0); y <= std::min<int>(frame.bottom, 199); ++y) {
        for (int x = std::max<int>(frame.left, 0); x <= std::min<int>(frame.right, 319); ++x) {
            box.push_back(shownPlane[y * 320 + x]);
        }
    }
    boxesShown.push_back(box);
}

// F1 in a phase shows the help box whole, as at an answer, in every display look; after OK the
// phase goes on: its shots hit, and the next problem comes after it.
class HelpInAPhase : public Laser, public ::testing::WithParamInterface<uint8_t> {
protected:
    HelpInAPhase() : Laser(GetParam()) {}
};

TEST_P(HelpInAPhase, LooksAsItDoesAtAnAnswer) {
    useProblems(laserTwos(6));
    boxesShown.clear();
    shownPlane = session_.plane();
    setMessageBoxDrawHook(keepBox);
    playLaser(laser_keys::kSkipScene + "key F1\n" + laser_keys::kOk +
              keys::times(5, keys::right()) + "wait 20\nkey F1\n" + laser_keys::kOk +
              keys::times(10, "key Space\nwait 2\n") + "wait 40\n" + keys::right() +
              "key Esc\nwait 40\n" + keys::kMainScreen);
    setMessageBoxDrawHook(nullptr);
    ASSERT_EQ(problemsBefore("msgbox", "\"x\":18,\"y\":45"), (std::vector<int>{1, 5}));
    ASSERT_GE(boxesShown.size(), 2u);
    EXPECT_FALSE(boxesShown[0].empty());
    EXPECT_TRUE(boxesShown[0] == boxesShown[1]) << "the box in the phase differs";
    EXPECT_EQ(zaps().size(), 10u);
    EXPECT_EQ(presented().size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Displays, HelpInAPhase, ::testing::Values(0, 1, 2, 3, 4));

// Damaged or missing art takes the activity's failure paths: the box names the file and says
// what is wrong with it (short memory has the memory message naming the files), and only that
// step is skipped; a phase that cannot be had keeps the charge, so that a sixth right answer
// adds nothing.
enum class ArtFault { kDamaged, kMissing, kNoMemory };

struct DamagedArt {
    const char* file;
    const char* reason;  // the box's second line; for short memory the memory message's detail
    std::string script;
    bool phaseSkipped;
    ArtFault fault = ArtFault::kDamaged;
};

std::string artCaseName(const DamagedArt& c) {
    const std::string name = c.file;
    const char* const kFaults[] = {"", "Missing", "MemoryShort"};
    return name.substr(0, name.find('.')) + kFaults[static_cast<int>(c.fault)];
}

class DamagedLaserArt : public Laser, public ::testing::WithParamInterface<DamagedArt> {};

TEST_P(DamagedLaserArt, SaysWhatIsWrongWithTheFileAndSkipsTheStep) {
    const DamagedArt& c = GetParam();
    const std::string memoryLine = "\"There is not enough memory to play this activity.\"";
    switch (c.fault) {
        case ArtFault::kMissing:
            std::filesystem::remove(game_.path(std::string("ega/") + c.file));
            break;
        case ArtFault::kDamaged:
            game_.write(std::string("ega/") + c.file, {4, 0, 1, 2});
            break;
        case ArtFault::kNoMemory:
            session_.setAllocationFails(c.file);
            break;
    }
    useProblems(laserTwos(6));
    playLaser(c.script + keys::kMainScreen);
    if (c.fault == ArtFault::kNoMemory) {
        EXPECT_TRUE(traceHas("msgbox", memoryLine + ",\"" + c.reason + "\""));
    } else {
        EXPECT_TRUE(traceHas("msgbox", std::string("[\"The picture \\\"") + c.file + "\\\"\",\"" +
                                           c.reason + "\"]"));
        EXPECT_FALSE(traceHas("msgbox", memoryLine));
    }
    EXPECT_FALSE(presented().empty());
    if (c.phaseSkipped) {
        EXPECT_EQ(presented().size(), 6u);
        EXPECT_TRUE(events("zap-phase").empty());
        EXPECT_EQ(drillState.charge, 10);
        EXPECT_EQ(countTrace("sound", "\"fm\":17,"), 10);
    }
}

using laser_keys::kOk;
using laser_keys::kSkipScene;
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedLaserArt,
    ::testing::Values(
        DamagedArt{"trashbag.cmb", "is damaged.", kOk + keys::right() + "key Esc\nwait 20\n",
                   false},
        DamagedArt{"hot.cmb", "is damaged.",
                   kSkipScene + keys::times(5, keys::right()) + kOk + keys::right() + kOk, true},
        DamagedArt{"button.cmb", "is damaged.",
                   kSkipScene + kOk + keys::times(5, keys::right()) + kOk + kOk + keys::right() +
                       kOk + kOk,
                   true},
        // Without the litter neither the opening scene nor a phase can be had; each time the
        // lookup's box ("A file is missing.") comes first.
        DamagedArt{
            "trash.cmb", "is missing.",
            kOk + kOk + kOk + keys::times(5, keys::right()) + kOk + kOk + kOk + keys::right() + kOk,
            true, ArtFault::kMissing},
        DamagedArt{
            "hot.cmb", "trash.cmb 4800 hot.cmb 4800 button.cmb 4950",
            kSkipScene + keys::times(5, keys::right()) + kOk + kOk + keys::right() + kOk + kOk,
            true, ArtFault::kNoMemory}),
    [](const ::testing::TestParamInfo<DamagedArt>& info) { return artCaseName(info.param); });

// Phases that cannot be had keep the charge: the retake, which clears it, shows an empty gauge
// again, and its one right answer lights two segments.
TEST_F(Laser, ARetakeStartsWithTheGaugeOfItsClearedCharge) {
    game_.write("ega/hot.cmb", {4, 0, 1, 2});
    useProblems(laserTwos(5));
    const std::string rightHand =
        "type \"3\"\nkey Enter\nwait 3\ntype \"3\"\nkey Enter\nwait 30\n"
        "key Space\nwait 5\n";
    playLaser(laser_keys::kSkipScene + rightHand + keys::times(4, keys::right()) + kOk + kOk +
              "wait 20\n" + keys::kRetake + keys::right() + kOk + "wait 20\n");
    EXPECT_EQ(resultsOpened(), 2);
    EXPECT_EQ(drillState.charge, 2);
    EXPECT_EQ(litSegments(), 2);
}

// An empty set is refused at once: neither the background nor the opening scene comes first.
TEST_F(Laser, AnEmptySetIsRefusedBeforeTheOpeningScene) {
    useProblems({});
    EXPECT_EQ(playLaser("wait 10\nkey Enter\nwait 10\n"), 0);
    EXPECT_EQ(countTrace("msgbox", "This problem file has no problems."), 1);
    EXPECT_TRUE(events("picture").empty());
    EXPECT_FALSE(traceHas("sound", "\"fm\":5,"));
}

// The activity says which picture keeps it from starting, once, and returns.
TEST_F(Laser, ADamagedBackgroundSaysSoAndReturnsToTheMainScreen) {
    game_.write("ega/act2.pak", {1, 2, 3});
    useProblems(laserTwos(5));
    playLaser("wait 20\nkey Enter\nwait 20\n");
    EXPECT_TRUE(presented().empty());
    EXPECT_EQ(events("msgbox").size(), 1u);
    EXPECT_TRUE(traceHas("msgbox", "This activity can't start:\",\"The picture \\\"act2.pak"));
}

}  // namespace
