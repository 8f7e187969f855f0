// SPDX-License-Identifier: GPL-3.0-or-later
// The recycling machine's rules: generated rounds, judging, pushing, undo and scoring.
#include <gtest/gtest.h>

#include <set>

#include "core/random.h"
#include "drills/recycler/recycler.h"
#include "shell/shell_state.h"

namespace {

constexpr RecyclerItem E = kRecyclerEmpty;
constexpr RecyclerItem sign(char c) {
    return recyclerSign(c);
}
const RecyclerItem kPlus = sign('+'), kMinus = sign('-'), kTimes = sign('x'), kDiv = sign(':'),
                   kEq = sign('=');

struct Parts {
    int left, right, lone;
    char op;
};

// Reads an equation in either form; false when the row is not of the two shapes.
bool readEquation(const RecyclerRow& row, Parts& p, bool& resultFirst) {
    resultFirst = row[1] == kEq;
    const RecyclerItem op = resultFirst ? row[3] : row[1];
    if (!isRecyclerSign(op) || (resultFirst ? row[3] : row[1]) == kEq) return false;
    if ((resultFirst ? row[1] : row[3]) != kEq) return false;
    p.op = recyclerSignChar(op);
    p.left = resultFirst ? row[2] : row[0];
    p.right = resultFirst ? row[4] : row[2];
    p.lone = resultFirst ? row[0] : row[4];
    return true;
}

// Undoes the shuffle's effect on one column: every item of the unshuffled column appears at
// most `d` slots away. Answers whether a matching exists (a greedy check is enough for the
// small distances tested).
bool withinDistance(const RecyclerColumn& shuffled, const RecyclerColumn& original, int d) {
    std::array<bool, kRecyclerSlots> used{};
    for (int i = 0; i < kRecyclerSlots; ++i) {
        bool found = false;
        for (int j = std::max(0, i - d); j <= std::min(kRecyclerSlots - 1, i + d) && !found; ++j) {
            if (!used[j] && shuffled[j] == original[i]) {
                used[j] = true;
                found = true;
            }
        }
        if (!found) return false;
    }
    return true;
}

// With d = 1 every item sits at its equation's row or next to it.
TEST(RecyclerGeneration, AdditionRoundOneUsesSmallNumbersAndShortMoves) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        seedRandom(seed);
        generateRound(1, 1);
        const auto& cols = recyclerMachine.columns;
        EXPECT_EQ(recyclerGame.goal, 6);
        for (int s = 0; s < kRecyclerSlots; ++s) {
            ASSERT_TRUE(isRecyclerNumber(cols[0][s]));
            EXPECT_LE(cols[0][s], 3);
            EXPECT_LE(cols[2][s], 3);
            EXPECT_LE(cols[4][s], 6);
            EXPECT_EQ(cols[1][s], kPlus);
            EXPECT_EQ(cols[3][s], kEq);
        }
        // With d = 1 an item that moved went to a neighbour, and its neighbour came back: some
        // equation of row r is made of items from rows r-1..r+1.
        for (int r = 0; r < kRecyclerSlots; ++r) {
            bool found = false;
            for (int a = std::max(0, r - 1); a <= std::min(7, r + 1) && !found; ++a)
                for (int b = std::max(0, r - 1); b <= std::min(7, r + 1) && !found; ++b)
                    for (int q = std::max(0, r - 1); q <= std::min(7, r + 1) && !found; ++q)
                        found = cols[0][a] + cols[2][b] == cols[4][q];
            EXPECT_TRUE(found) << "seed " << seed << " row " << r;
        }
        EXPECT_FALSE(recyclerMachine.undoAvailable);
        for (int c = 0; c < kRecyclerColumns; ++c) {
            EXPECT_EQ(recyclerMachine.recycle[c], E);
            EXPECT_EQ(recyclerMachine.zap[c], E);
        }
    }
}

