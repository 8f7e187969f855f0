// SPDX-License-Identifier: GPL-3.0-or-later
// The problem-set compiler: the notation, the refusals that make a bad line a build error, and
// the dump format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/problemc/problem_source.h"

namespace {

// Checks the path from source text to a problem file and back. One line holds the notation, a bar
// and two direction numbers, and parseProblemLine turns it into glyph codes or an error text.
// compileProblemSource does this for a whole source, collects errors under file name and line
// number, and keeps the good lines. formatProblem and encodeProblemFile then give the dump and the
// byte image. A marked digit shows here as its code plus 0x80, and the bytes after the end marker
// are blanks.
TEST(ProblemSource, EncodesGlyphsMarksEndMarkerAndDirections) {
    SourceProblem problem;
    std::string error;
    ASSERT_TRUE(parseProblemLine("27 + [15] = {42}   | 1 2", problem, error)) << error;
    ProblemText expected = {2, 7, 19, 13, 19, 0x81, 0x85, 19, 10, 19, 0x84, 0x82, 255, 19, 19, 19};
    EXPECT_EQ(problem.text, expected);
    EXPECT_EQ(problem.rocketDirection, 1);
    EXPECT_EQ(problem.trashDirection, 2);

    ASSERT_TRUE(parseProblemLine("2 [1]/3 = {7}/3 | 13 13", problem, error)) << error;
    ASSERT_TRUE(parseProblemLine("8736 : [32] = {273} | 10 11", problem, error)) << error;
    EXPECT_EQ(problem.text[14], 0x83);
    EXPECT_EQ(problem.text[15], kGlyphEnd) << "a 15-glyph problem ends in the slot's last byte";
}

// The second text is a fragment to look for in the error, so the full wording is not fixed here;
// an empty one means the line must be accepted. Some lines are true and still refused: "[1]/2 =
// 0{.}5" because its answer is a lone point, and "[1] = {00000001}" because eight characters
// exceed the limit of 7.
TEST(ProblemSource, RefusesLinesTheDrillsCannotUse) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"3 + [4] = {8} | 1 2", "not true"},
        {"7/[8] = {0.875}% | 23 21", "not true"},
        {"1/2 + [1]/3 = {5/6} | 1 14", ""},  // true: accepted
        {"3 + [4] ={7} | 1 2", "touches the equals sign"},
        {"3 + 4 = {7} | 1 2", "no [ ] answer"},
        {"3 + [4] = 7 | 1 2", "no { } answer"},
        {"3 + [4] = {7}", "no '|'"},
        {"3 + [4] = {7} | 1", "two direction numbers"},
        {"3 + [4] = {7} | 0 2", "two direction numbers"},
        {"3 + [4] = {7} | 1 34", "two direction numbers"},
        {"3 + [4] = {7} | 1 2 3", "only two"},
        {"3 X [4] = {12} | 6 7", "not a glyph"},
        {"3 + [4 = {7} | 1 2", "inside another"},
        {"3 + [4] + [1] = {8} | 1 2", "only one [ ]"},
        {"{3} + [4] = 7 | 1 2", "both sides"},
        {"[3] + 4 = {7} 1/{1} | 1 2", "only one { }"},
        {"12 + [34] + 56 = {102} | 1 2", "longer than 15"},
        {"3 [+] 4 = {7.} | 1 33", "decimal"},
        {"1 = {0000000001} | 1 2", "no [ ]"},
        {"[1] = {00000001} | 1 2", "7 characters"},
        {"[1]/2 = 0{.}5 | 20 13", "a digit or a sign"},
        {"3 : [0] = {0} | 10 11", "division by 0"},
        {"[3] + 4 = {7 | 1 2", "not closed"},
        {"[] 3 + 4 = {7} | 1 2", "empty mark"},
    };
    for (const Case& c : cases) {
        SourceProblem problem;
        std::string error;
        bool ok = parseProblemLine(c.line, problem, error);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(ok) << c.line << ": " << error;
        } else {
            EXPECT_FALSE(ok) << c.line;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
        }
    }
}

TEST(ProblemSource, ErrorsNameTheFileAndLine) {
    std::string source =
        "# Add9: a test set\n"
        "\n"
        "1 + [1] = {2}   | 1 2   # a comment after the problem\n"
        "1 + [1] = {3}   | 1 2\n"
        "2 + [2] = {4}   | 1 2\r\n"
        "2 + [2] = {4}   | 1\n";
    ProblemFile file;
    std::vector<std::string> errors;
    // One bad line makes the result false, but the rest is still compiled, so a single run reports
    // all the errors. Comment lines and blank lines count towards the line numbers, which puts the
    // two errors at 4 and 6.
    EXPECT_FALSE(compileProblemSource(source, "Add9.txt", file, errors));
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 tests for a prefix: it gives 0 only if the error starts with this
    // text.
    EXPECT_EQ(errors[0].rfind("Add9.txt:4: not true", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("Add9.txt:6: ", 0), 0u) << errors[1];
    EXPECT_EQ(file.count, 2) << "the good lines";
}

TEST(ProblemSource, SetsHoldOneTo39Problems) {
    std::string source;
    for (int i = 0; i < 40; ++i) source += "1 + [1] = {2} | 1 2\n";
    ProblemFile file;
    std::vector<std::string> errors;
    EXPECT_FALSE(compileProblemSource(source, "Big.txt", file, errors));
    ASSERT_EQ(errors.size(), 1u);
    // The error names the first line that no longer fits, and the 39 before it are kept.
    EXPECT_EQ(errors[0], "Big.txt:40: a set holds at most 39 problems");
    EXPECT_EQ(file.count, 39);

    // Emptied so that the count below covers the second call alone. An empty set has no line to
    // blame, so its error carries just the file name.
    errors.clear();
    EXPECT_FALSE(compileProblemSource("# nothing\n", "Empty.txt", file, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Empty.txt: no problems");
}

TEST(ProblemSource, CompiledSetsAreCleanImagesAndDumpBackInTheNotation) {
    const char* lines[] = {"27 + [15] = {42}  | 1 2", "[7]/4 = {1 3/4}  | 19 13",
                           "3 [:] 4 = {0.75}  | 10 33", "[0.35] = {35}%  | 24 25"};
    std::string source;
    for (const char* line : lines) source += std::string(line) + "\n";
    ProblemFile file;
    std::vector<std::string> errors;
    ASSERT_TRUE(compileProblemSource(source, "Mix.txt", file, errors));
    ASSERT_EQ(file.count, 4);
    // The dump must equal the source character for character, so the lines above are written with
    // the two blanks that formatProblem puts before the bar.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(formatProblem(file, i), lines[i]);
    ProblemFileBytes bytes = encodeProblemFile(file);
    EXPECT_EQ(bytes[0], 4);
    // Byte 0 is the count and each text takes 16 bytes, so 1 + 16 * 4 = 65 is the start of slot 4,
    // the first unused one.
    EXPECT_EQ(bytes[1 + 16 * 4], kGlyphBlank) << "unused slots stay blank";
    // 641 is 1 + 16 * 40, just past forty texts, and the entry there for slot 4 must be 0. Byte
    // 721 is the last of the 722.
    EXPECT_EQ(bytes[641 + 4], 0);
    EXPECT_EQ(bytes[721], 0);
}

}  // namespace
