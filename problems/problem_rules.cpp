// SPDX-License-Identifier: GPL-3.0-or-later
#include "problems/problem_rules.h"

#include <algorithm>

#include "core/translate.h"  // N_ only: problemc compiles this file without the catalogs

namespace {

// Answers 0 when `start` itself is unmarked; the bound is tested first so that a run reaching the
// last glyph does not read past the line.
int runLengthAt(const ProblemLine& line, int start) {
    int end = start;
    while (end < kProblemLineSize && isMarkedGlyph(line[end])) ++end;
    return end - start;
}

// The first run whose first glyph lies at `from` or later.
AnswerRun firstRunFrom(const ProblemLine& line, int from) {
    for (int i = from; i < kProblemLineSize; ++i) {
        // A run already under way at `from` is skipped, since its glyph there has a marked
        // neighbour on the left. This matters when a marked equals sign lies inside a run: the
        // glyphs right after it do not start a new one.
        bool startsRun = isMarkedGlyph(line[i]) && (i == 0 || !isMarkedGlyph(line[i - 1]));
        if (startsRun) return {i, runLengthAt(line, i)};
    }
    return {};
}

// Marked for the well-formedness test: every code from 122 up.
bool countsAsMarked(GlyphCode code) {
    // Wider than isMarkedGlyph: codes 122 to 127 count here although their bit 7 is clear.
    return code >= kFirstMarkedCode && code != kGlyphEnd;
}

// 1-based position of the first unmarked equals sign, 0 when there is none.
int equalsPosition(const ProblemLine& line) {
    // Compares the whole code, so a marked equals sign (138) is passed over, unlike in
    // findAnswerRun.
    for (int i = 0; i < kProblemLineSize; ++i) {
        if (line[i] == kGlyphEquals) return i + 1;
    }
    return 0;
}

// Both positions are 1-based and inclusive. The callers' ranges may include the equals sign
// itself, which has code 10 and so never counts as marked.
bool anyMarked(const ProblemLine& line, int firstPos, int lastPos) {
    for (int pos = firstPos; pos <= lastPos; ++pos) {
        if (countsAsMarked(line[pos - 1])) return true;
    }
    return false;
}

// Shape test with the equals position known (1-based, 0 for none).
int shapeResult(const ProblemLine& line, int equals) {
    int end = equals == 0 ? kProblemLineSize + 1 : equals;
    int lastLeftDigit = -1;
    for (int pos = 1; pos < end; ++pos) {
        // isDigitGlyph ignores the mark, so digits inside an answer count too.
        if (isDigitGlyph(line[pos - 1])) lastLeftDigit = pos;
    }
    int firstRightDigit = 0;
    for (int pos = equals + 1; pos <= kProblemLineSize; ++pos) {
        if (isDigitGlyph(line[pos - 1])) {
            firstRightDigit = pos;
            break;
        }
    }
    if (lastLeftDigit == -1 || firstRightDigit == 0) return kProblemIncomplete;
    // Each side needs at least one position between its nearest digit and the equals sign. In "2 +
    // 3 = 5" the sign is at 7 and the digits at 5 and 9, so 7 < 8 and 5 < 6 hold. In "2+3=5" the
    // sign is at 4 and the left digit at 3, and 3 < 3 fails.
    if (equals < firstRightDigit - 1 && lastLeftDigit < equals - 1) return kProblemValid;
    return kProblemNeedsSpaces;
}

}  // namespace

// For 5 + 3 = 8 with blanks between the glyphs and the 3 and 8 marked, Raraz Uduvaz gets the run
// at index 4. Rezari Rodururu finds the equals sign at 6, searches from 7 and gets the run at 8.
AnswerRun findAnswerRun(const ProblemLine& line, AnswerActivity activity) {
    if (activity == AnswerActivity::kRarazUduvaz) return firstRunFrom(line, 0);
    for (int i = 0; i < kProblemLineSize; ++i) {
        if (unmarkedGlyph(line[i]) == kGlyphEquals) return firstRunFrom(line, i + 1);
    }
    return {};
}

int extractAnswer(const ProblemLine& line, AnswerActivity activity, AnswerCells& cells) {
    // Emptied first, so that a line without a usable answer leaves no glyphs of an earlier one.
    cells.fill(kEmptyCell);
    AnswerRun run = findAnswerRun(line, activity);
    if (run.length == 0 || run.length > kMaxAnswerLength) return 0;
    for (int i = 0; i < run.length; ++i) cells[i] = unmarkedGlyph(line[run.start + i]);
    return run.length;
}

