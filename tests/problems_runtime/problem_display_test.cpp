// SPDX-License-Identifier: GPL-3.0-or-later
// printsmallnumbers in both layouts and every actmode, the direction text, and the trace line.
#include <gtest/gtest.h>

#include "tests/problems_runtime/runtime_fixture.h"

using namespace runtime_test;

namespace {

using ProblemDisplayTest = RuntimeTest;

constexpr uint8_t kRocketBackground = 11;
constexpr uint8_t kLaserInk = 15;  // ink 0 inverted onto the black of Raraz Uduvaz

struct Drawn {
    bool vertical = false;
    int16_t answerX = -1;
    int16_t answerY = -1;
};

// Draws the line as a drill does (row 57, no direction) on a plane of `background`.
Drawn draw(const char* notation, int actmode, bool vertical, uint8_t background) {
    fillPlane(background);
    const bool rocket = actmode != kActLaser;
    Drawn d;
    d.vertical =
        printsmallnumbers(lineOf(notation), rocket ? kRocketProblemLeft : kLaserProblemLeft,
                          rocket ? kRocketProblemRight : kLaserProblemRight, kProblemRow, vertical,
                          false, kDirectionRow, actmode, &d.answerX, &d.answerY);
    return d;
}

std::vector<int> codes(std::initializer_list<int> list) {
    return list;
}

TEST(MeasureProblemLine, WidthsTrailingBlanksAndWideCodes) {
    resetGlyphWidths();
    struct Case {
        ProblemLine line;
        int width;
    };
    ProblemLine oddCodes = lineOf("2 + 3 = 5");
    oddCodes[2] = 50;   // outside the font: a blank
    oddCodes[6] = 125;  // 122 and above: 10
    oddCodes[9] = kGlyphEnd;
    const Case cases[] = {
        {lineOf("27 + 15 = {42}"), 109},
        {lineOf("27 + [15] = {42}"), 114},
        {lineOf(""), 0},
        {lineOf("       1"), 7 * 9 + 6},  // leading blanks count, trailing ones do not
        {oddCodes, 9 + 9 + 9 + 9 + 9 + 9 + 10 + 9 + 9},
    };
    for (const Case& c : cases) EXPECT_EQ(measureProblemLine(c.line), c.width);
}

TEST_F(ProblemDisplayTest, HorizontalRocketLineHidesTheAnswerAfterTheEqualsSign) {
    run([] {
        const Drawn d = draw("27 + 15 = {42}", kActRocketSolve, false, kRocketBackground);
        EXPECT_FALSE(d.vertical);
        // x0 = 160 - 109 / 2 = 106.
        EXPECT_EQ(
            glyphsAt(kProblemRow, kInk),
            (std::vector<FoundGlyph>{
                {106, 2}, {115, 7}, {133, kGlyphPlus}, {152, 1}, {158, 5}, {176, kGlyphEquals}}));
        // The first hidden glyph is at 195; the field starts 9 pixels left of it.
        EXPECT_EQ(d.answerX, 195 - 9);
        EXPECT_EQ(d.answerY, kProblemRow);

        draw("27 + 15 = {42}", kActRocketStudy, false, kRocketBackground);
        EXPECT_EQ(codesOf(glyphsAt(kProblemRow, kInk)),
                  codes({2, 7, kGlyphPlus, 1, 5, kGlyphEquals, 4, 2}));
    });
}

TEST_F(ProblemDisplayTest, HorizontalLaserLineHidesOnlyTheFirstRunOnTheLeft) {
    run([] {
        // 27 + 15 = 42 with both answers marked, centred between 67 and 265: x0 = 166 - 57.
        Drawn d = draw("27 + [15] = {42}", kActLaser, false, 0);
        EXPECT_EQ(
            glyphsAt(kProblemRow, kLaserInk),
            (std::vector<FoundGlyph>{
                {109, 2}, {118, 7}, {136, kGlyphPlus}, {182, kGlyphEquals}, {201, 4}, {210, 2}}));
        EXPECT_EQ(d.answerX, 155 - 9);

        // Once the hidden run has ended, later marked glyphs on the left are shown.
        d = draw("[3] + [4] = {7}", kActLaser, false, 0);
        EXPECT_EQ(codesOf(glyphsAt(kProblemRow, kLaserInk)),
                  codes({kGlyphPlus, 4, kGlyphEquals, 7}));

        // The marked plus sign of "Find the missing sign." is hidden like any answer.
        d = draw("3 [+] 4 = {7}", kActLaser, false, 0);
        EXPECT_EQ(codesOf(glyphsAt(kProblemRow, kLaserInk)), codes({3, 4, kGlyphEquals, 7}));
    });
}

TEST_F(ProblemDisplayTest, VerticalAdditionStacksTheOperandsOverA49PixelRule) {
    run([] {
        // x0 = 106 as in the horizontal layout: xR = 156, yT = 27.
        const Drawn d = draw("27 + 15 = {42}", kActRocketSolve, true, kRocketBackground);
        EXPECT_TRUE(d.vertical);
        EXPECT_EQ(glyphsAt(27, kInk), (std::vector<FoundGlyph>{{138, 2}, {147, 7}}));
        EXPECT_EQ(glyphsAt(42, kInk),
                  (std::vector<FoundGlyph>{{112, kGlyphPlus}, {138, 1}, {147, 5}}));
        EXPECT_TRUE(glyphsAt(59, kInk).empty());  // the hidden result leaves its cells empty
        EXPECT_EQ(d.answerX, 156 + 1 - 20 - 9);
        EXPECT_EQ(d.answerY, 59);
        // The rule from (107, 57) to (156, 57), two pixels thick.
        for (int y : {57, 58}) {
            EXPECT_EQ(pixel(106, y), kRocketBackground);
            for (int x = 107; x <= 157; ++x) EXPECT_EQ(pixel(x, y), kInk) << x << "," << y;
            EXPECT_EQ(pixel(158, y), kRocketBackground);
        }
        // No equals sign anywhere.
        for (int y = 0; y < 200 - kGlyphHeight; ++y) {
            for (const FoundGlyph& g : glyphsAt(y, kInk)) EXPECT_NE(g.glyph, kGlyphEquals) << y;
        }

        draw("27 + 15 = {42}", kActRocketStudy, true, kRocketBackground);
        EXPECT_EQ(glyphsAt(59, kInk), (std::vector<FoundGlyph>{{138, 4}, {147, 2}}));
    });
}

TEST_F(ProblemDisplayTest, VerticalLaserHidesAnOperandAndDrawsTheRuleInWhite) {
    run([] {
        Drawn d = draw("27 + [15] = {42}", kActLaser, true, 0);
        EXPECT_TRUE(d.vertical);
        // x0 = 109: xR = 159, yT = 27; the hidden second operand at xR - 20 + 1.
        EXPECT_EQ(glyphsAt(27, kLaserInk), (std::vector<FoundGlyph>{{141, 2}, {150, 7}}));
        EXPECT_EQ(glyphsAt(42, kLaserInk), (std::vector<FoundGlyph>{{115, kGlyphPlus}}));
        EXPECT_EQ(glyphsAt(59, kLaserInk), (std::vector<FoundGlyph>{{141, 4}, {150, 2}}));
        EXPECT_EQ(d.answerX, 159 - 20 + 1 - 9);
        EXPECT_EQ(d.answerY, 42);
        EXPECT_EQ(pixel(130, 57), 15);

        // Width 111: x0 = 111, xR = 161; the hidden first operand ends at xR.
        d = draw("[27] + 15 = {42}", kActLaser, true, 0);
        EXPECT_EQ(d.answerX, 161 - 20 - 9);
        EXPECT_EQ(d.answerY, 27);
    });
}

TEST_F(ProblemDisplayTest, VerticalDivisionIsLongDivision) {
    run([] {
        // Width 104: x0 = 108, xR = 158, yT = 27.
        const Drawn d = draw("84 : 4 = {21}", kActRocketStudy, true, kRocketBackground);
        EXPECT_TRUE(d.vertical);
        // The divisor left of the bracket, the dividend under it, the quotient above it.
        EXPECT_EQ(glyphsAt(57, kInk), (std::vector<FoundGlyph>{{129, 4}, {160, 8}, {169, 4}}));
        EXPECT_EQ(glyphsAt(39, kInk), (std::vector<FoundGlyph>{{159, 2}, {168, 1}}));
        EXPECT_TRUE(glyphsAt(42, kInk).empty());  // where the ordinary form puts the sign
    });
}

TEST(DirectionTextLines, BreakAtTheFirstBlankFromIndex25) {
    struct Case {
        const char* text;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"Find the product. <Enter>", "Find the product. <Enter>", ""},    // 25: one line
        {"Study, then press <Space>.", "Study, then press <Space>.", ""},  // only its end
        // 32 characters whose blanks lie at 4, 8, 16 and 24: nothing from 25 on but the end.
        {"Find the missing factor. <Enter>", "Find the missing factor. <Enter>", ""},
        {"Find the missing decimal. <Enter>", "Find the missing decimal.", "<Enter>"},
        {"Express the percentage as a fraction. <Enter>", "Express the percentage as",
         "a fraction. <Enter>"},
        {"Rename as a whole or mixed number. <Enter>", "Rename as a whole or mixed",
         "number. <Enter>"},
    };
    for (const Case& c : cases) {
        const DirectionLines lines = splitDirectionText(c.text);
        EXPECT_EQ(lines.first, c.first);
        EXPECT_EQ(lines.second, c.second);
    }
    const std::string noBlanks(60, 'x');
    const DirectionLines lines = splitDirectionText(noBlanks.c_str());
    EXPECT_EQ(lines.first + lines.second, noBlanks);
    EXPECT_EQ(lines.first.size(), 50u);
}