// Round 9 of Division: R = 5, divisors and quotients 4..8, dividends their products; rows may
// read quotient = dividend : divisor.
TEST(RecyclerGeneration, DivisionRoundNineIsExactWithResultFirstRows) {
    bool sawResultFirst = false, sawNormal = false;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        seedRandom(seed);
        generateRound(5, 9);
        const auto& cols = recyclerMachine.columns;
        std::multiset<int> quotients, divisors, dividends;
        for (int s = 0; s < kRecyclerSlots; ++s) {
            EXPECT_TRUE(cols[1][s] == kEq || cols[1][s] == kDiv);
            EXPECT_TRUE(cols[3][s] == kEq || cols[3][s] == kDiv);
            if (cols[1][s] == kEq) sawResultFirst = true;
            if (cols[3][s] == kEq) sawNormal = true;
        }
        int equalsInSecond = 0;
        for (int s = 0; s < kRecyclerSlots; ++s) equalsInSecond += cols[1][s] == kEq;
        EXPECT_EQ(equalsInSecond, 4);
        // Every number lies in the ranges of its role: 4..8 or a product of two of those.
        for (int c : {0, 2, 4}) {
            for (int s = 0; s < kRecyclerSlots; ++s) {
                const int v = cols[c][s];
                const bool small = v >= 4 && v <= 8;
                bool product = false;
                for (int a = 4; a <= 8; ++a)
                    product = product || (v % a == 0 && v / a >= 4 && v / a <= 8);
                EXPECT_TRUE(small || product) << v;
            }
        }
        EXPECT_TRUE(anyEquationLeft());
    }
    EXPECT_TRUE(sawResultFirst);
    EXPECT_TRUE(sawNormal);
}

// Every subject and round: the eight rows before the shuffle are true equations of the
// subject's signs; the shuffle keeps each column's items and moves none further than the
// round's distance.
TEST(RecyclerGeneration, EveryRoundHoldsEightTrueEquationsShuffledWithinDistance) {
    for (int subject = 1; subject <= kRecyclerSubjects; ++subject) {
        for (int round = 1; round <= kRecyclerLastRound; ++round) {
            const RecyclerRoundParameters p = recyclerRoundParameters(subject, round);
            for (uint32_t seed = 1; seed <= 30; ++seed) {
                seedRandom(seed);
                const RecyclerEquations rows = makeRecyclerEquations(subject, round);
                for (int i = 0; i < kRecyclerSlots; ++i) {
                    EXPECT_TRUE(isTrueEquation(rows[i])) << subject << "/" << round << " row " << i;
                    Parts parts{};
                    bool first = false;
                    ASSERT_TRUE(readEquation(rows[i], parts, first));
                    EXPECT_EQ(first, p.resultFirst && i < 4);
                    EXPECT_LE(parts.lone, 255);
                }
                fillRecyclerMachine(rows, p.distance);
                for (int c = 0; c < kRecyclerColumns; ++c) {
                    RecyclerColumn original{};
                    for (int i = 0; i < kRecyclerSlots; ++i) original[i] = rows[i][c];
                    EXPECT_TRUE(withinDistance(recyclerMachine.columns[c], original, p.distance))
                        << subject << "/" << round << " column " << c;
                }
            }
        }
    }
}

// Plays the plan through the game's own rules: each equation's pushes never leave a column
// that nothing can fill, put a true equation in the window, and the score leaves every column
// something for the next one.
void playPlan(const std::vector<RecyclerPushes>& plan, const std::string& where) {
    for (size_t e = 0; e < plan.size(); ++e) {
        for (int c = 1; c <= kRecyclerColumns; ++c) {
            for (int n = 0; n < plan[e][c - 1]; ++n) {
                pushMachineColumn(c);
                ASSERT_FALSE(machineStuck()) << where << " equation " << e;
            }
        }
        ASSERT_TRUE(checkWindowEquation()) << where << " equation " << e;
        removeWindowEquation();
        if (e + 1 < plan.size()) {
            ASSERT_FALSE(machineStuck()) << where << " equation " << e;
        }
    }
}

