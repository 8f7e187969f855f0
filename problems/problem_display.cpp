// SPDX-License-Identifier: GPL-3.0-or-later
#include "problems/problem_display.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "problems/number_font.h"
#include "problems/problem_set.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace {

constexpr int kHiddenGlyphWidth = 10;  // what a marked glyph measures and a hidden one reserves
constexpr int kAnswerFieldShift = 9;   // the field starts 6 pixels right of x - 9
constexpr int kCellWidth = 9;          // vertical layout: right-aligned cells
constexpr int kMaxPartGlyphs = 10;
constexpr int kVerticalRightOffset = 50;
constexpr int kVerticalTopOffset = 30;
constexpr int kDirectionBreakFrom = 25;
constexpr int kDirectionBreakTo = 49;
constexpr int kDirectionLineGap = 10;

struct Point {
    int x;
    int y;
};

// One glyph of the line as the walk sees it: its glyph without the mark (an end marker reads
// as a blank), whether it was marked, whether actmode hides it.
struct WalkedGlyph {
    int glyph = kGlyphBlank;
    bool marked = false;
    bool hidden = false;
};
using ProblemWalk = std::array<WalkedGlyph, kProblemLineSize>;

// Only the plain blank and the end marker count; a marked blank is not blank here, so
// measureProblemLine keeps it as part of the line.
bool isBlankCode(GlyphCode code) {
    return code == kGlyphBlank || code == kGlyphEnd;
}

// Rezari Rodururu hides every marked glyph after the first equals glyph; Raraz Uduvaz hides
// the first marked run, and only on the left side of the unmarked equals sign.
ProblemWalk walkProblem(const ProblemLine& line, int actmode) {
    ProblemWalk walk;
    // Both flags change at the bottom of the loop, after the current glyph has been judged.
    // pastEquals is set by an equals glyph with or without a mark, while leftSide ends only at an
    // unmarked one.
    bool pastEquals = false;
    bool leftSide = true;
    enum { kNoRun, kInRun, kRunEnded } laserRun = kNoRun;
    for (int i = 0; i < kProblemLineSize; ++i) {
        const GlyphCode code = line[i] == kGlyphEnd ? kGlyphBlank : line[i];
        WalkedGlyph& w = walk[i];
        w.marked = isMarkedGlyph(code);
        w.glyph = unmarkedGlyph(code);
        if (w.marked && actmode == kActRocketSolve) {
            w.hidden = pastEquals;
        } else if (w.marked && actmode == kActLaser && leftSide && laserRun != kRunEnded) {
            w.hidden = true;
            laserRun = kInRun;
        } else if (!w.marked && laserRun == kInRun) {
            // Any unmarked glyph, a blank included, closes the run for good. With 4 and 5 marked
            // in "45 + 3 = 48", 45 is hidden and the blank after it ends the run.
            laserRun = kRunEnded;
        }
        if (w.glyph == kGlyphEquals) pastEquals = true;
        if (code == kGlyphEquals) leftSide = false;
    }
    return walk;
}

// ---------------------------------------------------------------------------------------------
// Horizontal layout

Point drawHorizontal(const ProblemWalk& walk, int x0, int y) {
    std::optional<Point> answer;
    int x = x0;
    for (const WalkedGlyph& g : walk) {
        // The answer goes where the first hidden glyph would have stood; later hidden glyphs do
        // not move it. With nothing hidden, the start of the line is answered.
        if (g.hidden && !answer) answer = Point{x, y};
        const int glyph = g.hidden ? kGlyphBlank : g.glyph;
        drawGlyph(glyph, x, y);
        x += glyphAdvance(glyph);
    }
    return answer.value_or(Point{x0, y});
}

// ---------------------------------------------------------------------------------------------
// Vertical layout

struct Part {
    // An index into the walk: the part covers first to first + count - 1 without a gap.
    int first = 0;
    int count = 0;
    bool hidden = false;
};

