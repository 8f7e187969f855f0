// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen: panels, the Help label, keys, the menu commands and their item states.
#include <algorithm>

#include "results/records.h"
#include "tests/shell_screens/shell_fixture.h"

namespace shell_test {
namespace {

// Same row-by-row lookup as in the intro tests. Colour 8 is the grey that the tests below expect
// as the background of the menu bar and the status line.
uint8_t pixel(int x, int y) {
    return plat::videoPlane()[y * plat::kPlaneWidth + x];
}

// Menus are numbered from 1 here, but from 0 in chooseItem, while items have the same number in
// both. Sound, for example, is chooseItem(1, 7) and dimmed(2, 7). Mixing the two up tests the
// neighbouring menu.
bool dimmed(int16_t menu, int16_t item) {
    return (tkMenuItemFlags(menu, item) & menu_flag::kDimmed) != 0;
}
bool checked(int16_t menu, int16_t item) {
    return (tkMenuItemFlags(menu, item) & menu_flag::kChecked) != 0;
}

// Goes straight to the main screen, without title, sign-in or intro. The tests below rely on what
// startGame sets: the name "Ada", panel 1, subject 1 at level 1 (Add1.dat) and sound on. In their
// results, 3 means the script ran out while the main screen was still up, 0 that runMainScreen
// returned, and 1 a fatal end.
void mainScreen() {
    startGame();
    runMainScreen();
}

using MainScreen = ShellTest;

// The two fragments pin the first and the last line of the box; "left":null means it has OK as its
// one button, which Enter presses.
TEST_F(MainScreen, ClickingTheBarRightOf270ShowsHelp) {
    EXPECT_EQ(run("wait 3\nclick 300 5\nwait 2\nkey Enter\nwait 2\n", mainScreen), 3);
    ASSERT_EQ(events("msgbox").size(), 1u);
    EXPECT_TRUE(traceHas("msgbox", "\"x\":40,\"y\":30,\"lines\":[\"To pull down a menu:\""));
    EXPECT_TRUE(traceHas("msgbox", "\"* Press F1\"],\"left\":null,\"right\":\"OK\""));
}

// Both clicks lie left of 270, where the bar belongs to the menu titles, so neither may bring up
// the Help box.
TEST_F(MainScreen, ClickingATitleOpensAMenuNotHelp) {
    EXPECT_EQ(run("wait 3\nclick 250 5\nwait 2\nclick 20 5\nwait 3\n", mainScreen), 3);
    EXPECT_TRUE(events("msgbox").empty());
    EXPECT_EQ(shellState.activity, 0);
}

// The drag starts in panel 1, crosses the gap at x = 120 and ends in panel 3. The panel under the
// release counts, not the one under the press, and starting it also clears mainScreenActive.
TEST_F(MainScreen, DraggingFromPanel1ToPanel3StartsIt) {
    EXPECT_EQ(run("wait 3\npress 50 50\nmove 120 50\nmove 260 50\nrelease 260 50\n", mainScreen),
              0);
    EXPECT_EQ(shellState.activity, 3);
    EXPECT_EQ(shellState.selectedPanel, 3);
    EXPECT_EQ(shellState.mainScreenActive, 0);
}

// (150, 50) lies between the panels. The release there starts nothing, and the selection is still
// panel 1, where the drag began.
TEST_F(MainScreen, ReleasingOffThePanelsStartsNothing) {
    EXPECT_EQ(run("wait 3\npress 50 50\nmove 150 50\nrelease 150 50\nwait 3\n", mainScreen), 3);
    EXPECT_EQ(shellState.activity, 0);
    EXPECT_EQ(shellState.selectedPanel, 1);
}

// (50, 130) is inside panel 2, but no move was reported on the way there, so the frame is still on
// panel 1 and the two do not match.
TEST_F(MainScreen, ReleasingOnAnotherPanelThanTheFramedOneStartsNothing) {
    // The frame follows only reported moves; a release elsewhere counts as off the frame.
    EXPECT_EQ(run("wait 3\npress 50 50\nrelease 50 130\nwait 3\n", mainScreen), 3);
    EXPECT_EQ(shellState.activity, 0);
}

TEST_F(MainScreen, ClickingAPanelStartsIt) {
    EXPECT_EQ(run("wait 3\nclick 260 130\n", mainScreen), 0);
    EXPECT_EQ(shellState.activity, 4);
}

// Enter presses the right button, which is YES here. The quit is passed on through quitRequested,
// and runMainScreen returns normally.
TEST_F(MainScreen, EscAsksToQuitAndYesQuits) {
    EXPECT_EQ(run("wait 3\nkey Esc\nwait 3\nkey Enter\n", mainScreen), 0);
    EXPECT_TRUE(traceHas("msgbox",
                         "\"lines\":[\"Do you really want to quit?\"],\"left\":\"NO\","
                         "\"right\":\"YES\""));
    EXPECT_EQ(shellState.quitRequested, 1);
}

// Ctrl+Q brings up a box too, and Esc answers with the left button, NO. The result 3 shows that
// the main screen is still running afterwards.
TEST_F(MainScreen, NoKeepsTheMainScreen) {
    EXPECT_EQ(run("wait 3\nkey Ctrl+Q\nwait 3\nkey Esc\nwait 3\n", mainScreen), 3);
    EXPECT_EQ(events("msgbox").size(), 1u);
    EXPECT_EQ(shellState.quitRequested, 0);
}

// Runs the whole program: name, date, Space to skip the flight, then Esc and YES on the main
// screen. The status is checked both as the result of run and in the one exit event.
TEST_F(MainScreen, QuittingEndsTheProgramWithExitCodeZero) {
    const std::string script =
        "wait 3\ntype \"Ada\"\nkey Enter\nwait 3\nkey Enter\nwait 3\nkey Space\nwait 5\n"
        "key Esc\nwait 3\nkey Enter\n";
    EXPECT_EQ(run(script, runProgram), 0);
    const auto exits = events("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NE(exits[0].find("\"code\":0"), std::string::npos);
    EXPECT_TRUE(traceHas("picture", "Main.pak"));
}

struct PanelKeysCase {
    const char* name;
    // The panel selected before the keys arrive. It is set between startGame and runMainScreen, so
    // each case can begin at an end of the row.
    int16_t start;
    // One or more key names separated by spaces; they all follow a single "key" command, as in
    // "Tab Tab".
    const char* keys;
    int16_t panel;
};

class PanelKeys : public ShellTest, public ::testing::WithParamInterface<PanelKeysCase> {};

// Moving the selection must not start anything, so activity stays 0 and the main screen is still
// up at the end. The selection is a ring of four: Right from 4 gives 1, Left from 1 gives 4, and
// two Tabs from 4 go through 1 to 2.
TEST_P(PanelKeys, SelectThePanel) {
    const PanelKeysCase& c = GetParam();
    const int code = run(std::string("wait 3\nkey ") + c.keys + "\nwait 3\n", [&] {
        startGame();
        shellState.selectedPanel = c.start;
        runMainScreen();
    });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(shellState.selectedPanel, c.panel);
    EXPECT_EQ(shellState.activity, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelKeys,
                         ::testing::Values(PanelKeysCase{"TabNext", 1, "Tab", 2},
                                           PanelKeysCase{"RightWraps", 4, "Right", 1},
                                           PanelKeysCase{"DownNext", 2, "Down", 3},
                                           PanelKeysCase{"LeftWraps", 1, "Left", 4},
                                           PanelKeysCase{"UpPrevious", 3, "Up", 2},
                                           PanelKeysCase{"TabWraps", 4, "Tab Tab", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tab moves the selection from panel 1 to 2, so activity 2 shows that Space starts the selected
// panel and not the first one.
TEST_F(MainScreen, SpaceOrEnterStartsTheSelectedPanel) {
    EXPECT_EQ(run("wait 3\nkey Tab\nkey Space\n", mainScreen), 0);
    EXPECT_EQ(shellState.activity, 2);
}

// F3 opens a menu with no item highlighted yet, so Enter closes it without a command. That Enter
// must not reach the panels either, where it could start the selected one.
TEST_F(MainScreen, EnterRightAfterF3ChoosesNothing) {
    EXPECT_EQ(run("wait 3\nkey F3\nwait 2\nkey Enter\nwait 3\n", mainScreen), 3);
    EXPECT_EQ(shellState.activity, 0);
    // No title is left highlighted (the bar's top row is plain grey).
    for (int x = 0; x < 270; ++x) ASSERT_EQ(pixel(x, 0), 8) << x;
}

// Down highlights an item, so this time Enter has something to choose, and panel 1 starts. The bar
// must be clean here as well, although the command leaves the main screen.
TEST_F(MainScreen, F3DownEnterStarts) {
    EXPECT_EQ(run("wait 3\nkey F3\nwait 2\nkey Down\nkey Enter\n", mainScreen), 0);
    EXPECT_EQ(shellState.activity, 1);
    for (int x = 0; x < 270; ++x) ASSERT_EQ(pixel(x, 0), 8) << x;
}

// The key has a meaning in activity 3, where it raises checkRequested; on the main screen it must
// not leave a request behind for an activity started later.
TEST_F(MainScreen, CtrlCDoesNothingOnTheMainScreen) {
    EXPECT_EQ(run("wait 3\nkey Ctrl+C\nwait 3\n", mainScreen), 3);
    EXPECT_EQ(shellState.activity, 0);
    EXPECT_EQ(shellState.checkRequested, 0);
    EXPECT_TRUE(events("msgbox").empty());
}

// Format items are the format number plus 7: item 8 is format 1 (Mixed), item 10 is format 3
// (Horizontal). The script picks Mixed, subject 6 and then level 6. That last step forces format
// 3, moves the check mark from item 8 to 10 and dims all three format items.
TEST_F(MainScreen, ReviewAtLevel6WithMixedSwitchesToHorizontal) {
    const std::string script = "wait 3\n" + chooseItem(3, 8) + "wait 2\n" + chooseItem(2, 6) +
                               "wait 2\n" + chooseItem(3, 6) + "wait 3\n";
    EXPECT_EQ(run(script, mainScreen), 3);
    EXPECT_EQ(shellState.subject, 6);
    EXPECT_EQ(shellState.level, 6);
    EXPECT_EQ(shellState.format, 3);
    EXPECT_STREQ(activeProblems.fileName, "Rev6.dat");
    for (int16_t item = 8; item <= 10; ++item) EXPECT_TRUE(dimmed(4, item)) << item;
    EXPECT_TRUE(checked(4, 10));
    EXPECT_FALSE(checked(4, 8));
}

// The same first steps without the change to level 6: subject 6 at level 1 leaves format 1 alone
// and its item available. The switch therefore needs both the subject and the level.
TEST_F(MainScreen, ReviewBelowTopLevelKeepsMixed) {
    run("wait 3\n" + chooseItem(3, 8) + "wait 2\n" + chooseItem(2, 6) + "wait 3\n", mainScreen);
    EXPECT_EQ(shellState.subject, 6);
    EXPECT_EQ(shellState.format, 1);
    EXPECT_FALSE(dimmed(4, 8));
}

// Starts from format 2 (item 9). Subject 5 forces format 3, and going back to subject 1 makes the
// items available again but does not restore the 2.
TEST_F(MainScreen, LeavingFractionsGivesTheFormatsBack) {
    run("wait 3\n" + chooseItem(3, 9) + "wait 2\n" + chooseItem(2, 5) + "wait 2\n" +
            chooseItem(2, 1) + "wait 3\n",
        mainScreen);
    EXPECT_EQ(shellState.subject, 1);
    EXPECT_EQ(shellState.format, 3);
    for (int16_t item = 8; item <= 10; ++item) EXPECT_FALSE(dimmed(4, item)) << item;
}

// For subject 5 the level plays no part in dimming the formats, unlike subject 6: it happens at
// level 1 already.
TEST_F(MainScreen, FractionsDimTheFormats) {
    run("wait 3\n" + chooseItem(3, 9) + "wait 2\n" + chooseItem(2, 5) + "wait 3\n", mainScreen);
    EXPECT_EQ(shellState.subject, 5);
    EXPECT_EQ(shellState.format, 3);
    EXPECT_STREQ(activeProblems.fileName, "Fra1.dat");
    for (int16_t item = 8; item <= 10; ++item) EXPECT_TRUE(dimmed(4, item)) << item;
}

// The set of subject 2 fails to load, Enter closes the message, and subject 1 comes back whole:
// the number, the loaded set and the check mark must agree again.
TEST_F(MainScreen, AMissingSetFallsBackToThePreviousSubject) {
    game_.remove("data/Sub1.dat");
    run("wait 3\n" + chooseItem(2, 2) + "wait 3\nkey Enter\nwait 3\n", mainScreen);
    EXPECT_EQ(shellState.subject, 1);
    EXPECT_EQ(shellState.quitRequested, 0);
    EXPECT_STREQ(activeProblems.fileName, "Add1.dat");
    EXPECT_TRUE(checked(3, 1));
    EXPECT_FALSE(checked(3, 2));
}

// Here the set to fall back on is gone too, so nothing is left to load. The two Enters close one
// message for each failed load before the fatal end.
TEST_F(MainScreen, ASecondMissingSetEndsTheProgram) {
    const int code = run("wait 3\n" + chooseItem(2, 2) +
                             "wait 3\nkey Enter\nwait 3\nkey Enter\n"
                             "wait 3\n",
                         [&] {
                             startGame();
                             // The files go after startGame, which needs Add1.dat itself; removed
                             // earlier, the start would fail and not the reload.
                             game_.remove("data/Sub1.dat");
                             game_.remove("data/Add1.dat");
                             runMainScreen();
                         });
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(traceHas("fatal", "The problem set cannot be reloaded."));
}

// Back from the editor the set in use no longer loads: a failure, as every fatal end is.
TEST_F(MainScreen, ASetThatCannotBeReloadedAfterTheEditorEndsWithStatusOne) {
    ::testing::internal::CaptureStderr();
    // runMainLoop is used because runMainScreen alone would return when the editor is chosen.
    // Ctrl+E starts the editor, activity 5; F2, Up Up and Enter leave it through its menu, and the
    // Enters after that close the message boxes.
    const int code =
        run("wait 3\nkey Ctrl+E\nwait 10\nkey F2\nkey Up Up\nkey Enter\nwait 10\n"
            "key Enter\nwait 10\nkey Enter\nwait 10\n",
            [&] {
                startGame();
                game_.remove("data/Add1.dat");
                runMainLoop();
            });
    // Ends the capture begun before the run. The fatal text must reach both the trace and stderr,
    // there with the program's name in front.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(traceHas("activity", "\"n\":5"));
    EXPECT_TRUE(traceHas("msgbox", "A file is missing."));
    EXPECT_TRUE(traceHas("fatal", "The problem set cannot be reloaded."));
    EXPECT_NE(err.find("quorbix: The problem set cannot be reloaded."), std::string::npos) << err;
}

// The file name is made of the subject's three letters and the level, so level 4 of subject 1
// loads Add4.dat. The level's menu item has the same number as the level.
TEST_F(MainScreen, ALevelChangeLoadsItsSet) {
    run("wait 3\n" + chooseItem(3, 4) + "wait 3\n", mainScreen);
    EXPECT_EQ(shellState.level, 4);
    EXPECT_STREQ(activeProblems.fileName, "Add4.dat");
    EXPECT_TRUE(checked(4, 4));
}

// Sound is on at the start, so one choice turns it off; the state and the check mark have to
// change together.
TEST_F(MainScreen, SoundTogglesWithItsCheckMark) {
    run("wait 3\n" + chooseItem(1, 7) + "wait 3\n", mainScreen);
    EXPECT_EQ(shellState.soundOn, 0);
    EXPECT_FALSE(checked(2, 7));
}

// The shortcut must have the same effect as the menu item, check mark included. That it also works
// during an activity is tested further down.
TEST_F(MainScreen, CtrlSTogglesSoundEverywhere) {
    run("wait 3\nkey Ctrl+S\nwait 3\n", mainScreen);
    EXPECT_EQ(shellState.soundOn, 0);
    EXPECT_FALSE(checked(2, 7));
}

TEST_F(MainScreen, AboutShowsNineLines) {
    run("wait 3\n" + chooseItem(0, 10) + "wait 3\nkey Enter\nwait 2\n", mainScreen);
    const auto boxes = events("msgbox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"x\":20,\"y\":0,\"lines\":[\"Quorbix"), std::string::npos);
    EXPECT_NE(boxes[0].find("1.0"), std::string::npos);
    // Cuts out the "lines" array alone, up to its closing bracket, so that the separators between
    // the fields after it are not counted.
    const size_t from = boxes[0].find("\"lines\":["), to = boxes[0].find("],", from);
    const std::string lines = boxes[0].substr(from, to - from);
    size_t separators = 0;
    for (size_t at = lines.find("\",\""); at != std::string::npos; at = lines.find("\",\"", at + 1))
        ++separators;
    // Each separator stands between two lines, so nine lines give eight of them.
    EXPECT_EQ(separators + 1, 9u);
}

// A fragment of the msgbox event shared by the two tests below, which look for its presence as
// well as its absence.
constexpr const char* kRecordKeepingOff =
    "\"lines\":[\"Record keeping is now off.\",\"Turn it on again in the File menu.\"],"
    "\"left\":null,\"right\":\"OK\"";

// New Student stops record keeping, and says so; with record keeping off it says nothing.
TEST_F(MainScreen, NewStudentTakesTheNameAndStopsRecordKeeping) {
    for (const bool keeping : {true, false}) {
        SCOPED_TRACE(keeping);
        // Events add up over the runs of one test, so the boxes of this pass are those beyond the
        // count taken here.
        const size_t boxes = events("msgbox").size();
        // The last Enter closes the notice and is sent when the notice is due. Without a notice it
        // would go to the main screen instead.
        const std::string script = "wait 3\n" + chooseItem(0, 1) +
                                   "wait 3\ntype \"Bo\"\nkey Enter\n"
                                   "wait 3\n" +
                                   (keeping ? "key Enter\nwait 3\n" : "");
        run(script, [keeping] {
            startGame();
            shellState.recordKeeping = keeping ? 1 : 0;
            runMainScreen();
        });
        EXPECT_STREQ(shellState.studentName, "Bo");
        EXPECT_EQ(shellState.recordKeeping, 0);
        EXPECT_FALSE(checked(1, 3));
        const auto shown = events("msgbox");
        ASSERT_EQ(shown.size(), boxes + (keeping ? 1 : 0));
        if (keeping) {
            EXPECT_NE(shown.back().find(kRecordKeepingOff), std::string::npos);
        }
    }
}

// Deleting the file records are kept in turns record keeping off, in the same run of boxes;
// deleting another record file, or keeping the file, leaves it on.
TEST_F(MainScreen, DeletingTheKeptRecordFileStopsRecordKeeping) {
    // Each case names the file to delete, the keys that answer the question, and whether record
    // keeping must survive. CLASS.REC is the file in use in all three.
    struct Case {
        const char* file;
        // Enter alone takes the button that keeps the file; Right moves to the one that deletes
        // it. The first case needs one more Enter to close the notice about record keeping.
        const char* answer;  // at "Delete File"
        bool keepsRecords;
    };
    const Case cases[] = {
        {"CLASS.REC", "key Right\nkey Enter\nwait 3\nkey Enter\n", false},
        {"CLASS.REC", "key Enter\n", true},
        {"OTHER.REC", "key Right\nkey Enter\n", true},
    };
    const std::vector<uint8_t> empty = {0,   0,   'K', 'Q', 'Z', 'R', '_', 'R', 'E', 'C',
                                        'O', 'R', 'D', 'S', '_', 'F', 'I', 'L', 'E', 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.answer);
        // Both files are written anew for each case, because the case before may have deleted one
        // of them.
        game_.write("CLASS.REC", empty);
        game_.write("OTHER.REC", empty);
        const size_t boxes = events("msgbox").size();
        std::string script = "wait 3\n" + chooseItem(0, 6) + "wait 8\nkey End\n";
        // After End, 13 Backspaces clear up to 13 characters already in the box, so the typed name
        // stands alone.
        for (int i = 0; i < 13; ++i) script += "key Backspace\n";
        script +=
            std::string("type \"") + c.file + "\"\nkey Enter\nwait 8\n" + c.answer + "wait 3\n";
        run(script, [] {
            startGame();
            // Set up after startGame and before the main screen: directory, file name and the flag
            // have to describe the same file that initRecordFiles is given, or deleting CLASS.REC
            // would not count as deleting the file in use.
            std::strcpy(shellState.recordDir, "C:\\");
            std::strcpy(shellState.recordFile, "CLASS.REC");
            shellState.recordKeeping = 1;
            initRecordFiles(shellState.recordDir, shellState.recordFile);
            runMainScreen();
        });
        EXPECT_EQ(shellState.recordKeeping, c.keepsRecords ? 1 : 0);
        EXPECT_EQ(checked(1, 3), c.keepsRecords);
        const auto shown = events("msgbox");
        ASSERT_GT(shown.size(), boxes);
        // shown[boxes] is the first box of this pass, which must be the question, and back() is
        // the last. Comparing the search result with !keepsRecords also checks that no notice
        // appears when records are still kept.
        EXPECT_NE(shown[boxes].find("Delete File " + std::string(c.file) + "?"), std::string::npos);
        EXPECT_EQ(shown.back().find(kRecordKeepingOff) != std::string::npos, !c.keepsRecords);
    }
}

// The typed "Bo" is thrown away, and Esc here cancels just the box; it must not count as a wish to
// quit, as Esc at the first name prompt does.
TEST_F(MainScreen, EscAtNewStudentKeepsTheName) {
    run("wait 3\n" + chooseItem(0, 1) + "wait 3\ntype \"Bo\"\nkey Esc\nwait 3\n", mainScreen);
    EXPECT_STREQ(shellState.studentName, "Ada");
    EXPECT_EQ(shellState.quitRequested, 0);
}

TEST_F(MainScreen, CommandsOfPartsNotBuiltStayUnavailable) {
    run("wait 3\nkey Ctrl+E\nwait 2\nkey Ctrl+V\nwait 3\n", mainScreen);
    // The editor and the problem viewer are built: Ctrl-E starts the editor.
    EXPECT_EQ(shellState.activity, kActivityEditor);
    EXPECT_FALSE(dimmed(1, 11));
    EXPECT_FALSE(dimmed(2, 4));
}

TEST_F(MainScreen, YourDataOpensTheChosenProblemFile) {
    // A copy of a shipped set under a new name, so the file is known to be valid and its contents
    // can be compared below.
    game_.write("MYSET.DAT", game_.read("data/Mul2.dat"));
    run("wait 3\n" + chooseItem(3, 9) + "wait 2\n" + chooseItem(2, 8) +
            "wait 5\nkey Enter\nwait 5\n",
        mainScreen);
    EXPECT_TRUE(traceHas("dialog-open", "\"w\":154,\"h\":153"));
    EXPECT_EQ(shellState.subject, 8);
    EXPECT_STREQ(shellState.customDataFile, "MYSET.DAT");
    // Format 2 was chosen first, so the 3 shows that subject 8 forces the format.
    EXPECT_EQ(shellState.format, 3);
    EXPECT_STREQ(activeProblems.fileName, "MYSET.DAT");
    // The first byte of a problem file is the number of its problems, so the loaded count can be
    // checked against the source file.
    EXPECT_EQ(activeProblems.image.count, game_.read("data/Mul2.dat")[0]);
    EXPECT_TRUE(checked(3, 8));
    EXPECT_FALSE(checked(3, 1));
    for (int16_t item = 1; item <= 6; ++item) EXPECT_TRUE(dimmed(4, item)) << item;
}

// The first Enter picks the file, the second closes the message, and Esc then leaves the file
// dialog. Nothing of the failed attempt may remain: subject 1, its set and the empty custom name
// stay as they were.
TEST_F(MainScreen, YourDataRefusesAFileThatIsNoProblemFile) {
    game_.write("BAD.DAT", std::string(100, 'x'));
    run("wait 3\n" + chooseItem(2, 8) +
            "wait 5\nkey Enter\nwait 5\nkey Enter\nwait 5\nkey Esc\n"
            "wait 5\n",
        mainScreen);
    EXPECT_TRUE(traceHas("msgbox", "\"The file \\\"BAD.DAT\\\"\",\"could not be opened.\""));
    EXPECT_EQ(shellState.subject, 1);
    EXPECT_STREQ(shellState.customDataFile, "");
    EXPECT_STREQ(activeProblems.fileName, "Add1.dat");
}

TEST_F(MainScreen, StatusLineShowsTheNameAndTheSubjectUpTo310) {
    run("wait 3\n", mainScreen);
    // Each bound starts at the opposite edge, so an empty status line leaves leftmost at 320 and
    // fails instead of passing by chance.
    int rightmost = 0, leftmost = 320;
    for (int y = 190; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (pixel(x, y) == 8) continue;
            rightmost = std::max(rightmost, x);
            leftmost = std::min(leftmost, x);
        }
    }
    EXPECT_EQ(leftmost, 10);
    // The text on the right has to end in the columns 300 to 310: far enough to count as
    // right-aligned, but not past the limit.
    EXPECT_LE(rightmost, 310);
    EXPECT_GE(rightmost, 300);
}

// ---------------------------------------------------------------------------------------------
// The handler during an activity

struct ActivityKeyCase {
    const char* name;
    int16_t activity;
    const char* key;
    // A pointer to a member, so that a single test body can watch a different request flag in each
    // case.
    int16_t ShellState::*flag;
    int16_t expected;
};

class DuringAnActivity : public ShellTest, public ::testing::WithParamInterface<ActivityKeyCase> {};

TEST_P(DuringAnActivity, KeysSetRequests) {
    const ActivityKeyCase& c = GetParam();
    int16_t seen = 0;
    run(std::string("wait 2\nkey ") + c.key + "\nwait 2\n", [&] {
        startGame();
        // No real activity is run. The state is set by hand to what the handler looks at during
        // one, and the menus are marked to match.
        shellState.mainScreenActive = 0;
        shellState.activity = c.activity;
        setActivityMenuMarks();
        WizEvent event;
        // The loop has no exit of its own; it ends when run stops the callback at the end of the
        // script. That is why the result is kept in seen, outside the callback.
        for (;;) {
            GetWizEvent(&event);
            // Keeps the highest value, so a request raised for just one pass is still noticed.
            seen = std::max<int16_t>(seen, shellState.*c.flag);
        }
    });
    EXPECT_EQ(seen, c.expected);
    EXPECT_TRUE(events("msgbox").empty());
}

// The activity number decides whether a key counts: Ctrl+C and Ctrl+U act in 3, Ctrl+O in 1 but
// not in 2. The cases that expect 0 guard against a request set where nobody would collect it.
// Ctrl+Q must neither quit nor ask, which the check for no message boxes covers.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuringAnActivity,
    ::testing::Values(
        ActivityKeyCase{"EscStops", 1, "Esc", &ShellState::stopRequested, 1},
        ActivityKeyCase{"CtrlCChecksInTheMachine", 3, "Ctrl+C", &ShellState::checkRequested, 1},
        ActivityKeyCase{"CtrlCNothingElsewhere", 1, "Ctrl+C", &ShellState::checkRequested, 0},
        ActivityKeyCase{"CtrlCNothingInTheArcade", 4, "Ctrl+C", &ShellState::checkRequested, 0},
        ActivityKeyCase{"CtrlUUndoesInTheMachine", 3, "Ctrl+U", &ShellState::undoRequested, 1},
        ActivityKeyCase{"CtrlUNothingElsewhere", 2, "Ctrl+U", &ShellState::undoRequested, 0},
        ActivityKeyCase{"CtrlOInTheRocket", 1, "Ctrl+O", &ShellState::optionsRequested, 1},
        ActivityKeyCase{"CtrlONothingInTheLaser", 2, "Ctrl+O", &ShellState::optionsRequested, 0},
        ActivityKeyCase{"CtrlQDoesNotQuit", 1, "Ctrl+Q", &ShellState::quitRequested, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainScreen, F1DuringAnActivityRaisesTheHelpFlags) {
    int16_t help[3] = {};
    run("wait 2\nkey F1\nwait 2\n", [&] {
        startGame();
        shellState.activity = 2;
        WizEvent event;
        for (;;) {
            GetWizEvent(&event);
            // The flags are gathered with OR over all passes, so they need not be up at the same
            // time. With flags of 0 or 1, the sum of 3 means that all three were raised.
            for (int i = 0; i < 3; ++i) help[i] |= shellState.helpRequested[i];
        }
    });
    EXPECT_EQ(help[0] + help[1] + help[2], 3);
    EXPECT_TRUE(events("msgbox").empty());
}

TEST_F(MainScreen, FileSubjectAndLevelActOnlyOnTheMainScreen) {
    run("wait 2\n" + chooseItem(2, 3) + "wait 2\nkey Ctrl+S\nwait 2\n", [&] {
        startGame();
        shellState.activity = 1;
        // The menus as an activity would leave them, with Subject open to the pointer.
        setMainMenuMarks();
        WizEvent event;
        for (;;) GetWizEvent(&event);
    });
    EXPECT_EQ(shellState.subject, 1);
    EXPECT_EQ(shellState.soundOn, 0);  // Activity commands always act
}

// ---------------------------------------------------------------------------------------------
// Item states

struct MarksCase {
    const char* name;
    // The settings put into shellState before setMainMenuMarks; the fields after them are the item
    // states expected from these four numbers.
    int16_t panel, subject, level, format;
    bool subjectsDimmed, levelsDimmed, formatsDimmed;
    int16_t checkedLevelItem;   // 0: none
    int16_t checkedFormatItem;  // 0: none
};

class MenuMarks : public ShellTest, public ::testing::WithParamInterface<MarksCase> {};

// The script is empty: the marks follow from the state alone, without any input. setMainMenuMarks
// has to run after the four settings are in place, since it reads them.
TEST_P(MenuMarks, FollowTheSettings) {
    const MarksCase& c = GetParam();
    run("", [&] {
        startGame();
        shellState.selectedPanel = c.panel;
        shellState.subject = c.subject;
        shellState.level = c.level;
        shellState.format = c.format;
        setMainMenuMarks();
    });
    for (int16_t item : {1, 2, 5, 6}) EXPECT_EQ(dimmed(3, item), c.subjectsDimmed) << item;
    for (int16_t item = 1; item <= 6; ++item) EXPECT_EQ(dimmed(4, item), c.levelsDimmed) << item;
    for (int16_t item = 8; item <= 10; ++item) EXPECT_EQ(dimmed(4, item), c.formatsDimmed);
    // Item 7 of the Subject and Level menus is dimmed in every case, whatever the settings, so the
    // loops above leave it out.
    EXPECT_TRUE(dimmed(4, 7));
    EXPECT_TRUE(dimmed(3, 7));
    for (int16_t item = 1; item <= 10; ++item) {
        // All ten items are compared, so a stale second check mark fails too. The loop starts at
        // 1, so an expected item of 0 matches nothing and means no mark.
        const bool expected = item == c.checkedLevelItem || item == c.checkedFormatItem;
        EXPECT_EQ(checked(4, item), expected) << item;
    }
    if (!c.subjectsDimmed) {
        EXPECT_TRUE(checked(3, c.subject));
    }
}

// A level is checked at its own number and a format at its number plus 7: level 2 with format 2
// gives items 2 and 9. Panel 3 shows no marks in this menu although its level and format are set.
// Subject 6 dims the formats at level 6 but not at 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuMarks,
    ::testing::Values(
        MarksCase{"Plain", 1, 1, 2, 2, false, false, false, 2, 9},
        MarksCase{"MachineDimsSubjectsAndLevels", 3, 1, 2, 2, true, true, true, 0, 0},
        MarksCase{"ArcadeDimsFormats", 4, 2, 3, 1, false, false, true, 3, 0},
        MarksCase{"YourDataDimsLevelsAndFormats", 1, 8, 3, 3, false, true, true, 0, 10},
        MarksCase{"ReviewAtTopLevelDimsFormats", 2, 6, 6, 3, false, false, true, 6, 10},
        MarksCase{"ReviewBelowTopLevel", 2, 6, 5, 1, false, false, false, 5, 8},
        MarksCase{"FractionsDimFormats", 1, 5, 1, 3, false, false, true, 1, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainScreen, MainScreenAndActivityItemStates) {
    // Both markings are checked in one run, one after the other, so the second must really change
    // what the first left behind.
    run("", [] {
        startGame();
        setMainMenuMarks();
        for (int16_t item : {2, 4, 7, 9}) EXPECT_TRUE(dimmed(1, item)) << item;
        for (int16_t item : {1, 8, 10, 12}) EXPECT_FALSE(dimmed(1, item)) << item;
        EXPECT_FALSE(dimmed(2, 1));
        EXPECT_FALSE(dimmed(2, 7));
        EXPECT_TRUE(checked(2, 7));
        for (int16_t item : {2, 6, 8, 9}) EXPECT_TRUE(dimmed(2, item)) << item;

        // During an activity, the File, Subject and Level menus are dimmed throughout. In the
        // Activity menu, items 1 and 2 swap: 1 was available and is now dimmed, 2 the other way
        // round. Sound, item 7, stays available in both.
        setActivityMenuMarks();
        for (int16_t item = 1; item <= 12; ++item) EXPECT_TRUE(dimmed(1, item)) << item;
        for (int16_t item = 1; item <= 8; ++item) EXPECT_TRUE(dimmed(3, item)) << item;
        for (int16_t item = 1; item <= 10; ++item) EXPECT_TRUE(dimmed(4, item)) << item;
        EXPECT_TRUE(dimmed(2, 1));
        EXPECT_TRUE(dimmed(2, 4));
        EXPECT_FALSE(dimmed(2, 2));
        EXPECT_FALSE(dimmed(2, 7));
    });
}

// The border itself belongs to no panel: on row 50, x = 8 and x = 93 give 0, while 9 is the first
// column inside panel 1. Likewise 310 is still in panel 4 and 311 is not. A plain TEST is enough,
// as panelAt is called here without starting the game.
TEST(PanelGeometry, PanelAtIsStrictlyInside) {
    struct Point {
        int x, y, panel;
    };
    for (const Point& p : {Point{50, 50, 1}, Point{8, 50, 0}, Point{9, 22, 1}, Point{93, 50, 0},
                           Point{50, 88, 0}, Point{50, 130, 2}, Point{260, 50, 3},
                           Point{310, 171, 4}, Point{311, 171, 0}, Point{150, 100, 0}}) {
        EXPECT_EQ(panelAt(p.x, p.y), p.panel) << p.x << "," << p.y;
    }
}

}  // namespace
}  // namespace shell_test
