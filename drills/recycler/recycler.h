// SPDX-License-Identifier: GPL-3.0-or-later
// Verara Viziviru: a machine of five columns holds the cut-up parts of eight equations; the
// pupil pushes columns until a true equation stands in the window, ten rounds deep.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// One slot of the machine: a number (0..255), a sign (kRecyclerSign | the character '+', '-',
// 'x', ':' or '='), or empty. Numbers and signs are kept apart, so that a number such as 45
// never reads as the character '-'.
using RecyclerItem = uint16_t;
constexpr RecyclerItem kRecyclerEmpty = 0xFFFF;
constexpr RecyclerItem kRecyclerSign = 0x100;

constexpr int kRecyclerColumns = 5;
constexpr int kRecyclerSlots = 8;
constexpr int kRecyclerWindowSlot = kRecyclerSlots - 1;
constexpr int kRecyclerLastRound = 10;
constexpr int kRecyclerSubjects = 6;

constexpr RecyclerItem recyclerSign(char c) {
    return static_cast<RecyclerItem>(kRecyclerSign | static_cast<uint8_t>(c));
}
constexpr bool isRecyclerNumber(RecyclerItem item) {
    return item < kRecyclerSign;
}
constexpr bool isRecyclerSign(RecyclerItem item) {
    return item != kRecyclerEmpty && (item & kRecyclerSign) != 0;
}
constexpr char recyclerSignChar(RecyclerItem item) {
    return static_cast<char>(item & 0xFF);
}

using RecyclerColumn = std::array<RecyclerItem, kRecyclerSlots>;  // slot 0 the top
using RecyclerRow = std::array<RecyclerItem, kRecyclerColumns>;

struct RecyclerMachine {
    std::array<RecyclerColumn, kRecyclerColumns> columns{};
    RecyclerRow recycle{};  // one slot under each column
    RecyclerRow zap{};      // one slot under each recycle slot
    // The columns and recycle slots as they were before the last push.
    std::array<RecyclerColumn, kRecyclerColumns> undoColumns{};
    RecyclerRow undoRecycle{};
    bool undoAvailable = false;
};

// How a game ended (none while it runs).
enum class RecyclerEnd { kNone, kStuck, kOptions, kCompleted, kStopped };

struct RecyclerGame {
    int subject = 1;  // 1..6, see recyclerSubjectName
    int startRound = 1;
    int round = 1;
    int goal = 6;       // equations needed to finish the round
    int equations = 0;  // made this round
    uint16_t score = 0;
    int column = 3;  // the Vexonaut's column, 1..5
    RecyclerEnd end = RecyclerEnd::kNone;
};

extern RecyclerMachine recyclerMachine;
extern RecyclerGame recyclerGame;

// "Addition", "Subtraction", "Addition, Subtraction", "Multiplication", "Division",
// "Multiplication, Division" (subject 1..6); null otherwise.
const char* recyclerSubjectName(int subject);

// The parameters of a round (1..10) for a subject (1..6).
struct RecyclerRoundParameters {
    int goal;
    int max;
    int min;
    int distance;  // how far the shuffle moves an item
    bool resultFirst;
};
RecyclerRoundParameters recyclerRoundParameters(int subject, int round);

// ----- the rules (no drawing)

// The round's eight equations before the shuffle, each as its five parts (drawn from the
// program's random generator as generateRound draws them).
using RecyclerEquations = std::array<RecyclerRow, kRecyclerSlots>;
RecyclerEquations makeRecyclerEquations(int subject, int round);
// Stacks the rows into the columns and shuffles each column (no item moves further than
// `distance`); empties recycle and zap.
void fillRecyclerMachine(const RecyclerEquations& rows, int distance);
// Fills the machine with eight shuffled equations from which the round's goal can be reached,
// making them again until it can; empties recycle and zap; the round's goal and count go into
// recyclerGame. Writes the `recycler-round` trace line.
void generateRound(int subject, int round);
// Whether five items form a true equation: exactly one '=' in a sign column, whole-number
// arithmetic (a sum or product past 255 matches no item), exact division only, no empty item.
bool isTrueEquation(const RecyclerRow& items);
// The window (the bottom slots) read left to right.
RecyclerRow recyclerWindow();
bool checkWindowEquation();
// Whether one item of each column (any slot) makes a true equation.
bool anyEquationLeft();
// The pushes of each column (index 0 for column 1) that bring one equation into the window.
using RecyclerPushes = std::array<int, kRecyclerColumns>;
// Whether `equations` equations can still be made from the machine as it stands (its chambers
// empty, as at the start of a round and after each score) without a column running empty
// before the last; searches every way of pushing. With a plan, the pushes of each equation in
// turn go there.
bool planRecyclerEquations(int equations, std::vector<RecyclerPushes>* plan = nullptr);
// A push without its animation: the zapped item is gone, recycle goes to zap, the bottom item
// to recycle, the column moves down. Answers the item destroyed (or kRecyclerEmpty).
RecyclerItem pushMachineColumn(int column);
// Keeps the undo copy; undo becomes available.
void saveUndoCopy();
// Puts the columns and recycle slots back and empties zap; false when no undo was available.
bool restoreUndoCopy();
// Removes the window's equation and returns the recycled items to their columns, each at the
// lowest empty slot; recycle and zap end empty.
void removeWindowEquation();
// Its two steps: the window's items leave (every column moves down; the zapped items are
// destroyed), then the recycle slots' items return.
void dropWindowRow();
void returnRecycledItems();
// Some column has an empty bottom slot and an empty recycle slot: nothing can fill the window.
bool machineStuck();
// The slot an item of the recycle slot would land in (the lowest empty one), or -1.
int lowestEmptySlot(int column);

// ----- the game (drawing, sounds, dialogs)

// The entry from the main loop (activity 3).
void runNumberRecycler();
// The start dialog: the subject and the starting round chosen, cancelled, or the dialog could
// not be opened (after its box).
enum class StartChoice { kChosen, kCancelled, kFailed };
StartChoice getlevel(int& subject, int& startRound);
// The start dialog's choices back to subject 1, round 1, as at the program's start.
void forgetStartChoices();
void pushColumn(int column);
void scoreEquation();
bool undoPush();
void moveanswer();
void moverecycle();
// The end of a game that completed round 10; false when its dialog failed (the activity
// then ends).
bool endogame();