struct VerticalParts {
    Part firstOperand;
    Part operatorSign;
    Part secondOperand;
    Part equals;
    Part result;
    // Set when a divide glyph stands anywhere on the line, marked or not; it selects the bracket
    // form in placesFor, drawRule and drawVertical.
    bool longDivision = false;
};

bool isOperatorGlyph(int glyph) {
    return glyph == kGlyphPlus || glyph == kGlyphMinus || glyph == kGlyphTimes ||
           glyph == kGlyphDivide;
}

// The blank-separated parts of the line; a marked blank separates too (a mixed number).
std::vector<Part> splitParts(const ProblemWalk& walk) {
    std::vector<Part> parts;
    for (int i = 0; i < kProblemLineSize; ++i) {
        if (walk[i].glyph == kGlyphBlank) continue;
        // A part opens at index 0 or right after a blank, so back() below always has a part to
        // extend. "12 + 3 = 15" gives five parts, starting at 0, 3, 5, 7 and 9 with counts 2, 1,
        // 1, 1 and 2.
        if (i == 0 || walk[i - 1].glyph == kGlyphBlank) parts.push_back({i, 0, walk[i].hidden});
        Part& part = parts.back();
        ++part.count;
        // Starts from the first glyph's state and survives only while each further glyph is hidden
        // too.
        part.hidden = part.hidden && walk[i].hidden;
    }
    return parts;
}

// The vertical form either draws a part in full or leaves its cells empty, so a part with some
// glyphs hidden cannot be placed.
bool partHiddenWholeOrNotAtAll(const ProblemWalk& walk, const Part& part) {
    for (int i = part.first; i < part.first + part.count; ++i) {
        if (walk[i].hidden != walk[part.first].hidden) return false;
    }
    return true;
}

bool placeableOperand(const ProblemWalk& walk, const Part& part) {
    if (part.count > kMaxPartGlyphs || !partHiddenWholeOrNotAtAll(walk, part)) return false;
    for (int i = part.first; i < part.first + part.count; ++i) {
        if (walk[i].glyph == kGlyphEquals) return false;
    }
    return true;
}

// Accepts only operand, operator, operand, equals, result. "1 1/2 + 3 = 4" splits into six parts
// and is refused, and printsmallnumbers then falls back to the horizontal form.
std::optional<VerticalParts> findVerticalParts(const ProblemWalk& walk) {
    const std::vector<Part> parts = splitParts(walk);
    if (parts.size() != 5) return std::nullopt;
    const WalkedGlyph& sign = walk[parts[1].first];
    const WalkedGlyph& equals = walk[parts[3].first];
    // The operator must be visible because drawVertical draws it, or the bracket in its place,
    // without a hidden case.
    if (parts[1].count != 1 || !isOperatorGlyph(sign.glyph) || sign.hidden) return std::nullopt;
    if (parts[3].count != 1 || equals.glyph != kGlyphEquals || equals.marked) return std::nullopt;
    for (int operand : {0, 2, 4}) {
        if (!placeableOperand(walk, parts[operand])) return std::nullopt;
    }
    VerticalParts found{parts[0], parts[1], parts[2], parts[3], parts[4], false};
    for (const WalkedGlyph& g : walk)
        found.longDivision = found.longDivision || g.glyph == kGlyphDivide;
    return found;
}

// The k-th glyph from the right at rightEdge - 9k; a hidden part leaves its cells empty.
void drawPartCells(const ProblemWalk& walk, const Part& part, int rightEdge, int row) {
    if (part.hidden) return;
    for (int i = 0; i < part.count; ++i) {
        // Cells are a fixed 9 pixels, not the glyphs' own advances, so that digits line up in
        // columns. With the right edge at 200, "15" puts 1 at 182 and 5 at 191.
        const int fromRight = part.count - i;
        drawGlyph(walk[part.first + i].glyph, rightEdge - kCellWidth * fromRight, row);
    }
}

// Worked out for shown parts as well, but the position built from it is used only when the part is
// hidden.
int hiddenWidth(const Part& part) {
    return kHiddenGlyphWidth * part.count;
}