// A pupil who makes no mistake finishes every round of every game, from round 1 to round 10,
// in every subject: the rounds a game draws one after another from its seed.
TEST(RecyclerGeneration, EveryRoundOfAPerfectGameCanBeFinished) {
    for (int subject = 1; subject <= kRecyclerSubjects; ++subject) {
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            seedRandom(seed);
            for (int round = 1; round <= kRecyclerLastRound; ++round) {
                const std::string where = std::to_string(subject) + "/" + std::to_string(round) +
                                          " seed " + std::to_string(seed);
                generateRound(subject, round);
                ASSERT_EQ(recyclerGame.goal, round <= 2 ? 6 : 5);
                std::vector<RecyclerPushes> plan;
                ASSERT_TRUE(planRecyclerEquations(recyclerGame.goal, &plan)) << where;
                ASSERT_EQ(plan.size(), static_cast<size_t>(recyclerGame.goal)) << where;
                playPlan(plan, where);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// The game's own rules tried every way: each column pushed 0 to (its items - 1) times, the
// window judged, the score made, a machine with an empty column given up. Slow, but it knows
// nothing of how the search models a push.
struct BruteForce {
    std::set<std::pair<std::array<RecyclerColumn, kRecyclerColumns>, int>> deadEnds;

    static int items(const RecyclerColumn& column) {
        int n = 0;
        for (RecyclerItem item : column) n += item != E;
        return n;
    }

    bool finish(int remaining) {
        if (remaining == 0) return true;
        const RecyclerMachine start = recyclerMachine;
        if (deadEnds.count({start.columns, remaining})) return false;
        std::array<int, kRecyclerColumns> most{};
        for (int c = 0; c < kRecyclerColumns; ++c) most[c] = items(start.columns[c]) - 1;
        std::array<int, kRecyclerColumns> k{};
        for (k[0] = 0; k[0] <= most[0]; ++k[0])
            for (k[1] = 0; k[1] <= most[1]; ++k[1])
                for (k[2] = 0; k[2] <= most[2]; ++k[2])
                    for (k[3] = 0; k[3] <= most[3]; ++k[3])
                        for (k[4] = 0; k[4] <= most[4]; ++k[4]) {
                            recyclerMachine = start;
                            for (int c = 1; c <= kRecyclerColumns; ++c)
                                for (int n = 0; n < k[c - 1]; ++n) pushMachineColumn(c);
                            if (!checkWindowEquation()) continue;
                            removeWindowEquation();
                            if (remaining > 1 && machineStuck()) continue;
                            if (finish(remaining - 1)) return true;
                        }
        recyclerMachine = start;
        deadEnds.insert({start.columns, remaining});
        return false;
    }
};

// The search answers as trying every way with the game's rules does, on machines of the
// hardest rounds as they come from the shuffle (some of which cannot be finished).
TEST(RecyclerGeneration, TheSearchAgreesWithTryingEveryWay) {
    int unfinishable = 0;
    for (int subject : {5, 6}) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            seedRandom(seed);
            const RecyclerRoundParameters p = recyclerRoundParameters(subject, 8);
            fillRecyclerMachine(makeRecyclerEquations(subject, 8), p.distance);
            const bool found = planRecyclerEquations(p.goal);
            BruteForce brute;
            EXPECT_EQ(found, brute.finish(p.goal)) << subject << " seed " << seed;
            unfinishable += !found;
        }
    }
    EXPECT_GT(unfinishable, 0);
}

// A machine that can be finished at the first try is the one the seed gave before the search
// existed, so a demo game keeps its rounds; one that cannot is made again from the numbers
// drawn next, the same way each time.
TEST(RecyclerGeneration, RoundsThatCanBeFinishedAreKeptAndTheOthersRepeatable) {
    int remade = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        seedRandom(seed);
        fillRecyclerMachine(makeRecyclerEquations(5, 8), 8);
        const auto firstTry = recyclerMachine.columns;
        const bool finishable = planRecyclerEquations(5);
        seedRandom(seed);
        generateRound(5, 8);
        const auto generated = recyclerMachine.columns;
        if (finishable) {
            EXPECT_EQ(generated, firstTry) << seed;
        } else {
            ++remade;
            EXPECT_NE(generated, firstTry) << seed;
        }
        seedRandom(seed);
        generateRound(5, 8);
        EXPECT_EQ(recyclerMachine.columns, generated) << seed;
    }
    EXPECT_GT(remade, 0);  // Division's round 8 often needs a second machine
}

TEST(RecyclerGeneration, MixedSubjectsTakeFourOfEachSign) {
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        seedRandom(seed);
        generateRound(3, 4);
        int plus = 0, minus = 0;
        for (int c : {1, 3})
            for (RecyclerItem item : recyclerMachine.columns[c]) {
                plus += item == kPlus;
                minus += item == kMinus;
            }
        EXPECT_EQ(plus, 4);
        EXPECT_EQ(minus, 4);
        seedRandom(seed);
        generateRound(6, 7);
        int times = 0, div = 0;
        for (int c : {1, 3})
            for (RecyclerItem item : recyclerMachine.columns[c]) {
                times += item == kTimes;
                div += item == kDiv;
            }
        EXPECT_EQ(times, 4);
        EXPECT_EQ(div, 4);
    }
}

