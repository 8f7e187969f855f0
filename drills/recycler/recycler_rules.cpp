// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the recycling machine: generating a round, judging equations, pushing, undo and
// scoring, without any drawing.
#include <bitset>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/random.h"
#include "core/settings.h"
#include "drills/recycler/recycler.h"
#include "platform/platform.h"
#include "results/result_texts.h"

RecyclerMachine recyclerMachine{};
RecyclerGame recyclerGame{};

namespace {

// Per round: goal, the ranges of the additive and the multiplicative subjects, distance.
struct RoundRow {
    int goal;
    int addMax, addMin;
    int mulMax, mulMin;
    int distance;
};
constexpr RoundRow kRounds[kRecyclerLastRound] = {
    {6, 6, 0, 4, 0, 1},   {6, 6, 0, 5, 1, 2},   {5, 10, 2, 6, 2, 3}, {5, 10, 2, 6, 2, 4},
    {5, 12, 2, 9, 2, 4},  {5, 12, 2, 9, 2, 8},  {5, 18, 2, 9, 2, 8}, {5, 18, 2, 12, 2, 8},
    {5, 24, 5, 12, 4, 8}, {5, 24, 5, 12, 4, 8},
};
constexpr int kFirstResultFirstRound = 6;
constexpr int kResultFirstRows = 4;
constexpr int kEquations = kRecyclerSlots;

bool multiplicative(int subject) {
    return subject >= 4;
}

int randomBelow(int n) {
    return n > 0 ? nextRandom() % n : 0;
}

struct Equation {
    RecyclerRow parts;  // left, sign, middle, '=', right
};

// The sign of each equation: the subject's own, or for the mixed subjects four of each.
std::array<char, kEquations> pickSigns(int subject) {
    std::array<char, kEquations> signs{};
    const char single[] = {'+', '+', '-', '+', 'x', ':', ':'};
    signs.fill(single[subject]);
    if (subject == 3 || subject == 6) {
        const char first = subject == 3 ? '+' : ':';
        const char second = subject == 3 ? '-' : 'x';
        std::array<bool, kEquations> picked{};
        for (int n = 0; n < kEquations / 2;) {
            const int i = randomBelow(kEquations);
            if (!picked[i]) {
                picked[i] = true;
                ++n;
            }
        }
        for (int i = 0; i < kEquations; ++i) signs[i] = picked[i] ? first : second;
    }
    return signs;
}

RecyclerItem number(int value) {
    return static_cast<RecyclerItem>(value & 0xFF);
}

Equation makeEquation(char sign, int min, int range) {
    const int half = range / 2;
    int a = 0, b = 0;
    switch (sign) {
        case '-':
            a = min + half + randomBelow(half);
            b = min + randomBelow(half);
            break;
        case ':':
            a = min + randomBelow(range);
            b = min + randomBelow(range);
            if (b == 0) b = min + 1 + randomBelow(range - 1);
            break;
        default:  // '+' and 'x'
            a = min + randomBelow(half);
            b = min + randomBelow(half);
            break;
    }
    Equation e;
    const RecyclerItem s = recyclerSign(sign), eq = recyclerSign('=');
    if (sign == '+') e.parts = {number(a), s, number(b), eq, number(a + b)};
    if (sign == '-') e.parts = {number(a), s, number(b), eq, number(a - b)};
    if (sign == 'x') e.parts = {number(a), s, number(b), eq, number(a * b)};
    if (sign == ':') e.parts = {number(a * b), s, number(b), eq, number(a)};
    return e;
}

// Q = the operation: for '+' and 'x' the operands change places (Q = B + A), for '-' and ':'
// they keep their order (Q = A - B, Q = A : B).
Equation resultFirst(const Equation& e) {
    const RecyclerItem sign = e.parts[1];
    const bool commutes = sign == recyclerSign('+') || sign == recyclerSign('x');
    Equation r;
    r.parts = {e.parts[4], recyclerSign('='), commutes ? e.parts[2] : e.parts[0], sign,
               commutes ? e.parts[0] : e.parts[2]};
    return r;
}

// Each item moves at most `distance` slots: slots not yet swapped pair up at a random offset.
void shuffleColumn(RecyclerColumn& column, int distance) {
    std::array<bool, kRecyclerSlots> swapped{};
    for (int i = 0; i < kRecyclerSlots; ++i) {
        if (swapped[i]) continue;
        int j = i;
        do {
            j = i + randomBelow(2 * distance + 1) - distance;
        } while (j < 0 || j >= kRecyclerSlots || swapped[j]);
        std::swap(column[i], column[j]);
        swapped[i] = swapped[j] = true;
    }
}

std::string itemJson(RecyclerItem item) {
    if (item == kRecyclerEmpty) return "null";
    if (isRecyclerSign(item)) return std::string("\"") + recyclerSignChar(item) + "\"";
    return std::to_string(item);
}

void traceRound() {
    std::string columns = "[";
    for (int c = 0; c < kRecyclerColumns; ++c) {
        columns += c ? ",[" : "[";
        for (int s = 0; s < kRecyclerSlots; ++s) {
            if (s) columns += ',';
            columns += itemJson(recyclerMachine.columns[c][s]);
        }
        columns += ']';
    }
    columns += ']';
    plat::TraceEvent("recycler-round")
        .num("subject", recyclerGame.subject)
        .num("round", recyclerGame.round)
        .num("goal", recyclerGame.goal)
        .json("columns", columns)
        .emit();
}

// The value of `a op b` in whole numbers (never wrapped, so 40 x 8 is 320 and matches no
// item); false when the operation has none (a division that is not exact or by zero).
bool operate(int a, char op, int b, int& value) {
    switch (op) {
        case '+':
            value = a + b;
            return true;
        case '-':
            value = a - b;
            return true;
        case 'x':
            value = a * b;
            return true;
        case ':':
            if (b == 0 || a % b != 0) return false;
            value = a / b;
            return true;
        default:
            return false;
    }
}

bool isEquals(RecyclerItem item) {
    return item == recyclerSign('=');
}

// ----- the search for a way to finish a round
//
// At the start of a round and after each score the chambers are empty, so a machine is fully
// described by each column's items read from the window up. Making one equation with k pushes
// of a column leaves item k in the window; scoring then takes it away, brings item k - 1 back
// from the recycling chamber on top of the column, and the items below it (zapped) are gone.
// So a column of n items keeps n - max(k, 1). Pushes of different columns do not interact, and
// undo only takes back a push, so these pushes per column are every way a pupil has.

struct Stacks {
    std::array<std::array<RecyclerItem, kRecyclerSlots>, kRecyclerColumns> items{};
    std::array<int, kRecyclerColumns> count{};
};

Stacks stacksOf(const RecyclerMachine& m) {
    Stacks st;
    for (int c = 0; c < kRecyclerColumns; ++c) {
        for (int s = kRecyclerWindowSlot; s >= 0 && m.columns[c][s] != kRecyclerEmpty; --s)
            st.items[c][st.count[c]++] = m.columns[c][s];
    }
    return st;
}

Stacks afterEquation(const Stacks& st, const RecyclerPushes& k) {
    Stacks next;
    for (int c = 0; c < kRecyclerColumns; ++c) {
        int n = 0;
        for (int i = k[c] + 1; i < st.count[c]; ++i) next.items[c][n++] = st.items[c][i];
        if (k[c] > 0) next.items[c][n++] = st.items[c][k[c] - 1];
        next.count[c] = n;
    }
    return next;
}

// The most pushes of each column that still leave an item in the window and, while equations
// remain after this one, an item in every column for each of them (an empty column ends the
// game). False when some column cannot give the equations left.
bool pushLimits(const Stacks& st, int remaining, RecyclerPushes& limit) {
    for (int c = 0; c < kRecyclerColumns; ++c) {
        if (st.count[c] < remaining) return false;
        limit[c] = remaining == 1 ? st.count[c] - 1 : st.count[c] - remaining + 1;
    }
    return true;
}

// A machine and the equations still to make, as one key. Many ways of pushing lead to the
// same machine (a sign column holds the same sign many times), so the search remembers the
// machines it found no way out of.
using SearchKey = std::array<RecyclerItem, kRecyclerColumns * kRecyclerSlots + 1>;

SearchKey keyOf(const Stacks& st, int remaining) {
    SearchKey key{};
    key.fill(kRecyclerEmpty);
    for (int c = 0; c < kRecyclerColumns; ++c) {
        for (int i = 0; i < st.count[c]; ++i) key[c * kRecyclerSlots + i] = st.items[c][i];
    }
    key.back() = static_cast<RecyclerItem>(remaining);
    return key;
}

struct KeyHash {
    size_t operator()(const SearchKey& key) const {
        uint64_t h = 1469598103934665603ull;  // FNV-1a over the items
        for (RecyclerItem item : key) h = (h ^ item) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

// Where the parts of an equation stand: `left op right = lone`, or `lone = left op right`.
struct Shape {
    int left, op, right, lone;
};
constexpr Shape kOperationFirst{0, 1, 2, 4}, kResultFirst{2, 3, 4, 0};

// Whether one more equation can be made: for each operation a sign column can show beside an
// '=' in the other, some pair of operands whose value the lone number's column holds.
bool lastEquationExists(const Stacks& st, const RecyclerPushes& limit) {
    for (const Shape& shape : {kOperationFirst, kResultFirst}) {
        const int equalsColumn = shape.op == 1 ? 3 : 1;
        bool equals = false;
        for (int k = 0; k <= limit[equalsColumn]; ++k)
            equals = equals || isEquals(st.items[equalsColumn][k]);
        if (!equals) continue;
        std::bitset<256> lone;
        for (int k = 0; k <= limit[shape.lone]; ++k) {
            const RecyclerItem q = st.items[shape.lone][k];
            if (isRecyclerNumber(q)) lone.set(q);
        }
        for (int ko = 0; ko <= limit[shape.op]; ++ko) {
            const RecyclerItem op = st.items[shape.op][ko];
            if (!isRecyclerSign(op) || isEquals(op)) continue;
            for (int kl = 0; kl <= limit[shape.left]; ++kl) {
                const RecyclerItem a = st.items[shape.left][kl];
                if (!isRecyclerNumber(a)) continue;
                for (int kr = 0; kr <= limit[shape.right]; ++kr) {
                    const RecyclerItem b = st.items[shape.right][kr];
                    int value = 0;
                    if (isRecyclerNumber(b) && operate(a, recyclerSignChar(op), b, value) &&
                        value >= 0 && value < 256 && lone.test(static_cast<size_t>(value)))
                        return true;
                }
            }
        }
    }
    return false;
}

struct Search {
    std::unordered_set<SearchKey, KeyHash> deadEnds;
    std::vector<RecyclerPushes>* plan;

    bool finish(const Stacks& st, int remaining);
    bool finishWith(const Stacks& st, int remaining, const RecyclerPushes& limit, RecyclerPushes& k,
                    const Shape& shape);
};

bool Search::finish(const Stacks& st, int remaining) {
    if (remaining <= 0) return true;
    RecyclerPushes limit{};
    if (!pushLimits(st, remaining, limit)) return false;
    if (remaining == 1) {
        // The last equation is quicker to find than a machine to look up; its pushes are
        // looked for only once it is known to exist.
        const bool exists = lastEquationExists(st, limit);
        if (!exists || !plan) return exists;
    }
    const SearchKey key = keyOf(st, remaining);
    if (deadEnds.count(key)) return false;
    RecyclerPushes k{};
    // The sign columns first: exactly one of them must show '='.
    for (k[1] = 0; k[1] <= limit[1]; ++k[1]) {
        for (k[3] = 0; k[3] <= limit[3]; ++k[3]) {
            const bool first = isEquals(st.items[1][k[1]]), second = isEquals(st.items[3][k[3]]);
            if (first == second) continue;
            if (finishWith(st, remaining, limit, k, second ? kOperationFirst : kResultFirst))
                return true;
        }
    }
    deadEnds.insert(key);
    return false;
}

// The sign columns chosen: every pair of operands, the value they make, and each item of the
// lone number's column that matches it.
bool Search::finishWith(const Stacks& st, int remaining, const RecyclerPushes& limit,
                        RecyclerPushes& k, const Shape& shape) {
    const RecyclerItem op = st.items[shape.op][k[shape.op]];
    if (!isRecyclerSign(op)) return false;
    int& kl = k[shape.left];
    int& kr = k[shape.right];
    int& kq = k[shape.lone];
    for (kl = 0; kl <= limit[shape.left]; ++kl) {
        const RecyclerItem a = st.items[shape.left][kl];
        if (!isRecyclerNumber(a)) continue;
        for (kr = 0; kr <= limit[shape.right]; ++kr) {
            const RecyclerItem b = st.items[shape.right][kr];
            int value = 0;
            if (!isRecyclerNumber(b) || !operate(a, recyclerSignChar(op), b, value)) continue;
            for (kq = 0; kq <= limit[shape.lone]; ++kq) {
                const RecyclerItem q = st.items[shape.lone][kq];
                if (!isRecyclerNumber(q) || q != value) continue;
                if (finish(afterEquation(st, k), remaining - 1)) {
                    if (plan) plan->insert(plan->begin(), k);
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

const char* recyclerSubjectName(int subject) {
    return subject >= 1 && subject <= kRecyclerSubjects ? machineSubjectName(subject) : nullptr;
}

RecyclerRoundParameters recyclerRoundParameters(int subject, int round) {
    const RoundRow& row = kRounds[(round < 1 ? 1 : round > 10 ? 10 : round) - 1];
    RecyclerRoundParameters p{row.goal, row.addMax, row.addMin, row.distance,
                              round >= kFirstResultFirstRound};
    if (multiplicative(subject)) {
        p.max = row.mulMax;
        p.min = row.mulMin;
    } else if (round <= 2 && (subject == 2 || subject == 3)) {
        p.max = 5;
    }
    return p;
}

RecyclerEquations makeRecyclerEquations(int subject, int round) {
    const RecyclerRoundParameters p = recyclerRoundParameters(subject, round);
    const int range = p.max - 2 * p.min + (multiplicative(subject) ? 1 : 2);
    const std::array<char, kEquations> signs = pickSigns(subject);
    RecyclerEquations rows{};
    for (int i = 0; i < kEquations; ++i) {
        Equation e = makeEquation(signs[i], p.min, range);
        if (p.resultFirst && i < kResultFirstRows) e = resultFirst(e);
        rows[i] = e.parts;
    }
    return rows;
}

void fillRecyclerMachine(const RecyclerEquations& rows, int distance) {
    RecyclerMachine& m = recyclerMachine;
    for (int i = 0; i < kEquations; ++i) {
        for (int c = 0; c < kRecyclerColumns; ++c) m.columns[c][i] = rows[i][c];
    }
    for (RecyclerColumn& column : m.columns) shuffleColumn(column, distance);
    m.recycle.fill(kRecyclerEmpty);
    m.zap.fill(kRecyclerEmpty);
    m.undoAvailable = false;
}

void generateRound(int subject, int round) {
    const RecyclerRoundParameters p = recyclerRoundParameters(subject, round);
    // A shuffle can leave no way to the goal (up to one round in five of Division's round 8);
    // such a machine is made again from fresh numbers. The drawings follow one another from the
    // seed, so a seeded game still gets the same rounds. Each try fails rarely enough that the
    // bound is never reached; it only keeps a damaged generator from hanging the game.
    constexpr int kMaxTries = 1000;
    for (int attempt = 0; attempt < kMaxTries; ++attempt) {
        fillRecyclerMachine(makeRecyclerEquations(subject, round), p.distance);
        if (planRecyclerEquations(p.goal)) break;
    }
    recyclerGame.subject = subject;
    recyclerGame.round = round;
    recyclerGame.goal = p.goal;
    recyclerGame.equations = 0;
    traceRound();
}

bool isTrueEquation(const RecyclerRow& w) {
    for (RecyclerItem item : w) {
        if (item == kRecyclerEmpty) return false;
    }
    int lone = 0, a = 0, b = 0;
    char op = 0;
    if (isEquals(w[1]) && !isEquals(w[3])) {  // w1 = w3 w4 w5
        if (!isRecyclerNumber(w[0]) || !isRecyclerNumber(w[2]) || !isRecyclerNumber(w[4]))
            return false;
        lone = w[0];
        a = w[2];
        b = w[4];
        op = isRecyclerSign(w[3]) ? recyclerSignChar(w[3]) : 0;
    } else if (isEquals(w[3]) && !isEquals(w[1])) {  // w1 w2 w3 = w5
        if (!isRecyclerNumber(w[0]) || !isRecyclerNumber(w[2]) || !isRecyclerNumber(w[4]))
            return false;
        a = w[0];
        b = w[2];
        lone = w[4];
        op = isRecyclerSign(w[1]) ? recyclerSignChar(w[1]) : 0;
    } else {
        return false;
    }
    int value = 0;
    return operate(a, op, b, value) && value == lone;
}

RecyclerRow recyclerWindow() {
    RecyclerRow w{};
    for (int c = 0; c < kRecyclerColumns; ++c)
        w[c] = recyclerMachine.columns[c][kRecyclerWindowSlot];
    return w;
}

bool checkWindowEquation() {
    return isTrueEquation(recyclerWindow());
}

bool anyEquationLeft() {
    const auto& cols = recyclerMachine.columns;
    RecyclerRow pick{};
    // The sign columns first: most choices fail there before the numbers are tried.
    for (RecyclerItem s1 : cols[1]) {
        if (s1 == kRecyclerEmpty) continue;
        for (RecyclerItem s3 : cols[3]) {
            if (s3 == kRecyclerEmpty || isEquals(s1) == isEquals(s3)) continue;
            pick[1] = s1;
            pick[3] = s3;
            for (RecyclerItem n0 : cols[0]) {
                for (RecyclerItem n2 : cols[2]) {
                    for (RecyclerItem n4 : cols[4]) {
                        pick[0] = n0;
                        pick[2] = n2;
                        pick[4] = n4;
                        if (isTrueEquation(pick)) return true;
                    }
                }
            }
        }
    }
    return false;
}

bool planRecyclerEquations(int equations, std::vector<RecyclerPushes>* plan) {
    if (plan) plan->clear();
    Search search{{}, plan};
    return search.finish(stacksOf(recyclerMachine), equations);
}

RecyclerItem pushMachineColumn(int column) {
    if (column < 1 || column > kRecyclerColumns) return kRecyclerEmpty;
    RecyclerMachine& m = recyclerMachine;
    const int c = column - 1;
    const RecyclerItem destroyed = m.zap[c];
    m.zap[c] = m.recycle[c];
    m.recycle[c] = m.columns[c][kRecyclerWindowSlot];
    for (int s = kRecyclerWindowSlot; s > 0; --s) m.columns[c][s] = m.columns[c][s - 1];
    m.columns[c][0] = kRecyclerEmpty;
    return destroyed;
}

void saveUndoCopy() {
    RecyclerMachine& m = recyclerMachine;
    m.undoColumns = m.columns;
    m.undoRecycle = m.recycle;
    m.undoAvailable = true;
}

bool restoreUndoCopy() {
    RecyclerMachine& m = recyclerMachine;
    if (!m.undoAvailable) return false;
    m.columns = m.undoColumns;
    m.recycle = m.undoRecycle;
    m.zap.fill(kRecyclerEmpty);
    m.undoAvailable = false;
    return true;
}

int lowestEmptySlot(int column) {
    if (column < 1 || column > kRecyclerColumns) return -1;
    const RecyclerColumn& col = recyclerMachine.columns[column - 1];
    for (int s = kRecyclerWindowSlot; s >= 0; --s) {
        if (col[s] == kRecyclerEmpty) return s;
    }
    return -1;
}

void dropWindowRow() {
    RecyclerMachine& m = recyclerMachine;
    for (RecyclerColumn& col : m.columns) {
        for (int s = kRecyclerWindowSlot; s > 0; --s) col[s] = col[s - 1];
        col[0] = kRecyclerEmpty;
    }
    m.zap.fill(kRecyclerEmpty);
}

void returnRecycledItems() {
    RecyclerMachine& m = recyclerMachine;
    for (int c = 1; c <= kRecyclerColumns; ++c) {
        const int slot = lowestEmptySlot(c);
        if (m.recycle[c - 1] != kRecyclerEmpty && slot >= 0)
            m.columns[c - 1][slot] = m.recycle[c - 1];
    }
    m.recycle.fill(kRecyclerEmpty);
    m.zap.fill(kRecyclerEmpty);
    m.undoAvailable = false;
}

void removeWindowEquation() {
    dropWindowRow();
    returnRecycledItems();
}

bool machineStuck() {
    const RecyclerMachine& m = recyclerMachine;
    for (int c = 0; c < kRecyclerColumns; ++c) {
        if (m.columns[c][kRecyclerWindowSlot] == kRecyclerEmpty && m.recycle[c] == kRecyclerEmpty)
            return true;
    }
    return false;
}