// Ordinary form: rule in colour 0 (1 and 3) or 15 (2); long division: the bracket.
void drawRule(int actmode, bool longDivision, int xR, int yT) {
    std::array<uint8_t, 8> pattern;
    pattern.fill(actmode == kActLaser ? 0xFF : 0x00);
    TkPort glyphPort;
    // The port is saved with the glyph pen mode in it, because drawVertical draws the result after
    // the rule and needs that mode back.
    tkGetPort(&glyphPort);
    tkPenMode(kTkCopy);
    tkPenPattern(pattern);
    tkPenSize(2, 2);
    if (longDivision) {
        // One stroke from the right end of the top bar to the left, then down the left side,
        // between the divisor and the dividend.
        tkMoveTo(static_cast<int16_t>(xR + 25), static_cast<int16_t>(yT + 28));
        tkLineTo(static_cast<int16_t>(xR - 15), static_cast<int16_t>(yT + 28));
        tkLineTo(static_cast<int16_t>(xR - 15), static_cast<int16_t>(yT + 43));
    } else {
        tkMoveTo(static_cast<int16_t>(xR), static_cast<int16_t>(yT + 30));
        tkLineTo(static_cast<int16_t>(xR - 49), static_cast<int16_t>(yT + 30));
    }
    tkSetPort(&glyphPort);
}

// Where each part goes: its right edge and row, and the answer position when it is hidden.
struct PartPlace {
    int rightEdge;
    int row;
    Point answer;
};

struct VerticalPlaces {
    PartPlace firstOperand;
    PartPlace secondOperand;
    PartPlace result;
};

// Each answer position lies left of its part's right edge by 10 pixels per hidden glyph, with
// small corrections per row. With xR 150 and yT 50, a hidden two-digit result gets 150 + 1 - 20 =
// 131 in row 82.
VerticalPlaces placesFor(const VerticalParts& parts, int xR, int yT) {
    const int first = hiddenWidth(parts.firstOperand);
    const int second = hiddenWidth(parts.secondOperand);
    const int result = hiddenWidth(parts.result);
    if (parts.longDivision) {
        // In long division the first operand sits under the bracket, the second to the left of it
        // and the result above the bar.
        return {{xR + 20, yT + 30, {xR + 20 - first, yT + 30}},
                {xR - 20, yT + 30, {xR - 40 + 20 - second + 1, yT + 30}},
                {xR + 19, yT + 12, {xR + 20 - result, yT + 12}}};
    }
    return {{xR, yT, {xR - first, yT}},
            {xR, yT + 15, {xR - second + 1, yT + 15}},
            {xR, yT + 32, {xR + 1 - result, yT + 32}}};
}

Point drawVertical(const ProblemWalk& walk, const VerticalParts& parts, int actmode, int x0,
                   int y) {
    // Puts the rule of the ordinary form at y itself: the first operand is 30 pixels above, the
    // second 15 above and the result 2 below.
    const int xR = x0 + kVerticalRightOffset;
    const int yT = y - kVerticalTopOffset;
    const VerticalPlaces places = placesFor(parts, xR, yT);
    std::optional<Point> answer;
    const auto drawPart = [&](const Part& part, const PartPlace& place) {
        // Only the first hidden part in drawing order gives the answer position: first operand,
        // second operand, result.
        if (part.hidden && !answer) answer = place.answer;
        drawPartCells(walk, part, place.rightEdge, place.row);
    };
    drawPart(parts.firstOperand, places.firstOperand);
    // The bracket stands for the divide sign, and the rule or bracket for the equals sign, so
    // neither of those glyphs is drawn.
    if (!parts.longDivision) drawGlyph(walk[parts.operatorSign.first].glyph, xR - 44, yT + 15);
    drawPart(parts.secondOperand, places.secondOperand);
    drawRule(actmode, parts.longDivision, xR, yT);
    drawPart(parts.result, places.result);
    return answer.value_or(Point{x0, y});
}