int answerMatches(const AnswerCells& typed, const AnswerCells& answer, int length) {
    // Keeps the loop inside the ten cells, and makes an answer of length 0 impossible to match
    // instead of matching at once.
    if (length < 1 || length > kMaxAnswerLength) return 0;
    for (int i = 0; i < length; ++i) {
        if (typed[i] != answer[i]) return 0;
    }
    return 1;
}

int checkProblem(const ProblemLine& line) {
    int equals = equalsPosition(line);
    bool noLeftAnswer = !anyMarked(line, 1, equals == 0 ? kProblemLineSize : equals);
    bool noRightAnswer = equals == 0 || !anyMarked(line, equals, kProblemLineSize);
    // Marks are judged before shape, so a line lacking both marks and spaces reports
    // kProblemUnmarked. A line without an unmarked equals sign also ends here.
    if (noLeftAnswer || noRightAnswer) return kProblemUnmarked;
    return shapeResult(line, equals);
}

int firstInvalidProblem(const ProblemFile& file) {
    for (int i = 0; i < file.count; ++i) {
        ProblemLine line;
        copyProblem(line, file, i);
        // Stops at the first failure; i + 1 keeps 0 free to mean that no problem failed, which is
        // also the result for an empty file.
        if (checkProblem(line) != kProblemValid) return i + 1;
    }
    return 0;
}

int checkProblemShape(const ProblemLine& line) {
    int equals = equalsPosition(line);
    if (equals == 0) return kProblemIncomplete;
    return shapeResult(line, equals);
}

// Under the problem, centred: a direction longer than 25 letters breaks into two lines at the
// first space from letter 25.
const std::array<const char*, kDirectionTextCount> directionTexts = {
    "          ",
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the sum. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the missing addend. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the difference. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the minuend. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the subtrahend. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the product. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the missing factor. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the multiplier. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the multiplicand. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the quotient. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the divisor. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the dividend. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the numerator. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the denominator. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Reduce to lowest terms. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Simplify. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the sum, then reduce. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the difference, then reduce. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Rename as a whole or mixed number. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Express as a decimal. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the missing denominator. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the missing decimal. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Express the fraction as a percent. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Express the decimal as a percent. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the equivalent decimal. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Express the percentage as a fraction. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the equivalent percentage. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the percentage. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the missing value. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Express as a percent. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the least common multiple. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Solve. <Enter>"),
    // TRANSLATORS: a direction: past 25 letters it breaks at a space; each line fits 190 pixels
    N_("Find the missing sign. <Enter>"),
};

const char* directionText(int number) {
    if (number < 0 || number >= kDirectionTextCount) return directionTexts[0];
    return directionTexts[number];
}

int glyphForAnswerKey(char key) {
    if (key == 'X' || key == '*') return kGlyphTimes;
    // Lower-case 'x' and the remaining keys share the editor's map, so a key added there works in
    // answers too.
    return glyphForEditorKey(key);
}

int glyphForEditorKey(char key) {
    // Digit glyphs have their own value as code, so '7' gives 7.
    if (key >= '0' && key <= '9') return key - '0';
    switch (key) {
        case '=':
            return kGlyphEquals;
        case '.':
            return kGlyphPoint;
        case '%':
            return kGlyphPercent;
        case '+':
            return kGlyphPlus;
        case '-':
            return kGlyphMinus;
        case '/':
            return kGlyphSlash;
        case 'x':
            return kGlyphTimes;
        case ':':
            return kGlyphDivide;
        case ' ':
            return kGlyphBlank;
        default:
            return -1;
    }
}

char glyphChar(GlyphCode code) {
    GlyphCode glyph = unmarkedGlyph(code);
    // The bound comes before the table lookup: an empty cell (123) gives '?', while a marked 5
    // (133) is reduced to 5 and gives '5'.
    if (glyph >= kFontGlyphCount || kGlyphTable[glyph].typed == 0) return '?';
    return kGlyphTable[glyph].typed;
}

char glyphPcChar(GlyphCode code) {
    constexpr char kPcDivisionSign = '\xF6';
    if (unmarkedGlyph(code) == kGlyphDivide) return kPcDivisionSign;
    const char typed = glyphChar(code);
    return typed == '?' ? ' ' : typed;
}

std::string typedAnswerText(const AnswerCells& typed, int count) {
    std::string text;
    for (int i = 0; i < std::clamp(count, 0, kMaxAnswerLength); ++i) {
        if (typed[i] != kEmptyCell) text += glyphPcChar(typed[i]);
    }
    return text;
}
