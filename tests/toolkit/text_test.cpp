// SPDX-License-Identifier: GPL-3.0-or-later
// The font's width table, drawing and measuring text, colours, and replacing the font.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc_charset.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/toolkit_internal.h"

namespace toolkit_test {
namespace {

using Text = ToolkitTest;
using CgaText = CgaToolkitTest;

int expectedWidth(int code) {
    static const int symbols[32] = {8, 7, 7, 7, 7, 1, 8, 8, 8, 8, 8, 8, 6, 1, 1, 1,
                                    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 7, 1, 1};
    if (code < 32) return symbols[code];
    if (code == 127) return 8;
    const std::string c(1, static_cast<char>(code));
    if (std::string("il!|").find(c) != std::string::npos) return 2;
    if (std::string("'(),.:;`").find(c) != std::string::npos) return 3;
    if (std::string(" \"I[]t").find(c) != std::string::npos) return 4;
    if (std::string("Jfk<>{}j").find(c) != std::string::npos) return 5;
    if (c == "m" || c == "w") return 8;
    if (c == "O") return 7;
    return 6;
}

TEST_F(Text, WidthTableMatchesTheFontLayout) {
    for (int code = 0; code < 128; ++code) {
        EXPECT_EQ(tkCharWidth(static_cast<uint8_t>(code)), expectedWidth(code == 0 ? 127 : code))
            << code;
    }
}

// Above 127 each code has a width of its own: a letter is as wide as its ink and a column of
// spacing (as its plain letter, but for the i's, which need room for the mark), a code the
// font does not draw is the box of code 127.
TEST_F(Text, CodesAbove127HaveWidthsOfTheirOwn) {
    const std::pair<uint8_t, int> table[] = {
        {0x80, 6}, {0x82, 6}, {0x89, 6}, {0x81, 6}, {0x99, 7}, {0x9A, 6}, {0x8B, 4},
        {0xA1, 4}, {0x91, 8}, {0x92, 8}, {0xE1, 6}, {0xAD, 2}, {0xA8, 6}, {0x9F, 5},
        {0xFA, 3}, {0xC4, 8}, {0xE0, 8}, {0xFF, 8}, {0x9E, 8},
    };
    for (const auto& [code, width] : table) EXPECT_EQ(tkCharWidth(code), width) << int(code);
    EXPECT_EQ(tkTextWidth("Zo\x89 M\x81ller"), tkTextWidth("Zoe Muller"));
}

// The first half of the font is the one every screen and screenshot of ASCII text was drawn
// with: the letters above 127 were added after it and changed none of its bytes.
TEST_F(Text, TheAsciiHalfOfTheFontIsUnchanged) {
    uint32_t hash = 2166136261u;  // FNV-1a over the header, the widths and the glyph rows
    for (int i = 0; i < tk::kFontHighWidths; ++i) hash = (hash ^ tk::font[i]) * 16777619u;
    EXPECT_EQ(hash, 0xc11169e2u);
}

// Every printable glyph has ink, and its last column stays clear to part it from the next:
// ASCII and the letters and signs above 127.
TEST_F(Text, PrintableGlyphsFitTheirWidthsWithASpacingColumn) {
    tkTextColor(0xF0);
    for (int code = 33; code < 256; ++code) {
        if (code == 127 || !tkFontHasGlyph(static_cast<uint8_t>(code))) continue;
        fillScreen(0);
        tkMoveTo(20, 20);
        const char text[2] = {static_cast<char>(code), 0};
        tkDrawText(text);
        const int width =
            code < 128 ? expectedWidth(code) : tkCharWidth(static_cast<uint8_t>(code));
        int ink = 0, outside = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (pixel(x, y) != 15) continue;
                ++ink;
                if (x < 20 || x >= 20 + width - 1 || y < 12 || y >= 20) ++outside;
            }
        }
        EXPECT_GT(ink, 0) << code;
        EXPECT_EQ(outside, 0) << code;
    }
}