// ---------------------------------------------------------------------------------------------
// Modes and directions

uint8_t glyphPenMode(int actmode) {
    if (actmode == kActLaser) return tkCgaClass() ? kTkNotXor : kTkNotOr;
    return kTkAnd;
}

// The directions of the two solving modes come from the global activeProblems and currentProblem,
// not from the line being drawn, so currentProblem has to point at that line's problem beforehand.
const char* directionFor(int actmode) {
    switch (actmode) {
        case kActRocketSolve:
            return tr(directionText(rocketDirectionOf(activeProblems.image, currentProblem)));
        case kActLaser:
            return tr(directionText(trashDirectionOf(activeProblems.image, currentProblem)));
        default:
            return tr(kStudyDirection);
    }
}

// Rezari Rodururu: text colour 3 in pen mode 3 (EGA-class), inverse text in pen mode 7
// (CGA-class). Either would vanish on the black problem area of Raraz Uduvaz, whose digits are
// white; its direction is drawn in white ink as well.
void selectDirectionColours(int actmode) {
    if (actmode == kActLaser) {
        tkTextColor(0xFF);
        tkPenMode(kTkCopy);
    } else if (tkCgaClass()) {
        tkTextInverse(0x7F);
        tkPenMode(kTkAnd);
    } else {
        tkTextColor(3);
        tkPenMode(kTkBic);
    }
}

}  // namespace

int measureProblemLine(const ProblemLine& line) {
    int width = 0;
    int lastNonBlank = -1;
    for (int i = 0; i < kProblemLineSize; ++i) {
        const GlyphCode code = line[i];
        if (!isBlankCode(code)) lastNonBlank = i;
        // Marked glyphs measure 10 whether the mode hides them or not, so a line is centred alike
        // in every mode. The end marker is kept out of this test and measured through
        // glyphAdvance.
        const bool wide = code >= kFirstMarkedCode && code != kGlyphEnd;
        width += wide ? kHiddenGlyphWidth : glyphAdvance(code);
    }
    // Takes off the trailing blanks and end markers, counting on an end marker advancing like a
    // blank. On an empty line lastNonBlank stays -1, so every cell is taken off and the width is
    // 0. Leading blanks stay in the measure.
    return width - glyphAdvance(kGlyphBlank) * (kProblemLineSize - 1 - lastNonBlank);
}

// The same test that printsmallnumbers makes, so a caller can learn beforehand whether asking for
// the vertical form would be granted.
bool verticalLayoutFits(const ProblemLine& line, int actmode) {
    return findVerticalParts(walkProblem(line, actmode)).has_value();
}

// Answers whether the vertical form was really used, which is false when it was asked for but the
// line did not fit it. The answer position is stored only through pointers that are not null.
bool printsmallnumbers(const ProblemLine& line, int left, int right, int y, bool vertical,
                       bool showDirection, int directionY, int actmode, int16_t* answerX,
                       int16_t* answerY) {
    if (actmode < kActRocketSolve || actmode > kActRocketStudy) {
        fatalError("error bad actmode in printsmallnumbers");
    }
    TkPort saved;
    tkGetPort(&saved);
    // Centres the line between left and right: for 0 and 320 with a width of 80 it starts at 120.
    // The vertical form is placed from this same start.
    const int x0 = left + (right - left) / 2 - measureProblemLine(line) / 2;
    tkPenMode(glyphPenMode(actmode));
    tkPenSize(1, 1);

    const ProblemWalk walk = walkProblem(line, actmode);
    const std::optional<VerticalParts> parts =
        vertical ? findVerticalParts(walk) : std::optional<VerticalParts>();
    Point answer = parts ? drawVertical(walk, *parts, actmode, x0, y) : drawHorizontal(walk, x0, y);
    // An answer at 131 is handed out as 122, and paintAnswerField adds its inset of 6, so the box
    // begins at 128, 3 pixels left of the hidden glyphs.
    answer.x -= kAnswerFieldShift;
    if (answerX) *answerX = static_cast<int16_t>(answer.x);
    if (answerY) *answerY = static_cast<int16_t>(answer.y);

    if (showDirection) {
        // This changes the text colours and the pen mode, so it comes after the glyphs are drawn;
        // the port restored below undoes it.
        selectDirectionColours(actmode);
        drawDirectionText(directionFor(actmode), directionY, (left + right) / 2);
    }
    tkSetPort(&saved);
    return parts.has_value();
}

