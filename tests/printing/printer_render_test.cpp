// SPDX-License-Identifier: GPL-3.0-or-later
// What a person sees of a printout: the line printer's text page, and the dots of ESC/P
// graphics; and the printer test switch's forms.
#include <gtest/gtest.h>

#include <string>

#include "platform/printer/printer_internal.h"
#include "platform/runner.h"

namespace printing_test {
namespace {

using plat::detail::renderTextJob;

std::vector<uint8_t> bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The name becomes part of the gtest test name, so it must be unique and made of letters and
// digits.
struct TextCase {
    const char* name;
    std::string printed;
    std::string shown;
};

class TextPage : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextPage, LooksAsALinePrinterPrintsIt) {
    EXPECT_EQ(renderTextJob(bytes(GetParam().printed)), GetParam().shown);
}

// A later character replaces an earlier one in its column, but a blank only moves on: in "abc\r
// Z" two blanks pass over a and b, and Z replaces c. Wrapping waits for the 81st character, so 80
// stars and a line feed make one line, with no blank line after it. ESC 3 takes the next byte,
// 0x18, as its parameter. ESC L needs two count bytes; with only one there, the job ends. Literals
// are split where a letter such as E would otherwise be read as part of the \x escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextPage,
    ::testing::Values(TextCase{"LineStartsAndTabs", "\n\rA\tB\n\r\tC", "\nA       B\n        C\n"},
                      TextCase{"TabStopsEveryEightColumns", "1234567\t8\t|", "1234567 8       |\n"},
                      TextCase{"CarriageReturnStrikesOver", "abc\rx_", "x_c\n"},
                      TextCase{"BlanksDoNotEraseWhatIsPrinted", "abc\r  Z", "abZ\n"},
                      TextCase{"Backspace", "ab\bc", "ac\n"},
                      TextCase{"LinesWrapAfterEightyColumns", std::string(85, 'a'),
                               std::string(80, 'a') + "\n" + std::string(5, 'a') + "\n"},
                      TextCase{"EightyColumnsThenALineFeedIsOneLine",
                               std::string(80, '*') + "\n\rx", std::string(80, '*') + "\nx\n"},
                      TextCase{"TrailingBlankLinesAndFormFeedGo", "A  \n\r\n\r \n\r\f", "A\n"},
                      TextCase{"EscapeSequencesAreNotPrinted",
                               "\x1b"
                               "E"
                               "Bold\x1b"
                               "3\x18"
                               "!",
                               "Bold!\n"},
                      TextCase{"OtherControlsAreIgnoredAndHighBytesAreThePcCharacterSet",
                               "a\x07"
                               "b\x9a"
                               "c\xC4\xE1",
                               "ab\xC3\x9C"
                               "c\xE2\x94\x80\xC3\x9F\n"},
                      TextCase{"ATruncatedSequenceEndsTheJob", "A\x1bL\x05", "A\n"},
                      TextCase{"Nothing", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphicsPage, DotsLandWhereThePinsStrike) {
    // Line feed 23/216 inch, then three double-density columns: top pin, nothing, bottom pin.
    const std::vector<uint8_t> job = {0x1B, 'J', 23, 0x1B, 'L', 3, 0, 0x80, 0x00, 0x01};
    ASSERT_TRUE(plat::detail::jobHasGraphics(job));
    const plat::detail::PrintedImage page = plat::detail::renderGraphicsJob(job);
    // Pixels are stored row by row, one byte each: 0 is ink and 255 is bare paper.
    auto at = [&](int x, int y) { return page.pixels[static_cast<size_t>(y) * page.width + x]; };
    const int top = 54 + 23;
    EXPECT_EQ(at(54, top), 0);           // column 0, pin 0
    // Pins are 3 pixels apart, 72 to the inch on a page of 216, so pin 1 would strike at top + 3
    // and pin 7 strikes at top + 21.
    EXPECT_EQ(at(54, top + 3), 255);     // pin 1 is not struck
    EXPECT_EQ(at(54 + 3, top + 21), 0);  // column 2 (3.6 pixels on), pin 7
    // 54 + 23 + 21 + 3 + 54 = 155: the page ends one margin below the bottom pin's dot.
    EXPECT_EQ(page.height, top + 21 + 3 + 54);
}

TEST(GraphicsPage, TextIsNotMistakenForGraphics) {
    // The job holds both an L and an escape, but not an escape followed by L, so searching for
    // either byte alone would give the wrong answer.
    EXPECT_FALSE(
        plat::detail::jobHasGraphics(bytes("\n\rL\x1b"
                                           "E")));
    // Blanks, tabs, line ends and form feeds only move the head. A single full stop is enough to
    // count as content.
    EXPECT_FALSE(plat::detail::jobHasContent(bytes(" \n\r\f\t")));
    EXPECT_TRUE(plat::detail::jobHasContent(bytes(" .")));
}

TEST(GraphicsPage, ColumnsPastTheEndAreCutOff) {
    // The count promises 0xFFFF = 65535 columns, and only one byte of them follows.
    const std::vector<uint8_t> job = {0x1B, 'L', 0xFF, 0xFF, 0x80};
    const plat::detail::PrintedImage page = plat::detail::renderGraphicsJob(job);
    EXPECT_GT(page.width, 0);  // an empty page, no read past the job
}

TEST(PrinterFault, Forms) {
    // A fault is one of the two words, alone or with a colon and a whole number from 1 up. A
    // shortened word, a missing number, zero, a negative number and trailing letters are refused.
    for (const char* good : {"offline", "paper", "offline:1", "paper:25"}) {
        EXPECT_TRUE(plat::printerFaultValid(good)) << good;
    }
    for (const char* bad : {"", "off", "paper:", "paper:0", "offline:-2", "offline:3x"}) {
        EXPECT_FALSE(plat::printerFaultValid(bad)) << bad;
    }
}

}  // namespace
}  // namespace printing_test

namespace printing_test {
namespace {

// args is a copy that lives until the return, which keeps the pointers in argv valid during the
// call. Messages to stderr aren't captured here, so a caller that expects a refusal does that
// itself.
bool parse(std::vector<std::string> args, plat::Options& o) {
    std::vector<char*> argv;
    args.insert(args.begin(), "quorbix");
    for (std::string& a : args) argv.push_back(a.data());
    return plat::parseOptions(static_cast<int>(argv.size()), argv.data(), o);
}

TEST(PrinterOptions, TheCommandLineChoosesWherePrintoutsGo) {
    plat::Options o;
    ASSERT_TRUE(
        parse({"--printouts", "out", "--lp-dest", "Room5", "--printer-fault", "paper:3"}, o));
    EXPECT_EQ(o.printoutsDir, "out");
    EXPECT_TRUE(o.hostPrinter);  // a destination implies the host's printing system
    EXPECT_EQ(o.lpDestination, "Room5");
    EXPECT_EQ(o.printerFault, "paper:3");
    // This parses into the options already filled above, so it also shows that a plain --lp drops
    // the earlier destination "Room5".
    ASSERT_TRUE(parse({"--lp"}, o));
    EXPECT_TRUE(o.hostPrinter);
    EXPECT_TRUE(o.lpDestination.empty());
    ::testing::internal::CaptureStderr();
    // An invalid fault form makes the whole command line fail, and the usage text goes to stderr.
    EXPECT_FALSE(parse({"--printer-fault", "jammed"}, o));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("usage: quorbix"), std::string::npos);
}

}  // namespace
}  // namespace printing_test
