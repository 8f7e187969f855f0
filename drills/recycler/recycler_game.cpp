// SPDX-License-Identifier: GPL-3.0-or-later
// Verara Viziviru's entry and game loop: the start dialog, the keys of a game, scoring, the
// rounds, the end of a game and its record.
#include "core/keys.h"
#include "core/settings.h"
#include "drills/recycler/recycler.h"
#include "drills/recycler/recycler_internal.h"
#include "platform/platform.h"
#include "results/records.h"
#include "shell/main_screen.h"
#include "sound/sound.h"
#include "toolkit/menus.h"
#include "wiz/wiz.h"

using namespace recycler;

namespace {

// Runs the activity from entry to exit: the outer loop takes a start choice, plays a game and
// handles its end, while the inner loop turns each event or menu request into a walk, a push or a
// judged equation. The helpers share recyclerGame and recyclerMachine and change them through the
// rules functions, drawing around those changes. A game stops when its end field leaves kNone.
// That field also tells the outer loop whether to resume, record or ask again.
const char* endStateName(RecyclerEnd end) {
    switch (end) {
        case RecyclerEnd::kStuck:
            return "stuck";
        case RecyclerEnd::kOptions:
            return "options";
        case RecyclerEnd::kCompleted:
            return "completed";
        case RecyclerEnd::kStopped:
            return "stopped";
        default:
            return "none";
    }
}

void enableMenuItem(int16_t item, bool on) {
    tkDisableItem(shell_menu::kActivity, item, !on);
}

void enterMenus() {
    setActivityMenuMarks();
    enableMenuItem(shell_menu::activity::kOptions, true);
    enableMenuItem(shell_menu::activity::kSound, true);
    enableMenuItem(shell_menu::activity::kCheck, true);
    enableMenuItem(shell_menu::activity::kUndo, false);
}

// Keeps the machine's flag and the menu item in step; the rules functions change only the flag.
void setUndoAvailable(bool on) {
    recyclerMachine.undoAvailable = on;
    enableMenuItem(shell_menu::activity::kUndo, on);
}

// The first reason to end a game wins; later ones are ignored until playGame resets the field.
void endGame(RecyclerEnd end) {
    if (recyclerGame.end == RecyclerEnd::kNone) recyclerGame.end = end;
}

// The record of a game: none for a score of 0.
void recordGame(const RecyclerGame& game) {
    if (game.score == 0) return;
    takeRecordCopies();
    resultRecord.activity = kRecordMachine;
    resultRecord.subject = static_cast<uint8_t>(game.subject - 1);
    resultRecord.level = 0;
    resultRecord.startRound = static_cast<uint8_t>(game.startRound);
    resultRecord.endRound = static_cast<uint8_t>(game.round);
    resultRecord.total = 0;
    resultRecord.correct = 0;
    resultRecord.score = game.score;
    appendRecord();
}

void startRound() {
    generateRound(recyclerGame.subject, recyclerGame.round);
    setUndoAvailable(false);
}

void startGame(int subject, int round) {
    recyclerGame = RecyclerGame{};
    recyclerGame.subject = subject;
    recyclerGame.startRound = round;
    recyclerGame.round = round;
    recyclerGame.score = 0;
    recyclerGame.column = 5;
    startRound();
    drawScreen();
    flyIn();
    showRoundBox();
}

// The copy must be taken before the push, and each push overwrites it, so only the latest push can
// be undone. A column gets stuck when its window and its recycling chamber are both empty: with
// one item left, the first push moves it to the chamber and the second ends the game.
void pushHere() {
    saveUndoCopy();
    setUndoAvailable(true);
    pushColumn(recyclerGame.column);
    if (machineStuck()) endGame(RecyclerEnd::kStuck);
}

void enterPressed() {
    if (checkWindowEquation()) {
        scoreEquation();
    } else {
        shakeHead();
    }
}

// The step may span several columns: a click on column 5 from column 2 passes 3. Targets outside
// the machine are ignored.
void stepVexonaut(int direction) {
    const int to = recyclerGame.column + direction;
    if (to < 1 || to > kRecyclerColumns) return;
    walkToColumn(recyclerGame.column, to);
    recyclerGame.column = to;
}

bool helpAsked() {
    bool asked = false;
    // Clears every flag even after one is found set, so several pending requests open the help
    // once.
    for (int16_t& flag : shellState.helpRequested) {
        asked = asked || flag != 0;
        flag = 0;
    }
    return asked;
}

// The column (1..5) whose cells are under the point, or 0.
int columnAt(int x) {
    for (int c = 1; c <= kRecyclerColumns; ++c) {
        // Column 1 starts at x 85 and so covers 82 to 112, column 2 starts at 115; the two pixels
        // between them belong to no column.
        if (x >= itemX(c) + kCellLeft && x < itemX(c) + kCellRight) return c;
    }
    return 0;
}

// A click on a column walks the Vexonaut there and pushes it; a click on the strip it walks on
// only walks.
void handleClick(const WizEvent& ev) {
    const int column = columnAt(ev.x);
    const bool onColumn = ev.y >= slotY(0) && ev.y < slotY(kRecyclerWindowSlot) + kCellBottom;
    const bool onStrip = ev.y >= kWalkerRow && ev.y < slotY(0);
    if (!column || !(onColumn || onStrip)) return;
    stepVexonaut(column - recyclerGame.column);
    if (onColumn) pushHere();
}

void handleInput(const WizEvent& ev) {
    if (ev.kind == kEventButtonDown) handleClick(ev);
    if (ev.kind == kEventExtKey) {
        if (ev.scan == plat::scan::kLeft) stepVexonaut(-1);
        if (ev.scan == plat::scan::kRight) stepVexonaut(1);
        if (ev.scan == plat::scan::kDown) pushHere();
    } else if (ev.kind == kEventKey) {
        if (ev.ascii == ascii::kSpace) pushHere();
        if (ev.ascii == ascii::kEnter) enterPressed();
    }
}

// Events until the game ends.
void playGame() {
    // A game resumed after Options still holds kOptions here, and without this reset the loop
    // would not run.
    recyclerGame.end = RecyclerEnd::kNone;
    while (recyclerGame.end == RecyclerEnd::kNone) {
        WizEvent ev{};
        GetWizEvent(&ev);
        // Requests are tested before the event, stop first; an event that arrives with one is not
        // handled as input.
        if (shellState.stopRequested) {
            endGame(RecyclerEnd::kStopped);
        } else if (helpAsked()) {
            showRecyclerHelp();
        } else if (shellState.optionsRequested) {
            endGame(RecyclerEnd::kOptions);
        } else if (shellState.checkRequested) {
            if (checkForEquations()) endGame(RecyclerEnd::kStuck);
        } else if (shellState.undoRequested) {
            undoPush();
        } else {
            handleInput(ev);
        }
    }
    stopSound();
}

// After a game: answers whether the start dialog comes again.
bool afterGame() {
    const RecyclerGame& g = recyclerGame;
    plat::TraceEvent("recycler-end").str("state", endStateName(g.end)).num("score", g.score).emit();
    // Not recorded yet, because the start dialog may resume this game; runGames records it once it
    // cannot be resumed.
    if (g.end == RecyclerEnd::kOptions) return true;
    recordGame(g);
    switch (g.end) {
        case RecyclerEnd::kStuck:
            showGameOverBox();
            return askPlayAgain();
        case RecyclerEnd::kCompleted:
            showFinishedBox();
            return endogame() && askPlayAgain();
        default:
            return false;
    }
}

void runGames() {
    bool firstEntry = true;
    drawScreen();
    for (;;) {
        int subject = 1, round = 1;
        const StartChoice choice = getlevel(subject, round);
        if (choice == StartChoice::kFailed) {
            // The activity ends; a game left by Options ends with it.
            if (recyclerGame.end == RecyclerEnd::kOptions) recordGame(recyclerGame);
            return;
        }
        if (choice == StartChoice::kChosen) {
            // A game left by Options and not resumed has ended.
            if (recyclerGame.end == RecyclerEnd::kOptions) recordGame(recyclerGame);
            firstEntry = false;
            startGame(subject, round);
        } else if (firstEntry) {
            // Nothing was chosen and no game has been played yet, so the activity is left.
            return;
        } else if (recyclerGame.end == RecyclerEnd::kOptions) {
            // The machine and score are untouched since Options, so redrawing is enough to play
            // on.
            drawScreen();
        } else {
            // The last game is over and recorded, so there is nothing to resume: yes brings the
            // start dialog back, no leaves.
            if (!askPlayAgain()) return;
            continue;
        }
        playGame();
        if (!afterGame()) return;
    }
}

}  // namespace