TEST_F(ProblemDisplayTest, DirectionLinesShareTheCentredX) {
    run([] {
        const char* text = "Express the fraction as a percent. <Enter>";
        tkTextColor(0xFF);
        fillPlane(0);
        drawDirectionText(text, 87, 166);
        const std::vector<uint8_t> drawn(plat::videoPlane(), plat::videoPlane() + 64000);

        fillPlane(0);
        const int x = 166 - tkTextWidth("Express the fraction as a") / 2;
        tkMoveTo(static_cast<int16_t>(x), 87);
        tkDrawText("Express the fraction as a");
        tkMoveTo(static_cast<int16_t>(x), 97);
        tkDrawText("percent. <Enter>");
        EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), plat::videoPlane()));
    });
}

TEST_F(ProblemDisplayTest, TheDirectionComesFromTheCurrentProblemAndTheActmode) {
    struct Case {
        int actmode;
        const char* text;
        uint8_t background;
        uint8_t textColour;
        uint8_t penMode;
    };
    const Case cases[] = {
        {kActRocketSolve, "Find the sum. <Enter>", kRocketBackground, 3, kTkBic},
        {kActRocketStudy, "Study, then press <Space>.", kRocketBackground, 3, kTkBic},
        // White on the black of Raraz Uduvaz, where colour 3 in pen mode 3 would not show.
        {kActLaser, "Find the missing addend. <Enter>", 0, 0xFF, kTkCopy},
    };
    run([&] {
        activeProblems.image = newProblemFile();
        activeProblems.image.rocketDirection[3] = 1;
        activeProblems.image.trashDirection[3] = 2;
        currentProblem = 3;
        for (const Case& c : cases) {
            const ProblemLine line = lineOf("27 + [15] = {42}");
            fillPlane(c.background);
            printsmallnumbers(line, 67, 265, 57, false, true, 87, c.actmode, nullptr, nullptr);
            const std::vector<uint8_t> drawn(plat::videoPlane(), plat::videoPlane() + 64000);

            fillPlane(c.background);
            printsmallnumbers(line, 67, 265, 57, false, false, 87, c.actmode, nullptr, nullptr);
            const std::vector<uint8_t> withoutText(plat::videoPlane(), plat::videoPlane() + 64000);
            tkTextColor(c.textColour);
            tkPenMode(c.penMode);
            drawDirectionText(c.text, 87, 166);
            EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), plat::videoPlane())) << c.text;
            EXPECT_NE(drawn, withoutText) << c.text;  // the text shows
        }
        // A problem index outside the slots reads as no direction.
        currentProblem = 400;
        printsmallnumbers(lineOf("1 + 1 = {2}"), 0, 320, 57, false, true, 87, 1, nullptr, nullptr);
    });
}

