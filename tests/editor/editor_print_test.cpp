// SPDX-License-Identifier: GPL-3.0-or-later
// Printouts of the editor's file (the listing, the test, the random test, with the Test Header
// dialog) and the on-screen view of a file, from the editor and from the main screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"

using namespace editor_test;
using namespace editor;

namespace {

// Seven problems fill two rows of three and leave one over, which exercises the last, partial row.
// The constant is built before a test calls startGame, so textOf and newProblemFile must work
// without a started game.
const ProblemFile kSeven =
    fileOf({"[1] + 1 = {2}", "[2] + 2 = {4}", "[3] + 3 = {6}", "[4] + 4 = {8}", "[5] + 5 = {10}",
            "[6] x 6 = {36}", "[84] : 4 = {21}"});

// Fills a printed column to its width of 29, which puts the columns at 0, 29 and 58. The text must
// not be longer than 29: the subtraction is unsigned and would wrap to a huge count.
std::string pad(const std::string& s) {
    return s + std::string(29 - s.size(), ' ');
}

// Line feed comes before carriage return; the tests compare the printout byte by byte, so the
// order matters.
const std::string kLine = "\n\r";

// Calls printProblems directly on a prepared editor state instead of going through the editor's
// menus, so the script only has to serve the dialogs that the printout opens.
class EditorPrint : public EditorTest {
protected:
    // Prints the file named `name` in `mode` with the keys of `script` for the dialogs.
    int print(const ProblemFile& file, const char* name, int mode, const std::string& script) {
        std::string error;
        if (!session_.script(script, &error)) {
            ADD_FAILURE() << error;
            return -1;
        }
        return session_.run([&] {
            startGame();
            // The reset has to come before the image and name are set, so that the printout sees
            // the values assigned here.
            resetEditor("");
            editorState.file.image = file;
            std::snprintf(editorState.file.fileName, sizeof editorState.file.fileName, "%s", name);
            printProblems(mode);
        });
    }
    // The Test Header: each text, then Enter (the last Enter ends the dialog).
    static std::string header(const std::string& title, const std::string& teacher,
                              const std::string& date, const std::string& directions) {
        // The fields are filled in the order title, teacher, date, directions, which is not the
        // order in which they are printed. An empty text types nothing and just passes the field
        // with Enter.
        std::string s = "wait 6\n";
        for (const std::string* t : {&title, &teacher, &date, &directions}) {
            if (!t->empty()) s += "type \"" + *t + "\"\n";
            s += "key Enter\nwait 2\n";
        }
        return s + "wait 6\n";
    }
};

}  // namespace

TEST_F(EditorPrint, TheListingPrintsSevenProblemsInThreeColumns) {
    EXPECT_EQ(print(kSeven, "SEVEN.DAT", kPrintModeFile, "wait 2\n"), 0);
    const std::string title = "Print File of SEVEN.DAT";  // 23 characters: 40 - 11 blanks
    std::string want = kLine + std::string(29, ' ') + title + kLine;
    // Numbers run down the columns, so the first printed row holds 1, 3 and 5 and the second 2, 4
    // and 6.
    want += kLine + pad(" 1. 1 + 1 = 2") + pad(" 3. 3 + 3 = 6") + " 5. 5 + 5 = 10" + kLine + kLine;
    want += kLine + pad(" 2. 2 + 2 = 4") + pad(" 4. 4 + 4 = 8") + " 6. 6 x 6 = 36" + kLine + kLine;
    // The problem left over goes into the third column, after 58 blanks, and not into the first.
    want += kLine + std::string(58, ' ') + " 7. 84 : 4 = 21" + kLine + kLine;
    want += "\f";
    EXPECT_EQ(printed(), want);
}

TEST_F(EditorPrint, ATestHasTheHeaderAndStopsEachProblemAtTheEquals) {
    const ProblemFile two = fileOf({"[4] + 5 = {9}", "[12] + 5 = {17}"});
    EXPECT_EQ(print(two, "TWO.DAT", kPrintModeTest,
                    header("Quiz", "Mr. Day", "May 3, 1990", "Find the sum.")),
              0);
    std::string want = kLine + "Name _____________________________" + kLine + "Mr. Day" + kLine +
                       "May 3, 1990" + kLine + kLine + kLine;
    // Title and directions are centred on column 40 by half their length, rounded down: "Quiz"
    // gets 40 - 2 = 38 blanks, the 13 characters of "Find the sum." get 40 - 6 = 34.
    want += kLine + std::string(38, ' ') + "Quiz" + kLine;
    want += kLine + std::string(34, ' ') + "Find the sum." + kLine + kLine;
    // Two problems do not fill a row of three, so each is printed as a leftover on a line of its
    // own in the third column.
    want += kLine + std::string(58, ' ') + " 1. 4 + 5 =" + kLine + kLine;
    want += kLine + std::string(58, ' ') + " 2. 12 + 5 =" + kLine + kLine + "\f";
    EXPECT_EQ(printed(), want);
    EXPECT_TRUE(traceHas("dialog-open", "\"x\":8,\"y\":13,\"w\":300,\"h\":165"));
}

