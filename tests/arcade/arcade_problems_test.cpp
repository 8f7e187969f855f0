// SPDX-License-Identifier: GPL-3.0-or-later
// The round's problem: the blanked text, the answer, and the wrong labels of the stations.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "arcade/arcade_internal.h"
#include "core/random.h"
#include "shell/shell_state.h"
#include "tests/problems/line_notation.h"

namespace {

using arcade::game;

// The result is left in the global game, where the tests read problemText, answer and answerLength
// after each call. The notation must fit in a ProblemText, since std::copy does not check the
// length.
void decode(const char* notation) {
    const ProblemLine line = lineOf(notation);
    ProblemText text{};
    // Filling first means that every place the copied line does not reach holds the end glyph
    // rather than glyph code 0 from the initialiser.
    text.fill(kGlyphEnd);
    std::copy(line.begin(), line.end(), text.begin());
    arcade::decodeProblem(text);
}

TEST(ArcadeProblem, AnswerRightOfTheEqualsSignIsBlanked) {
    struct Case {
        const char* notation;
        const char* shown;
        const char* answer;
    };
    // The blank has one underscore for each character of the answer, the decimal point included,
    // so "2.5" is shown as "___".
    const Case cases[] = {
        {"9 + 3 = {12}", "9 + 3 = __", "12"},
        {"[4] x 3 = {12}", "4 x 3 = __", "12"},  // marks before "=" are shown as they are
        {"7 {-} 2 = 5", "7 - 2 = 5", ""},        // the answer left of "=" gives no answer
        {"1.5 + 1 = {2.5}", "1.5 + 1 = ___", "2.5"},
    };
    for (const Case& c : cases) {
        decode(c.notation);
        EXPECT_STREQ(game.problemText, c.shown) << c.notation;
        EXPECT_STREQ(game.answer, c.answer) << c.notation;
        EXPECT_EQ(game.answerLength, static_cast<int16_t>(std::strlen(c.answer))) << c.notation;
    }
}

TEST(ArcadeProblem, GlyphTableEndsAtCode17AndKeepsTheOddCodes) {
    EXPECT_EQ(arcade::arcadeGlyphChar(15), '/');
    // The code is passed with its answer mark still set, and the lookup must give the plain
    // character all the same.
    EXPECT_EQ(arcade::arcadeGlyphChar(16 | kAnswerMark), 'x');
    EXPECT_EQ(arcade::arcadeGlyphChar(17), '\0');
    EXPECT_EQ(arcade::arcadeGlyphChar(18), '\x0C');
    EXPECT_EQ(arcade::arcadeGlyphChar(19), ' ');
    EXPECT_EQ(arcade::arcadeGlyphChar(40), ' ');  // beyond the table: never read past it
}

// Over many seeds: the answer at the correct station, three different wrong labels of the
// answer's kind, and no two-character label starting with "0".
TEST(ArcadeProblem, WrongLabelsDifferAndKeepTheirShape) {
    // "07" is here because a correct answer may itself start with "0", although a wrong
    // two-character label may not.
    for (const char* answer : {"5", "0", "12", "10", "+", "-", "125", "3.5", "07"}) {
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            seedRandom(seed);
            // The answer is put straight into game without decodeProblem, so text and length must
            // both be set before the labels are made.
            std::strcpy(game.answer, answer);
            game.answerLength = static_cast<int16_t>(std::strlen(answer));
            arcade::makeStationLabels();
            ASSERT_STREQ(game.stationAnswers[game.correctStation], answer);
            std::set<std::string> labels;
            for (int s = 0; s < arcade::kStations; ++s) {
                const std::string label = game.stationAnswers[s];
                labels.insert(label);
                ASSERT_EQ(label.size(), std::strlen(answer));
                // The shape is compared place by place: for "3.5" the first and last characters
                // must be digits and the middle one must stay ".".
                for (size_t i = 0; i < label.size(); ++i) {
                    const bool digit = std::isdigit(static_cast<unsigned char>(answer[i]));
                    // strchr would also find the terminating null, but the size check above keeps
                    // i inside the answer.
                    const bool op = std::strchr("+-x:", answer[i]) != nullptr;
                    if (digit) {
                        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(label[i])));
                    }
                    if (op) {
                        ASSERT_TRUE(std::strchr("+-x:", label[i]));
                    }
                    if (!digit && !op) {
                        ASSERT_EQ(label[i], answer[i]);
                    }
                }
                if (s != game.correctStation && label.size() == 2) {
                    ASSERT_NE(label[0], '0');
                }
            }
            // The set drops duplicates, so four entries mean that the wrong labels differ from
            // each other and from the answer.
            ASSERT_EQ(labels.size(), 4u) << answer << " seed " << seed;
        }
    }
}

TEST(ArcadeProblem, AnswersWithoutThreeWrongLabelsAreNotPlayable) {
    struct Case {
        const char* answer;
        bool playable;
    };
    // One digit or operator is enough, as in "%5" and "1%". With "+", the other three of "+-x:"
    // are just enough, while "/" is not among those operators.
    const Case cases[] = {{"", false},  {"%", false},  {".", false}, {"/", false},
                          {"+", true},  {"5", true},   {"0", true},  {"%5", true},
                          {"07", true}, {"..", false}, {"1%", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(arcade::answerPlayable(c.answer, static_cast<int>(std::strlen(c.answer))),
                  c.playable)
            << '"' << c.answer << '"';
    }
}

}  // namespace
