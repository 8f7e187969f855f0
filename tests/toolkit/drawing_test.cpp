// SPDX-License-Identifier: GPL-3.0-or-later
// Transfer modes, the pattern colour model, rectangles, lines, clipping and the origin.
#include "platform/platform_state.h"
#include "tests/toolkit/toolkit_fixture.h"

namespace toolkit_test {
namespace {

using Drawing = ToolkitTest;
using CgaDrawing = CgaToolkitTest;

// The operand bits are chosen so that 0b1100 and 0b1010 meet in all four combinations; each EGA
// result is thus the full truth table of its mode. Modes 4 to 7 are modes 0 to 3 with the source
// inverted: mode 1 is OR and gives 1110, and mode 5 ORs with 0101 and gives 1101.
struct ModeCase {
    uint8_t mode;
    uint8_t egaResult;  // destination 0b1100, source 0b1010
    uint8_t cgaResult;  // destination 0b10, source 0b11
};

TEST_F(Drawing, EveryTransferModeCombinesSourceAndDestination) {
    const ModeCase cases[] = {{0, 0b1010, 0b11}, {1, 0b1110, 0b11}, {2, 0b0110, 0b01},
                              {3, 0b0100, 0b00}, {4, 0b0101, 0b00}, {5, 0b1101, 0b10},
                              {6, 0b1001, 0b10}, {7, 0b1000, 0b10}};
    // A single pixel: the right edge is painted, so left == right is one column, and the bottom
    // edge is not, so 10 to 11 is one row.
    const TkRect one{10, 10, 10, 11};
    for (const ModeCase& c : cases) {
        setPixel(10, 10, 0b1100);
        solid(0b1010);
        tkPenMode(c.mode);
        tkPaintRect(&one);
        EXPECT_EQ(pixel(10, 10), c.egaResult) << "EGA mode " << int(c.mode);
    }
    tkSetDisplay(2);
    // tkSetDisplay has just reset the current port, so the test's own port must be made current
    // again before drawing.
    tkSetPort(&port_);
    for (const ModeCase& c : cases) {
        setPixel(10, 10, 0b10);
        // Each 0xFF byte is four pixels of binary 11, so the source is 0b11 wherever the rect
        // lies.
        tkPenPattern(std::array<uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        tkPenMode(c.mode);
        tkPaintRect(&one);
        EXPECT_EQ(pixel(10, 10), c.cgaResult) << "CGA mode " << int(c.mode);
    }
}

// What is drawn is marked row by row for the window, and nothing else: a present converts
// exactly the rows the command drew on.
TEST_F(Drawing, EachCommandMarksTheRowsItDrawsOn) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, which is what lets them convert to a plain function
        // pointer.
        void (*draw)();
    };
    const Case cases[] = {
        {"a rectangle",
         [] {
             const TkRect r{10, 20, 40, 25};
             tkPaintRect(&r);
         }},
        {"a frame",
         [] {
             const TkRect r{100, 60, 120, 90};
             tkFrameRect(&r);
         }},
        {"a line",
         [] {
             tkMoveTo(5, 140);
             tkLineTo(60, 151);
         }},
    };
    for (const Case& c : cases) {
        fillScreen(0);
        solid(9);
        auto& drawn = plat::detail::state().video.rowsDrawn;
        // The marks are cleared last, after the screen has been filled, so that what is set
        // afterwards comes from the command alone.
        drawn.fill(false);
        c.draw();
        for (int y = 0; y < plat::kPlaneHeight; ++y) {
            bool inked = false;
            for (int x = 0; x < plat::kPlaneWidth; ++x) inked |= pixel(x, y) != 0;
            // Equality tests both directions: a row with ink but no mark would be missing from the
            // window, and a mark without ink would be converted for nothing. A blank screen and
            // colour 9 make every drawn pixel count as ink.
            EXPECT_EQ(drawn[y], inked) << c.what << ", row " << y;
        }
    }
}

TEST_F(Drawing, PaintRectCoversRightButNotBottomAndIgnoresEmptyRects) {
    solid(9);
    // Columns 10 to 12 and rows 20 to 21: three by two, hence the six pixels counted below.
    const TkRect rect{10, 20, 12, 22};
    tkPaintRect(&rect);
    EXPECT_EQ(row(20, 9, 13), "09990");
    EXPECT_EQ(row(21, 9, 13), "09990");
    EXPECT_EQ(row(22, 9, 13), "00000");
    EXPECT_EQ(countPixels(9), 6);

    fillScreen(0);
    // Three ways of being empty: right one less than left, bottom equal to top, and bottom above
    // top.
    for (const TkRect& empty :
         {TkRect{12, 20, 11, 30}, TkRect{10, 20, 30, 20}, TkRect{10, 20, 30, 19}}) {
        tkPaintRect(&empty);
    }
    EXPECT_EQ(countPixels(9), 0);
    const TkRect column{15, 5, 15, 6};  // left == right is one column
    tkPaintRect(&column);
    EXPECT_EQ(countPixels(9), 1);
}

TEST_F(Drawing, FullScreenRectIsClippedToThePlane) {
    solid(4);
    const TkRect all{-50, -50, 400, 300};
    tkPaintRect(&all);
    EXPECT_EQ(countPixels(4), plat::kPlaneWidth * plat::kPlaneHeight);
}

TEST_F(Drawing, NarrowFillsDitherByRowAndColumnParity) {
    tkPenPattern(std::array<uint8_t, 8>{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0});
    // Eight pixels is still narrow enough for the two-colour pattern;
    // WideFillsUseTheHighNibbleOfTheFirstPatternByte shows that nine is not. Even columns take the
    // high nibble of the row's pattern byte and odd columns the low one. Only the first four bytes
    // serve, so row 4 shows 0x12 again and not 0x9A.
    const TkRect rect{0, 0, 7, 5};  // 8 pixels wide
    tkPaintRect(&rect);
    EXPECT_EQ(row(0, 0, 7), "12121212");
    EXPECT_EQ(row(1, 0, 7), "34343434");
    EXPECT_EQ(row(2, 0, 7), "56565656");
    EXPECT_EQ(row(3, 0, 7), "78787878");
    EXPECT_EQ(row(4, 0, 7), "12121212");  // pattern[y mod 4]

    // Row 1 uses 0x34. Column 11 is odd and takes the 4, column 12 is even and takes the 3,
    // although 11 is the rect's first column.
    const TkRect odd{11, 1, 12, 2};  // x parity is the screen's, not the rect's
    tkPaintRect(&odd);
    EXPECT_EQ(row(1, 11, 12), "43");
}

TEST_F(Drawing, WideFillsUseTheHighNibbleOfTheFirstPatternByte) {
    tkPenPattern(std::array<uint8_t, 8>{0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0});
    const TkRect wide{0, 0, 8, 4};  // 9 pixels wide
    tkPaintRect(&wide);
    // Rows 1 to 3 would show 3, 5 and 7 if each row took its own pattern byte; a wide fill is one
    // flat colour throughout.
    for (int y = 0; y < 4; ++y) EXPECT_EQ(row(y, 0, 8), "111111111") << y;
}

TEST_F(CgaDrawing, FillsUseTheTrueEightByEightPattern) {
    tkPenPattern(std::array<uint8_t, 8>{0x1B, 0xE4, 0, 0xFF, 0x55, 0xAA, 0x0F, 0xF0});
    // Twenty columns, far over the width at which an EGA fill goes flat, so the check of columns
    // 16 to 19 shows that no such limit applies here. 0x1B is binary 00 01 10 11, the pixels 0 1 2
    // 3.
    const TkRect rect{0, 0, 19, 9};
    tkPaintRect(&rect);
    EXPECT_EQ(row(0, 0, 7), "01230123");
    EXPECT_EQ(row(1, 0, 7), "32103210");
    EXPECT_EQ(row(3, 0, 3), "3333");
    EXPECT_EQ(row(5, 0, 3), "2222");
    EXPECT_EQ(row(6, 0, 3), "0033");
    EXPECT_EQ(row(8, 0, 7), "01230123");  // pattern[y mod 8]
    EXPECT_EQ(row(0, 16, 19), "0123");    // wide fills keep the pattern
}

TEST_F(Drawing, LinesDrawWithThePenAndMoveIt) {
    solid(5);
    tkMoveTo(10, 10);
    // Both ends are drawn, so a distance of 4 gives five pixels, columns 10 to 14. With the four
    // of the diagonal that makes the nine counted below.
    EXPECT_EQ(tkLine(4, 0), 0);
    EXPECT_EQ(row(10, 9, 15), "0555550");
    tkMoveTo(20, 20);
    tkLineTo(23, 23);  // diagonal
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(pixel(20 + i, 20 + i), 5) << i;
    EXPECT_EQ(countPixels(5), 9);
    TkPort p;
    tkGetPort(&p);
    EXPECT_EQ(p.penX, 23);
    EXPECT_EQ(p.penY, 23);

    fillScreen(0);
    tkPenSize(2, 3);
    tkMoveTo(50, 50);
    // The pen reaches right and down from its position: positions 50 to 53 with a width of 2 cover
    // columns 50 to 54, and a height of 3 covers rows 50 to 52.
    tkLineTo(53, 50);  // a run covered once by the 2 x 3 pen
    EXPECT_EQ(countPixels(5), 5 * 3);
    EXPECT_EQ(row(52, 49, 55), "0555550");
    // A pen with no width leaves no ink, so the count stays at 15.
    tkPenSize(0, 1);
    tkLineTo(100, 100);
    EXPECT_EQ(countPixels(5), 15);
}

TEST_F(Drawing, SteepLineStepsAlongTheLongerAxis) {
    solid(7);
    tkMoveTo(0, 0);
    // Nine steps down and three across: y moves on every step, which gives ten pixels and exactly
    // one in each row.
    tkLineTo(3, 9);
    EXPECT_EQ(countPixels(7), 10);
    for (int y = 0; y <= 9; ++y) {
        int inRow = 0;
        for (int x = 0; x < 5; ++x) inRow += pixel(x, y) == 7;
        EXPECT_EQ(inRow, 1) << y;
    }
    EXPECT_EQ(pixel(3, 9), 7);
}

TEST_F(Drawing, LineToClampsTo320By200AndClipsToThePlane) {
    solid(3);
    tkMoveTo(300, 180);
    // The end is clamped to (320, 200) before the line is drawn, which changes its slope: 20
    // across and 20 down make a true diagonal through (319, 199), where 100 across and 120 down
    // would be steeper.
    tkLineTo(400, 300);
    TkPort p;
    tkGetPort(&p);
    EXPECT_EQ(p.penX, 320);
    EXPECT_EQ(p.penY, 200);
    EXPECT_EQ(pixel(300, 180), 3);
    EXPECT_EQ(pixel(319, 199), 3);
    EXPECT_EQ(countPixels(3), 20);  // (300,180)..(319,199); the end point lies off the plane
}

TEST_F(Drawing, ClipRectangleIsShiftedByTheOrigin) {
    // The clip edges are relative to the origin and inclusive: 0 to 9 and 0 to 4 become columns
    // 100 to 109 and rows 50 to 54, which is 50 pixels.
    const TkPortFrame frame{100, 50, 0, kTkScreenRowBytes, 0, 0, 9, 4};
    tkSetPortFrame(&frame);
    solid(6);
    const TkRect big{0, 0, 319, 200};
    tkPaintRect(&big);  // the rect itself is not shifted; the clip is
    EXPECT_EQ(countPixels(6), 10 * 5);
    EXPECT_EQ(pixel(100, 50), 6);
    EXPECT_EQ(pixel(109, 54), 6);
    EXPECT_EQ(pixel(110, 54), 0);
    EXPECT_EQ(pixel(99, 50), 0);

    fillScreen(0);
    tkMoveTo(-5, 2);  // pen = (95, 52)
    // The line runs from column 95 to 115 and is cut at both ends to columns 100 to 109.
    tkLine(20, 0);
    EXPECT_EQ(row(52, 98, 111), "00666666666600");
}

TEST_F(Drawing, FrameRectLiesInsideTheRectPlusThePenSize) {
    solid(2);
    tkPenSize(2, 2);
    // A position away from the rect, so that the check at the end can tell whether tkFrameRect put
    // the pen back.
    tkMoveTo(1, 1);
    const TkRect rect{10, 10, 15, 14};
    // The pen goes along the rect's edges and hangs over them to the right and below. With a 2 x 2
    // pen, edge column 15 inks 15 and 16, and edge row 14 inks 14 and 15.
    tkFrameRect(&rect);
    EXPECT_EQ(row(9, 9, 18), "0000000000");
    EXPECT_EQ(row(10, 9, 18), "0222222200");
    EXPECT_EQ(row(11, 9, 18), "0222222200");
    EXPECT_EQ(row(12, 9, 18), "0220002200");
    EXPECT_EQ(row(13, 9, 18), "0220002200");
    EXPECT_EQ(row(14, 9, 18), "0222222200");
    EXPECT_EQ(row(15, 9, 18), "0222222200");
    EXPECT_EQ(row(16, 9, 18), "0000000000");
    TkPort p;
    tkGetPort(&p);
    EXPECT_EQ(p.penX, 1);  // pen restored
    EXPECT_EQ(p.penY, 1);
}

TEST_F(Drawing, ExclusiveOrFrameKeepsItsCornersAndUndoesItself) {
    fillScreen(1);
    solid(15);
    tkPenMode(kTkXor);
    const TkRect rect{20, 20, 30, 25};
    tkFrameRect(&rect);
    EXPECT_EQ(pixel(20, 20), 14);
    EXPECT_EQ(pixel(30, 25), 14);
    EXPECT_EQ(pixel(25, 22), 1);
    // Top and bottom have 11 pixels each and the sides only the 4 rows between them. A corner
    // drawn by two edges would be XORed twice and turn back to 1, so every pixel may be touched
    // just once.
    EXPECT_EQ(countPixels(14), 2 * 11 + 2 * 4);
    // 1 XOR 15 is 14, and 14 XOR 15 is 1 again, so a second frame wipes out the first without any
    // saved background.
    tkFrameRect(&rect);
    EXPECT_EQ(countPixels(1), plat::kPlaneWidth * plat::kPlaneHeight);
}

TEST_F(Drawing, HostileCoordinatesAreClippedQuickly) {
    solid(8);
    // The width, 32767 + 32768 = 65535, does not fit the signed 16-bit type of the coordinates, so
    // sizes must be worked out in a wider type or after clipping.
    const TkRect huge{-32768, -32768, 32767, 32767};
    tkPaintRect(&huge);
    tkFrameRect(&huge);
    tkMoveTo(-32768, -32768);
    tkLineTo(32767, 32767);
    EXPECT_EQ(countPixels(8), plat::kPlaneWidth * plat::kPlaneHeight);
}

}  // namespace
}  // namespace toolkit_test