// Breaks at the first space from index 25 to 49 and drops that space. With a space at 30, the
// first line takes 0 to 29 and the second starts at 31. Without one, a text longer than 50 is cut
// at index 50, in mid-word if need be, and a shorter one stays whole. A null text gives two empty
// lines.
DirectionLines splitDirectionText(const char* text) {
    const std::string whole = text ? text : "";
    const int length = static_cast<int>(whole.size());
    if (length <= kDirectionBreakFrom) return {whole, ""};
    int at = kDirectionBreakFrom;
    while (at <= kDirectionBreakTo && at < length && whole[at] != ' ') ++at;
    if (at >= length) return {whole, ""};
    return {whole.substr(0, at), whole.substr(at + (whole[at] == ' ' ? 1 : 0))};
}

void drawDirectionText(const char* text, int y, int centreX) {
    const DirectionLines lines = splitDirectionText(text);
    // Only the first line is centred; the second starts at the same x, so the two are aligned on
    // the left.
    const int x = centreX - tkTextWidth(lines.first.c_str()) / 2;
    tkMoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
    tkDrawText(lines.first.c_str());
    if (lines.second.empty()) return;
    tkMoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y + kDirectionLineGap));
    tkDrawText(lines.second.c_str());
}

// ---------------------------------------------------------------------------------------------
// The answer field

namespace {

constexpr int kFieldInset = 6;
constexpr int kFieldCellWidth = 10;
constexpr int kFieldHeight = 14;
constexpr int kCursorRow = 12;
constexpr int kCursorAfterGroup = 8;
constexpr int kCursorLength = 10;

// Drawing, erasing and cursor placement all step by this function; were one to use another step,
// old ink would be missed or the cursor would drift from the glyphs.
int typedAdvance(const AnswerField& field, GlyphCode cell) {
    return field.vertical ? kFieldCellWidth : glyphAdvance(unmarkedGlyph(cell));
}

// Changes the current port's pen pattern, so callers save the port first and restore it after
// painting.
void solidColour(uint8_t colourByte) {
    std::array<uint8_t, 8> pattern;
    pattern.fill(colourByte);
    tkPenPattern(pattern);
}

// Keeps the cell loops inside the array whatever count is passed; a negative count draws nothing.
int clampedCount(int count) {
    return std::clamp(count, 0, kMaxAnswerLength);
}

}  // namespace

void paintAnswerField(const AnswerField& field) {
    TkPort saved;
    tkGetPort(&saved);
    const int left = field.x + kFieldInset;
    const int length = std::clamp(field.length, 0, kMaxAnswerLength);
    // The box reserves 10 pixels for each glyph of the answer length, whatever is typed: at
    // field.x 122 and length 3 it runs from 128 to 158.
    const TkRect box{static_cast<int16_t>(left), field.y,
                     static_cast<int16_t>(left + kFieldCellWidth * length),
                     static_cast<int16_t>(field.y + kFieldHeight)};
    tkPenMode(kTkCopy);
    solidColour(field.background);
    tkPaintRect(&box);
    tkSetPort(&saved);
}

int drawAnswerGlyphs(const AnswerField& field, const AnswerCells& cells, int count) {
    int x = field.x;
    for (int i = 0; i < clampedCount(count); ++i) {
        drawGlyphCodeGroup(cells[i], x, field.y, field.style);
        // Steps by the middle glyph alone, not by the x the group returns, so neighbouring groups
        // overlap in their blank ends.
        x += typedAdvance(field, cells[i]);
    }
    return x;
}

