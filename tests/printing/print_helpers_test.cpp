// The line-building operations: the exact bytes each one sends, and a buffer that can never
// be overrun.
#include <cstring>

#include "results/printing.h"
#include "tests/printing/printing_fixture.h"

namespace printing_test {
namespace {

// Runs the line-building print calls inside a started session and compares the bytes that reach
// the printer with literal strings. Each table row pairs a callable with its bytes, and one
// parameterised test starts the session, runs the callable and reads the captured text back. Two
// further tests look at shared state that the bytes alone do not show: the terminator in printLine
// after a cut, and wizError around startPrintout and endPrintout.
struct HelperCase {
    const char* name;
    std::function<void()> print;
    std::string bytes;
};

std::string repeat(char c, int n) {
    return std::string(static_cast<size_t>(n), c);
}

class Helpers : public PrintingTest, public ::testing::WithParamInterface<HelperCase> {};

TEST_P(Helpers, SendExactlyTheirBytes) {
    start();
    run(GetParam().print);
    EXPECT_EQ(printedText(), GetParam().bytes);
}

// With tab stops every 8 columns, two stars and nine tabs reach column 72; six spaces and two
// stars then fill the row to 80.
const std::string kFramedEmpty = "\n\r**\t\t\t\t\t\t\t\t\t      **";

// The centred cases have 76 columns between the star pairs. "QUORBIX!" leaves 68, so 34 go on each
// side; "Level" leaves 71, and the odd space goes to the right, 35 and 36. Text wider than 76 gets
// no padding and is sent whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, Helpers,
    ::testing::Values(
        HelperCase{"NewLine", printNewLine, "\n\r"}, HelperCase{"FormFeed", printFormFeed, "\f"},
        HelperCase{"Repeat", [] { printRepeat('=', 5); }, "====="},
        HelperCase{"RepeatZero", [] { printRepeat('*', 0); }, ""},
        HelperCase{"RepeatNegative", [] { printRepeat('*', -3); }, ""},
        HelperCase{"RepeatPadOfAFullValue",
                   [] {
                       // 30 minus a 30-character value is 0, so nothing is sent. The cast keeps
                       // the subtraction signed, so a longer value would give a negative count.
                       printRepeat(' ', 30 - static_cast<int>(
                                                 std::strlen("012345678901234567890123456789")));
                   },
                   ""},
        HelperCase{"RepeatLongerThanTheBuffer", [] { printRepeat('#', 200); }, repeat('#', 200)},
        HelperCase{"IndentedLine", printIndentedLine, "\n\r\t"},
        HelperCase{"ScoreboardBorder", printScoreboardBorder, "\n\r\t" + repeat('*', 63)},
        HelperCase{"ScoreboardEmpty", printScoreboardEmpty, "\n\r\t*\t\t\t\t\t\t\t      *"},
        HelperCase{"StarLines", printStarLines,
                   "\n\r" + repeat('*', 80) + "\n\r" + repeat('*', 80)},
        HelperCase{"FramedEmpty", printFramedEmpty, kFramedEmpty + kFramedEmpty},
        HelperCase{"FramedRule", printFramedRule, "\n\r**  " + repeat('-', 72) + "  **"},
        HelperCase{"FramedCentredEven", [] { printFramedCentred("QUORBIX!"); },
                   "\n\r**" + repeat(' ', 34) + "QUORBIX!" + repeat(' ', 34) + "**"},
        HelperCase{"FramedCentredOdd", [] { printFramedCentred("Level"); },
                   "\n\r**" + repeat(' ', 35) + "Level" + repeat(' ', 36) + "**"},
        HelperCase{"FramedCentredEmpty", [] { printFramedCentred(""); },
                   "\n\r**" + repeat(' ', 76) + "**"},
        HelperCase{"FramedCentredTooWide", [] { printFramedCentred(repeat('w', 90).c_str()); },
                   "\n\r**" + repeat('w', 90) + "**"},
        HelperCase{"FormattedPiece", [] { printFormatted("%s %d of %d", "Scored", 9, 10); },
                   "Scored 9 of 10"},
        HelperCase{"StringLongerThanTheBuffer", [] { printString(repeat('s', 170).c_str()); },
                   repeat('s', 170)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintingTest, AFormattedPieceIsCutToTheBuffer) {
    start();
    // The sanitizer build catches a write past the buffer; here the cut is seen.
    run([] { printFormatted("%s", repeat('x', 300).c_str()); });
    // The terminator takes the last place of printLine, so one character fewer than its size is
    // sent.
    EXPECT_EQ(printedText(), repeat('x', kPrintLineSize - 1));
    EXPECT_EQ(printLine[kPrintLineSize - 1], '\0');
}

TEST_F(PrintingTest, APrintoutClearsTheErrorStateAtBothEnds) {
    start();
    wizError = 5;
    run([] {
        startPrintout();
        printFormatted("Hi");
        // Set again after "Hi" has gone out, so the final 0 can come only from endPrintout.
        wizError = 5;
        endPrintout();
    });
    EXPECT_EQ(wizError, 0);
    EXPECT_EQ(printedText(), "Hi");
}

}  // namespace
}  // namespace printing_test