TEST_F(EditorPrint, ARandomTestNumbersItsProblemsInPrintOrder) {
    EXPECT_EQ(print(kSeven, "SEVEN.DAT", kPrintModeRandomTest, header("T", "", "", "")), 0);
    const std::string out = printed();
    std::vector<int> numbers;
    std::vector<std::string> problems;
    // Captures the number and the problem up to its '='. One digit after a blank is enough for
    // seven problems; a longer file would need a wider pattern.
    const std::regex entry(R"(( \d)\. ([0-9 +x:]+) =)");
    for (std::sregex_iterator it(out.begin(), out.end(), entry), end; it != end; ++it) {
        numbers.push_back(std::stoi((*it)[1]));
        problems.push_back((*it)[2]);
    }
    ASSERT_EQ(numbers.size(), 7u);
    // Column order: the printed numbers run down the columns 1, 3, 5 / 2, 4, 6 / 7.
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 5, 2, 4, 6, 7}));
    // Sorting a copy shows that each problem is printed exactly once, while the unsorted list
    // keeps the print order for the last check.
    std::vector<std::string> sorted = problems;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"1 + 1", "2 + 2", "3 + 3", "4 + 4", "5 + 5",
                                                "6 x 6", "84 : 4"}));
    // The same start-up seed gives a different order from the file's.
    EXPECT_NE(problems, (std::vector<std::string>{"1 + 1", "3 + 3", "5 + 5", "2 + 2", "4 + 4",
                                                  "6 x 6", "84 : 4"}));
}

TEST_F(EditorPrint, EscInTheTestHeaderPrintsNothing) {
    EXPECT_EQ(
        print(kSeven, "SEVEN.DAT", kPrintModeTest, "wait 6\ntype \"Quiz\"\nkey Esc\nwait 6\n"), 0);
    EXPECT_TRUE(printed().empty());
}

TEST_F(EditorPrint, ALongTitleIsNotIndentedAndAnEmptyTestPrintsOnlyItsHeader) {
    // Half of 80 is 40, which leaves no blanks before the title. The empty directions line still
    // gets its full 40, and the empty teacher and date lines keep their line ends.
    const std::string title(80, 'i');
    EXPECT_EQ(print(newProblemFile(), "EMPTY.DAT", kPrintModeTest, header(title, "", "", "")), 0);
    const std::string want = kLine + "Name _____________________________" + kLine + kLine + kLine +
                             kLine + kLine + kLine + title + kLine + kLine + std::string(40, ' ') +
                             kLine + kLine + "\f";
    EXPECT_EQ(printed(), want);
}

TEST_F(EditorPrint, APrinterOffLineStopsThePrintoutAfterEsc) {
    // Two status bits are set, yet a single message box is expected, Esc gives up the printout,
    // and wizError must be back at 0 afterwards.
    session_.setPrinterStatus(plat::printer_status::kTimeout | plat::printer_status::kIoError);
    EXPECT_EQ(print(kSeven, "SEVEN.DAT", kPrintModeFile, "wait 6\nkey Esc\nwait 6\n"), 0);
    EXPECT_EQ(countTrace("msgbox", "Printer not ready."), 1);
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(wizError, 0);
}

TEST_F(EditorPrint, TheMainScreensViewShowsTheActiveSetUntilOk) {
    std::string error;
    ASSERT_TRUE(session_.script("wait 4\nshot main_view_ega.png\nkey Enter\nwait 4\n", &error))
        << error;
    EXPECT_EQ(session_.run([&] {
        startGame();
        viewProblems(4);
    }),
              0);
    EXPECT_TRUE(traceHas("dialog-open", "\"x\":270,\"y\":176"));
    EXPECT_TRUE(traceHas("dialog-close", "\"x\":270,\"y\":176"));
    // The pixels are read after viewProblems has returned, so these checks rely on the view's
    // picture still being in the plane.
    const auto pixel = [&](int x, int y) { return session_.plane()[y * plat::kPlaneWidth + x]; };
    EXPECT_EQ(pixel(2, 100), 12);   // the frame
    EXPECT_EQ(pixel(21, 100), 12);  // a column line
    EXPECT_EQ(pixel(60, 174), 12);  // the line under the columns
    EXPECT_EQ(pixel(60, 25), 0);    // the line under the name
    // Some ink in the first row: problem 1 of Add1.dat.
    int ink = 0;
    // Starts one pixel right of the column line at x 21, so the line itself is not counted as ink.
    for (int x = 22; x < 100; ++x) {
        for (int y = 33; y < 42; ++y) ink += pixel(x, y) == 0 ? 1 : 0;
    }
    EXPECT_GT(ink, 20);
}