int answerCursorX(const AnswerField& field, const AnswerCells& cells, int count) {
    // With nothing typed the cursor stands at the left edge of the painted box. After that it
    // follows the advances: in a vertical field at 122 it is at 140 after one glyph and at 150
    // after two.
    if (clampedCount(count) == 0) return field.x + kFieldInset;
    int x = field.x;
    for (int i = 0; i < clampedCount(count); ++i) x += typedAdvance(field, cells[i]);
    return x + kCursorAfterGroup;
}

void drawAnswerCursor(const AnswerField& field, int cursorX, bool erase) {
    TkPort saved;
    tkGetPort(&saved);
    tkPenMode(kTkCopy);
    tkPenSize(1, 1);
    // Erasing draws the same line in the background colour, so it needs the cursorX the cursor was
    // drawn with.
    solidColour(erase ? field.background : field.cursor);
    const auto row = static_cast<int16_t>(field.y + kCursorRow);
    tkMoveTo(static_cast<int16_t>(cursorX), row);
    tkLineTo(static_cast<int16_t>(cursorX + kCursorLength - 1), row);
    tkSetPort(&saved);
}

void eraseAnswerGlyphs(const AnswerField& field, const AnswerCells& cells, int count) {
    TkPort saved;
    tkGetPort(&saved);
    tkPenMode(kTkCopy);
    solidColour(field.background);
    int x = field.x;
    for (int i = 0; i < clampedCount(count); ++i) {
        // Only a group's middle glyph leaves ink: the blanks around it are paper.
        const TkRect ink =
            glyphBounds(unmarkedGlyph(cells[i]), x + glyphAdvance(kGlyphBlank), field.y);
        tkPaintRect(&ink);
        x += typedAdvance(field, cells[i]);
    }
    tkSetPort(&saved);
    // The port is restored first, since paintAnswerField saves and sets up its own. Both steps are
    // needed: a glyph's bitmap may reach outside the box, and the box covers what lies between the
    // glyphs.
    paintAnswerField(field);
}

int redrawAnswerField(const AnswerField& field, const AnswerCells& shown, int shownCount,
                      const AnswerCells& cells, int count, int previousCursorX) {
    // The old cursor and glyphs go first, then the new ones are drawn. The cursor comes last
    // because its row, y + 12, lies inside the 14-pixel box that the erasing repaints. The caller
    // keeps the returned x for the next call.
    drawAnswerCursor(field, previousCursorX, true);
    eraseAnswerGlyphs(field, shown, shownCount);
    drawAnswerGlyphs(field, cells, count);
    const int cursorX = answerCursorX(field, cells, count);
    drawAnswerCursor(field, cursorX, false);
    return cursorX;
}

std::string problemAsShown(const ProblemLine& line, int actmode) {
    const ProblemWalk walk = walkProblem(line, actmode);
    std::string text;
    for (int i = 0; i < kProblemLineSize; ++i) {
        if (!walk[i].hidden) {
            text += glyphPcChar(static_cast<GlyphCode>(walk[i].glyph));
        } else if (i == 0 || !walk[i - 1].hidden) {
            // A run of hidden glyphs becomes one question mark, so "8 + 4 = 12" with the result
            // hidden reads "8 + 4 = ?" and does not give away the number of digits.
            text += '?';
        }
    }
    const size_t first = text.find_first_not_of(' ');
    // A line of nothing but blanks has no first character to trim from, so it is answered as an
    // empty string.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void traceProblem(int index, const ProblemLine& line, bool vertical) {
    if (!plat::traceActive()) return;
    // The raw codes are traced, marks and end markers included, widened to the number type that
    // the trace event takes.
    const std::vector<long long> glyphs(line.begin(), line.end());
    plat::TraceEvent("problem")
        .num("index", index)
        .numbers("glyphs", glyphs)
        .str("layout", vertical ? "v" : "h")
        .emit();
}
