// SPDX-License-Identifier: GPL-3.0-or-later
// The number font: loading and its failures, drawing glyphs on both display classes, the
// width tables and the glyph groups.
#include <gtest/gtest.h>

#include "tests/problems_runtime/runtime_fixture.h"

using namespace runtime_test;

namespace {

using NumberFontTest = RuntimeTest;

// Stores the value low byte first, overwriting two bytes in place: 3000 is 0x0BB8, so B8 goes to
// `at` and 0B to `at + 1`. The vector does not grow, so both positions must already exist.
void writeWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

TEST_F(NumberFontTest, GlyphsAreKeyedOnTheEgaDisplayAndCopiedOnTheOthers) {
    struct Case {
        uint8_t display;
        uint8_t paperShown;  // what a paper pixel of the glyph leaves on a plane of 7
    };
    // Display 4 leaves the plane's 7 showing through the paper, display 3 writes the paper colour
    // over it, and display 2 keeps just the low two bits of that colour.
    for (const Case& c : {Case{4, 7}, Case{3, kPaper}, Case{2, kPaper & 3}}) {
        run(
            [&] {
                fillPlane(7);
                tkPenMode(kTkCopy);
                drawGlyph(4, 10, 20);
                EXPECT_EQ(glyphsAt(20, kInk), (std::vector<FoundGlyph>{{10, 4}})) << int(c.display);
                // A point 3 right and 5 down from the glyph's origin, which is paper in the test
                // glyph 4; an ink pixel would not tell keying from copying.
                EXPECT_EQ(pixel(13, 25), c.paperShown) << int(c.display);
                EXPECT_EQ(pixel(10 + 9, 25), 7) << int(c.display);  // the glyph is 9 wide
            },
            c.display);
    }
}

TEST_F(NumberFontTest, CgaDisplaysDrawConvertedCopies) {
    run(
        [] {
            // On display 2 each glyph must own a converted copy before the first draw.
            for (const BlockHolder& glyph : numberFont.converted) EXPECT_NE(glyph, nullptr);
            fillPlane(1);
            tkPenMode(kTkCopy);
            drawGlyph(kGlyphTimes, 50, 50);
            EXPECT_EQ(glyphsAt(50, kInk), (std::vector<FoundGlyph>{{50, kGlyphTimes}}));
        },
        2);
    // Without a display argument the run uses the fixture's default, where the same holders must
    // all be empty: copies made for display 2 may not linger.
    run([] {
        for (const BlockHolder& glyph : numberFont.converted) EXPECT_EQ(glyph, nullptr);
    });
}

TEST_F(NumberFontTest, CodesOutsideTheFontDrawAndAdvanceAsTheBlank) {
    run(
        [] {
            fillPlane(7);
            tkPenMode(kTkCopy);
            int x = 10;
            // The font has 21 glyphs, codes 0 to 20, so 21 is the first code past the end and -1
            // the first before the start. The others are far outside, 255 being the largest that
            // fits a byte.
            for (int code : {-1, 21, 123, 200, 255, 1000}) {
                drawGlyph(code, x, 20);
                x += glyphAdvance(code);
            }
            // Six codes at the blank's width of 9 bring x from 10 to 64. Display 3 copies paper,
            // so columns 10 to 63 must be paper without a gap, and column 64 still shows the
            // plane.
            EXPECT_EQ(x, 10 + 6 * 9);
            for (int px = 10; px < x; ++px) EXPECT_EQ(pixel(px, 25), kPaper) << px;
            EXPECT_EQ(pixel(x, 25), 7);
        },
        3);
}

TEST_F(NumberFontTest, FailuresEndTheProgramWithTheirMessages) {
    struct Case {
        const char* name;
        std::vector<uint8_t> font;  // empty: no file at all
        uint8_t display;
        const char* failingAllocation;
        const char* message;
    };
    std::vector<uint8_t> outside = testFontBytes();
    // Offsets take two bytes each, so `2 * 7` is the entry of glyph 7. The rest of the font stays
    // well formed, which leaves this one offset to cause the refusal.
    writeWord(outside, kNumberFontTableAt + 2 * 7, 3000);
    std::vector<uint8_t> backwards = testFontBytes();
    writeWord(backwards, kNumberFontTableAt + 2 * 7, 20);  // into the offset table
    std::vector<uint8_t> truncated = testFontBytes();
    // Thirty bytes cannot even hold 21 two-byte offsets, which take 42, so the cut falls before
    // any glyph data.
    truncated.resize(30);
    std::vector<PixelImage> wide;
    for (int g = 0; g < kFontGlyphCount; ++g) wide.push_back(testGlyph(g));
    wide[3] = PixelImage(255, 1, kInk);  // row bytes would read as "the screen"
    const Case cases[] = {
        {"missing", {}, 4, nullptr, "Needed file not found. 3.9"},
        {"outside", outside, 4, nullptr, "couldn't load playnumbers.!!!"},
        {"backwards", backwards, 4, nullptr, "couldn't load playnumbers.!!!"},
        {"truncated", truncated, 4, nullptr, "couldn't load playnumbers.!!!"},
        {"wide", encodeNumberFont(wide).bytes, 4, nullptr, "couldn't load playnumbers.!!!"},
        {"cga memory", testFontBytes(), 2, "number font glyph", "out o memory"},
    };
    for (const Case& c : cases) {
        // Clears whatever font is on the drive, so that an empty `font` really means a missing
        // file and no case reads the font of the one before.
        std::filesystem::remove(drive.root / "ega" / "playnum.pak");
        if (!c.font.empty()) drive.write("ega/playnum.pak", c.font);
        if (c.failingAllocation) session.setAllocationFails(c.failingAllocation);
        if (c.font.empty()) later("key Enter\n");  // the installation's missing-file box
        // Stays false if the load ends the program, which tells a fatal end apart from an ordinary
        // return that happens to give code 1.
        bool returned = false;
        const int code = run(
            [&] {
                loadNumberFont();
                returned = true;
            },
            c.display, false);
        EXPECT_FALSE(returned) << c.name;
        EXPECT_EQ(code, 1) << c.name;
        // Stops here on an empty list, since `back()` below needs at least one message.
        ASSERT_FALSE(fatalMessages().empty()) << c.name;
        EXPECT_NE(fatalMessages().back().find(c.message), std::string::npos) << c.name;
        if (c.failingAllocation) session.setAllocationFails(c.failingAllocation, false);
    }
}

TEST(GlyphWidths, PlayAndGrayTables) {
    // The play widths are a table that can be changed at run time, so it is reset before
    // comparing; the gray table is constant. Both are indexed by glyph code, which is why entry 1,
    // the narrow digit 1, is 6.
    resetGlyphWidths();
    const std::array<uint8_t, kFontGlyphCount> play = {9, 6,  9,  9,  9, 9,  9, 9,  9, 9, 10,
                                                       4, 12, 10, 10, 7, 10, 0, 11, 9, 11};
    EXPECT_EQ(glyphWidths, play);
    // The digits are as wide as in play. From entry 10 on the glyphs are 2 narrower, except entry
    // 14, which stays 10, entry 17, which is 0 in both, and entry 18, which goes from 11 to 10.
    const std::array<uint8_t, kFontGlyphCount> gray = {9, 6,  9, 9,  9, 9, 9, 9,  9, 9, 8,
                                                       2, 10, 8, 10, 5, 8, 0, 10, 7, 9};
    EXPECT_EQ(kGrayGlyphWidths, gray);
}

TEST_F(NumberFontTest, GlyphGroupsOfCharactersAndNumbers) {
    struct Case {
        int value;
        bool isNumber;
        std::vector<FoundGlyph> glyphs;  // relative to x 100
        int end;
    };
    // A character is drawn between two blanks of 9, so '7' ends at 9 + 9 + 9 = 27 and the 10 wide
    // times sign at 28. A number has no blanks around it: 100 takes 6 + 9 + 9 = 24.
    const Case cases[] = {
        {'7', false, {{9, 7}}, 27},
        {'X', false, {{9, kGlyphTimes}}, 28},
        {'a', false, {}, 27},  // unknown characters give a blank
        {100, true, {{0, 1}, {6, 0}, {15, 0}}, 24},
        {0, true, {{0, 0}}, 9},
        {907, true, {{0, 2}, {9, 5}, {18, 5}}, 27},  // clamped to 255
    };
    for (const Case& c : cases) {
        int end = 0;
        run([&] {
            fillPlane(11);
            end = drawGlyphGroup(c.value, 100, 40, c.isNumber, kGlyphStyleRocket);
        });
        std::vector<FoundGlyph> expected = c.glyphs;
        for (FoundGlyph& g : expected) g.x += 100;
        EXPECT_EQ(glyphsAt(40, kInk), expected) << c.value;
        EXPECT_EQ(end, 100 + c.end) << c.value;
    }
}

TEST_F(NumberFontTest, HundredPercentAndTheLaserStyle) {
    for (uint8_t display : {uint8_t{4}, uint8_t{2}}) {
        const uint8_t shown = display == 4 ? 15 : 3;  // ink 0 inverted onto black
        run(
            [&] {
                fillPlane(0);
                drawHundredPercent(140, 10, kGlyphStyleLaser);
                EXPECT_EQ(codesOf(glyphsAt(10, shown)), (std::vector<int>{1, 0, 0, kGlyphPercent}));
                // codesOf drops the positions, so the place of the percent sign is checked apart,
                // at x 165.
                EXPECT_EQ(glyphsAt(10, shown).back().x, 140 + 16 + 9);
                EXPECT_EQ(pixel(143, 20), 0);  // paper leaves black as it was
            },
            display);
    }
}

}  // namespace
