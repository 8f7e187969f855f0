// Verara Viziviru played headless on a scratch game directory: the start dialog by keyboard,
// whole games planned by a solver that replays the seeded generator, undo, Options, the end of
// round 10 with and without certificates, the record, and the entry's failure boxes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "drills/recycler.h"
#include "drills/recycler_internal.h"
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
    std::string script;

    Planner(int s, int r) : subject(s), round(r) {
        seedRandom(1);  // the "demo" marker's seed; nothing else draws before the first round
        generateRound(subject, round);
        goal = recyclerGame.goal;
    }

    using Pushes = std::array<int, kRecyclerColumns>;

    // The cheapest few ways (pushes per column) to put a true equation in the window.
    static std::vector<Pushes> candidates() {
        const auto& cols = recyclerMachine.columns;
        std::vector<std::pair<int, Pushes>> found;
        Pushes k{};
        for (k[0] = 0; k[0] < 8; ++k[0])
            for (k[1] = 0; k[1] < 8; ++k[1])
                for (k[2] = 0; k[2] < 8; ++k[2])
                    for (k[3] = 0; k[3] < 8; ++k[3])
                        for (k[4] = 0; k[4] < 8; ++k[4]) {
                            RecyclerRow w;
                            for (int c = 0; c < kRecyclerColumns; ++c) w[c] = cols[c][7 - k[c]];
                            if (isTrueEquation(w))
                                found.push_back({k[0] + k[1] + k[2] + k[3] + k[4], k});
                        }
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Pushes> best;
        for (size_t i = 0; i < found.size() && i < 4; ++i) best.push_back(found[i].second);
        return best;
    }

    // The pushes of `remaining` equations of this round, found by a search that backs out of
    // a choice that leaves a column empty.
    static bool planRound(int remaining, std::vector<Pushes>& moves) {
        if (remaining == 0) return true;
        for (const Pushes& k : candidates()) {
            const RecyclerMachine saved = recyclerMachine;
            for (int c = 1; c <= kRecyclerColumns; ++c)
                for (int n = 0; n < k[c - 1]; ++n) pushMachineColumn(c);
            removeWindowEquation();
            if ((remaining == 1 || !machineStuck()) && planRound(remaining - 1, moves)) {
                moves.insert(moves.begin(), k);
                return true;
            }
            recyclerMachine = saved;
        }
        return false;
    }

    void walkTo(int to) {
        for (; column < to; ++column) script += "key Right\nwait 1\n";
        for (; column > to; --column) script += "key Left\nwait 1\n";
    }

    void playMoves(const std::vector<Pushes>& moves) {
        for (const Pushes& k : moves) {
            for (int c = 1; c <= kRecyclerColumns; ++c) {
                if (k[c - 1] == 0) continue;
                walkTo(c);
                for (int n = 0; n < k[c - 1]; ++n) script += "key Space\nwait 1\n";
            }
            script += "key Enter\nwait 1\n";
            points += round * 10;
        }
    }

    // Plans `n` equations of the current round.
    bool score(int n) {
        std::vector<Pushes> moves;
        if (!planRound(n, moves)) return false;
        playMoves(moves);
        equations += n;
        return true;
    }

    // Plans the game up to the end of round 10.
    bool finish() {
        for (;;) {
            if (!score(goal - equations)) return false;
            if (round == kRecyclerLastRound) return true;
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
    EXPECT_NE(csv.find("Ada,\"September 3, 1990\",Verara Viziviru,Addition,,,,20,1,1,"),
              std::string::npos)
        << csv;
    plat::ReportDocument report;
    ASSERT_TRUE(buildClassReport(file, report, error)) << error;
    bool charted = false, tabled = false;
    for (const plat::ReportPage& page : report.pages) {
        for (const plat::ReportChart& chart : page.charts)
            charted = charted || chart.title.find("Verara Viziviru: Addition") != std::string::npos;
        for (const plat::ReportTable& table : page.tables)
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

// Pushing one column empty ends the game: nothing can fill its window slot any more.
TEST_F(RecyclerTest, AnEmptiedColumnEndsTheGameAndAsksToPlayAgain) {
    std::string s = chooseRound(1) + "wait 100\n";
    for (int i = 0; i < 9; ++i) s += "key Space\nwait 2\n";
    s += "wait 60\nkey Left\nkey Enter\nwait 10\n";
    EXPECT_EQ(play(s, true), 0);
    EXPECT_EQ(events("recycler-push").size(), 9u);
    EXPECT_TRUE(traceHas("recycler-end", "\"state\":\"stuck\",\"score\":0"));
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
        GameFolder game;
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
        GameFolder game(display);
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