// The glyph rows of a code as drawn: bit 7 the leftmost pixel.
std::array<uint8_t, 8> drawnRows(uint8_t code) {
    std::fill_n(plat::videoPlane(), plat::kPlaneWidth * plat::kPlaneHeight, 0);
    tkTextColor(0xF0);
    tkMoveTo(0, 8);
    const char text[2] = {static_cast<char>(code), 0};
    tkDrawText(text);
    std::array<uint8_t, 8> rows{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) rows[y] |= pixel(x, y) == 15 ? 0x80 >> x : 0;
    }
    return rows;
}

// A small accented letter is its plain letter with the mark in rows 0 and 1, as the i has its
// dot; the mark never stands on the letter's top row (it would read as part of the letter).
// The cedilla hangs below instead.
TEST_F(Text, SmallAccentedLettersAreTheirLetterWithAMarkAbove) {
    const std::pair<uint8_t, char> letters[] = {
        {0x81, 'u'}, {0x82, 'e'}, {0x83, 'a'}, {0x84, 'a'}, {0x85, 'a'}, {0x86, 'a'}, {0x88, 'e'},
        {0x89, 'e'}, {0x8A, 'e'}, {0x93, 'o'}, {0x94, 'o'}, {0x95, 'o'}, {0x96, 'u'}, {0x97, 'u'},
        {0x98, 'y'}, {0xA0, 'a'}, {0xA2, 'o'}, {0xA3, 'u'}, {0xA4, 'n'},
    };
    for (const auto& [code, plain] : letters) {
        const std::array<uint8_t, 8> accented = drawnRows(code), base = drawnRows(plain);
        for (int y = 2; y < 8; ++y) EXPECT_EQ(accented[y], base[y]) << int(code) << " row " << y;
        EXPECT_NE(accented[0] | accented[1], 0) << int(code);
        if (code != 0x86) {  // å's ring sits on the a
            EXPECT_EQ(accented[1] & base[2], 0) << int(code);
        }
    }
    const std::array<uint8_t, 8> cedilla = drawnRows(0x87), c = drawnRows('c');
    for (int y = 0; y < 7; ++y) EXPECT_EQ(cedilla[y], c[y]) << "row " << y;
    EXPECT_NE(cedilla[7], 0);
}

// Capitals with a mark keep it clear of the letter (no mark pixel right above ink; Å's ring
// sits on its apex) and still stand on the baseline.
TEST_F(Text, CapitalsKeepTheirMarkClearOfTheLetter) {
    for (const uint8_t code : {0x8E, 0x90, 0x99, 0x9A, 0xA5}) {
        const std::array<uint8_t, 8> rows = drawnRows(code);
        EXPECT_NE(rows[0], 0) << int(code);
        EXPECT_EQ(rows[0] & rows[1], 0) << int(code);
        EXPECT_NE(rows[6], 0) << int(code);
        EXPECT_EQ(rows[7], 0) << int(code);
    }
}

// What typing gives is what the font draws: every typed code has its glyph, and no other code
// does (a field takes exactly the codes it can show).
TEST_F(Text, TheFontDrawsExactlyTheCodesTypingGives) {
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(tkFontHasGlyph(static_cast<uint8_t>(code)),
                  plat::pcCodeIsTyped(static_cast<uint8_t>(code)))
            << code;
    }
    EXPECT_NE(drawnRows(0x82), drawnRows(0x02));  // é is no longer the up arrow of code 2
    EXPECT_EQ(drawnRows(0xC4), drawnRows(0x7F));  // a code the font lacks is the box
}

