// SPDX-License-Identifier: GPL-3.0-or-later
// Verara Viziviru played headless on a scratch game directory: the start dialog by keyboard,
// whole games planned by a solver that replays the seeded generator, undo, Options, the end of
// round 10 with and without certificates, the record, and the entry's failure boxes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/random.h"
#include "drills/recycler/recycler.h"
#include "drills/recycler/recycler_internal.h"
#include "platform/audio/audio.h"
#include "platform/platform.h"
#include "results/record_export.h"
#include "tests/results/results_fixture.h"

namespace {

using namespace results_test;

// ----- a pupil who knows where the equations are

struct Planner {
    int subject;
    int round;
    int column = 3;  // where the Vexonaut lands
    int equations = 0;
    int goal = 0;
    int points = 0;
    int pushes = 0;  // Spaces in the script
    std::string script;

    // The script starts as the start dialog closes: it waits for the fly-in and the round box,
    // which drop the keys typed meanwhile.
    Planner(int s, int r) : subject(s), round(r), script("wait 80\n") {
        seedRandom(1);  // the "demo" marker's seed; nothing else draws before the first round
        generateRound(subject, round);
        goal = recyclerGame.goal;
    }

    void walkTo(int to) {
        for (; column < to; ++column) script += "key Right\nwait 1\n";
        for (; column > to; --column) script += "key Left\nwait 1\n";
    }

    void playMoves(const std::vector<RecyclerPushes>& moves) {
        for (const RecyclerPushes& k : moves) {
            for (int c = 1; c <= kRecyclerColumns; ++c) {
                if (k[c - 1] == 0) continue;
                walkTo(c);
                for (int n = 0; n < k[c - 1]; ++n) script += "key Space\nwait 1\n";
                pushes += k[c - 1];
            }
            script += "key Enter\nwait 1\n";
            points += round * 10;
        }
    }

    // Plans `n` equations of the current round, on a way to its goal, and makes them in the
    // planner's machine.
    bool score(int n) {
        std::vector<RecyclerPushes> moves;
        if (!planRecyclerEquations(goal - equations, &moves)) return false;
        if (moves.size() < static_cast<size_t>(n)) return false;
        moves.resize(static_cast<size_t>(n));
        for (const RecyclerPushes& k : moves) {
            for (int c = 1; c <= kRecyclerColumns; ++c)
                for (int i = 0; i < k[c - 1]; ++i) pushMachineColumn(c);
            removeWindowEquation();
        }
        playMoves(moves);
        equations += n;
        return true;
    }

    // Plans the game up to the end of round 10; the next round's keys wait until its box has
    // gone.
    bool finish() {
        for (;;) {
            if (!score(goal - equations)) return false;
            if (round == kRecyclerLastRound) return true;
            script += "wait 120\n";
            ++round;
            equations = 0;
            generateRound(subject, round);
            goal = recyclerGame.goal;
        }
    }
};

// The start dialog: Up n - 1 times for round n, then OK (the focus starts there).
std::string chooseRound(int round) {
    std::string s = "wait 5\n";
    for (int r = 1; r < round; ++r) s += "key Up\nwait 1\n";
    return s + "key Enter\nwait 1\n";
}

class RecyclerTest : public GameTest {
protected:
    explicit RecyclerTest(uint8_t display = 4) : GameTest(display) { forgetStartChoices(); }
    // A failing game shows what happened.
    void TearDown() override {
        if (!HasFailure()) return;
        for (const std::string& line : session_.trace()) {
            if (line.find("\"ev\":\"sound\"") == std::string::npos)
                std::printf("%s\n", line.c_str());
        }
    }