void runNumberRecycler() {
    shellState.stopRequested = 0;
    enterMenus();
    resetGlyphWidths();
    recyclerMachine = RecyclerMachine{};
    // Zero can be a number in a round, so empty slots need their own marker before the first
    // drawing.
    for (auto& col : recyclerMachine.columns) col.fill(kRecyclerEmpty);
    recyclerMachine.recycle.fill(kRecyclerEmpty);
    recyclerMachine.zap.fill(kRecyclerEmpty);
    // Drops the end state of an earlier entry, so that its game is neither resumed nor recorded
    // again.
    recyclerGame = RecyclerGame{};
    if (loadArt()) {
        runGames();
        releaseArt();
    }
    shellState.stopRequested = 0;
}

void pushColumn(int column) {
    plat::TraceEvent("recycler-push").num("column", column).emit();
    // An item is destroyed only when the zap chamber was already full: starting with empty
    // chambers, the third push of a column destroys the item pushed first.
    const RecyclerItem destroyed = pushMachineColumn(column);
    animatePush(column, destroyed != kRecyclerEmpty);
}

bool undoPush() {
    if (!restoreUndoCopy()) return false;
    setUndoAvailable(false);
    playSound(sound_effect::kUndo);
    drawMachine();
    waitTicks(3);
    stopSound();
    return true;
}

// Expects a true equation in the window, as enterPressed has checked. The row drops out before the
// recycled items return, each to the lowest empty slot of its column, and their animation runs
// while the chambers still hold them.
void scoreEquation() {
    RecyclerGame& g = recyclerGame;
    ++g.equations;
    moveanswer();
    lightGaugeSegment(g.equations);
    // An equation in round 3 earns 30 points. The score carries over between rounds; all ten
    // rounds give 2780, well within 16 bits.
    g.score = static_cast<uint16_t>(g.score + g.round * 10);
    drawScore();
    plat::TraceEvent("recycler-score").num("equations", g.equations).num("score", g.score).emit();
    dropWindowRow();
    drawMachine();
    moverecycle();
    returnRecycledItems();
    // The undo copy predates the score; restoring it would bring back the row just scored.
    setUndoAvailable(false);
    drawMachine();
    stopSound();
    if (g.equations >= g.goal) {
        if (g.round >= kRecyclerLastRound) {
            endGame(RecyclerEnd::kCompleted);
            return;
        }
        // The round is raised first because startRound generates from it; that also sets the new
        // goal and zeroes the equation count.
        ++g.round;
        startRound();
        showRoundBox();
        return;
    }
    // The chambers are empty now, so a column with no items left ends the game.
    if (machineStuck()) endGame(RecyclerEnd::kStuck);
}
