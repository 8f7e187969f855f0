// SPDX-License-Identifier: GPL-3.0-or-later
// The arcade played: whole games from the activity's entry, the rules of phases, rounds,
// scoring and lives, the loading failures, and the Vexonaut's movement on the playfield.
#include <array>
#include <cstdlib>
#include <set>

#include "tests/arcade/arcade_fixture.h"

namespace arcade_test {
namespace {

using arcade::game;
using arcade::vex;

// The strings of a trace line's array "key":["a","b",...].
std::vector<std::string> stringsIn(const std::string& line, const std::string& key) {
    std::vector<std::string> out;
    size_t at = line.find("\"" + key + "\":[");
    if (at == std::string::npos) return out;
    at += key.size() + 4;
    while (at < line.size() && line[at] == '"') {
        const size_t end = line.find('"', at + 1);
        out.push_back(line.substr(at + 1, end - at - 1));
        at = end + 2;
    }
    return out;
}

std::string stringIn(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":\"");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 4;
    return line.substr(start, line.find('"', start) - start);
}

// Keys: the hall of fame's "Play", a skill level, the carrier's arrival and the "Phase" banner,
// then rounds played by launching at once.
const std::string kPlayBeginner = "wait 5\nkey Enter\nwait 5\nkey Enter\nwait 160\n";
const std::string kPlayAdvanced = "wait 5\nkey Enter\nwait 5\nkey Right\nkey Enter\nwait 160\n";
std::string repeated(int n, const std::string& keys) {
    std::string s;
    for (int i = 0; i < n; ++i) s += keys;
    return s;
}
// A launch, the climb and a landing with the wrong answer flashed take about 75 ticks.
const std::string kWalkUp = "key Space\nwait 90\n";
const std::string kFlyUp = "key Up\nwait 1\nkey Up\nwait 1\nkey Up\nwait 1\nkey Up\nwait 70\n";

class ArcadePlay : public ArcadeTest {};

// The walking rounds are played by launching at once; in the flight phases the Vexonaut stays
// on the ground, out of the obstacles' way, and every round runs out of time.
TEST_F(ArcadePlay, BeginnerPlaysFivePhasesOfTenProblemRounds) {
    playArcade(kPlayBeginner + repeated(10, kWalkUp) + "wait 25000\n");
    std::vector<long long> phases;
    for (const std::string& line : events("arcade-phase"))
        phases.push_back(numberIn(line, "phase"));
    EXPECT_EQ(phases, (std::vector<long long>{0, 1, 2, 3, 4}));

    // Ten problem rounds a phase, numbered 0..9; each with four different labels, the answer
    // at the correct station.
    std::vector<int> problemRounds(5, 0);
    for (const std::string& line : events("arcade-round")) {
        EXPECT_NE(line.find("\"bonus\":false"), std::string::npos) << line;
        EXPECT_EQ(numberIn(line, "round"), problemRounds[numberIn(line, "phase")]++);
        const std::vector<std::string> labels = stringsIn(line, "labels");
        ASSERT_EQ(labels.size(), 4u);
        EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), 4u) << line;
        EXPECT_EQ(labels[numberIn(line, "correct")], stringIn(line, "answer")) << line;
        EXPECT_EQ(stringIn(line, "problem").find('_') != std::string::npos, true) << line;
    }
    EXPECT_EQ(problemRounds, (std::vector<int>{10, 10, 10, 10, 10}));

    // A right landing in "Phase 1" is worth 1,000 points, a wrong one nothing.
    long long score = 0;
    const std::vector<std::string> landings = events("arcade-landing");
    ASSERT_EQ(landings.size(), 10u);
    for (const std::string& line : landings) {
        const long long now = numberIn(line, "score");
        const bool right = line.find("\"right\":true") != std::string::npos;
        EXPECT_EQ(now - score, right ? 1000 : 0) << line;
        score = now;
    }
    // Ten lives at "Phase 2", none lost on the ground, all paid as 1,000 points each.
    ASSERT_FALSE(events("arcade-life").empty());
    EXPECT_EQ(numberIn(events("arcade-life")[0], "lives"), 10);
    ASSERT_EQ(events("arcade-end").size(), 1u);
    const std::string end = events("arcade-end")[0];
    EXPECT_NE(end.find("\"aborted\":false"), std::string::npos);
    EXPECT_EQ(numberIn(end, "score"), score + (score > 0 ? 10000 : 0));
    EXPECT_EQ(events("halloffame").size(), 2u);
    EXPECT_EQ(game_.read("score.lst").size(), kHallOfFameFileSize);
}

