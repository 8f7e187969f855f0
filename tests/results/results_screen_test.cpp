// SPDX-License-Identifier: GPL-3.0-or-later
// The results screen: its texts, focus and certificate rules, the buttons' answers and
// messages, and the printed scoreboard and certificates byte for byte.
#include "results/results_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "drills/drill_state.h"
#include "results/certificates.h"
#include "results/result_texts.h"
#include "tests/results/results_fixture.h"
#include "tests/support/pdf_tools.h"

namespace {

using namespace results_test;

// Checks what a pupil gets after a round, at three depths: the rules for texts, focus and
// certificates as plain calls, the printed bytes in a headless session, and the whole dialog
// driven by scripted clicks and keys. A round comes in as a RoundScore, while name, date, subject
// and level are read from the global shellState, so a test sets those before the call. scoredRound
// sets its last field when attempted equals correct, which holds for 0 of 0 as well. The dialog
// tests judge by the answer of showResults, the trace of the session and the printer's bytes.
RoundScore scoredRound(int attempted, int correct, bool completed) {
    return RoundScore{kDrillRocket, attempted, correct, completed, attempted == correct};
}

TEST(ResultTexts, ScoreIsTheWholePerCent) {
    struct Case {
        int correct, attempted;
        const char* score;
    };
    // The fraction is dropped, not rounded: 7 of 9 is 77.7 and gives 77, 2 of 3 is 66.6 and gives
    // 66. A round with nothing attempted gives 0 instead of dividing by zero.
    for (const Case c : {Case{17, 20, "85 %"}, Case{7, 9, "77 %"}, Case{0, 0, "0 %"},
                         Case{20, 20, "100 %"}, Case{0, 5, "0 %"}, Case{2, 3, "66 %"}}) {
        const ResultTexts t = makeResultTexts(scoredRound(c.attempted, c.correct, true));
        EXPECT_EQ(t.score, c.score) << c.correct << " of " << c.attempted;
        EXPECT_EQ(t.total, std::to_string(c.attempted));
        EXPECT_EQ(t.correct, std::to_string(c.correct));
    }
}

TEST(ResultTexts, SubjectAndLevelOfTheSession) {
    // shellState outlives a test, so it is reset before values are set.
    shellState = ShellState{};
    shellState.subject = 5;
    shellState.level = 4;
    EXPECT_EQ(subjectText(), "Fractions, Decimals, Percents");
    EXPECT_EQ(levelText(), "4");
    // Subject 8 is the pupil's own file: its name replaces the subject's, and the level reads
    // "Your Data" although the number is still 4.
    shellState.subject = 8;
    std::strcpy(shellState.customDataFile, "MINE.DAT");
    EXPECT_EQ(subjectText(), "MINE.DAT");
    EXPECT_EQ(levelText(), "Your Data");
    EXPECT_STREQ(activityName(2), "Raraz Uduvaz");
    // A number that has no activity gets a dash.
    EXPECT_STREQ(activityName(9), "-");
}

TEST(ResultRules, FocusStartsWhereThePupilGoesNext) {
    struct Case {
        int attempted, correct, subject, level, focus;
    };
    // A round with a miss starts at 4, whatever the subject. With everything right it is 5 while a
    // higher level is left, and 6 at level 6 or for subject 8, which have none.
    for (const Case c : {Case{20, 17, 1, 3, 4}, Case{20, 20, 1, 3, 5}, Case{20, 20, 1, 6, 6},
                         Case{20, 20, 8, 1, 6}, Case{5, 4, 8, 1, 4}}) {
        shellState.subject = static_cast<int16_t>(c.subject);
        shellState.level = static_cast<int16_t>(c.level);
        EXPECT_EQ(initialResultsFocus(scoredRound(c.attempted, c.correct, true)), c.focus)
            << c.correct << "/" << c.attempted << " subject " << c.subject << " level " << c.level;
    }
}

TEST(ResultRules, CertificateOnlyForAWholeFileRightTheFirstTime) {
    struct Case {
        int attempted, correct;
        bool completed, retaken, granted;
    };
    // Each refused case breaks one condition: retaken, not completed, one miss. 0 of 0 has no miss
    // and is completed, but is refused all the same.
    for (const Case c : {Case{5, 5, true, false, true}, Case{5, 5, true, true, false},
                         Case{3, 3, false, false, false}, Case{5, 4, true, false, false},
                         Case{0, 0, true, false, false}}) {
        EXPECT_EQ(certificateGranted(scoredRound(c.attempted, c.correct, c.completed), c.retaken),
                  c.granted)
            << c.correct << "/" << c.attempted << " completed " << c.completed << " retaken "
            << c.retaken;
    }
}

// ----- the printouts, from the layout rules

const std::string kBorder = "\n\r\t" + std::string(63, '*');
// With tab stops every 8 columns, the star stands at 8, seven tabs lead to 64 and six spaces to
// 70, where the border's 63 stars end too.
const std::string kEmpty = "\n\r\t*\t\t\t\t\t\t\t      *";

// The value starts at column 40 and is filled up to 30 characters, which puts the closing star at
// 70. A value must not be longer than 30, as the subtraction is unsigned.
std::string valueLine(const std::string& labelAndTabs, const std::string& value) {
    return "\n\r\t*\t\t" + labelAndTabs + value + std::string(30 - value.size(), ' ') + "*" +
           kEmpty;
}

TEST(Printouts, ScoreboardByteForByte) {
    plat::HeadlessSession session;
    session.run([] {
        shellState = ShellState{};
        std::strcpy(shellState.studentName, "Ada");
        std::strcpy(shellState.dateText, "September 3, 1990");
        shellState.subject = 3;
        shellState.level = 2;
        printScoreboard(scoredRound(20, 17, true));
    });
    // The mix of tabs and spaces is part of what is checked. "Subject" ends at column 31, so a tab
    // and eight spaces lead to 40; "Name" ends at 28 and needs two tabs.
    const std::string expected =
        kBorder + kEmpty + "\n\r\t*\t\t\t    Quorbix\t\t\t      *" + kEmpty + kBorder + kEmpty +
        "\n\r\t*\t\t\t   Scoreboard\t\t\t      *" + kEmpty + kBorder + kEmpty +
        valueLine("Name\t\t", "Ada") + valueLine("Date\t\t", "September 3, 1990") +
        valueLine("Subject\t        ", "Multiplication") + valueLine("Level\t        ", "2") +
        valueLine("Activity\t", "Rezari Rodururu") + valueLine("Correct\t        ", "17") +
        valueLine("Total\t        ", "20") + valueLine("Score\t        ", "85 %") + kBorder + "\f";
    const std::vector<uint8_t> bytes = session.printed();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

// A printed line as a line printer lays it out from `column` (tabs every 8 columns).
std::string laidOut(const std::string& text, size_t column) {
    // Starting with the blanks makes the tab stops count from the edge of the paper, not from the
    // start of the text.
    std::string laid(column, ' ');
    for (const char c : text) {
        if (c != '\t') {
            laid += c;
            continue;
        }
        // A tab moves at least one column: from 24, already a stop, it goes on to 32.
        do laid += ' ';
        while (laid.size() % 8 != 0);
    }
    return laid;
}

// Titles and labels of any length (a translation's) keep the frame where it is: a title centred
// between the stars at columns 8 and 70, a label at column 24 and its value at column 40.
TEST(Printouts, ScoreboardLinesKeepTheirColumnsForAnyLength) {
    // The titles have odd and even lengths, and the longest, 56 letters, nearly fills the 61
    // columns between the stars.
    for (const std::string& title :
         std::vector<std::string>{"Scoreboard", "S", "Tableau", "Punktetafel",
                                  "Tableau des scores de la classe", std::string(56, 'T')}) {
        const std::string laid = laidOut(scoreboardTitleLine(title), 8);
        // Columns 8 to 70 with the 8 blanks before them make 71 characters.
        EXPECT_EQ(laid.size(), 71u) << title;
        EXPECT_EQ(laid.substr(8, 1), "*") << title;
        EXPECT_EQ(laid.substr(70), "*") << title;
        const size_t start = laid.find(title);
        ASSERT_NE(start, std::string::npos) << title;
        // Twice the centre, which avoids halves. A single letter cannot stand exactly in the
        // middle: at column 39 it gives 79, at 40 it gives 81, and both pass.
        const int centre = static_cast<int>(2 * start + title.size());
        EXPECT_NEAR(centre, 80, 1) << title;
    }
    // 15 is the longest label that still leaves a blank between columns 24 and 40.
    for (size_t length = 1; length <= 15; ++length) {
        const std::string label(length, 'L');
        const std::string laid = laidOut("*\t\t" + scoreboardLabel(label) + "V", 8);
        EXPECT_EQ(laid.find(label), 24u) << length;
        EXPECT_EQ(laid.find('V'), 40u) << length;
    }
}

// Nine tabs lead from column 2 to 72 and six spaces to 78, so the closing stars take the last two
// of 80 columns.
const std::string kFramed = "\n\r**\t\t\t\t\t\t\t\t\t      **";
const std::string kStars = "\n\r" + std::string(80, '*');
const std::string kRule = "\n\r**  " + std::string(72, '-') + "  **";

// Between the pairs of stars are 76 columns, and an odd blank goes to the right: "Quorbix" gets 34
// on the left and 35 on the right. The text must fit into the 76.
std::string centred(const std::string& text) {
    const size_t left = (76 - text.size()) / 2;
    return "\n\r**" + std::string(left, ' ') + text + std::string(76 - left - text.size(), ' ') +
           "**";
}

std::string framed(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += kFramed;
    return s;
}

// With machine set, the line with the score gives way to an empty row, so the rows below stay
// where they are.
std::string textCertificate(const std::string& activity, const std::string& course, bool machine) {
    return kStars + kStars + framed(2) + centred("Quorbix") + framed(2) +
           centred("CERTIFICATE OF MASTERY") + framed(2) + kRule + framed(4) + centred("Ada") +
           framed(2) + centred("HAS SUCCESSFULLY COMPLETED") + framed(2) + centred(activity) +
           framed(2) + centred(course) + framed(2) +
           (machine ? kFramed : centred("WITH A SCORE OF 100 %")) + framed(10) +
           "\n\r**\t\t\t\t\tSigned _____________________          **" + framed(2) +
           "\n\r**\t\t\t\t\tDate:  May 5, 1990\t\t      **" + framed(6) + kRule + framed(2);
}

// The parameter is the number of the activity whose certificate is printed.
class TextCertificate : public ::testing::TestWithParam<int> {};

TEST_P(TextCertificate, ByteForByte) {
    const int activity = GetParam();
    plat::HeadlessSession session;
    session.run([&] {
        shellState = ShellState{};
        std::strcpy(shellState.studentName, "Ada");
        std::strcpy(shellState.dateText, "May 5, 1990");
        // Two paths to the course line: activity 3 is given 6 as its second argument and prints a
        // course name alone, the other one uses subject 8 and prints the file's name with its
        // level.
        shellState.subject = activity == 3 ? 1 : 8;
        std::strcpy(shellState.customDataFile, "MINE.DAT");
        printTextCertificate(activity, activity == 3 ? 6 : shellState.subject);
    });
    const std::vector<uint8_t> bytes = session.printed();
    const std::string expected =
        activity == 3 ? textCertificate("Verara Viziviru", "Multiplication, Division", true)
                      : textCertificate("Rezari Rodururu", "MINE.DAT Level Your Data", false);
    // Unlike the scoreboard, the expected text ends with framed rows and has no form feed.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(Activities, TextCertificate, ::testing::Values(1, 3));

// The columns a line printer gives the date line (tabs every 8): the frame closes at 78-79.
TEST(TextCertificateDate, TheFrameStaysClosedForLongDates) {
    // The lengths go from 11 to 18 characters because the date's end decides how many tabs fit.
    // The date starts at column 47: "May 5, 1990" ends at 58, and two tabs lead to 72. "September
    // 13, 1990" ends at 65, past the stop at 64, so two tabs would lead to 80 and push the frame
    // out.
    for (const char* date : {"May 5, 1990", "June 30, 1990", "December 2, 1990",
                             "December 24, 2026", "September 13, 1990"}) {
        plat::HeadlessSession session;
        session.run([&] {
            shellState = ShellState{};
            std::strcpy(shellState.studentName, "Ada");
            std::strcpy(shellState.dateText, date);
            shellState.subject = 1;
            printTextCertificate(1, 1);
        });
        const std::vector<uint8_t> bytes = session.printed();
        const std::string all(bytes.begin(), bytes.end());
        const size_t start = all.find("**\t\t\t\t\tDate:");
        ASSERT_NE(start, std::string::npos) << date;
        // A row begins with a line feed, so the next one marks the end of this row. The line
        // starts with its stars at column 0, which lets the tabs be counted from there.
        const std::string line = all.substr(start, all.find('\n', start) - start);
        std::string laid;
        for (char c : line) {
            if (c == '\t') {
                do laid += ' ';
                while (laid.size() % 8 != 0);
            } else {
                laid += c;
            }
        }
        EXPECT_EQ(laid.size(), 80u) << date << ": [" << laid << "]";
        EXPECT_EQ(laid.substr(78), "**") << date;
        EXPECT_NE(laid.find(std::string("Date:  ") + date), std::string::npos);
    }
}

// ----- the dialog

// Plane points on the buttons of the dialog at (50, 10).
constexpr const char* kPrintScoreboard = "click 120 122\n";
constexpr const char* kTextCertificateButton = "click 120 147\n";
constexpr const char* kGraphicCertificateButton = "click 120 172\n";
constexpr const char* kRetakeButton = "click 232 122\n";
constexpr const char* kNextLevelButton = "click 232 147\n";
constexpr const char* kMainScreenButton = "click 232 172\n";
// Closes a message box with Enter; the waits give the box time to open and the dialog time to come
// back.
constexpr const char* kOk = "wait 10\nkey Enter\nwait 10\n";

// Plays a script against the dialog in a running game. The scripts have to end with a button that
// closes the dialog, since showResults returns only then.
class ResultsDialog : public GameTest {
protected:
    int show(const std::string& clicks, int attempted, int correct, bool completed, bool retaken,
             int subject = 1, int level = 1) {
        int choice = -1;
        run("wait 5\n" + clicks + "wait 10\n", [&] {
            startGame();
            // Set after startGame, right before showResults reads them.
            shellState.subject = static_cast<int16_t>(subject);
            shellState.level = static_cast<int16_t>(level);
            choice = showResults(scoredRound(attempted, correct, completed), retaken);
        });
        return choice;
    }
};

TEST_F(ResultsDialog, OpensAtItsPlaceAndAnswersTheButton) {
    EXPECT_EQ(show(std::string("wait 5\n") + kRetakeButton, 20, 17, true, false), kResultsRetake);
    EXPECT_TRUE(traceHas("dialog-open", "\"id\":10,\"x\":50,\"y\":10,\"w\":240,\"h\":181"));
    EXPECT_TRUE(traceHas("dialog-close", "\"id\":10"));
}

TEST_F(ResultsDialog, EnterTakesTheInitialFocus) {
    // 17 of 20 puts the initial focus on the button for a retake, so Enter alone gives the same
    // answer as a click on it.
    EXPECT_EQ(show("key Enter\n", 20, 17, true, false), kResultsRetake);
}

TEST_F(ResultsDialog, RetakeAfterAPerfectRoundSaysThereIsNothing) {
    // The message does not end the dialog: after its OK the main screen button still has to be
    // clicked.
    EXPECT_EQ(show(std::string(kRetakeButton) + kOk + kMainScreenButton, 5, 5, true, false),
              kResultsMainScreen);
    EXPECT_TRUE(traceHas(
        "msgbox", "\"x\":0,\"y\":0,\"lines\":[\"There are no problems to retake.\",\" \",\" \"]"));
}

TEST_F(ResultsDialog, NextLevelRaisesTheLevel) {
    EXPECT_EQ(show(kNextLevelButton, 5, 5, true, false, 2, 3), kResultsNextLevel);
    // The dialog raises the level itself, so it is already 4 when the caller gets the answer.
    EXPECT_EQ(shellState.level, 4);
}

TEST_F(ResultsDialog, NoLevelAfterTheSixthOrForYourData) {
    EXPECT_EQ(
        show(std::string(kNextLevelButton) + kOk + kMainScreenButton, 5, 5, true, false, 1, 6),
        kResultsMainScreen);
    EXPECT_TRUE(traceHas("msgbox", "You are at the highest level."));
    // A refused step leaves the level as it was.
    EXPECT_EQ(shellState.level, 6);
}

TEST_F(ResultsDialog, YourDataHasOneLevel) {
    EXPECT_EQ(
        show(std::string(kNextLevelButton) + kOk + kMainScreenButton, 5, 5, true, false, 8, 1),
        kResultsMainScreen);
    EXPECT_TRUE(traceHas("msgbox", "Your data only has one level."));
    EXPECT_EQ(shellState.level, 1);
}

struct RefusalCase {
    int attempted, correct;
    bool completed, retaken;
};

// The parameter comes through WithParamInterface because ResultsDialog already brings the test
// base class; TestWithParam would add a second one.
class CertificateRefusal : public ResultsDialog,
                           public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CertificateRefusal, BothButtonsExplainWhy) {
    const RefusalCase c = GetParam();
    // Tries both certificate buttons in one dialog and closes the message after each.
    const std::string clicks = std::string(kTextCertificateButton) + kOk +
                               kGraphicCertificateButton + kOk + kMainScreenButton;
    EXPECT_EQ(show(clicks, c.attempted, c.correct, c.completed, c.retaken), kResultsMainScreen);
    // Two boxes with the same lines, one for each button.
    EXPECT_EQ(countTrace("msgbox",
                         "[\"To earn a certificate,\",\"you must complete a file and "
                         "score 100%\",\"the first time through the problems.\"]"),
              2);
    EXPECT_TRUE(printed().empty());
    // The refusal comes before the picture is loaded, not just before printing.
    EXPECT_FALSE(traceHas("picture", "cert.pak"));
}

// After a retake (even a perfect one), after a round stopped with Esc, after a miss.
INSTANTIATE_TEST_SUITE_P(Rounds, CertificateRefusal,
                         ::testing::Values(RefusalCase{5, 5, true, true},
                                           RefusalCase{3, 3, false, false},
                                           RefusalCase{5, 4, true, false}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             // The names must differ, and each tells the condition its case
                             // breaks.
                             const RefusalCase& c = info.param;
                             if (c.retaken) return std::string("AfterARetake");
                             if (!c.completed) return std::string("AfterAStop");
                             return std::string("AfterAMiss");
                         });

TEST_F(ResultsDialog, PrintsTheScoreboardAndStays) {
    EXPECT_EQ(
        show(std::string(kPrintScoreboard) + "wait 10\n" + kMainScreenButton, 20, 17, true, false),
        kResultsMainScreen);
    EXPECT_NE(printed().find("Scoreboard"), std::string::npos);
    EXPECT_NE(printed().find("85 %"), std::string::npos);
}

// Runs the dialog with a printouts folder, where a printout is followed by a box that the script
// must close. After a failure it prints the session's trace.
class ResultsPrintouts : public PrintoutsTest {
protected:
    void TearDown() override {
        if (!HasFailure()) return;
        for (const std::string& l : session_.trace())
            if (l.find("\"sound\"") == std::string::npos) std::printf("%.300s\n", l.c_str());
    }

    // A perfect round at level 1 (the way on is "Next Level") and the clicks and keys given.
    int showPerfectRound(const std::string& script) {
        int choice = -1;
        run("wait 5\n" + script + "wait 10\n", [&] {
            startGame();
            choice = showResults(scoredRound(5, 5, true), false);
        });
        return choice;
    }
};

// Lets the certificate stand for a while, then leaves it with a key, which starts the printing.
constexpr const char* kLeaveTheCertificate = "wait 10\nkey Space\nwait 10\n";

TEST_F(ResultsPrintouts, TheGraphicCertificateIsDrawnAndPrintedAsAScreen) {
    // The order matters: the certificate, the key that leaves it, the box about the printout, and
    // then the dialog again with its button.
    EXPECT_EQ(showPerfectRound(std::string(kGraphicCertificateButton) + kLeaveTheCertificate + kOk +
                               kMainScreenButton),
              kResultsMainScreen);
    EXPECT_TRUE(traceHas("picture", "cert.pak"));
    // The dialog opens a second time after the certificate has had the screen. The comma after the
    // 10 keeps longer ids from matching.
    EXPECT_EQ(countTrace("dialog-open", "\"ev\":\"dialog-open\",\"id\":10,"), 2);
    const std::string bytes = printed();
    ASSERT_GE(bytes.size(), 2u);
    // The two bytes after the command are the number of columns, low byte first: 192 + 3 * 256 =
    // 960.
    EXPECT_NE(bytes.find("\x1bL\xc0\x03"), std::string::npos);  // graphics bands
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\f ");
    // The printout is an image a person can open, and a page of the dots to print.
    bool png = false, pdf = false;
    // The folder is shared by the tests of this process, so other printouts may lie there too; png
    // and pdf hold the result for the last file seen of each kind.
    for (const auto& entry : fs::directory_iterator(folder())) {
        if (entry.path().extension() == ".png") {
            const std::vector<uint8_t> head = test_support::readFile(entry.path());
            png = head.size() > 8 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
        }
        if (entry.path().extension() == ".pdf") {
            pdf = test_support::pdfPageCount(entry.path()) == 1;
        }
    }
    EXPECT_TRUE(png);
    EXPECT_TRUE(pdf);
}

// The certificate stays on the screen until the pupil presses a key or clicks; only then is
// it printed, and the box says where the printout went.
TEST_F(ResultsPrintouts, TheCertificateStaysUntilAKeyOrAClick) {
    // Three ways to leave, each with a full game in the same session.
    for (const char* leave : {"key Space\n", "key Enter\n", "click 300 190\n"}) {
        SCOPED_TRACE(leave);
        session_.script(std::string(kGraphicCertificateButton) + "wait 60\n" + leave + kOk +
                        kMainScreenButton + "wait 10\n");
        // The trace keeps growing over the three games, so the search starts behind the lines of
        // the earlier ones.
        const size_t before = session_.trace().size();
        int choice = -1;
        session_.run([&] {
            startGame();
            choice = showResults(scoredRound(5, 5, true), false);
        });
        EXPECT_EQ(choice, kResultsMainScreen);
        long long shown = -1, printedAt = -1;
        bool told = false;
        const auto& lines = session_.trace();
        for (size_t i = before; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            if (l.find("\"ev\":\"picture\",\"name\":\"cert.pak\"") != std::string::npos)
                shown = traceTick(l);
            if (l.find("\"ev\":\"print\"") != std::string::npos) printedAt = traceTick(l);
            // Only a box that comes after the print event counts, which also checks the order of
            // printing and telling.
            if (printedAt >= 0 && l.find("\"ev\":\"msgbox\"") != std::string::npos)
                told = l.find("Saved as ") != std::string::npos &&
                       l.find(".pdf.") != std::string::npos;
        }
        ASSERT_GE(shown, 0);
        // The script waits 60 before it leaves the certificate, so an earlier print would mean
        // that it did not wait for the pupil.
        EXPECT_GE(printedAt - shown, 60);
        EXPECT_TRUE(told);
    }
}

// After a printout the box says where it went, and the focus is on the way on: Enter then
// goes to the next level instead of printing again.
TEST_F(ResultsPrintouts, EachPrintoutIsToldAndTheFocusLeavesThePrintButton) {
    // Each entry is all that its printout needs up to the message; only the graphic certificate
    // has a screen to leave first.
    const std::string printouts[] = {kPrintScoreboard, kTextCertificateButton,
                                     std::string(kGraphicCertificateButton) + kLeaveTheCertificate};
    for (const std::string& print : printouts) {
        SCOPED_TRACE(print);
        // Counted before the game because the session's trace still holds the earlier printouts of
        // this loop.
        const size_t prints = events("print").size();
        const size_t boxes = countTrace("msgbox", "\"right\":\"OK\"");
        // The last Enter shows where the focus went: on the next level button it ends the dialog,
        // on the print button it would print a second time.
        EXPECT_EQ(showPerfectRound(print + kOk + "key Enter\n"), kResultsNextLevel);
        EXPECT_EQ(events("print").size(), prints + 1);
        EXPECT_EQ(countTrace("msgbox", "\"right\":\"OK\""), static_cast<int>(boxes) + 1);
        const std::string box = session_.traceEvents("msgbox").back();
        EXPECT_NE(box.find("\"lines\":[\"Saved as "), std::string::npos) << box;
        EXPECT_NE(box.find("printout-000"), std::string::npos) << box;
        // There is no left button, only OK, so the box tells and does not ask.
        EXPECT_NE(box.find("\"left\":null,\"right\":\"OK\""), std::string::npos) << box;
    }
}

}  // namespace
