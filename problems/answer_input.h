// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a typed answer into the answer field, and the rule that picks each problem's layout.
#pragma once

#include "problems/problem_display.h"
#include "problems/problem_rules.h"
#include "toolkit/input/events.h"

// The state of one attempt: the typed cells (kEmptyCell where nothing is typed), how many are
// typed (n) and the answer length (L).
struct AnswerEntry {
    AnswerCells typed{};
    int count = 0;
    int length = 0;
    bool entered = false;  // ended with Enter; otherwise the attempt does not count
};

// All cells empty, nothing typed; a length outside 0..10 is held as 0 (nothing can be typed).
void startAnswerEntry(AnswerEntry& entry, int length);

enum class AnswerKeyEffect {
    kNone,     // not a key of the field
    kChanged,  // a character key other than Enter, or the left arrow: the field is redrawn
    kEnter,
};

// One event: Backspace and the left arrow delete the last typed glyph; a mapped key is stored
// while fewer than L are typed; other characters are ignored; Enter ends the entry.
AnswerKeyEffect applyAnswerEvent(AnswerEntry& entry, const WizEvent& event);

// Where readAnswer takes its events from and how it learns that it must stop. The caller gives
// the event source: the drills pass the shell's event handler (which turns Esc into
// stopRequested) with a check that also sees their option change and shows their help box
// when F1 was pressed.
struct AnswerInput {
    void (*fetch)(WizEvent* event) = nullptr;
    // Called after every fetch; true ends the entry at once (the activity is being left or its
    // option changed). Null: ends when ShellState's stopRequested is set.
    bool (*mustEnd)() = nullptr;
};

// Runs the answer field on input.fetch's events until Enter or until input.mustEnd says to
// stop. The cursor stays when all L glyphs were typed, and is erased otherwise.
AnswerEntry readAnswer(const AnswerField& field, const AnswerInput& input);

// ShellState's format values.
enum ProblemFormat : int { kFormatMixed = 1, kFormatVertical = 2, kFormatHorizontal = 3 };

// The layout of a drill's problems. Vertical and Horizontal fix it for the whole activity run;
// Mixed alternates by the position in the round (horizontal when even). A retake round does
// not call atRoundPosition, so it keeps the layout the last problem had.
struct ProblemLayout {
    bool vertical = false;

    void startActivity(int format);
    void atRoundPosition(int format, int position);
};