// The help texts name the arrow keys by character code: 1 right, 2 up, 3 down, 4 left. An
// arrow has more ink on the side its head points to.
TEST_F(Text, ArrowGlyphsPointTheWayTheHelpTextsNumberThem) {
    struct Arrow {
        int code, dx, dy;
    };
    tkTextColor(0xF0);
    for (const Arrow a : {Arrow{1, 1, 0}, Arrow{2, 0, -1}, Arrow{3, 0, 1}, Arrow{4, -1, 0}}) {
        fillScreen(0);
        tkMoveTo(20, 20);
        const char text[2] = {static_cast<char>(a.code), 0};
        tkDrawText(text);
        std::vector<std::pair<int, int>> ink;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (pixel(x, y) == 15) ink.emplace_back(x, y);
            }
        }
        ASSERT_FALSE(ink.empty()) << "code " << a.code;
        int minX = 99, maxX = 0, minY = 99, maxY = 0;
        for (const auto& [x, y] : ink) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        // Twice the distance from the box's centre, so that the centre line counts for neither
        // side.
        int left = 0, right = 0, top = 0, bottom = 0;
        for (const auto& [x, y] : ink) {
            left += 2 * x < minX + maxX;
            right += 2 * x > minX + maxX;
            top += 2 * y < minY + maxY;
            bottom += 2 * y > minY + maxY;
        }
        const int towards = a.dx > 0   ? right - left
                            : a.dx < 0 ? left - right
                            : a.dy < 0 ? top - bottom
                                       : bottom - top;
        EXPECT_GT(towards, 0) << "code " << a.code;
    }
}

TEST_F(Text, TextWidthCountsAtMostEightyCharacters) {
    EXPECT_EQ(tkTextWidth(""), 0);
    EXPECT_EQ(tkTextWidth("Quorbix"), 6 * 6 + 2);
    const std::string eighty(80, 'a');
    EXPECT_EQ(tkTextWidth(eighty.c_str()), 480);
    EXPECT_EQ(tkTextWidth((eighty + "m").c_str()), 480);
    EXPECT_EQ(tkTextWidth("\x80\xE9"), 6 + 8);  // Ç, and a code the font draws as a box
}