// How a game that reached "Phase 2" ends: Esc (no end bonus), Alt+R, the extended key 19
// (the bonus is paid), and a score of 0 (never a bonus).
struct EndCase {
    const char* name;
    bool beginner;
    const char* key;
    bool aborted;
    bool bonus;
};
class ArcadeEnd : public ArcadeTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ArcadeEnd, EndBonusOnlyForGamesNotAbortedWithPoints) {
    const EndCase& c = GetParam();
    const std::string start =
        c.beginner ? kPlayBeginner + repeated(10, kWalkUp) + "wait 200\n" : kPlayAdvanced;
    playArcade(start + "key " + c.key + "\nwait 150\n");
    const std::vector<std::string> landings = events("arcade-landing");
    const long long landed = landings.empty() ? 0 : numberIn(landings.back(), "score");
    EXPECT_EQ(landed > 0, c.beginner);
    ASSERT_EQ(events("arcade-end").size(), 1u);
    const std::string end = events("arcade-end")[0];
    EXPECT_EQ(end.find("\"aborted\":true") != std::string::npos, c.aborted);
    EXPECT_EQ(numberIn(end, "score"), landed + (c.bonus ? 10000 : 0));
    ASSERT_FALSE(events("arcade-life").empty());
    EXPECT_EQ(numberIn(events("arcade-life").back(), "lives"), c.bonus ? 0 : 10);
}

