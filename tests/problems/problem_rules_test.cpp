// SPDX-License-Identifier: GPL-3.0-or-later
#include "problems/problem_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/problems/line_notation.h"

namespace {

// Checks the rules that cut answers out of a problem line, compare typed cells with them, grade a
// whole line and map keys to glyphs. Lines are written in the notation, where [ ] marks one answer
// and { } the other, and lineOf turns them into cells. The helpers answerOf and glyphs bring both
// sides of a comparison to the same vector of glyph codes, so the tables can hold plain text. Each
// test builds its own data, so they can run in any order.
constexpr AnswerActivity kRocket = AnswerActivity::kRezariRodururu;
constexpr AnswerActivity kTrash = AnswerActivity::kRarazUduvaz;

// Returns just the filled cells. The loop also requires each cell past the answer to be
// kEmptyCell, so a refused run, with length 0, must leave all the cells empty.
std::vector<GlyphCode> answerOf(std::string_view text, AnswerActivity activity) {
    AnswerCells cells;
    int length = extractAnswer(lineOf(text), activity, cells);
    for (int i = length; i < kMaxAnswerLength; ++i) EXPECT_EQ(cells[i], kEmptyCell);
    return {cells.begin(), cells.begin() + length};
}

std::vector<GlyphCode> glyphs(std::string_view keys) {
    std::vector<GlyphCode> out;
    // A key the answer field refuses gives -1, and the cast would turn that into a glyph code
    // without notice, so the expected texts may hold only typable keys.
    for (char c : keys) out.push_back(static_cast<GlyphCode>(glyphForAnswerKey(c)));
    return out;
}

TEST(ExtractAnswer, EachActivityTakesItsRun) {
    struct Case {
        const char* problem;
        const char* rocket;  // the answer Rezari Rodururu asks for
        const char* trash;   // the answer Raraz Uduvaz asks for
    } cases[] = {
        {"27 + [15] = {42}", "42", "15"},
        {"3 [+] 4 = {7}", "7", "+"},
        {"[7]/4 = {1 3/4}", "1 3/4", "7"},
        {"[0.35] = {35}%", "35", "0.35"},
        {"3 + 4 = {7}", "7", "7"},    // no left run: Raraz Uduvaz's is the first run of the line
        {"4 [=] {4} = 4", "4", "="},  // the first equals glyph counts even when marked
        {"1 = {1234567890}", "1234567890", "1234567890"},
    };
    // Both answers come from one line: "[7]/4 = {1 3/4}" must give 7 to one activity and five
    // glyphs, blank included, to the other. In "{35}%" the percent sign stands outside the mark
    // and is not part of the answer.
    for (const Case& c : cases) {
        EXPECT_EQ(answerOf(c.problem, kRocket), glyphs(c.rocket)) << c.problem;
        EXPECT_EQ(answerOf(c.problem, kTrash), glyphs(c.trash)) << c.problem;
    }
}

TEST(ExtractAnswer, RefusesMissingAndOverlongRuns) {
    const char* cases[] = {
        "3 + 4 = 7",          // nothing marked
        "1 = {12345678901}",  // eleven glyphs do not fit the answer cells
        "[3 + 4]",            // no equals glyph: no Rezari Rodururu answer
    };
    for (const char* problem : cases) {
        EXPECT_TRUE(answerOf(problem, kRocket).empty()) << problem;
    }
    EXPECT_TRUE(answerOf("1 = {12345678901}", kTrash).empty());
    // The finder reports the run at full length and leaves the refusal to extractAnswer. Start is
    // 4 because "1", blank, "=" and blank fill cells 0 to 3, while the brace takes no cell.
    AnswerRun run = findAnswerRun(lineOf("1 = {12345678901}"), kRocket);
    EXPECT_EQ(run.start, 4);
    EXPECT_EQ(run.length, 11) << "the editor can see the run is too long";
}

TEST(AnswerMatches, GlyphForGlyphOnly) {
    struct Case {
        const char* answer;
        const char* typed;
        int matches;
    } cases[] = {
        {"42", "42", 1},
        {"42", "7", 0},    // Enter after one digit: the second cell is still
                           // empty
        {"42", "427", 1},  // the field never takes a third glyph; only L cells count
        {"+", "+", 1},
        {"1/2", "1/2", 1},
        {"1/2", "2/4", 0},
        {"0.5", ".5", 0},
        {"3 1/2", "3 1/2", 1},
        {"3 1/2", "31/2", 0},
        {"6x", "6X", 1},  // 'X' and '*' type the times
                          // sign
        {"6x", "6*", 1},
    };
    for (const Case& c : cases) {
        AnswerCells answer = typedCells(c.answer);
        // One character is one glyph, so the text length is the answer length: 5 for "3 1/2",
        // blank included.
        int length = static_cast<int>(std::string(c.answer).size());
        // Cuts the typed text to the length of the answer: "427" against "42" becomes "42" and
        // matches.
        std::string typed = std::string(c.typed).substr(0, length);
        EXPECT_EQ(answerMatches(typedCells(typed), answer, length), c.matches)
            << c.answer << " typed " << c.typed;
    }
}

TEST(AnswerMatches, LengthOutsideTheCellsNeverMatches) {
    AnswerCells cells = typedCells("12");
    EXPECT_EQ(answerMatches(cells, cells, 0), 0) << "a problem without an answer";
    EXPECT_EQ(answerMatches(cells, cells, -1), 0);
    EXPECT_EQ(answerMatches(cells, cells, 11), 0);
    // All ten cells count here, and the eight empty ones after "12" are equal on both sides.
    EXPECT_EQ(answerMatches(cells, cells, 10), 1);
}

TEST(CheckProblem, ResultCodes) {
    struct Case {
        const char* problem;
        int result;
    } cases[] = {
        {"3 + [4] = {7}", kProblemValid},
        {"3 [+] 4 = {7}", kProblemValid},
        {"[7]/4 = {1 3/4}", kProblemValid},
        {"3 + [4] ={7}", kProblemNeedsSpaces},
        {"3 + [4]= {7}", kProblemNeedsSpaces},
        {"3 + [4] =  {7}", kProblemValid},  // any glyph between will do
        {"[3] + 4 = {+}", kProblemIncomplete},
        {"[+] = {4}", kProblemIncomplete},
        {"3 + [4]", kProblemUnmarked},  // no equals sign
        {"3 + 4 = 7", kProblemUnmarked},
        {"3 + [4] = 7", kProblemUnmarked},
        {"3 + 4 = {7}", kProblemUnmarked},
        {"3 + 4 ={7}", kProblemUnmarked},     // the marks are tested first
        {"[3] + 4 {=} 7", kProblemUnmarked},  // a marked equals sign is not the equals sign
        {"", kProblemUnmarked},
    };
    for (const Case& c : cases) EXPECT_EQ(checkProblem(lineOf(c.problem)), c.result) << c.problem;
}

TEST(CheckProblem, ShapeWithoutMarksForATypedProblem) {
    // checkProblem gives kProblemUnmarked for this same text. The shape check does not ask for
    // marks, and a missing equals sign counts as incomplete instead.
    EXPECT_EQ(checkProblemShape(lineOf("3 + 4 = 7")), kProblemValid);
    EXPECT_EQ(checkProblemShape(lineOf("3 + 4")), kProblemIncomplete);
    EXPECT_EQ(checkProblemShape(lineOf("3 + 4 = +")), kProblemIncomplete);
    EXPECT_EQ(checkProblemShape(lineOf("3 + 4 =7")), kProblemNeedsSpaces);
    // End markers read as blanks, so a line copied from a file checks like the typed one.
    ProblemLine line = lineOf("[3] + 4 = {7}");
    // Cell 9 is the first one after the 7, since the nine glyphs of "3 + 4 = 7" fill cells 0 to 8.
    line[9] = kGlyphEnd;
    EXPECT_EQ(checkProblem(line), kProblemValid);
}

TEST(DirectionTexts, TableAndSafeLookup) {
    EXPECT_EQ(directionTexts.size(), 34u);
    EXPECT_STREQ(directionTexts[0], "          ");
    EXPECT_STREQ(directionTexts[1], "Find the sum. <Enter>");
    EXPECT_STREQ(directionTexts[19], "Rename as a whole or mixed number. <Enter>");
    EXPECT_STREQ(directionTexts[33], "Find the missing sign. <Enter>");
    for (int n = 1; n <= 33; ++n) {
        std::string text = directionTexts[n];
        // " <Enter>" has eight characters. A shorter text would make size() - 8 wrap round and
        // substr throw.
        EXPECT_EQ(text.substr(text.size() - 8), " <Enter>") << n;
    }
    EXPECT_STREQ(directionText(34), directionTexts[0]);
    EXPECT_STREQ(directionText(-1), directionTexts[0]);
    EXPECT_STREQ(directionText(255), directionTexts[0]);
}

TEST(KeyMaps, AnswerFieldAndEditor) {
    const char* keys = "0123456789=.%+-/x: ";
    // Codes follow the order of the keys, but 17 is skipped because it is the reserved glyph, so
    // ":" is 18 and the blank 19.
    const int codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19};
    for (int i = 0; keys[i] != '\0'; ++i) {
        EXPECT_EQ(glyphForAnswerKey(keys[i]), codes[i]) << keys[i];
        EXPECT_EQ(glyphForEditorKey(keys[i]), codes[i]) << keys[i];
        // The mark is put on first, so this also shows that glyphChar looks past it.
        EXPECT_EQ(glyphChar(static_cast<GlyphCode>(codes[i] | kAnswerMark)), keys[i]);
    }
    EXPECT_EQ(glyphForAnswerKey('X'), kGlyphTimes);
    EXPECT_EQ(glyphForAnswerKey('*'), kGlyphTimes);
    EXPECT_EQ(glyphForEditorKey('X'), -1) << "the editor takes only a lower-case x";
    EXPECT_EQ(glyphForEditorKey('*'), -1);
    for (char c : {'a', '#', '\r', '\0', '['}) EXPECT_EQ(glyphForAnswerKey(c), -1);
    EXPECT_EQ(glyphChar(kGlyphReserved17), '?');
    EXPECT_EQ(glyphChar(kGlyphEnd), '?');
}

}  // namespace
