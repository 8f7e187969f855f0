// SPDX-License-Identifier: GPL-3.0-or-later
// Printer trouble during a printout: "Printer not ready." with Esc (the rest of the printout is
// dropped, no further boxes) and Retry (the same character again, nothing lost), write errors
// that end only the current piece, and the screen print's status check.
#include "results/printing.h"
#include "tests/printing/printing_fixture.h"

namespace printing_test {
namespace {

using namespace plat::printer_status;

constexpr uint8_t kReady = kSelected | kNotBusy;

// A small scoreboard-like page.
void printPage() {
    printScoreboardBorder();
    printScoreboardEmpty();
    printFormatted("\tScore:\t%d", 10);
    printScoreboardBorder();
    printFormFeed();
}

std::string pageBytes() {
    const std::string border = "\n\r\t" + std::string(63, '*');
    return border + "\n\r\t*\t\t\t\t\t\t\t      *" + "\tScore:\t10" + border + "\f";
}

bool mentions(const std::string& line, const std::string& text) {
    return line.find("\"" + text + "\"") != std::string::npos;
}

TEST_F(PrintingTest, EscAtTheFirstCharacterDropsTheRestOfThePrintout) {
    plat::Options o;
    o.printerFault = "offline";
    start(o);
    answerBoxes({"Esc"});
    int16_t errorDuring = 0;
    run([&] {
        startPrintout();
        printPage();
        errorDuring = wizError;
        endPrintout();
    });
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(mentions(boxes()[0], "Printer not ready.")) << boxes()[0];
    EXPECT_TRUE(mentions(boxes()[0], "Please check printer.")) << boxes()[0];
    EXPECT_TRUE(mentions(boxes()[0], "Retry")) << boxes()[0];
    EXPECT_EQ(errorDuring, 5);
    EXPECT_EQ(wizError, 0);
    EXPECT_TRUE(session_->printed().empty());
}

TEST_F(PrintingTest, RetryAfterThePrinterIsBackLosesNoCharacter) {
    start();
    session_->setPrinterStatus(kTimeout | kIoError);
    handlerWith(1, [this] { session_->setPrinterStatus(kReady); });
    answerBoxes({"Enter"});  // Retry holds the focus
    run([] {
        startPrintout();
        printPage();
        endPrintout();
    });
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(printedText(), pageBytes());
}

TEST_F(PrintingTest, PaperRunningOutMidPageKeepsWhatWasPrinted) {
    start();
    answerBoxes({"Esc"});
    run([this] {
        startPrintout();
        printFormatted("First line");
        session_->setPrinterStatus(kOutOfPaper | kSelected | kNotBusy);
        printPage();
        printFramedRule();
        endPrintout();
    });
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(printedText(), "First line");
}

TEST_F(PrintingTest, TheNextPrintoutStartsAfresh) {
    plat::Options o;
    o.printerFault = "offline:1";  // back after one refused character
    start(o);
    answerBoxes({"Esc"});
    run([] {
        startPrintout();
        printPage();
        endPrintout();
        startPrintout();
        printPage();
        endPrintout();
    });
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(printedText(), pageBytes());
}

TEST_F(PrintingTest, AWriteErrorEndsOnlyTheCurrentPiece) {
    start();
    session_->setPrinterStatus(kTimeout);
    int calls = 0;
    // A handler that always retries: the device gives up after its bound, without wizError 5.
    setCriticalErrorHandler([&](int, bool) {
        ++calls;
        return true;
    });
    run([this] {
        startPrintout();
        printFormatted("lost");
        session_->setPrinterStatus(kReady);
        printFormatted("kept");
    });
    EXPECT_EQ(calls, 100);
    EXPECT_EQ(printedText(), "kept");
}

TEST_F(PrintingTest, ScreenPrintOutOfPaperAnswersOneAfterTheFirstByte) {
    plat::Options o;
    o.printerFault = "paper:1";
    start(o);
    uint16_t first = 0, second = 0;
    run([&] {
        first = tkPrintScreen();
        second = tkPrintScreen();  // the paper is back
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(session_->printed().size(), 3u + 50u * (4 + 960 + 3));
    EXPECT_TRUE(boxes().empty());  // the screen print reads the status; no handler
}

}  // namespace
}  // namespace printing_test