TEST_F(Text, DrawTextStandsOnTheBaselineAndAdvancesThePen) {
    tkTextColor(0xE1);
    tkMoveTo(10, 30);
    tkDrawText("Hi");
    TkPort p;
    tkGetPort(&p);
    EXPECT_EQ(p.penX, 10 + 6 + 2);
    EXPECT_EQ(p.penY, 30);
    // Ink and paper fill the 8 x 8 cells; nothing above or below.
    for (int y = 22; y < 30; ++y) {
        for (int x = 10; x < 18; ++x) EXPECT_NE(pixel(x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(row(21, 10, 17), "00000000");
    EXPECT_EQ(row(30, 10, 17), "00000000");
    EXPECT_EQ(row(22, 10, 15), "E111E1");  // the top of the H
    EXPECT_EQ(pixel(16, 22), 0xE);         // the dot of the i
}

TEST_F(Text, DrawTextStopsAfterEightyCharacters) {
    tkTextColor(0xF0);
    tkMoveTo(0, 10);
    const std::string text(81, 'l');
    tkDrawText(text.c_str());
    TkPort p;
    tkGetPort(&p);
    EXPECT_EQ(p.penX, 160);
    EXPECT_EQ(pixel(160, 5), 0);
    EXPECT_EQ(pixel(158, 5), 15);
}

struct ColourCase {
    uint8_t textColor;
    uint8_t ink;
    int paperPixels;  // how many cell pixels the paper changed from the background 9
};

TEST_F(Text, InkPaperAndTransparentText) {
    const ColourCase cases[] = {{0x4A, 4, 1}, {0x44, 4, 0}, {0x00, 15, 1}, {0xF0, 15, 1}};
    for (const ColourCase& c : cases) {
        fillScreen(9);
        tkTextColor(c.textColor);
        tkMoveTo(0, 8);
        tkDrawText("o");
        EXPECT_EQ(pixel(1, 2), c.ink) << int(c.textColor);  // top of the o
        EXPECT_EQ(pixel(0, 0) != 9, c.paperPixels == 1) << int(c.textColor);
    }
}

TEST_F(Text, TextUsesThePenModeAndTheClip) {
    fillScreen(0xF);
    tkTextColor(0x33);
    tkPenMode(kTkXor);
    tkMoveTo(0, 8);
    tkDrawText("l");
    EXPECT_EQ(pixel(0, 0), 0xC);
    const TkPortFrame frame{0, 0, 0, kTkScreenRowBytes, 0, 0, 319, 3};
    tkSetPortFrame(&frame);
    tkMoveTo(10, 8);
    tkDrawText("l");
    EXPECT_EQ(pixel(10, 3), 0xC);
    EXPECT_EQ(pixel(10, 4), 0xF);
}

TEST_F(Text, MenuFlagPutsTheGlyphTopAtThePenAndDimsInColourEight) {
    tkTextColor(0x0E);
    tkMenuDrawing = true;
    tkMoveTo(0, 20);
    tkDrawText("l");
    EXPECT_EQ(pixel(1, 20), 0xE);  // the cell starts at penY
    EXPECT_EQ(pixel(0, 27), 0xE);
    EXPECT_EQ(pixel(1, 19), 0);
    EXPECT_EQ(pixel(1, 12), 0);
    tkMenuDimmed = true;
    tkTextColor(0xEE);  // ink only
    tkMoveTo(10, 20);
    tkDrawText("l");
    EXPECT_EQ(pixel(10, 20), 8);
    EXPECT_EQ(pixel(11, 20), 0);  // still without paper
}

TEST_F(CgaText, InkAndPaperUseTheLowTwoBitsOfEachNibble) {
    tkTextColor(0x7D);  // ink 7 -> 3, paper 13 -> 1
    tkMoveTo(0, 8);
    tkDrawText("l");
    EXPECT_EQ(pixel(0, 0), 3);
    EXPECT_EQ(pixel(1, 0), 1);
    fillScreen(2);
    tkTextColor(0x73);  // 7 and 3 share their low bits, but differ as nibbles: paper drawn
    tkMoveTo(0, 8);
    tkDrawText("l");
    EXPECT_EQ(pixel(1, 0), 3);
}

uint16_t loadFont(const char* name) {
    const TkLoadFontArgs args{name};
    return tkCommand(kTkLoadFont, &args);
}

TEST(LoadFont, ReplacesTheFontOrReportsTheError) {
    const test_support::ScratchFolder drive("quorbix-toolkit");
    std::vector<uint8_t> font(3 + 164 + 128 * 8, 0);
    font[0] = 8, font[1] = 164, font[2] = 8;
    for (int c = 0; c < 128; ++c) font[3 + c] = 3;
    font[3 + 164 + 'A' * 8] = 0xE0;
    drive.write("font.fnt", font);
    drive.write("short.fnt", {8, 250, 8, 20, 20, 20});  // widths of codes 0..2, glyphs far off
    plat::HeadlessSession session(drive.asDriveC());
    tkSetDisplay(4);
    TkPort port;
    initPort(&port);
    tkSetPort(&port);

    EXPECT_EQ(loadFont("missing.fnt"), 0x55);
    EXPECT_EQ(tkTextWidth("A"), 6);  // unchanged

    EXPECT_EQ(loadFont("FONT.FNT"), 0);
    EXPECT_EQ(tkTextWidth("AB"), 6);
    EXPECT_EQ(tkCharWidth(0x82), 6);  // a file of the short layout leaves codes above 127
    tkTextColor(0xF0);
    tkMoveTo(0, 8);
    tkDrawText("A");
    EXPECT_EQ(row(0, 0, 3), "FFF0");
    EXPECT_EQ(row(1, 0, 2), "000");

    // A short file with a glyph offset past the end: widths change, drawing stays in bounds.
    EXPECT_EQ(loadFont("short.fnt"), 0);
    EXPECT_EQ(tkCharWidth(1), 20);
    tkMoveTo(0, 100);
    tkDrawText(
        "\x01\x01\x02"
        "A\x7F");
    TkPort p;
    tkGetPort(&p);
    EXPECT_EQ(p.penX, 20 + 20 + 20 + 3 + 3);
}

}  // namespace
}  // namespace toolkit_test