TEST(RecyclerGeneration, ParametersFollowTheRoundTable) {
    struct Case {
        int subject, round, goal, max, min, distance;
        bool resultFirst;
    };
    const Case cases[] = {
        {1, 1, 6, 6, 0, 1, false}, {2, 1, 6, 5, 0, 1, false},  {3, 2, 6, 5, 0, 2, false},
        {4, 1, 6, 4, 0, 1, false}, {5, 2, 6, 5, 1, 2, false},  {1, 3, 5, 10, 2, 3, false},
        {6, 5, 5, 9, 2, 4, false}, {1, 6, 5, 12, 2, 8, true},  {4, 8, 5, 12, 2, 8, true},
        {2, 9, 5, 24, 5, 8, true}, {5, 10, 5, 12, 4, 8, true},
    };
    for (const Case& c : cases) {
        const RecyclerRoundParameters p = recyclerRoundParameters(c.subject, c.round);
        EXPECT_EQ(p.goal, c.goal) << c.subject << "/" << c.round;
        EXPECT_EQ(p.max, c.max) << c.subject << "/" << c.round;
        EXPECT_EQ(p.min, c.min) << c.subject << "/" << c.round;
        EXPECT_EQ(p.distance, c.distance) << c.subject << "/" << c.round;
        EXPECT_EQ(p.resultFirst, c.resultFirst) << c.subject << "/" << c.round;
    }
}

TEST(RecyclerJudging, WindowEquations) {
    struct Case {
        RecyclerRow row;
        bool truth;
    };
    const Case cases[] = {
        {{3, kPlus, 4, kEq, 7}, true},
        {{7, kEq, 4, kPlus, 3}, true},
        {{7, kEq, 3, kPlus, 4}, true},
        {{3, kEq, 4, kEq, 7}, false},      // two equals signs
        {{3, kPlus, 4, kPlus, 7}, false},  // none
        {{8, kDiv, 3, kEq, 2}, false},     // not exact
        {{8, kDiv, 0, kEq, 0}, false},     // by zero
        {{8, kDiv, 4, kEq, 2}, true},
        {{2, kEq, 8, kDiv, 4}, true},
        {{5, kMinus, 2, kEq, 3}, true},
        {{3, kEq, 5, kMinus, 2}, true},
        {{3, kEq, 2, kMinus, 5}, false},
        {{6, kTimes, 7, kEq, 42}, true},
        // Whole numbers: a result past 255 or below 0 matches no item, however it wraps.
        {{200, kPlus, 100, kEq, 44}, false},  // 300
        {{2, kMinus, 3, kEq, 255}, false},    // -1
        {{16, kTimes, 16, kEq, 0}, false},    // 256
        {{40, kTimes, 8, kEq, 64}, false},    // 320
        {{64, kEq, 40, kTimes, 8}, false},
        {{64, kEq, 8, kTimes, 40}, false},
        {{15, kTimes, 17, kEq, 255}, true},
        {{3, kPlus, 4, kEq, E}, false},  // an empty slot
        {{E, kEq, 4, kPlus, 3}, false},
        {{3, kPlus, kPlus, kEq, 7}, false},  // a sign where a number belongs
        {{45, kPlus, 0, kEq, 45}, true},     // 45 is a number, not '-'
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isTrueEquation(c.row), c.truth)
            << c.row[0] << " " << c.row[1] << " " << c.row[2] << " " << c.row[3] << " " << c.row[4];
    }
    for (int c = 0; c < kRecyclerColumns; ++c) {
        recyclerMachine.columns[c].fill(E);
        recyclerMachine.columns[c][7] = cases[0].row[c];
    }
    EXPECT_TRUE(checkWindowEquation());
}

// Check and Enter judge alike: a machine whose only window would be 64 = 40 x 8 has no
// equation left, and that window is refused.
TEST(RecyclerJudging, CheckAndEnterAgreeOnProductsPastTheItems) {
    RecyclerMachine& m = recyclerMachine;
    for (auto& col : m.columns) col.fill(E);
    const RecyclerRow window = {64, kEq, 40, kTimes, 8};
    for (int c = 0; c < kRecyclerColumns; ++c) m.columns[c][kRecyclerWindowSlot] = window[c];
    m.recycle.fill(E);
    m.zap.fill(E);
    EXPECT_FALSE(checkWindowEquation());
    EXPECT_FALSE(anyEquationLeft());
    m.columns[0][kRecyclerWindowSlot - 1] = 64;  // a second 64 changes nothing
    EXPECT_FALSE(anyEquationLeft());
    m.columns[2][kRecyclerWindowSlot - 1] = 8;  // 64 = 8 x 8 is one
    EXPECT_TRUE(anyEquationLeft());
}

// A machine of one equation spread over the slots, for the search.
TEST(RecyclerJudging, SearchFindsEquationsAnywhereButInTheChambers) {
    RecyclerMachine& m = recyclerMachine;
    for (auto& col : m.columns) col.fill(E);
    m.columns[0][2] = 3;
    m.columns[1][5] = kPlus;
    m.columns[2][0] = 4;
    m.columns[3][7] = kEq;
    m.columns[4][6] = 8;
    m.recycle = {E, E, E, E, 7};
    m.zap = {E, E, E, E, 7};
    EXPECT_FALSE(anyEquationLeft());
    m.columns[4][1] = 7;
    EXPECT_TRUE(anyEquationLeft());
}