INSTANTIATE_TEST_SUITE_P(Endings, ArcadeEnd,
                         ::testing::Values(EndCase{"Esc", true, "Esc", true, false},
                                           EndCase{"AltR", true, "Alt+R", false, true},
                                           EndCase{"NoPoints", false, "Alt+R", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The finished game's record: activity code 3, the subject number minus 1, the level and the
// score.
TEST_F(ArcadePlay, TheGameEndsWithItsRecord) {
    game_.write("CLASS.REC", recordFileImage(0, {}));
    playArcadeKeepingRecords(kPlayBeginner + repeated(10, kWalkUp) +
                             "wait 200\nkey Alt+R\nwait 150\n");
    const std::vector<uint8_t> file = game_.read("CLASS.REC");
    ASSERT_EQ(file.size(), 20u + 68u);
    EXPECT_EQ(headerCount(file), 1);
    RecordBytes bytes;
    std::copy(file.begin() + 20, file.end(), bytes.begin());
    const ResultRecord record = decodeRecord(bytes);
    EXPECT_EQ(record.activity, kRecordArcade);
    EXPECT_EQ(record.subject, 0);
    EXPECT_EQ(record.level, 1);
    ASSERT_EQ(events("arcade-end").size(), 1u);
    EXPECT_EQ(record.score, numberIn(events("arcade-end")[0], "score"));
    EXPECT_GT(record.score, 10000);
}

// A Beginner who leaves in "Phase 1" has no lives and no end bonus; the record is written.
TEST_F(ArcadePlay, EscInTheWalkingPhaseEndsWithTheScoreSoFar) {
    playArcade(kPlayBeginner + "key Esc\nwait 60\n");
    ASSERT_EQ(events("arcade-end").size(), 1u);
    EXPECT_NE(events("arcade-end")[0].find("\"score\":0,\"aborted\":false"), std::string::npos);
    EXPECT_TRUE(events("arcade-life").empty());
    EXPECT_TRUE(traceHas("msgbox", "\"lines\":[\"Skill Level\"],\"left\":\"Beginner\""));
}

// The help box's lines name the arrow keys with the font's arrow symbols, in their places.
TEST_F(ArcadePlay, HelpBoxNamesTheArrowKeys) {
    run("wait 5\nkey Enter\nwait 5\n", [] {
        startGame();
        arcade::showArcadeHelp();
    });
    EXPECT_TRUE(
        traceHas("msgbox",
                 "\"lines\":[\"Help the Vexonaut reach the correct space station.\","
                 "\"* Move the Vexonaut with the \\u0004 and \\u0001.\","
                 "\"* To go up, press \\u0002 or <Space>.\"],\"left\":null,\"right\":\"OK\""));
}

TEST_F(ArcadePlay, SetsWithoutPlayableProblemsAreRefused) {
    struct Case {
        std::vector<std::string> lines;
        const char* message;
    };
    const Case cases[] = {
        {{}, "This problem file has no problems."},
        // Well-formed, but a "." or "%" alone has no other labels to be told from.
        {{"[1] + 1 = 2 [.]", "[4] - 2 = 2 [%]"},
         "The answers of this problem file cannot be played."},
    };
    for (const Case& c : cases) {
        useProblems(c.lines);
        playArcade("wait 5\nkey Enter\nwait 5\n");
        EXPECT_TRUE(traceHas("msgbox", c.message));
    }
    EXPECT_TRUE(events("halloffame").empty());
}

// A missing file is named as missing, a damaged one as damaged.
TEST_F(ArcadePlay, LoadingFailuresShowTheirBoxAndReturn) {
    struct Case {
        const char* file;  // removed, or cut short when `cut`
        bool cut;
        const char* failingAllocation;
        const char* message;
    };
    const Case cases[] = {
        {"ega/STATS.EGA", false, nullptr, "Can't find STATS.EGA"},
        {"ega/STATS.EGA", true, nullptr, "The picture \\\"STATS.EGA\\\" is damaged."},
        {"ega/EGAGAME.PAK", false, nullptr, "Can't find EGAGAME.PAK"},
        {"ega/EGAGAME.PAK", true, nullptr, "The picture \\\"EGAGAME.PAK\\\" is damaged."},
        {nullptr, false, "speaker sound", "Low memory"},  // no FM card: the nine sounds
        {nullptr, false, "Station", "Low memory"},
        {nullptr, false, "Sprite Background", "Low memory"},
    };
    const auto lastBox = [this] {
        const std::vector<std::string> boxes = events("msgbox");
        return boxes.empty() ? std::string() : boxes.back();
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> kept = c.file ? game_.read(c.file) : std::vector<uint8_t>{};
        if (c.file && c.cut)
            game_.write(c.file, std::vector<uint8_t>(kept.begin(), kept.begin() + 400));
        if (c.file && !c.cut) fs::remove(game_.path(c.file));
        if (c.failingAllocation) session_.setAllocationFails(c.failingAllocation);
        EXPECT_EQ(playArcade("wait 5\nkey Enter\nwait 5\nkey Enter\nwait 5\n"), 0) << c.message;
        EXPECT_NE(lastBox().find(std::string("\"lines\":[\"") + c.message + "\"]"),
                  std::string::npos)
            << lastBox();
        if (c.failingAllocation) session_.setAllocationFails(c.failingAllocation, false);
        if (c.file) game_.write(c.file, kept);
    }
    EXPECT_TRUE(events("halloffame").empty());
}

class ArcadePlayCga : public ArcadeTest {
protected:
    ArcadePlayCga() : ArcadeTest(2) {}
};

// Each sprite file is named: as missing when it is not there, as damaged when it is cut short.
TEST_F(ArcadePlayCga, MissingAndDamagedSpriteFilesAreNamed) {
    const auto lastBox = [this] {
        const std::vector<std::string> boxes = events("msgbox");
        return boxes.empty() ? std::string() : boxes.back();
    };
    for (const char* name :
         {"CLIPS1.CGA", "CLIPS2.CGA", "MCLIPS1.CGA", "MCLIPS2.CGA", "CGAGAME.PAK", "STATS.CGA"}) {
        const std::string path = std::string("cga/") + name;
        const std::vector<uint8_t> kept = game_.read(path);
        fs::remove(game_.path(path));
        EXPECT_EQ(playArcade("wait 5\nkey Enter\nwait 5\nkey Enter\nwait 5\n"), 0) << name;
        EXPECT_NE(lastBox().find(std::string("\"lines\":[\"Can't find ") + name + "\"]"),
                  std::string::npos)
            << lastBox();
        game_.write(path, std::vector<uint8_t>(kept.begin(), kept.begin() + 300));
        EXPECT_EQ(playArcade("wait 5\nkey Enter\nwait 5\nkey Enter\nwait 5\n"), 0) << name;
        EXPECT_NE(lastBox().find(std::string("\"lines\":[\"The picture \\\"") + name +
                                 "\\\" is damaged.\"]"),
                  std::string::npos)
            << lastBox();
        game_.write(path, kept);
    }
}

// ----- the game's rules, driven directly

TEST_F(ArcadePlay, ExtraLifeEvery5000PointsButNeverAboveNine) {
    onFlightRound([] {
        game.lives = 8;
        game.lifeReference = 0;
        arcade::addScore(4999);
        EXPECT_EQ(game.lives, 8);
        arcade::addScore(1);
        EXPECT_EQ(game.lives, 9);
        EXPECT_EQ(game.lifeReference, 5000u);
        arcade::addScore(5000);
        EXPECT_EQ(game.lives, 9);
        EXPECT_EQ(game.lifeReference, 10000u);
        game.phase = 0;  // the walking phase gives no lives
        game.lives = 3;
        arcade::addScore(20000);
        EXPECT_EQ(game.lives, 3);
    });
}

TEST_F(ArcadePlay, FourRightAnswersMakeRoundFourABonusRoundThatDoesNotCount) {
    onFlightRound([] {
        game.round = 4;
        game.correctInPhase = 4;
        arcade::chooseFlightRound();
        EXPECT_EQ(game.bonusRound, 1);
        EXPECT_EQ(game.timerInterval, 6);
        EXPECT_EQ(game.correctInPhase, 0);
        game.round = 5;  // the flight phase counts the bonus round
        arcade::chooseFlightRound();
        EXPECT_EQ(game.bonusRound, 0);
        EXPECT_EQ(game.round, 4);
        EXPECT_GT(game.answerLength, 0);
        game.round = 8;  // three right answers are not enough
        game.correctInPhase = 3;
        arcade::chooseFlightRound();
        EXPECT_EQ(game.bonusRound, 0);
    });
    EXPECT_TRUE(traceHas("arcade-round", "\"round\":4,\"bonus\":true,\"problem\":null"));
}

// Touching a bonus item collects it: hidden, its points popup at its x and y + 4, its value
// added to the score.
TEST_F(ArcadePlay, BonusItemsAreCollectedForTheirValues) {
    onFlightRound([] {
        game.bonusRound = 1;
        vex.flight = arcade::kFacingRight;
        vex.x = 160;
        vex.y = 100;
        arcade::showFrame(arcade::kVexonaut, 0, vex.x, vex.y);
        uint32_t expected = 0;
        for (int i = 0; i < arcade::kBonusItems; ++i) {
            SpriteContext& item = arcade::sprites[arcade::kItemSprites[i]];
            arcade::showFrame(arcade::kItemSprites[i], 0, 160, 100);
            arcade::collisions();
            expected += static_cast<uint32_t>(arcade::kItemValues[i]);
            EXPECT_EQ(game.score, expected) << i;
            EXPECT_TRUE(item.hidePending) << i;
            const SpriteContext& popup = arcade::sprites[arcade::kPopup];
            EXPECT_TRUE(popup.active && !popup.hidePending) << i;
            EXPECT_EQ(popup.x, 160);
            EXPECT_EQ(popup.y, 104);
            arcade::updateSprites();
        }
    });
}

// A right landing is worth 1,000 points times the phase's number: 5,000 in "Phase 5".
TEST_F(ArcadePlay, RightLandingInPhaseFiveIsWorth5000) {
    onFlightRound([] {
        game.phase = 4;
        game.lifeReference = 0;
        game.correctStation = 2;
        arcade::landInStation(1);
        EXPECT_EQ(game.score, 0u);
        arcade::landInStation(2);
        EXPECT_EQ(game.score, 5000u);
        EXPECT_EQ(game.lives, 6);  // and an extra life with it
    });
    EXPECT_TRUE(traceHas("arcade-landing", "\"station\":2,\"right\":true,\"score\":5000"));
}

// The ceiling stops the Vexonaut between the openings, and everywhere in a bonus round.
TEST_F(ArcadePlay, CeilingStopsTheVexonautOutsideTheOpenings) {
    struct Case {
        int x;
        bool bonus;
        bool enters;
    };
    const Case cases[] = {{146, false, true}, {55, false, true},  {110, false, false},
                          {94, false, false}, {146, true, false}, {300, false, false}};
    onFlightRound([&] {
        for (const Case& c : cases) {
            game.bonusRound = c.bonus;
            vex.entering = false;
            vex.flight = arcade::kFacingRight;
            vex.x = static_cast<int16_t>(c.x);
            vex.y = 50;
            vex.vx = 0;
            vex.vy = -8;
            waitTicks(1);
            arcade::flightStep();
            EXPECT_EQ(vex.entering, c.enters) << c.x << (c.bonus ? " bonus" : "");
            if (!c.enters) {
                EXPECT_EQ(vex.y, 46) << c.x;
                EXPECT_EQ(vex.vy, 0) << c.x;
            }
            spriteSetClipTop(0);
        }
    });
}

// The round loop under test, with an Esc pressed before its first pass (the round's start
// drops what was typed before).
void (*passUnderTest)() = nullptr;
plat::HeadlessSession* escPresser = nullptr;
void passAfterEsc() {
    if (escPresser) escPresser->pressKey(plat::keyWordForName("Esc"));
    escPresser = nullptr;
    passUnderTest();
}

// Esc in the last steps of a climb, when the screen above y 42 is closed to the sprites: the
// round's timer at the top of its tube is erased with the round, and the next round's is
// drawn, in both kinds of round.
TEST_F(ArcadePlay, ARoundEndedDuringTheClimbLeavesTheTopOfTheScreenOpen) {
    struct Case {
        const char* name;
        int16_t phase;
        void (*setUp)();
        void (*pass)();
    };
    const Case cases[] = {{"walking", 0, arcade::setUpWalkingRound, arcade::walkingPass},
                          {"flight", 1, arcade::setUpFlightRound, arcade::flightPass}};
    const auto timerPixels = [this] {  // where the timer of shape 0 starts
        std::vector<uint8_t> pixels;
        for (int y = 19; y < 25; ++y) {
            const uint8_t* row = session_.plane() + y * 320 + 12;
            pixels.insert(pixels.end(), row, row + 10);
        }
        return pixels;
    };
    for (const Case& c : cases) {
        onPlayfield(c.phase, [&] {
            const std::vector<uint8_t> bare = timerPixels();
            game.lives = 5;
            c.setUp();
            if (c.phase == 0) {
                session_.pressKey(plat::keyWordForName("Space"));
            } else {
                vex.flight = arcade::kFacingRight;
                vex.x = 146;
                vex.y = 60;
                vex.vy = -4;
            }
            for (int pass = 0; pass < 100000 && vex.y >= 42; ++pass) c.pass();
            ASSERT_LT(vex.y, 42) << c.name;
            passUnderTest = c.pass;
            escPresser = &session_;
            arcade::playRound(passAfterEsc);
            EXPECT_TRUE(events("arcade-landing").empty()) << c.name;
            EXPECT_EQ(timerPixels(), bare) << c.name;
            c.setUp();
            EXPECT_NE(timerPixels(), bare) << c.name;
        });
    }
}

TEST_F(ArcadePlay, TwoObstaclesTouchingInOnePassCostTwoLives) {
    onFlightRound([] {
        vex.flight = arcade::kFacingRight;
        vex.x = 150;
        vex.y = 100;
        arcade::showFrame(arcade::kVexonaut, 0, vex.x, vex.y);
        arcade::placeObstacle(0, 148, 98);
        arcade::placeObstacle(1, 154, 104);
        arcade::placeObstacle(2, 250, 70);  // far away
        arcade::collisions();
        EXPECT_EQ(game.lives, 3);
        EXPECT_EQ(vex.explosion, 24);
        EXPECT_EQ(vex.vy, 4);
        arcade::collisions();  // exploding: no more lives lost
        EXPECT_EQ(game.lives, 3);
        arcade::updateSprites();
    });
    if (const char* dir = std::getenv("QUORBIX_ARCADE_SHOTS")) {
        session_.writePng(std::string(dir) + "/explosion.png");
    }
    EXPECT_EQ(events("arcade-life").size(), 2u);
}

// The carrier's arrival at the first phase: its sound, the ship stopping at x 18 on frame 0 at
// y 164, then the timer's marker and base and the ten lights, and the second sound.
TEST_F(ArcadePlay, TheCarrierArrivesBeforeTheFirstPhase) {
    playArcade(kPlayAdvanced + "wait 40\n");
    const SpriteContext& ship = arcade::sprites[arcade::kCarrier];
    EXPECT_EQ(ship.x, 18);
    EXPECT_EQ(ship.y, 164);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(arcade::sprites[arcade::kFirstLight + i].y, 47 + 11 * i);
    }
    int arrival = -1, lights = -1, phase = -1, at = 0;
    for (const std::string& line : session_.trace()) {
        if (line.find("\"fm\":14,\"speaker\":11") != std::string::npos) arrival = at;
        if (line.find("\"fm\":4,\"speaker\":5") != std::string::npos) lights = at;
        if (line.find("\"ev\":\"arcade-round\"") != std::string::npos && phase < 0) phase = at;
        ++at;
    }
    EXPECT_GE(arrival, 0);
    EXPECT_GT(lights, arrival);
    EXPECT_GT(phase, lights);
}

// While the carrier flies in, the timer's marker and base and the ten lights are not yet there.
TEST_F(ArcadePlay, TheTimerLightsComeOnOnlyAfterTheArrival) {
    playArcade("wait 5\nkey Enter\nwait 5\nkey Right\nkey Enter\nwait 60\n");
    ASSERT_GT(arcade::sprites[arcade::kCarrier].x, 18);
    ASSERT_TRUE(arcade::sprites[arcade::kCarrier].active);
    for (int s : {int(arcade::kMarker), int(arcade::kBase)}) {
        EXPECT_FALSE(arcade::sprites[s].active) << s;
    }
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(arcade::sprites[arcade::kFirstLight + i].active) << i;
}

// A key pressed before the first problem is on screen (during the carrier's arrival, during
// the "Phase 1" banner) is dropped; the Space pressed after it launches the Vexonaut.
struct EarlyKeyCase {
    const char* name;
    int wait;  // ticks after the skill level; the arrival ends near 130, the banner near 150
};
class ArcadeEarlyKey : public ArcadeTest, public ::testing::WithParamInterface<EarlyKeyCase> {};

TEST_P(ArcadeEarlyKey, KeysPressedBeforeTheProblemIsShownAreDropped) {
    const EarlyKeyCase& c = GetParam();
    playArcade("wait 5\nkey Enter\nwait 5\nkey Enter\nwait " + std::to_string(c.wait) +
               "\nkey Space\nwait " + std::to_string(200 - c.wait) + "\nkey Space\nwait 100\n");
    const std::vector<std::string> rounds = events("arcade-round");
    ASSERT_FALSE(rounds.empty());
    const long long shown = numberIn(rounds.front(), "tick");
    std::vector<long long> launches;
    for (const std::string& line : events("sound")) {
        if (line.find("\"fm\":14,\"speaker\":20") != std::string::npos)
            launches.push_back(numberIn(line, "tick"));
    }
    ASSERT_FALSE(launches.empty());
    EXPECT_GE(launches.front(), shown + 30);
}

INSTANTIATE_TEST_SUITE_P(Moments, ArcadeEarlyKey,
                         ::testing::Values(EarlyKeyCase{"Arrival", 60},
                                           EarlyKeyCase{"Banner", 140}),
                         [](const auto& info) { return std::string(info.param.name); });

// The walking round runs at the pace of a first game whatever interval the previous game left:
// 4 ticks from "Phase 2" (a game played before in the same visit), 0 from "Phase 5", 6 from a
// bonus round. A round nobody plays runs out after 131 timer steps of 4 ticks and the
// flashes of the answer.
struct PaceCase {
    const char* name;
    int16_t leftInterval;
    bool advancedGameFirst;  // an Advanced game ended in "Phase 2" before the Beginner game
};
class ArcadeWalkingPace : public ArcadeTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(ArcadeWalkingPace, TheWalkingRoundKeepsItsPaceAfterAnyGame) {
    const PaceCase& c = GetParam();
    game.timerInterval = c.leftInterval;
    const std::string before = c.advancedGameFirst ? kPlayAdvanced + "key Esc\nwait 100\n" : "";
    playArcade(before + kPlayBeginner + "wait 1300\n");
    std::vector<long long> walking;
    for (const std::string& line : events("arcade-round")) {
        if (numberIn(line, "phase") == 0) walking.push_back(numberIn(line, "tick"));
    }
    ASSERT_GE(walking.size(), 2u);
    EXPECT_GE(walking[1] - walking[0], 131 * 4 + 7 * 6);
    EXPECT_LE(walking[1] - walking[0], 131 * 4 + 7 * 8 + 12);
}

INSTANTIATE_TEST_SUITE_P(PreviousGames, ArcadeWalkingPace,
                         ::testing::Values(PaceCase{"First", 3, false},
                                           PaceCase{"AfterPhase2", 3, true},
                                           PaceCase{"AfterPhase5", 0, false},
                                           PaceCase{"AfterBonus", 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A game that reached "Phase 3" (whose start captures the screen with the carrier standing)
// leaves no carrier behind: its place shows the playfield behind the hall of fame, and while
// the next game's carrier flies in.
struct GhostCase {
    const char* name;
    const char* after;  // keys after the game has ended
};
class ArcadeGhost : public ArcadeTest, public ::testing::WithParamInterface<GhostCase> {};

TEST_P(ArcadeGhost, NoCarrierStaysWhereTheLastOneStood) {
    const auto carrierPlace = [this] {
        std::vector<uint8_t> pixels;
        for (int y = 164; y < 187; ++y) {
            const uint8_t* row = session_.plane() + y * 320;
            pixels.insert(pixels.end(), row + 10, row + 67);
        }
        return pixels;
    };
    playArcade("wait 5\n");  // the first hall of fame, over the bare playfield
    const std::vector<uint8_t> bare = carrierPlace();
    playArcade(kPlayAdvanced + "wait 7450\nkey Esc\nwait 100\n" + GetParam().after);
    ASSERT_TRUE(traceHas("arcade-phase", "\"phase\":2"));
    ASSERT_EQ(events("arcade-end").size(), 1u);
    EXPECT_EQ(carrierPlace(), bare);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ArcadeGhost,
    ::testing::Values(GhostCase{"HallOfFame", ""},
                      GhostCase{"NextArrival",
                                "key Enter\nwait 5\nkey Right\nkey Enter\nwait 30\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Obstacles come one per countdown: 35 steps of period 1 (a step every 2 ticks) in "Phase 2",
// 8 in "Phase 5"; never more than nine on screen. The Vexonaut stays on the ground.
TEST_F(ArcadePlay, ObstaclesSpawnByThePhasesCountdown) {
    struct Case {
        int16_t phase;
        int spawns;  // in 150 ticks
    };
    onFlightRound([] {
        for (const Case c : {Case{1, 3}, Case{4, 9}}) {
            game.phase = c.phase;
            arcade::setUpFlightRound();
            game.timerInterval = 20;  // the round must not run out first
            int spawns = 0;
            const uint32_t start = getTicks();
            while (getTicks() - start < 150 && !game.roundOver) {
                std::array<bool, arcade::kObstacles> before{};
                for (int i = 0; i < arcade::kObstacles; ++i)
                    before[i] = arcade::obstacles[i].onScreen;
                arcade::flightPass();
                for (int i = 0; i < arcade::kObstacles; ++i)
                    spawns += !before[i] && arcade::obstacles[i].onScreen ? 1 : 0;
                ASSERT_LE(arcade::obstaclesOnScreen, arcade::kObstacles);
            }
            EXPECT_EQ(spawns, c.spawns) << "phase " << c.phase;
        }
    });
}

// The round timer: one light out every 11 steps, the base gone at y 140, the round over by
// time-out after y 149 with the correct answer flashed and no landing.
TEST_F(ArcadePlay, TheRoundTimerRunsOutAfterItsLights) {
    onFlightRound([] {
        game.timerInterval = 0;  // "Phase 5": a step every tick
        arcade::setUpFlightRound();
        game.timerInterval = 0;
        int passes = 0;
        const uint32_t start = getTicks();
        while (!game.roundOver && passes < 1000000) {
            arcade::flightPass();
            ++passes;
        }
        ASSERT_TRUE(game.roundOver);
        for (int i = 0; i < 10; ++i) {
            const SpriteContext& light = arcade::sprites[arcade::kFirstLight + i];
            EXPECT_TRUE(!light.active || light.hidePending) << i;
        }
        const SpriteContext& base = arcade::sprites[arcade::kBase];
        EXPECT_TRUE(!base.active || base.hidePending);
        // 19 to 150: 131 steps, one a tick, then the seven flashes (waits of 2 and 4 ticks,
        // each ending when the count passes its start plus n) and the wait of 10.
        EXPECT_GE(getTicks() - start, 131u);
        EXPECT_LE(getTicks() - start, 131u + 7 * (3 + 5) + 11 + 1);
    });
    EXPECT_TRUE(events("arcade-landing").empty());
    EXPECT_TRUE(events("arcade-life").empty());
}

// Right at the rightmost column walks on to x 300, turns and comes back; left at column 0
// walks below x 30, turns and comes back.
TEST_F(ArcadePlay, WalksTurnAtTheEndsAndComeBack) {
    struct Case {
        int column;
        const char* key;
        int farthest;
    };
    for (const Case& c : {Case{3, "Right", 300}, Case{0, "Left", 30}}) {
        run(std::string("wait 2\nkey ") + c.key + "\n", [&] {
            startGame();
            spriteSetDisplay(shellState.displayCode);
            ASSERT_EQ(arcade::loadArcadeFrames(), nullptr);
            ASSERT_TRUE(arcade::setUpSprites());
            ASSERT_NE(spriteEngineOpen(), nullptr);
            game = arcade::GameState{};
            vex.column = static_cast<int16_t>(c.column);
            arcade::setUpWalkingRound();
            int farthest = vex.x;
            bool moved = false;
            for (int pass = 0; pass < 200000 && !game.roundOver; ++pass) {
                arcade::walkingPass();
                if (vex.walk != arcade::kStanding) moved = true;
                farthest =
                    c.column == 3 ? std::max<int>(farthest, vex.x) : std::min<int>(farthest, vex.x);
                if (moved && vex.walk == arcade::kStanding) break;
            }
            ASSERT_TRUE(moved);
            EXPECT_EQ(vex.walk, arcade::kStanding);
            EXPECT_EQ(vex.column, c.column);
            EXPECT_EQ(vex.x, c.column == 3 ? 270 : 72);
            if (c.column == 3) {
                EXPECT_GT(farthest, c.farthest);
            }
            if (c.column == 0) {
                EXPECT_LT(farthest, c.farthest);
            }
        });
    }
}

}  // namespace
}  // namespace arcade_test
