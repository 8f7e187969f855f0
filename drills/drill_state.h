// SPDX-License-Identifier: GPL-3.0-or-later
// DrillState: the counters of a running Rezari Rodururu or Raraz Uduvaz round, and what each of
// the two activities gives the shared drill engine.
#pragma once

#include <cstdint>

#include "problems/answer_input.h"
#include "results/records.h"

constexpr int kMaxOrder = 40;   // presentations of one round
constexpr int kMaxMissed = 40;  // problems on the missed list

enum DrillActivityNumber : int16_t { kDrillRocket = 1, kDrillLaser = 2 };
enum DrillOption : int16_t { kOptionStudy = 1, kOptionSolve = 2 };

struct DrillSkin;

// One instance, global while an activity runs. The quit flag of the round is ShellState's
// stopRequested (drillQuit below).
struct DrillState {
    int16_t activity;       // 1 Rezari Rodururu, 2 Raraz Uduvaz
    int16_t option;         // Rezari Rodururu: 1 Study, 2 Solve
    int16_t optionAtStart;  // the option when the current problem started
    int16_t attempted;      // presentations finished in this round
    int16_t correct;        // right on the first or the second try
    int16_t partsEarned;    // right answers since the round began; kept by retakes
    int16_t partStep;       // problems in the file / 5, at least 1
    int16_t missed[kMaxMissed];
    int16_t missedCount;
    int16_t completed;  // the round went through all its presentations
    int16_t perfect;    // correct == attempted at the end of a round or retake
    int16_t charge;     // Raraz Uduvaz's laser charge, 0..10
    int16_t order[kMaxOrder];
    int16_t firstEntry;  // the options dialog comes once per entry
    // The problems of this round or retake missed at their first try, for the file of misses.
    MissedTry firstTryMisses[kMaxOrder];
    int16_t firstTryMissCount;

    ProblemLayout layout;   // vertical or horizontal for the current problem
    uint8_t background;     // colour code of the problem area and the prompt bar
    uint8_t cursorColour;   // colour code of the answer cursor
    int glyphStyle;         // of the typed answers
    const DrillSkin* skin;  // the running activity's part of the drill
};

extern DrillState drillState;

// What differs between the two activities. Hooks may be null.
struct DrillSkin {
    const char* background;  // the full-screen picture of the round
    int actmode;             // printsmallnumbers' mode for solving
    int problemLeft, problemRight;
    uint8_t promptColourCga, promptColourEga;  // text colours of the prompt bar
    void (*showOptions)();    // Control-O: the options dialog (null: the activity has none)
    void (*showHelp)();       // F1 while waiting for a key or an answer
    void (*firstRound)();     // after the background of the first round of an entry
    void (*onRightAnswer)();  // the reward, after the counters went up
    void (*afterProblem)();   // after every counted problem
    void (*afterPass)();      // at the end of a round or retake that was not stopped
    void (*onPerfectPass)();  // a completed round, or a retake after one, all right
    bool (*prepareExtras)();  // pictures and sounds of its own; false: memory was short
    void (*releaseExtras)();
    // Whether a problem has an answer this activity may ask (null: every problem); a problem
    // without one is passed over uncounted.
    bool (*answerAskable)(const ProblemLine& line);
};