void machineOfRows(std::initializer_list<RecyclerRow> rowsFromBottom) {
    RecyclerMachine& m = recyclerMachine;
    for (auto& col : m.columns) col.fill(E);
    int slot = kRecyclerWindowSlot;
    for (const RecyclerRow& row : rowsFromBottom) {
        for (int c = 0; c < kRecyclerColumns; ++c) m.columns[c][slot] = row[c];
        --slot;
    }
    m.recycle.fill(E);
    m.zap.fill(E);
    m.undoAvailable = false;
}

TEST(RecyclerPush, ItemsMoveThroughRecycleAndZapAndAreDestroyed) {
    machineOfRows({{1, kPlus, 1, kEq, 2}, {2, kPlus, 2, kEq, 4}, {3, kPlus, 3, kEq, 6}});
    EXPECT_EQ(pushMachineColumn(1), E);
    const RecyclerMachine& m = recyclerMachine;
    EXPECT_EQ(m.recycle[0], 1);
    EXPECT_EQ(m.columns[0][7], 2);
    EXPECT_EQ(m.columns[0][6], 3);
    EXPECT_EQ(m.columns[0][5], E);
    EXPECT_EQ(pushMachineColumn(1), E);
    EXPECT_EQ(m.zap[0], 1);
    EXPECT_EQ(m.recycle[0], 2);
    EXPECT_EQ(pushMachineColumn(1), 1);  // the zapped 1 is gone
    EXPECT_EQ(m.zap[0], 2);
    EXPECT_EQ(m.recycle[0], 3);
    EXPECT_EQ(m.columns[0][7], E);
    EXPECT_TRUE(machineStuck() == false);  // the recycle slot still holds an item
    EXPECT_EQ(pushMachineColumn(1), 2);
    EXPECT_TRUE(machineStuck());
    // Pushing an empty column, or a column out of range, does no harm.
    for (int k = 0; k < 10; ++k) pushMachineColumn(1);
    EXPECT_EQ(pushMachineColumn(0), E);
    EXPECT_EQ(pushMachineColumn(6), E);
    for (RecyclerItem item : m.columns[0]) EXPECT_EQ(item, E);
}

TEST(RecyclerPush, UndoRestoresColumnAndRecycleButNotTheZappedItem) {
    machineOfRows({{1, kPlus, 1, kEq, 2}, {2, kPlus, 2, kEq, 4}, {3, kPlus, 3, kEq, 6}});
    saveUndoCopy();
    pushMachineColumn(2);
    saveUndoCopy();
    pushMachineColumn(2);  // the '+' of row 1 goes to zap
    saveUndoCopy();
    const auto before = recyclerMachine;
    pushMachineColumn(2);  // ... and is destroyed
    ASSERT_TRUE(restoreUndoCopy());
    const RecyclerMachine& m = recyclerMachine;
    EXPECT_EQ(m.columns, before.columns);
    EXPECT_EQ(m.recycle, before.recycle);
    EXPECT_EQ(m.zap[1], E);  // what was in zap before the push is not brought back
    EXPECT_FALSE(m.undoAvailable);
    EXPECT_FALSE(restoreUndoCopy());  // undo twice: nothing happens
    EXPECT_EQ(m.columns, before.columns);
}

TEST(RecyclerScore, TheEquationLeavesAndTheRecycledItemsReturnOnTop) {
    machineOfRows({{9, kPlus, 1, kEq, 2}, {1, kPlus, 2, kEq, 3}, {2, kPlus, 2, kEq, 4}});
    pushMachineColumn(1);  // 9 to recycle; the window reads 1 + 1 = 2
    ASSERT_TRUE(checkWindowEquation());
    removeWindowEquation();
    const RecyclerMachine& m = recyclerMachine;
    EXPECT_EQ(m.columns[0][7], 2);
    EXPECT_EQ(m.columns[0][6], 9);  // back on top of its column
    EXPECT_EQ(m.columns[0][5], E);
    EXPECT_EQ(m.columns[4][7], 3);
    EXPECT_EQ(m.columns[4][6], 4);
    EXPECT_EQ(m.columns[4][5], E);
    for (int c = 0; c < kRecyclerColumns; ++c) {
        EXPECT_EQ(m.recycle[c], E);
        EXPECT_EQ(m.zap[c], E);
    }
    EXPECT_FALSE(m.undoAvailable);
}

}  // namespace
