// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a problem: one problem line laid out horizontally or vertically in the number font
// with its answer hidden, its direction text, and the answer field the pupil types into.
#pragma once

#include <cstdint>
#include <string>

#include "core/translate.h"
#include "problems/problem_rules.h"

// What printsmallnumbers hides and which direction it shows.
enum ActMode : int {
    kActRocketSolve = 1,  // Rezari Rodururu: the marked glyphs after the first equals glyph
    kActLaser = 2,        // Raraz Uduvaz: the first marked run on the left side
    kActRocketStudy = 3,  // Rezari Rodururu, Study: nothing hidden
};

// TRANSLATORS: Study mode's direction, under the problem (breaks as the other directions do)
constexpr const char* kStudyDirection = N_("Study, then press <Space>.");

// The problem areas of the drills: both draw on row 57 with the direction at 87.
constexpr int kRocketProblemLeft = 0, kRocketProblemRight = 320;
constexpr int kLaserProblemLeft = 67, kLaserProblemRight = 265;
constexpr int kProblemRow = 57, kDirectionRow = 87;
// The highest row a problem on kProblemRow draws on: a vertical layout's first operand.
constexpr int kProblemTopRow = kProblemRow - 30;

// The width of a line as layout measures it: each glyph's width (10 for codes from 122 up,
// which covers marked glyphs), without the blanks after the last glyph that is not blank.
int measureProblemLine(const ProblemLine& line);

// Whether the vertical layout can place the line under `actmode`: operand, operator, operand,
// unmarked equals sign, result, separated by blanks; each operand at most ten glyphs and
// hidden whole or not at all, the operator not hidden. Other lines are drawn horizontally.
bool verticalLayoutFits(const ProblemLine& line, int actmode);

// Draws a 15-glyph line (from copyProblem) centred between left and right with its answer
// hidden by `actmode`, and optionally its direction text. answerX and answerY (either may be
// null) receive where the hidden answer's field lies. Answers whether the line was drawn
// vertically. An actmode outside 1..3 ends the program.
bool printsmallnumbers(const ProblemLine& line, int left, int right, int y, bool vertical,
                       bool showDirection, int directionY, int actmode, int16_t* answerX,
                       int16_t* answerY);

// A direction text of 25 characters or fewer is one line; a longer one breaks at the first
// blank (or the end) at character index 25 to 49.
struct DirectionLines {
    std::string first;
    std::string second;  // empty when the text is one line
};
DirectionLines splitDirectionText(const char* text);

// Line 1 centred on centreX at baseline y, line 2 from the same x at y + 10, in the current
// text colour and pen mode.
void drawDirectionText(const char* text, int y, int centreX);

// ---------------------------------------------------------------------------------------------
// The answer field

struct AnswerField {
    int16_t x = 0;  // the answer position printsmallnumbers returned
    int16_t y = 0;
    int length = 0;          // L
    bool vertical = false;   // typed glyphs advance 10 pixels, else by their width
    int style = 1;           // glyph style of the activity
    uint8_t background = 0;  // colour bytes of the activity
    uint8_t cursor = 0;
};

// The box from (x + 6, y) to (x + 6 + 10 L, y + 14) in the background colour.
void paintAnswerField(const AnswerField& field);
// Draws the first `count` cells as three-glyph groups from x; answers the x after the last.
int drawAnswerGlyphs(const AnswerField& field, const AnswerCells& cells, int count);
// Where the cursor starts once `count` cells are typed: x + 6 before the first, else 8 pixels
// right of where the last group ended.
int answerCursorX(const AnswerField& field, const AnswerCells& cells, int count);
// The 10-pixel cursor line at row y + 12, in the cursor or the background colour.
void drawAnswerCursor(const AnswerField& field, int cursorX, bool erase);
// Paints the box and, in the background colour too, the glyphs of the first `count` cells as
// drawAnswerGlyphs drew them: a wide glyph reaches past the box on the right.
void eraseAnswerGlyphs(const AnswerField& field, const AnswerCells& cells, int count);
// Erases the cursor at previousCursorX and the `shown` cells on the screen, draws the typed
// cells and the cursor after them; answers the new cursor x.
int redrawAnswerField(const AnswerField& field, const AnswerCells& shown, int shownCount,
                      const AnswerCells& cells, int count, int previousCursorX);

// The problem as the pupil sees it, as a text of the PC set: the answer actmode hides as one
// "?" (for example "7 + 5 = ?"), without the blanks before and after.
std::string problemAsShown(const ProblemLine& line, int actmode);

// The `problem` trace line a drill writes each time it presents a problem (once per
// presentation, not per try), with the layout printsmallnumbers answered it used.
void traceProblem(int index, const ProblemLine& line, bool vertical);
