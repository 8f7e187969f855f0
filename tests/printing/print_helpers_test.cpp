// SPDX-License-Identifier: GPL-3.0-or-later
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

// ----- the box after a printout

TEST(PrintoutPlace, TheSentenceNamesWhereThePrintoutsWent) {
    using P = plat::PrintoutPlaces;
    struct Case {
        P places;
        const char* text;
    };
    const Case cases[] = {
        {P{}, ""},
        {P{P::printer, 1, "Room 12", "Room 12"}, "Printed on Room 12."},
        {P{P::printer, 2, "", ""}, "Printed on the default printer."},
        {P{P::file, 1, "printouts/printout-0001.pdf", "printouts/printout-0001.pdf"},
         "Saved as printouts/printout-0001.pdf."},
        {P{P::file, 2, "printouts/printout-0001.pdf", "printouts/printout-0002.pdf"},
         "Saved as printouts/printout-0001.pdf to printouts/printout-0002.pdf."},
        {P{P::file, 3, "printer.out", "printer.out"}, "Saved as printer.out."},
    };
    for (const Case& c : cases) EXPECT_EQ(printoutPlaceText(c.places), c.text) << c.text;
}

int sixPixelsEach(const std::string& text) {
    return 6 * static_cast<int>(text.size());
}

struct WrapCase {
    const char* text;
    int width;
    std::vector<std::string> lines;
};

void expectLines(std::span<const WrapCase> cases,
                 std::vector<std::string> (*wrap)(const std::string&, int,
                                                  int (*)(const std::string&))) {
    for (const WrapCase& c : cases) {
        const std::vector<std::string> lines = wrap(c.text, c.width, sixPixelsEach);
        EXPECT_EQ(lines, c.lines) << c.text;
        for (const std::string& l : lines) EXPECT_LE(sixPixelsEach(l), c.width) << l;
    }
}

TEST(PrintoutPlace, LongTextsBreakAfterBlanksAndSeparators) {
    const WrapCase cases[] = {
        {"Saved as printer.out.", 280, {"Saved as printer.out."}},
        {"Saved as /home/ann/printouts/printout-0001.pdf.",
         120,
         {"Saved as /home/ann/", "printouts/", "printout-0001.pdf."}},
        {"Saved as C:\\QUORBIX\\PRINTOUT.TXT.",
         90,
         {"Saved as C:\\", "QUORBIX\\", "PRINTOUT.TXT."}},
        // A name with no place to break is cut where it is too wide.
        {"abcdefghij", 30, {"abcde", "fghij"}},
        {"", 30, {}},
    };
    expectLines(cases, wrapText);
}

// The box keeps a file's name whole on a line of its own, where it fits on one.
TEST(PrintoutPlace, TheFilesNameStaysOnALineOfItsOwn) {
    const WrapCase cases[] = {
        {"Saved as printouts/printout-0001.pdf.", 280, {"Saved as printouts/printout-0001.pdf."}},
        {"Saved as ~/Documents/Quorbix scoreboard Ann 1990-09-03.pdf.",
         280,
         {"Saved as ~/Documents/", "Quorbix scoreboard Ann 1990-09-03.pdf."}},
        // A name too long for a line is wrapped as any text.
        {"Saved as ~/Quorbix scoreboard Ann 1990-09-03.pdf.",
         120,
         {"Saved as ~/Quorbix", "scoreboard Ann", "1990-09-03.pdf."}},
        {"Printed on Room5.", 66, {"Printed on", "Room5."}},
    };
    expectLines(cases, printoutPlaceLines);
}

}  // namespace
}  // namespace printing_test
