// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's operations without a screen: typing into the line, marking answers, the slots of
// the image, the position text, the direction list and the text form of a problem.
#include <gtest/gtest.h>

#include <string>

#include "tests/editor/editor_fixture.h"

using namespace editor;
using editor_test::fileOf;
using editor_test::textOf;

namespace {

// Builds an edit line from the fixture notation. textOf writes kGlyphEnd after the last glyph,
// whereas an edit line has only blanks there, so the marker is replaced; storeBuffer is what adds
// it again.
EditBuffer bufferOf(std::string_view notation) {
    EditBuffer b = textOf(notation);
    for (GlyphCode& c : b) {
        if (c == kGlyphEnd) c = kGlyphBlank;
    }
    return b;
}

// Renders the cells for comparison, bracketing each marked cell on its own, so a marked 17 reads
// {1}{7} and not {17}. Unmarked trailing blanks are trimmed while leading ones stay, so a test
// that cares about the tail has to look at the cells directly.
std::string shown(const EditBuffer& b) {
    std::string s;
    for (int i = 0; i < kCells; ++i) {
        const GlyphCode c = b[static_cast<size_t>(i)];
        const char plain = glyphChar(c);
        if (isMarkedGlyph(c)) {
            s += '{';
            s += plain;
            s += '}';
        } else {
            s += plain;
        }
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Feeds the keys one by one through the key lookup and insertGlyph, which moves the cursor along.
// True means that each key went in.
bool type(EditBuffer& b, int& cursor, const std::string& keys) {
    bool all = true;
    for (char k : keys) {
        const int glyph = glyphForEditorKey(k);
        // The earlier result stands last in the chain so that later keys are still tried after a
        // refusal; placed first, it would skip their insertion. The sign test stands first and
        // keeps -1 out of the cast.
        all = glyph >= 0 && insertGlyph(b, cursor, static_cast<GlyphCode>(glyph)) && all;
    }
    return all;
}

}  // namespace

TEST(EditorLine, TypingInsertsAtTheCursorUntilTheLineIsFull) {
    EditBuffer b = bufferOf("");
    int cursor = 0;
    EXPECT_TRUE(type(b, cursor, "3 + 4 = 7"));
    // Cell 2 holds the '+', so the new digit lands in front of it, pushes the rest one cell right
    // and leaves the cursor at 3.
    cursor = 2;
    EXPECT_TRUE(type(b, cursor, "1"));
    EXPECT_EQ(shown(b), "3 1+ 4 = 7");
    EXPECT_EQ(cursor, 3);

    // Fifteen non-blank cells: nothing more goes in, wherever the cursor is.
    b = bufferOf("123456789012345");
    cursor = 4;
    EXPECT_FALSE(type(b, cursor, "9"));
    EXPECT_EQ(shown(b), "123456789012345");
    // A cursor after the last cell inserts nothing either.
    b = bufferOf("1 = 2");
    // This line has plenty of blank cells, so the refusal comes from the cursor position and not
    // from a full line.
    cursor = kLastCursor;
    EXPECT_FALSE(type(b, cursor, "3"));
}

TEST(EditorLine, OnlyTheEditorsKeysTypeGlyphs) {
    // The lookup is case-sensitive: capital X is refused, while x gives the times sign.
    for (char key : {'X', '*', 'a', '?', '\t'}) {
        EXPECT_EQ(glyphForEditorKey(key), -1) << key;
    }
    EXPECT_EQ(glyphForEditorKey('x'), kGlyphTimes);
    EXPECT_EQ(glyphForEditorKey(':'), kGlyphDivide);
}

TEST(EditorLine, BackspaceAndDeletePullTheFollowingCellsLeft) {
    EditBuffer b = bufferOf("12 + 5 = 17");
    int cursor = 0;
    EXPECT_FALSE(backspace(b, cursor));  // at cell 0: nothing
    EXPECT_EQ(shown(b), "12 + 5 = 17");
    // Backspace takes the cell before the cursor, here the 2 in cell 1, and steps the cursor back
    // to 1.
    cursor = 2;
    EXPECT_TRUE(backspace(b, cursor));
    EXPECT_EQ(shown(b), "1 + 5 = 17");
    EXPECT_EQ(cursor, 1);
    deleteCell(b, 0);
    EXPECT_EQ(shown(b), " + 5 = 17");
    // shown trims trailing blanks, so the cell freed at the right end is checked directly.
    EXPECT_EQ(b[kCells - 1], kGlyphBlank);
}

TEST(EditorLine, CursorStandsTwoPixelsBeforeItsCell) {
    const EditBuffer b = bufferOf("1 = 12");
    EXPECT_EQ(cursorOffset(b, 0), -2);
    EXPECT_EQ(cursorOffset(b, 1), 6 - 2);           // the digit 1 is 6 wide
    // The offset sums the widths of the cells before the cursor: cells 0 to 2 take 25 pixels, less
    // 2 gives 23.
    EXPECT_EQ(cursorOffset(b, 3), 6 + 9 + 10 - 2);  // blank 9, '=' 10
}

TEST(EditorLine, MarkingADigitMarksItsWholeNumber) {
    EditBuffer b = bufferOf("12 + 5 = 17");
    // 17 occupies cells 9 and 10; toggling the 7 has to reach left to the 1 as well.
    EXPECT_TRUE(toggleAnswer(b, 10, kRezariStep));
    EXPECT_EQ(shown(b), "12 + 5 = {1}{7}");
    EXPECT_TRUE(toggleAnswer(b, 9, kRezariStep));  // Space again clears both
    EXPECT_EQ(shown(b), "12 + 5 = 17");

    // A sign toggles alone; the left side is Raraz Uduvaz's.
    EXPECT_TRUE(toggleAnswer(b, 3, kRarazStep));
    EXPECT_EQ(shown(b), "12 {+} 5 = 17");
    // Outside the activity's side nothing changes.
    EXPECT_FALSE(toggleAnswer(b, 9, kRarazStep));
    EXPECT_FALSE(toggleAnswer(b, 7, kRezariStep));  // the '=' itself
}

TEST(EditorLine, AnswerRangesLieOnEitherSideOfTheEquals) {
    const EditBuffer b = bufferOf("3 + 4 = 7");
    // Both ends are inclusive and the blanks next to '=' count. With '=' in cell 6, the right side
    // is cells 7 to 8, ending at the last glyph, and the left side is 0 to 5.
    EXPECT_EQ(answerRange(b, kRezariStep).first, 7);
    EXPECT_EQ(answerRange(b, kRezariStep).last, 8);
    EXPECT_EQ(answerRange(b, kRarazStep).first, 0);
    EXPECT_EQ(answerRange(b, kRarazStep).last, 5);
    // Without an '=' there are no sides, which is expressed as first greater than last, so a loop
    // from first to last runs zero times.
    const CellRange none = answerRange(bufferOf("3 + 4"), kRezariStep);
    EXPECT_GT(none.first, none.last);
}

TEST(EditorLine, AnAnswerHoldsAtMostTenCells) {
    EditBuffer b = bufferOf("1 = 12345678901");  // eleven digits on the right
    // The digits fill cells 4 to 14. Marking would take the whole number, eleven cells, so it is
    // refused outright and no cell stays marked.
    EXPECT_FALSE(toggleAnswer(b, 6, kRezariStep));
    EXPECT_EQ(markedInRange(b, kRezariStep), 0);
    b = bufferOf("1 = 1234567890");
    EXPECT_TRUE(toggleAnswer(b, 6, kRezariStep));
    EXPECT_EQ(markedInRange(b, kRezariStep), 10);
}

TEST(EditorLine, LoadingASlotEndsAtTheEndMarkerAndDropsForeignCodes) {
    ProblemFile f = newProblemFile();
    f.texts[0] = {3, 19, 13 | kAnswerMark, 19, 4, 19, 10, 19, 7, kGlyphEnd, 5, 0, 0, 77, 9, 9};
    // Codes that are no glyph turn into blanks in place; the cells after them do not move left,
    // which is why '=' still stands in cell 4.
    f.texts[1] = {1, 200, kEmptyCell, 19, 10, 19, 21, 19, 2, 19, 19, 19, 19, 19, 19, 255};
    EXPECT_EQ(shown(loadedBuffer(f, 0)), "3 {+} 4 = 7");
    EXPECT_EQ(shown(loadedBuffer(f, 1)), "1   =   2");
    EXPECT_EQ(shown(loadedBuffer(f, -1)), "");
    EXPECT_EQ(shown(loadedBuffer(f, kProblemSlots)), "");
}

TEST(EditorLine, StoringPutsTheEndMarkerAfterTheLastGlyph) {
    ProblemFile f = newProblemFile();
    // The result tells whether the slot's bytes changed, so storing the same line again gives
    // false, as does a slot out of range.
    EXPECT_TRUE(storeBuffer(f, 0, bufferOf("3 + 4 = {7}")));
    EXPECT_EQ(f.texts[0], textOf("3 + 4 = {7}"));
    EXPECT_FALSE(storeBuffer(f, 0, bufferOf("3 + 4 = {7}")));  // same bytes: no change
    EXPECT_TRUE(storeBuffer(f, 1, bufferOf("123456789012345")));
    EXPECT_EQ(f.texts[1][15], kGlyphEnd);
    EXPECT_TRUE(storeBuffer(f, 2, bufferOf("")));
    EXPECT_EQ(f.texts[2][0], kGlyphEnd);
    EXPECT_FALSE(storeBuffer(f, kProblemSlots, bufferOf("1 = 1")));
}

TEST(EditorLine, SlotsMoveWithTheirDirections) {
    ProblemFile f = fileOf({"[1] + 1 = {2}", "[2] + 2 = {4}", "[3] + 3 = {6}"});
    f.rocketDirection[1] = 7;
    // Opening slot 1 moves problems 2 and 3 up by one, directions included, and leaves a blank
    // slot with direction 0 for the new problem.
    openSlot(f, 1);
    EXPECT_EQ(f.count, 4);
    EXPECT_EQ(f.texts[2], textOf("[2] + 2 = {4}"));
    EXPECT_EQ(f.rocketDirection[2], 7);
    EXPECT_EQ(f.texts[1][0], kGlyphBlank);
    EXPECT_EQ(f.rocketDirection[1], 0);

    // The first call takes out the blank slot just opened, the second the original first problem,
    // so the one with direction 7 ends up in slot 0.
    removeSlot(f, 1);
    removeSlot(f, 0);
    EXPECT_EQ(f.count, 2);
    EXPECT_EQ(f.texts[0], textOf("[2] + 2 = {4}"));
    EXPECT_EQ(f.rocketDirection[0], 7);
    // The freed slots are blank, not zero (zeros would read as the digit 0).
    for (int slot = 2; slot < kProblemSlots; ++slot) {
        EXPECT_EQ(shown(loadedBuffer(f, slot)), "") << slot;
        EXPECT_EQ(f.rocketDirection[static_cast<size_t>(slot)], 0);
    }
    removeSlot(f, 5);  // past the problems: nothing
    EXPECT_EQ(f.count, 2);
}

// The index counts from 0 and the text from 1. An index equal to the count is the End of File
// position, also in an empty file. Both forms are 12 characters long.
TEST(EditorLine, PositionText) {
    EXPECT_EQ(positionText(0, 1), "  01 of 01  ");
    EXPECT_EQ(positionText(1, 1), "End of File ");
    EXPECT_EQ(positionText(0, 0), "End of File ");
    EXPECT_EQ(positionText(8, 39), "  09 of 39  ");
}

TEST(EditorLine, DirectionListScrollsAtItsEnds) {
    struct Case {
        int first, row;
        bool up;
        int wantFirst, wantRow;
    };
    // Five rows show at a time and first + row is the direction number. The row moves until it
    // reaches an edge, then first scrolls: down from {28, 4} gives {29, 4}, direction 33, where
    // the list ends.
    const Case cases[] = {
        {1, 2, true, 1, 1},  {1, 0, true, 1, 0},    {5, 0, true, 4, 0},    {1, 3, false, 1, 4},
        {1, 4, false, 2, 4}, {29, 4, false, 29, 4}, {28, 4, false, 29, 4}, {29, 0, true, 28, 0},
    };
    for (const Case& c : cases) {
        int first = c.first, row = c.row;
        if (c.up) {
            directionUp(first, row);
        } else {
            directionDown(first, row);
        }
        EXPECT_EQ(first, c.wantFirst) << c.first << "," << c.row << (c.up ? " up" : " down");
        EXPECT_EQ(row, c.wantRow) << c.first << "," << c.row << (c.up ? " up" : " down");
        EXPECT_LE(first + row, kDirectionCount);
    }
}

TEST(EditorText, ProblemTextForScreenTestAndListing) {
    const ProblemText p = textOf("[4] + 5 = {9}");
    // Answer marks are dropped in each form. The screen form pads the number with a zero, the
    // printed ones with a blank and a period, and the test form stops after '=' so the result is
    // not given away.
    EXPECT_EQ(formatProblemText(1, p, kTextOnScreen), "01 4 + 5 = 9");
    EXPECT_EQ(formatProblemText(1, p, kTextForTest), " 1. 4 + 5 =");
    EXPECT_EQ(formatProblemText(1, p, kTextForListing), " 1. 4 + 5 = 9");
    EXPECT_EQ(formatProblemText(12, textOf("84 : {4} = [21]"), kTextForListing), "12. 84 : 4 = 21");
    EXPECT_EQ(formatProblemText(3, textOf("{3} x 2.5% = [7.5]"), kTextOnScreen),
              "03 3 x 2.5% = 7.5");
    // Codes no key types read as blanks; a damaged slot without an end marker stops at 15.
    ProblemText junk;
    junk.fill(1);
    // Two ones, two blanks for the codes 17 and 99, then eleven ones make up the 15 cells.
    junk[2] = 17;
    junk[3] = 99;
    EXPECT_EQ(formatProblemText(9, junk, kTextForListing), " 9. 11  11111111111");
}