    int play(const std::string& script, bool keepRecords = false) {
        return run(script, [&] {
            startGame();
            if (keepRecords) {
                std::strcpy(shellState.recordFile, "CLASS.REC");
                game_.write("CLASS.REC", recordFileImage(0, {}));
                shellState.recordKeeping = 1;
            }
            shellState.activity = kActivityMachine;
            shellState.selectedPanel = kActivityMachine;
            runNumberRecycler();
        });
    }
    // The rounds the game generated (the planner's own come before the program starts).
    size_t gameRounds() const {
        size_t n = 0;
        bool started = false;
        for (const std::string& line : session_.trace()) {
            started = started || line.find("\"ev\":\"start\"") != std::string::npos;
            if (started && line.find("\"ev\":\"recycler-round\"") != std::string::npos) ++n;
        }
        return n;
    }
    std::vector<ResultRecord> records() const {
        const std::vector<uint8_t> file = game_.read("CLASS.REC");
        std::vector<ResultRecord> rs;
        for (size_t at = kRecordHeaderSize; at + kRecordSize <= file.size(); at += kRecordSize) {
            RecordBytes b{};
            std::copy(file.begin() + static_cast<long>(at),
                      file.begin() + static_cast<long>(at + kRecordSize), b.begin());
            rs.push_back(decodeRecord(b));
        }
        return rs;
    }
};

TEST_F(RecyclerTest, StartDialogByKeyboardChoosesSubjectAndRound) {
    // Tab from OK: Cancel, then the six subjects; Space takes the second. Up past 10 stops
    // there, Down then steps back once.
    std::string s = "wait 5\nkey Tab\nkey Tab\nkey Tab\nkey Space\n";
    for (int i = 0; i < 12; ++i) s += "key Up\n";
    s += "key Down\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Enter\n";
    s += "wait 120\nkey Esc\nwait 10\n";
    play(s);
    ASSERT_TRUE(traceHas("dialog-open", "\"id\":15,\"x\":80,\"y\":5"));
    // A script finds the start dialog's controls by their labels.
    for (const char* label : {"Addition", "Multiplication, Division", "OK", "Cancel"}) {
        EXPECT_TRUE(traceHas("dialog-open", std::string("\"label\":\"") + label + "\"")) << label;
    }
    const auto rounds = events("recycler-round");
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_NE(rounds[0].find("\"subject\":2,\"round\":9,\"goal\":5"), std::string::npos)
        << rounds[0];
    EXPECT_TRUE(traceHas("recycler-end", "\"state\":\"stopped\",\"score\":0"));
}

TEST_F(RecyclerTest, CancelOnTheFirstEntryLeavesWithoutAGame) {
    EXPECT_EQ(play("wait 5\nkey Esc\nwait 5\n"), 0);
    EXPECT_TRUE(traceHas("dialog-close", "\"id\":15"));
    EXPECT_TRUE(events("recycler-round").empty());
    EXPECT_TRUE(events("recycler-end").empty());
}

TEST_F(RecyclerTest, TheFirstRoundIsTheSeededOne) {
    play(chooseRound(1) + "wait 100\nkey Esc\nwait 5\n");
    const auto rounds = events("recycler-round");
    ASSERT_EQ(rounds.size(), 1u);
    // The planner's machine and the game's are the same.
    seedRandom(1);
    generateRound(1, 1);
    const std::string first = std::to_string(recyclerMachine.columns[0][0]);
    EXPECT_NE(rounds[0].find("\"columns\":[[" + first + ","), std::string::npos)
        << rounds[0] << " " << first << " " << recyclerMachine.columns[0][1];
}

// Scoring, a record with the game's fields, Options and resuming with the score.
TEST_F(RecyclerTest, OptionsResumesTheGameWithItsScoreAndTheRecordKeepsIt) {
    Planner plan(1, 1);
    ASSERT_TRUE(plan.score(1));
    std::string s = chooseRound(1) + plan.script + "wait 60\nkey Ctrl+O\nwait 5\nkey Esc\nwait 5\n";
    plan.script.clear();
    ASSERT_TRUE(plan.score(1));
    s += plan.script + "wait 60\nkey Esc\nwait 10\n";
    EXPECT_EQ(play(s, true), 0);
    const auto scores = events("recycler-score");
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_NE(scores[0].find("\"equations\":1,\"score\":10"), std::string::npos);
    EXPECT_NE(scores[1].find("\"equations\":2,\"score\":20"), std::string::npos);
    EXPECT_EQ(gameRounds(), 1u);  // resumed, not a new game
    EXPECT_TRUE(traceHas("recycler-end", "\"state\":\"options\",\"score\":10"));
    EXPECT_TRUE(traceHas("recycler-end", "\"state\":\"stopped\",\"score\":20"));
    const auto rs = records();
    ASSERT_EQ(rs.size(), 1u);  // the interrupted game is one game
    EXPECT_EQ(rs[0].activity, kRecordMachine);
    EXPECT_EQ(rs[0].subject, 0);
    EXPECT_EQ(rs[0].startRound, 1);
    EXPECT_EQ(rs[0].endRound, 1);
    EXPECT_EQ(rs[0].score, 20);
    EXPECT_EQ(recordText(rs[0].studentName), "Ada");
}

// The records of real games read by the record tools: the CSV row and the class report.
TEST_F(RecyclerTest, TheRecordToolsReadItsRecords) {
    Planner plan(1, 1);
    ASSERT_TRUE(plan.score(2));
    // Two equations scored, then Esc: one record of 20 points from round 1 to round 1.
    EXPECT_EQ(play(chooseRound(1) + plan.script + "wait 80\nkey Esc\nwait 10\n", true), 0);
    const std::vector<uint8_t> file = game_.read("CLASS.REC");
    std::string csv, error;
    ASSERT_TRUE(exportRecordsCsv(file, csv, error)) << error;
    EXPECT_NE(csv.find("Ada,\"September 3, 1990\",1990-09-03,Verara Viziviru,Addition,,,,20,1,1,"),
              std::string::npos)
        << csv;
    ReportDocument report;
    plat::RecordToolFiles files;
    files.records = file;
    ASSERT_TRUE(buildClassReport(files, report, error)) << error;
    bool charted = false, tabled = false;
    for (const ReportPage& page : report.pages) {
        for (const ReportChart& chart : page.charts)
            charted = charted || chart.title.find("Verara Viziviru: Addition") != std::string::npos;
        for (const ReportTable& table : page.tables)
            for (const auto& row : table.rows)
                for (const std::string& cell : row) tabled = tabled || cell == "20 pts";
    }
    EXPECT_TRUE(charted);
    EXPECT_TRUE(tabled);
}

// The mouse: a click on a column walks the Vexonaut there and pushes it; a click on the strip
// above a column only walks. A push keeps the lines between the cells and the window's frame.
TEST_F(RecyclerTest, AClickOnAColumnPushesIt) {
    using namespace recycler;
    const std::string s = chooseRound(1) + "wait 100\n" + "click " + std::to_string(itemX(1) + 10) +
                          " " + std::to_string(slotY(3)) + "\nwait 40\nclick " +
                          std::to_string(itemX(5) + 10) + " 20\nwait 40\n";
    play(s);
    const auto pushes = events("recycler-push");
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_NE(pushes[0].find("\"column\":1"), std::string::npos);
    EXPECT_EQ(recyclerGame.column, 5);
    // Column 1 was pushed, column 2 never: the picture's pixels between their cells match.
    const uint8_t* plane = plat::videoPlane();
    auto pixel = [&](int x, int y) { return plane[y * plat::kPlaneWidth + x]; };
    for (int y : {slotY(0) + kSlotStep - 1, slotY(kRecyclerWindowSlot) - 2}) {
        EXPECT_EQ(pixel(itemX(1) + 10, y), pixel(itemX(2) + 10, y)) << y;
    }
}

// At the start of a game the Vexonaut flies in and walks to column 3, one figure on its strip
// all the way: at every tick the strip's pixels that are not its blue lie within one figure's
// width.
TEST_F(RecyclerTest, OneVexonautFliesInAndWalks) {
    using namespace recycler;
    std::vector<std::pair<int, int>> figures;  // leftmost and rightmost x off the blue, per tick
    plat::setStateReporter([&](plat::TraceEvent&) {
        const uint8_t* plane = plat::videoPlane();
        int left = plat::kPlaneWidth, right = -1;
        for (int y = kWalkerRow; y < kWalkerRow + 22; ++y) {
            for (int x = 60; x < 254; ++x) {  // the strip, up to the score panel
                if (plane[y * plat::kPlaneWidth + x] == 1) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        figures.push_back({left, right});
    });
    std::string s = chooseRound(1);
    for (int t = 0; t < 60; ++t) s += "state\nwait 1\n";
    play(s + "key Esc\nwait 10\n");
    plat::setStateReporter(nullptr);
    ASSERT_EQ(figures.size(), 60u);
    for (size_t t = 0; t < figures.size(); ++t) {
        EXPECT_LE(figures[t].first, figures[t].second) << "no Vexonaut at tick " << t;
        EXPECT_LT(figures[t].second - figures[t].first, 16)
            << "tick " << t << ": x " << figures[t].first << " to " << figures[t].second;
    }
    EXPECT_EQ(figures.back().first / 10, walkerX(3) / 10);
}

// Keys typed before a round is ready do nothing: during the fly-in and the "Round 1" box, and
// during the last score of round 1 and the "Round 2" box. Once the box has gone they act.
TEST_F(RecyclerTest, KeysTypedBeforeTheRoundIsReadyAreDropped) {
    Planner plan(1, 1);
    ASSERT_TRUE(plan.score(plan.goal));
    std::string s = chooseRound(1);
    s += "wait 10\nkey Space\nkey Right\nkey Space\nwait 25\nkey Down\nkey Space\nkey Left\n";
    s += plan.script;
    s += "wait 10\nkey Space\nkey Right\nwait 20\nkey Down\nkey Space\nkey Left\n";
    s += "wait 60\nkey Space\nwait 20\nkey Esc\nwait 10\n";
    play(s);
    ASSERT_EQ(gameRounds(), 2u);
    EXPECT_TRUE(traceHas("recycler-score", "\"equations\":6,"));
    // The planner's pushes of round 1, then the one Space after the second box, where the
    // planner left the Vexonaut.
    const auto pushes = events("recycler-push");
    ASSERT_EQ(pushes.size(), static_cast<size_t>(plan.pushes + 1));
    EXPECT_NE(pushes.back().find("\"column\":" + std::to_string(plan.column)), std::string::npos)
        << pushes.back();
    EXPECT_EQ(recyclerGame.column, plan.column);
}

// The help tour's boxes after the first each stand beside what they name, which stays on the
// screen as it was: the zap chamber, the recycling chamber, the equation window, the gauge.
TEST_F(RecyclerTest, EachHelpBoxStandsBesideWhatItNames) {
    std::vector<std::vector<uint8_t>> planes;
    plat::setStateReporter([&](plat::TraceEvent&) {
        const uint8_t* plane = plat::videoPlane();
        planes.emplace_back(plane, plane + plat::kPlaneWidth * plat::kPlaneHeight);
    });
    std::string s = chooseRound(1) + "wait 100\nstate\nkey F1\nwait 5\n";
    for (int box = 2; box <= 5; ++box) s += "key Enter\nwait 5\nstate\n";
    play(s + "key Enter\nwait 5\nkey Esc\nwait 10\n");
    plat::setStateReporter(nullptr);
    ASSERT_EQ(planes.size(), 5u);
    std::vector<std::string> boxes;
    for (const std::string& line : events("dialog-open")) {
        if (line.find("\"dialog-open\",\"id\":1,") != std::string::npos) boxes.push_back(line);
    }
    ASSERT_EQ(boxes.size(), 5u);
    struct Named {
        const char* what;
        int left, top, right, bottom;  // inclusive
    };
    const Named named[] = {
        {"zap chamber", 78, 172, 248, 188},
        {"recycling chamber", 78, 153, 248, 169},
        {"window", 78, 133, 248, 150},
        {"gauge", 14, 40, 56, 152},
    };
    auto field = [](const std::string& line, const char* name) {
        const size_t at = line.find(std::string("\"") + name + "\":");
        return std::stoi(line.substr(at + std::strlen(name) + 3));
    };
    for (int i = 0; i < 4; ++i) {
        const Named& n = named[i];
        const std::string& box = boxes[static_cast<size_t>(i) + 1];
        const int left = field(box, "x"), top = field(box, "y");
        const int right = left + field(box, "w"), bottom = top + field(box, "h");
        const int dx = std::max({0, n.left - right, left - n.right});
        const int dy = std::max({0, n.top - bottom, top - n.bottom});
        EXPECT_GE(std::max(dx, dy), 1) << n.what << " is covered: " << box;
        EXPECT_LE(dx + dy, 6) << n.what << " is far from its box: " << box;
        int changed = 0;
        for (int y = n.top; y <= n.bottom; ++y)
            for (int x = n.left; x <= n.right; ++x) {
                const size_t at = static_cast<size_t>(y * plat::kPlaneWidth + x);
                changed += planes[static_cast<size_t>(i) + 1][at] != planes[0][at];
            }
        EXPECT_EQ(changed, 0) << n.what;
    }
}

// The help tour's texts: the arrow keys as the font's arrow symbols, the continued lines
// indented under the text after their star, "More" up to the last box's "OK".
TEST_F(RecyclerTest, TheHelpTourShowsItsTexts) {
    std::string s = chooseRound(1) + "wait 100\nkey F1\nwait 5\n";
    for (int box = 2; box <= 5; ++box) s += "key Enter\nwait 5\n";
    play(s + "key Enter\nwait 5\nkey Esc\nwait 10\n");
    const char* const boxes[] = {
        "\"lines\":[\"Help the Vexonaut recycle numbers and symbols into\",\"equations.\",\" \","
        "\"* Use \\u0004 and \\u0001 to move the Vexonaut.\","
        "\"* Press <Space> to push down a number or symbol.\","
        "\"* Press Control-U to undo last move.\","
        "\"* Press <Enter> when a correct equation appears\",\"  in the window.\","
        "\"* Press Control-C to check for equations or to\",\"  end the round.\"],"
        "\"left\":\"Cancel\",\"right\":\"More\"",
        "\"lines\":[\"Zap Chamber\",\"Caution! A zapped number is gone forever.\"],"
        "\"left\":\"Cancel\",\"right\":\"More\"",
        "\"lines\":[\"Recycling Chamber\",\"A number in this chamber will recycle\","
        "\"back into the machine.\"],\"left\":\"Cancel\",\"right\":\"More\"",
        "\"lines\":[\"Make equations in this window.\"],\"left\":\"Cancel\",\"right\":\"More\"",
        "\"lines\":[\"  Fill up this gauge to go to the next round.\"],\"left\":\"Cancel\","
        "\"right\":\"OK\""};
    for (const char* box : boxes) EXPECT_TRUE(traceHas("msgbox", box)) << box;
}

// Every display look shows the frames of the equation window and of the two chambers apart
// from the metal around them, the two-colour ones (CGA in two colours, Hercules) too.
class RecyclerDisplays : public RecyclerTest, public ::testing::WithParamInterface<int> {
protected:
    RecyclerDisplays() : RecyclerTest(static_cast<uint8_t>(GetParam())) {}
};

TEST_P(RecyclerDisplays, TheFramesOfTheWindowAndTheChambersShow) {
    play(chooseRound(1) + "wait 100\nkey Esc\nwait 10\n");
    struct Case {
        const char* frame;
        int frameX, frameY, metalX, metalY;
    };
    const Case cases[] = {
        {"window, left", 78, 140, 80, 140},          {"window, top", 80, 133, 80, 132},
        {"recycling chamber", 78, 160, 76, 160},     {"zap chamber", 78, 180, 76, 180},
        {"zap chamber, bottom", 150, 188, 150, 189},
    };
    for (const Case& c : cases) {
        EXPECT_NE(session_.shownColour(c.frameX, c.frameY),
                  session_.shownColour(c.metalX, c.metalY))
            << c.frame << " on display " << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, RecyclerDisplays, ::testing::Values(0, 1, 2, 3, 4));

// Without an FM card the speaker sounds are prepared; when that fails, the entry says so.
TEST_F(RecyclerTest, SpeakerSoundsThatCannotBePreparedHaveTheirBox) {
    session_.setAllocationFails("speaker sound", true);
    run("wait 5\nkey Enter\nwait 5\n", [&] {
        startGame();
        shellState.fmPresent = 0;
        shellState.activity = kActivityMachine;
        shellState.selectedPanel = kActivityMachine;
        runNumberRecycler();
    });
    EXPECT_TRUE(traceHas("msgbox", "\"x\":3,\"y\":25,\"lines\":[\"? sound file\"]"));
    EXPECT_TRUE(events("recycler-round").empty());
    EXPECT_EQ(recycler::art.parts, nullptr);
    EXPECT_EQ(recycler::art.gray.file, nullptr);
}

TEST_F(RecyclerTest, AGameWithScoreZeroWritesNoRecord) {
    EXPECT_EQ(play(chooseRound(1) + "wait 100\nkey Esc\nwait 10\n", true), 0);
    EXPECT_TRUE(traceHas("recycler-end", "\"state\":\"stopped\",\"score\":0"));
    EXPECT_TRUE(records().empty());
}

TEST_F(RecyclerTest, UndoRestoresTheColumnButNotTheZappedItem) {
    // Three pushes of column 3: the third destroys the first item pushed; undo brings back the
    // column and the recycle slot as before the third push, with an empty zap slot. A second
    // undo changes nothing.
    seedRandom(1);
    generateRound(1, 1);
    const RecyclerColumn column = recyclerMachine.columns[2];
    std::string s = chooseRound(1) + "wait 100\n";
    s += "key Space\nwait 10\nkey Space\nwait 10\nkey Space\nwait 20\n";
    s += "key Ctrl+U\nwait 10\nkey Ctrl+U\nwait 10\n";
    play(s);
    EXPECT_EQ(events("recycler-push").size(), 3u);
    const RecyclerMachine& m = recyclerMachine;
    EXPECT_EQ(m.recycle[2], column[6]);
    EXPECT_EQ(m.zap[2], kRecyclerEmpty);
    EXPECT_EQ(m.columns[2][7], column[5]);
    EXPECT_EQ(m.columns[2][1], kRecyclerEmpty);
    EXPECT_EQ(m.columns[2][0], kRecyclerEmpty);
    EXPECT_FALSE(m.undoAvailable);
}

TEST_F(RecyclerTest, CheckSaysKeepLookingWhileEquationsAreLeft) {
    play(chooseRound(1) + "wait 100\nkey Ctrl+C\nwait 10\nkey Enter\nwait 5\nkey Enter\nwait 20\n");
    EXPECT_TRUE(traceHas("msgbox", "There are more equations to solve.  Keep looking."));
    EXPECT_TRUE(events("recycler-end").empty());
}

TEST_F(RecyclerTest, RoundTenFromRoundThreeShowsGoodLuckAndNoCertificate) {
    Planner plan(1, 3);
    ASSERT_TRUE(plan.finish());
    // The end: "Good luck!" (OK), then "Would you like to play again?": No.
    const std::string s = chooseRound(3) + plan.script +
                          "wait 200\nkey Enter\nwait 5\nkey Left\nkey Enter\nwait 10\n";
    EXPECT_EQ(play(s, true), 0);
    EXPECT_TRUE(traceHas("recycler-end",
                         "\"state\":\"completed\",\"score\":" + std::to_string(plan.points)));
    // A finished game shows its own box, not "Game over", before the words.
    EXPECT_TRUE(traceHas("recycler-box", "\"box\":\"finished\",\"round\":10"));
    EXPECT_TRUE(events("recycler-box").back().find("finished") != std::string::npos);
    EXPECT_FALSE(traceHas("recycler-box", "\"box\":\"over\""));
    EXPECT_TRUE(traceHas("msgbox", "\"lines\":[\"You completed Round 10!!!\""));
    EXPECT_TRUE(traceHas("msgbox", "Would you like to play again?"));
    EXPECT_FALSE(traceHas("dialog-open", "\"id\":16,"));
    EXPECT_TRUE(events("print").empty());
    const auto rs = records();
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(rs[0].startRound, 3);
    EXPECT_EQ(rs[0].endRound, 10);
    EXPECT_EQ(rs[0].score, plan.points);
}

TEST_F(RecyclerTest, RoundTenFromRoundOnePrintsBothCertificates) {
    Planner plan(4, 1);
    ASSERT_TRUE(plan.finish());
    // Congratulations: Text Certificate (focused); after it the focus is on Cancel, Up goes to
    // Graphic Certificate, shown until Space; then Enter on Cancel again;
    // "Would you like to play again?": No.
    // Multiplication is five Tabs from OK; five more come back to OK.
    const std::string tabs5 = "key Tab\nkey Tab\nkey Tab\nkey Tab\nkey Tab\n";
    const std::string s = "wait 5\n" + tabs5 + "key Space\n" + tabs5 + chooseRound(1) +
                          plan.script +
                          "wait 200\nkey Enter\nwait 20\nkey Up\nkey Enter\nwait 40\n"
                          "key Space\nwait 20\nkey Enter\nwait 10\nkey Left\nkey Enter\nwait 10\n";
    EXPECT_EQ(play(s), 0);
    EXPECT_TRUE(traceHas("recycler-end", "\"state\":\"completed\""));
    EXPECT_TRUE(traceHas("dialog-open", "\"id\":16,\"x\":82,\"y\":35"));
    EXPECT_TRUE(traceHas("recycler-box", "\"box\":\"finished\",\"round\":10"));
    EXPECT_FALSE(traceHas("recycler-box", "\"box\":\"over\""));
    const std::string text = printed();
    EXPECT_NE(text.find("Verara Viziviru"), std::string::npos);
    EXPECT_NE(text.find("Multiplication"), std::string::npos);
    EXPECT_NE(text.find("CERTIFICATE OF MASTERY"), std::string::npos);
    EXPECT_EQ(text.find("WITH A SCORE OF 100 %"), std::string::npos);
    EXPECT_EQ(text.find("CERTIFICATE OF MASTERY"), text.rfind("CERTIFICATE OF MASTERY"));
    EXPECT_EQ(countTrace("picture", "cert.pak"), 1);
    EXPECT_EQ(countTrace("dialog-open", "\"id\":16,"), 3);
    // The Master Recycler's certificate stays on the screen until the Space 40 ticks later.
    const auto& lines = session_.trace();
    long long shown = -1, back = -1;
    for (const std::string& l : lines) {
        if (l.find("\"ev\":\"picture\",\"name\":\"cert.pak\"") != std::string::npos)
            shown = traceTick(l);
        if (shown >= 0 && back < 0 &&
            l.find("\"ev\":\"dialog-open\",\"id\":16,") != std::string::npos)
            back = traceTick(l);
    }
    ASSERT_GE(shown, 0);
    EXPECT_GE(back - shown, 40);
}

// When the Congratulations dialog cannot be opened after round 10, its box says so and the
// activity ends there: no "Would you like to play again?". The memory runs out as the
// finished game's box stands (a `state` line each tick looks at the game's end).
TEST_F(RecyclerTest, AFailedCongratulationsDialogEndsTheActivity) {
    Planner plan(1, 1);
    ASSERT_TRUE(plan.finish());
    std::string s = chooseRound(1) + plan.script;
    for (int t = 0; t < 200; ++t) s += "state\nwait 1\n";
    plat::setStateReporter([&](plat::TraceEvent&) {
        if (recyclerGame.end == RecyclerEnd::kCompleted) session_.setAllocationFails("WizDialog");
    });
    EXPECT_EQ(play(s + "key Enter\nwait 10\nkey Enter\nwait 10\n"), 0);
    plat::setStateReporter(nullptr);
    EXPECT_TRUE(traceHas("recycler-end", "\"state\":\"completed\""));
    EXPECT_TRUE(traceHas("msgbox", "\"lines\":[\"out of memory AA3\"]"));
    EXPECT_FALSE(traceHas("msgbox", "Would you like to play again?"));
    EXPECT_EQ(gameRounds(), 10u);
}

// Pushing one column empty ends the game: nothing can fill its window slot any more.
TEST_F(RecyclerTest, AnEmptiedColumnEndsTheGameAndAsksToPlayAgain) {
    std::string s = chooseRound(1) + "wait 100\n";
    for (int i = 0; i < 9; ++i) s += "key Space\nwait 2\n";
    s += "wait 60\nkey Left\nkey Enter\nwait 10\n";
    EXPECT_EQ(play(s, true), 0);
    EXPECT_EQ(events("recycler-push").size(), 9u);
    EXPECT_TRUE(traceHas("recycler-end", "\"state\":\"stuck\",\"score\":0"));
    EXPECT_TRUE(traceHas("recycler-box", "\"box\":\"over\",\"round\":1"));
    EXPECT_TRUE(
        traceHas("msgbox", "\"x\":83,\"y\":58,\"lines\":[\"Would you like to play again?\"]"));
    EXPECT_TRUE(traceHas("msgbox-result", "\"result\":0"));
    EXPECT_TRUE(records().empty());
}

// Check with no equation left among the columns' items ends the game as stuck.
TEST_F(RecyclerTest, CheckWithNoEquationLeftEndsTheGame) {
    // Pushes of up to two columns that leave no equation in the seeded round.
    std::array<int, kRecyclerColumns> pushes{};
    bool found = false;
    for (int a = 1; a <= kRecyclerColumns && !found; ++a) {
        for (int b = a + 1; b <= kRecyclerColumns && !found; ++b) {
            for (int ka = 0; ka <= 7 && !found; ++ka) {
                for (int kb = 0; kb <= 7 && !found; ++kb) {
                    seedRandom(1);
                    generateRound(1, 1);
                    for (int n = 0; n < ka; ++n) pushMachineColumn(a);
                    for (int n = 0; n < kb; ++n) pushMachineColumn(b);
                    if (!anyEquationLeft() && !machineStuck()) {
                        found = true;
                        pushes[a - 1] = ka;
                        pushes[b - 1] = kb;
                    }
                }
            }
        }
    }
    ASSERT_TRUE(found);
    Planner walk(1, 1);
    std::string s = chooseRound(1) + "wait 100\n";
    for (int c = 1; c <= kRecyclerColumns; ++c) {
        if (!pushes[c - 1]) continue;
        walk.walkTo(c);
        for (int n = 0; n < pushes[c - 1]; ++n) walk.script += "key Space\nwait 2\n";
    }
    s += walk.script + "key Ctrl+C\nwait 10\nkey Enter\nwait 60\nkey Left\nkey Enter\nwait 10\n";
    EXPECT_EQ(play(s), 0);
    EXPECT_TRUE(
        traceHas("msgbox", "\"x\":50,\"y\":70,\"lines\":[\"There aren't any equations left.\"]"));
    EXPECT_TRUE(traceHas("recycler-end", "\"state\":\"stuck\""));
}

TEST_F(RecyclerTest, NoMemoryForTheStartDialogEndsTheActivity) {
    session_.setAllocationFails("WizDialog", true);
    EXPECT_EQ(play("wait 20\n"), 0);
    EXPECT_TRUE(traceHas("msgbox", "out of memory a1"));
    EXPECT_TRUE(events("recycler-round").empty());
}

// Each of the score's two animations needs its work memory; without it the program ends.
class RecyclerAnimationMemory : public RecyclerTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(RecyclerAnimationMemory, EndsTheProgram) {
    session_.setAllocationFails(GetParam(), true);
    play(chooseRound(1) + "wait 100\nkey Enter\nwait 40\n");
    EXPECT_TRUE(traceHas("fatal", "\"message\":\" out of memory\""));
}

INSTANTIATE_TEST_SUITE_P(Animations, RecyclerAnimationMemory,
                         ::testing::Values("moveanswer", "moverecycle"));

// Cancel after a game that ended asks "Would you like to play again?"; the start dialog keeps
// the round chosen last.
TEST_F(RecyclerTest, CancelAfterAGameAsksToPlayAgainAndTheRoundStays) {
    std::string s = "wait 5\nkey Up\nkey Enter\nwait 100\n";  // round 2
    for (int i = 0; i < 9; ++i) s += "key Space\nwait 2\n";   // column 3 emptied: stuck
    s += "wait 60\nkey Enter\nwait 10\n";                     // play again: Yes
    s += "key Esc\nwait 10\n";                                // Cancel: asks again
    s += "key Enter\nwait 10\nkey Enter\nwait 100\n";         // Yes, then OK
    s += "key Esc\nwait 10\n";                                // stop
    EXPECT_EQ(play(s), 0);
    EXPECT_EQ(countTrace("msgbox", "Would you like to play again?"), 2);
    const auto rounds = events("recycler-round");
    ASSERT_EQ(rounds.size(), 2u);
    for (const std::string& r : rounds) EXPECT_NE(r.find("\"round\":2,"), std::string::npos) << r;
    EXPECT_TRUE(traceHas("recycler-end", "\"state\":\"stopped\""));
}

// A pupil hammering the game's keys in any order: the program neither crashes nor hangs, and
// the machine always holds what it held, less what was zapped or scored.
TEST_F(RecyclerTest, AnyKeysInAnyOrderKeepTheMachineWhole) {
    const char* const keys[] = {"Left",   "Right",  "Space",  "Down", "Enter",
                                "Ctrl+U", "Ctrl+C", "Ctrl+O", "Up",   "Tab"};
    uint32_t state = 12345;
    std::string s = chooseRound(1) + "wait 100\n";
    for (int i = 0; i < 600; ++i) {
        state = state * 1103515245u + 12345u;
        s += std::string("key ") + keys[(state >> 16) % 10] + "\nwait " +
             std::to_string(1 + (state >> 8) % 4) + "\n";
    }
    const int status = play(s);
    EXPECT_TRUE(status == 0 || status == 3) << status;
    EXPECT_TRUE(events("hang").empty());
    EXPECT_TRUE(events("fatal").empty());
    int items = 0;
    for (const RecyclerColumn& col : recyclerMachine.columns) {
        bool seenItem = false;
        for (RecyclerItem item : col) {
            if (item != kRecyclerEmpty) ++items;
            // Items lie stacked at the bottom: no gap under an item.
            EXPECT_TRUE(item != kRecyclerEmpty || !seenItem);
            seenItem = seenItem || item != kRecyclerEmpty;
        }
    }
    EXPECT_LE(items, kRecyclerColumns * kRecyclerSlots);
    EXPECT_FALSE(events("recycler-push").empty());
}

// ----- the speaker: a game without an FM card, its sound rendered as it plays

// The tick of a trace line ("tick":N).
uint32_t tickOf(const std::string& line) {
    const size_t at = line.find("\"tick\":");
    return at == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(line.substr(at + 7)));
}

// Milliseconds of the captured sound from `fromTick` on, for `ms` milliseconds, in which the
// speaker is heard.
int audibleMs(const std::vector<int16_t>& samples, uint32_t fromTick, int ms) {
    const size_t perMs = plat::audio::kSampleRate / 1000;
    const size_t start = (static_cast<uint64_t>(fromTick) * 65536000u + 1193181u) / 1193182u;
    int heard = 0;
    for (size_t m = start; m < start + static_cast<size_t>(ms); ++m) {
        int loudest = 0;
        for (size_t i = m * perMs; i < (m + 1) * perMs && i < samples.size(); ++i)
            loudest = std::max(loudest, std::abs(int{samples[i]}));
        heard += loudest > 1000;
    }
    return heard;
}

// Pushes that bring a true equation into the window of the machine as it stands, at least one
// of them; none when there are no such pushes.
RecyclerPushes equationWithAPush() {
    const RecyclerMachine start = recyclerMachine;
    RecyclerPushes k{};
    for (k[0] = 0; k[0] < 4; ++k[0])
        for (k[1] = 0; k[1] < 4; ++k[1])
            for (k[2] = 0; k[2] < 4; ++k[2])
                for (k[3] = 0; k[3] < 4; ++k[3])
                    for (k[4] = 0; k[4] < 4; ++k[4]) {
                        recyclerMachine = start;
                        for (int c = 1; c <= kRecyclerColumns; ++c)
                            for (int n = 0; n < k[c - 1]; ++n) pushMachineColumn(c);
                        const bool found = k != RecyclerPushes{} && checkWindowEquation();
                        recyclerMachine = start;
                        if (found) return k;
                    }
    return {};
}

// The gauge's sound (9, 5) is heard on the speaker after every score: whole after the first
// equation of the demo game, which recycles nothing, and before the rise of the recycled items
// starts its own (4, 6) after one that needed pushes.
TEST(RecyclerSpeaker, TheGaugeIsHeardAfterEveryScore) {
    test_support::GameCopy game;
    plat::Options options = game.options();
    options.noSound = false;
    options.noFm = true;
    plat::HeadlessSession session(options);
    plat::audio::setCapture(true);
    // The demo game's first window is an equation; the second equation made is one that
    // needs pushes (and so recycles items).
    // A second without keys after the first.
    Planner plan(1, 1);
    ASSERT_TRUE(plan.score(1));
    plan.script += "wait 60\n";
    const RecyclerPushes pushes = equationWithAPush();
    ASSERT_NE(pushes, RecyclerPushes{});
    plan.playMoves({pushes});
    ASSERT_TRUE(session.script(chooseRound(1) + "wait 100\n" + plan.script +
                               "wait 100\nkey Esc\nwait 10\n"));
    session.run([&] {
        startGame();
        ASSERT_EQ(shellState.fmPresent, 0);
        shellState.activity = kActivityMachine;
        shellState.selectedPanel = kActivityMachine;
        runNumberRecycler();
    });
    const std::vector<int16_t> samples = plat::audio::takeCapture();
    plat::audio::setCapture(false);
    ASSERT_EQ(session.traceEvents("recycler-score").size(), 2u);
    std::vector<uint32_t> gauge, rise;
    for (const std::string& line : session.traceEvents("sound")) {
        if (line.find("\"fm\":9,\"speaker\":5,") != std::string::npos)
            gauge.push_back(tickOf(line));
        if (line.find("\"fm\":4,\"speaker\":6,") != std::string::npos) rise.push_back(tickOf(line));
    }
    ASSERT_EQ(gauge.size(), 2u);
    ASSERT_EQ(rise.size(), 1u);  // the first equation recycled nothing
    // Sound 5 lasts about a quarter of a second (211 steps of the speaker driver), most of it
    // at pitches the speaker renders loud.
    EXPECT_GE(audibleMs(samples, gauge[0], 1000), 150);
    EXPECT_GE(rise[0], gauge[1] + 4);
}

// Every failure of the entry has its own box, and the built art loads on both display classes.
TEST(RecyclerArtFailures, EachMissingOrDamagedFileHasItsBox) {
    struct Case {
        const char* file;  // under the display's folder
        bool truncate;     // damaged instead of missing
        const char* box;
    };
    const Case cases[] = {
        {"act4ega.clp", false, "couldn't load act4 graphics."},
        {"act4ega.clp", true, "couldn't load act4 graphics."},
        {"act4scr.pak", false, "main pic File not found for act4."},
        {"act4scr.pak", true, "couldn't load act4 picture."},
        {"walkereg.clp", true, "couldn't load needed graphics."},
        {"graynum.pak", false, "Needed file not found. 3.9"},
        {"graynum.pak", true, "couldn't load gray font."},
    };
    for (const Case& c : cases) {
        test_support::GameCopy game;
        const fs::path path = game.path(std::string("ega/") + c.file);
        if (c.truncate) {
            std::vector<uint8_t> bytes = game.read(std::string("ega/") + c.file);
            bytes.resize(bytes.size() / 3);
            game.write(std::string("ega/") + c.file, bytes);
        } else {
            fs::remove(path);
        }
        plat::HeadlessSession session(game.options());
        ASSERT_TRUE(session.script("wait 5\nkey Enter\nwait 5\nkey Enter\nwait 5\n"));
        bool loaded = true;
        session.run([&] {
            startGame();
            shellState.activity = kActivityMachine;
            loaded = recycler::loadArt();
        });
        EXPECT_FALSE(loaded) << c.file;
        bool boxShown = false;
        for (const std::string& line : session.traceEvents("msgbox")) {
            boxShown = boxShown || (line.find(c.box) != std::string::npos &&
                                    line.find("\"x\":3,\"y\":25") != std::string::npos);
        }
        EXPECT_TRUE(boxShown) << c.file << " " << c.box;
        EXPECT_EQ(recycler::art.parts, nullptr);
        EXPECT_EQ(recycler::art.walker, nullptr);
        EXPECT_EQ(recycler::art.screen, nullptr);
        EXPECT_EQ(recycler::art.gray.file, nullptr);
    }
}

TEST(RecyclerArtFailures, TheBuiltArtLoadsOnEveryDisplayClass) {
    for (uint8_t display : {uint8_t{4}, uint8_t{3}, uint8_t{2}}) {
        test_support::GameCopy game(display);
        plat::HeadlessSession session(game.options());
        bool loaded = false;
        session.run([&] {
            startGame();
            loaded = recycler::loadArt();
            if (loaded) recycler::releaseArt();
        });
        EXPECT_TRUE(loaded) << int(display);
        EXPECT_TRUE(session.traceEvents("msgbox").empty()) << int(display);
    }
}

}  // namespace
