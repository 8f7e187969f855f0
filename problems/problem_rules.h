// SPDX-License-Identifier: GPL-3.0-or-later
// What a problem asks: its two marked answers, the rule every stored problem satisfies, the
// direction texts, the keyboard map of answers and how a typed answer is judged. Pure logic on
// 15-glyph lines as copyProblem gives them.
#pragma once

#include <array>
#include <string>

#include "problems/problem_file.h"

// The two activities that drill a problem file's marked answers; the values are their
// activity numbers on the main screen.
enum class AnswerActivity { kRezariRodururu = 1, kRarazUduvaz = 2 };

constexpr int kMaxAnswerLength = 10;
using AnswerCells = std::array<GlyphCode, kMaxAnswerLength>;

// A maximal run of marked glyphs: its first position (0-based) and its length; length 0 when
// the line has no such run.
struct AnswerRun {
    int start = 0;
    int length = 0;
};

// Rezari Rodururu: the first run that starts after the first equals glyph (marked or not).
// Raraz Uduvaz: the first run of the line.
AnswerRun findAnswerRun(const ProblemLine& line, AnswerActivity activity);

// Fills `cells` with the answer's glyphs, mark removed, padded with kEmptyCell, and answers
// the length L (1 to 10). A line without the run, or with a run longer than the ten cells,
// has no answer: every cell empty and L 0.
int extractAnswer(const ProblemLine& line, AnswerActivity activity, AnswerCells& cells);

// 1 when the first `length` typed cells equal the answer cells glyph for glyph, else 0. There
// is no equivalence of any kind (1/2 is not 2/4, .5 is not 0.5). A length outside 1..10 is
// never a match.
int answerMatches(const AnswerCells& typed, const AnswerCells& answer, int length);

// Results of the well-formedness test.
enum ProblemCheckResult : int {
    kProblemValid = 0,
    kProblemNeedsSpaces = 1,  // a digit touches the equals sign
    kProblemIncomplete = 2,   // no equals sign, or no digit on one side
    kProblemUnmarked = 3,     // an answer is not marked on both sides
};

// The rule every stored problem satisfies: an unmarked equals sign with a glyph (a blank)
// between it and the digits on both sides, a digit on each side, and a marked run on each side.
int checkProblem(const ProblemLine& line);

// The first problem of a file that breaks the rule, counted from 1; 0 when every one keeps it.
int firstInvalidProblem(const ProblemFile& file);

// The same test without the marks (a problem typed but not yet given its answers):
// kProblemValid, kProblemNeedsSpaces or kProblemIncomplete.
int checkProblemShape(const ProblemLine& line);

// Direction texts, indexed by direction number 0 to 33; entry 0 is ten blanks (no direction).
// They are the English texts (the catalogs' ids): the screens show them through tr().
constexpr int kDirectionTextCount = kMaxDirection + 1;
extern const std::array<const char*, kDirectionTextCount> directionTexts;

// The text of direction `number`; a number outside the table reads as no direction.
const char* directionText(int number);

// The answer field's keyboard map: '0'-'9', '=', '.', '%', '+', '-', '/', 'x' 'X' '*', ':' and
// the space bar; -1 for any other key.
int glyphForAnswerKey(char key);

// The editor's map: the same, except that only 'x' gives the times sign.
int glyphForEditorKey(char key);

// The character a glyph is typed as (mark ignored); '?' for glyphs no key types.
char glyphChar(GlyphCode code);

// The glyph as a character of the PC set, as a teacher reads it: the division sign as 0xF6,
// the times sign as 'x', a blank (or a glyph no key types) as a blank.
char glyphPcChar(GlyphCode code);

// The first `count` typed cells (0 to 10) as a text of the PC set.
std::string typedAnswerText(const AnswerCells& typed, int count);