TEST_F(ProblemDisplayTest, ABadActmodeEndsTheProgram) {
    const int code = run([] {
        printsmallnumbers(lineOf("1 + 1 = {2}"), 0, 320, 57, false, false, 87, 4, nullptr, nullptr);
        ADD_FAILURE() << "returned";
    });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(fatalMessages().size(), 1u);
    EXPECT_NE(fatalMessages()[0].find("error bad actmode in printsmallnumbers"), std::string::npos);
}

TEST_F(ProblemDisplayTest, ProblemTraceLine) {
    run([] { traceProblem(3, lineOf("2 + [3] = {5}"), true); });
    const auto lines = session.traceEvents("problem");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(
        lines[0].find(
            R"("index":3,"glyphs":[2,19,13,19,131,19,10,19,133,19,19,19,19,19,19],"layout":"v")"),
        std::string::npos)
        << lines[0];
}

// What the file of misses keeps: the problem as the pupil saw it, in the PC character set, and
// the answer as typed.
TEST(ProblemAsShown, TheHiddenAnswerIsOneQuestionMark) {
    const struct {
        const char* line;
        int actmode;
        const char* shown;
    } cases[] = {
        {"[1] + 1 = {2}", kActRocketSolve, "1 + 1 = ?"},
        {"[1] + 1 = {2}", kActLaser, "? + 1 = 2"},
        {"[1] + 1 = {2}", kActRocketStudy, "1 + 1 = 2"},
        {"[27] x 3 = {81}", kActRocketSolve, "27 x 3 = ?"},
        {"[12] : 3 = {4}", kActRocketSolve, "12 \xF6 3 = ?"},
        {"[3] / 4 = {0.75}", kActLaser, "? / 4 = 0.75"},
        {" [7] - 2 = {5}", kActRocketSolve, "7 - 2 = ?"},  // blanks around it left out
        {"[5] % = {.05}", kActRocketSolve, "5 % = ?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(problemAsShown(lineOf(c.line), c.actmode), c.shown) << c.line;
    }
}

TEST(ProblemAsShown, AnswersAsTyped) {
    EXPECT_EQ(typedAnswerText(typedCells("12"), 2), "12");
    EXPECT_EQ(typedAnswerText(typedCells("1 1/2"), 5), "1 1/2");
    EXPECT_EQ(typedAnswerText(typedCells("*:"), 2), "x\xF6");
    EXPECT_EQ(typedAnswerText(typedCells("123"), 2), "12");  // only what the count says
    EXPECT_EQ(typedAnswerText(typedCells(""), 0), "");
    EXPECT_EQ(typedAnswerText(typedCells("99"), 40), "99");  // empty cells are not text
}

}  // namespace
