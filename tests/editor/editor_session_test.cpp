// SPDX-License-Identifier: GPL-3.0-or-later
// The editor run against scripted keys: typing and accepting problems, the direction step,
// moving between problems with their checks, the 39-problem limit, Insert, Delete and Undo,
// and what the screen shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/editor/editor_fixture.h"

using namespace editor_test;
using namespace editor;

namespace {

std::string repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

class EditorSession : public EditorTest {};

}  // namespace

TEST_F(EditorSession, TeacherTypesAProblemMarksBothAnswersAndSavesIt) {
    // With no Left or Right presses, Space marks the cell each arrow starts on: the 7 on the
    // right, then the 3 on the left. No Down takes direction 1 for the first answer, and one Down
    // takes direction 2 for the second.
    std::string script = "wait 2\n" + enterProblem("3 + 4 = 7", {0, 0}, 0, 1);
    script += "shot typed_problem_ega.png\n";
    script += "key Ctrl+A\nwait 8\n" + requesterName("MYSET.DAT") + "wait 5\nkey Ctrl+Q\nwait 5\n";
    // Only the callback sets the result, so -1 would show that the editor had not returned.
    int result = -1;
    EXPECT_EQ(runEditor(script, [&](int r) { result = r; }), 0);
    EXPECT_EQ(result, 1);

    ProblemFile want = newProblemFile();
    want.count = 1;
    want.texts[0] = textOf("[3] + 4 = {7}");
    want.rocketDirection[0] = 1;  // "Find the sum. <Enter>"
    want.trashDirection[0] = 2;   // "Find the missing addend. <Enter>"
    // Compares the whole file, so the unused slots have to match those of a new image as well. One
    // problem still makes a file of 722 bytes.
    EXPECT_EQ(game_.read("MYSET.DAT"), bytesOf(want));
    EXPECT_TRUE(traceHas("file-request", "\"title\":\"Save file.\""));
    EXPECT_TRUE(traceHas("file-write", "\"bytes\":722"));
    EXPECT_TRUE(events("msgbox").empty());  // nothing asked on Quit: the file was saved
}

TEST_F(EditorSession, TheLineShowsMarkedCellsUnderlinedInTheHighlight) {
    std::string script = "wait 2\n" + enterProblem("3 + 4 = 7", {0, 0});
    script += "wait 2\nstate\n";
    // The script ends while the editor still runs.
    EXPECT_EQ(runEditor(script), 3);
    // Digits and blanks are 9 pixels wide, '+' and '=' 10. The eight cells before the 7 take 6 * 9
    // + 2 * 10 = 74 pixels, which puts its left edge at 97 + 74 = 171.
    const auto pixel = [&](int x, int y) { return session_.plane()[y * plat::kPlaneWidth + x]; };
    // Cells from x 97: '3' 97..105, '+' 115..124, '7' 171..179; the underline is row 69, an
    // answer's is two rows in the highlight colour.
    EXPECT_EQ(pixel(175, 69), 12);
    EXPECT_EQ(pixel(175, 70), 12);
    EXPECT_EQ(pixel(100, 70), 12);
    // The '+' is not an answer: its underline is a single row in colour 0, and the row below it is
    // paper again.
    EXPECT_EQ(pixel(120, 69), 0);
    EXPECT_EQ(pixel(120, 70), 15);
    EXPECT_EQ(pixel(250, 69), 0);  // the underline goes on to x 260
    EXPECT_EQ(editorState.file.image.count, 1);
    EXPECT_EQ(editorState.file.image.texts[0], textOf("[3] + 4 = {7}"));
    session_.writePng(std::string(EDITOR_SHOTS_DIR) + "/entered_problem_ega.png");
}

TEST_F(EditorSession, EnterRefusesIncompleteAndCrowdedProblems) {
    // Every refusal opens a box, and the Enter after it only closes that box. The line keeps its
    // text, so " =7" is added to the "3 + 4" already there and gives "3 + 4 =7", which fails for
    // the missing blank.
    std::string script = "wait 2\ntype \"3 + 4\"\nkey Enter\nwait 3\nkey Enter\nwait 3\n";
    script += "type \" =7\"\nkey Enter\nwait 3\nkey Enter\nwait 3\n";
    script += "key Left\ntype \" \"\nkey Enter\nwait 3\n";  // now 3 + 4 = 7: accepted
    script += "key Enter\nwait 3\nkey Enter\nwait 3\n";     // nothing marked yet
    script += "shot rezari_step_ega.png\n";
    EXPECT_EQ(runEditor(script), 3);
    const auto boxes = events("msgbox");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].find("\"x\":55,\"y\":50,\"lines\":[\"Your problem is incomplete.\"]"),
              std::string::npos);
    EXPECT_NE(boxes[1].find("[\"Please insert spaces\",\"between numbers and symbols.\"]"),
              std::string::npos);
    EXPECT_NE(boxes[2].find("\"x\":65,\"y\":45,\"lines\":[\"You must select an answer.\"]"),
              std::string::npos);
    EXPECT_EQ(editorState.mode, kRezariStep);
    // The problem counts as soon as its line has been accepted, before an answer is marked, so the
    // image already holds it while the mode is still kRezariStep.
    EXPECT_EQ(editorState.file.image.count, 1);
}

TEST_F(EditorSession, MovingChecksTheProblemLeft) {
    // One problem for each check: the first lacks a blank after the '=', the second lacks numbers
    // where they are needed, the third has no answers marked. The fourth passes.
    ProblemFile f = fileOf({"[3] + 4 ={7}", "[+] 4 = {x}", "3 + 4 = 7", "[3] + 4 = {7}"});
    game_.write("BAD.DAT", bytesOf(f));
    const std::string pageDown = "click 299 85\nwait 2\n";
    std::string script = "wait 2\nkey Ctrl+O\nwait 8\n" + requesterName("BAD.DAT");
    script += "wait 3\nkey Enter\nwait 3\n";  // the box naming problem 1, which it shows
    // Down runs the check on the problem shown, and Enter closes its box. The click then goes on
    // to the next problem without a box of its own, so one open and three Downs give four boxes in
    // all.
    script += "key Down\nwait 3\nkey Enter\nwait 2\n" + pageDown;
    script += "key Down\nwait 3\nkey Enter\nwait 2\n" + pageDown;
    script += "key Down\nwait 3\nkey Enter\nwait 2\n" + pageDown;
    script += "key Down\nwait 3\nkey Up\nwait 3\n";  // 4 is fine: on to the End of File, back
    script += "key Ctrl+Q\nwait 3\n";
    int result = -1;
    EXPECT_EQ(runEditor(script, [&](int r) { result = r; }), 0);
    EXPECT_EQ(result, 1);
    const auto boxes = events("msgbox");
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_NE(boxes[0].find("Problem number 1 is invalid."), std::string::npos);
    EXPECT_NE(boxes[1].find("Please insert spaces"), std::string::npos);
    EXPECT_NE(boxes[2].find("Your problem is incomplete."), std::string::npos);
    EXPECT_NE(boxes[3].find("[\"You must reassign the directions to\","
                            "\"your problem by pressing <Enter>.\"]"),
              std::string::npos);
    // Down from problem 4 goes to index 4, the End of File, and Up comes back to 3. Paging through
    // faulty problems is not an edit, so changed stays false and Ctrl+Q adds no further box.
    EXPECT_EQ(editorState.index, 3);
    EXPECT_FALSE(editorState.changed);
}

TEST_F(EditorSession, AFullFileTakesNoNewProblemButItsProblemsStayEditable) {
    ProblemFile f = newProblemFile();
    for (int i = 0; i < kMaxProblems; ++i) {
        f.texts[static_cast<size_t>(i)] = textOf("[1] + 1 = {2}");
        ++f.count;
    }
    game_.write("FULL.DAT", bytesOf(f));
    std::string script = "wait 2\nkey Ctrl+O\nwait 8\n" + requesterName("FULL.DAT");
    script += repeat("key Down\n", 39) + "wait 3\n";
    script += "shot end_of_file_ega.png\n";
    script += "type \"2 + 2 = 4\"\nkey Enter\nwait 3\nkey Enter\nwait 2\n";
    // Problem 39 takes Enter: a new direction step.
    script += "key Up\nwait 2\n" + enterProblem("", {0, 0}, 2, 2);
    script += "key Ctrl+Q\nwait 3\nkey Left\nkey Left\nkey Enter\nwait 3\n";  // "No"
    EXPECT_EQ(runEditor(script), 0);
    EXPECT_EQ(countTrace("msgbox", "Only 39 problems allowed."), 1);
    EXPECT_EQ(countTrace("dialog-open", "\"w\":300,\"h\":65"), 1);  // the question on Quit
    EXPECT_EQ(editorState.file.image.count, kMaxProblems);
    // The selected row carries over from one activity's list to the other's.
    EXPECT_EQ(editorState.file.image.rocketDirection[38], 3);
    EXPECT_EQ(editorState.file.image.trashDirection[38], 5);
}

TEST_F(EditorSession, DeleteUndoAndInsertKeepEveryProblemsDirections) {
    ProblemFile f = fileOf({"[1] + 1 = {2}", "[2] + 2 = {4}", "[3] + 3 = {6}"});
    // Every problem has its own pair of directions, so one that lost its pair, or took a
    // neighbour's, would show in the final comparison.
    f.rocketDirection = {1, 5, 9};
    f.trashDirection = {2, 6, 10};
    game_.write("THREE.DAT", bytesOf(f));
    std::string script = "wait 2\nkey Ctrl+O\nwait 8\n" + requesterName("THREE.DAT");
    // Delete and Undo both work on the second problem. Undo has to bring back its directions 5 and
    // 6 together with the text, since the check at the end expects them in slot 2.
    script += "key Down\nwait 2\nkey Ctrl+D\nwait 2\n";
    script += "shot after_delete_ega.png\n";
    script += "key Ctrl+U\nwait 2\n";
    // An Insert given up by moving away loses nothing.
    script += "key Tab\nwait 2\nkey Down\nwait 2\nkey Up\nwait 2\n";
    // Tab opens a slot before the second problem, so the new one takes index 1. Three Downs from
    // direction 1 give 4, then four more from there give 8.
    script += "key Tab\nwait 2\n" + enterProblem("9 - 1 = 8", {0, 0}, 3, 4);
    script += "key Ctrl+Q\nwait 3\nkey Left\nkey Left\nkey Enter\nwait 3\n";
    EXPECT_EQ(runEditor(script), 0);
    const ProblemFile& image = editorState.file.image;
    ASSERT_EQ(image.count, 4);
    EXPECT_EQ(image.texts[0], textOf("[1] + 1 = {2}"));
    EXPECT_EQ(image.texts[1], textOf("[9] - 1 = {8}"));
    EXPECT_EQ(image.texts[2], textOf("[2] + 2 = {4}"));
    EXPECT_EQ(image.texts[3], textOf("[3] + 3 = {6}"));
    const std::array<uint8_t, 4> rocket = {1, 4, 5, 9}, trash = {2, 8, 6, 10};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(image.rocketDirection[i], rocket[i]) << i;
        EXPECT_EQ(image.trashDirection[i], trash[i]) << i;
    }
    // The slot after the last problem must be left blank after all the moving up and down.
    EXPECT_EQ(image.texts[4][0], kGlyphBlank);
    EXPECT_EQ(editorState.undoText, textOf("[2] + 2 = {4}"));  // what Delete took
}

TEST_F(EditorSession, TheEditMenuWorksWithTheMouse) {
    game_.write("THREE.DAT", bytesOf(fileOf({"[1] + 1 = {2}", "[2] + 2 = {4}", "[3] + 3 = {6}"})));
    // Press on the Edit title, release on Delete (item 2).
    tkSelectMenuBar(1);
    // The script needs the title's position before the editor runs, so the menu bar is selected
    // above, outside the session, and the coordinates are worked out from its range.
    const std::string title = std::to_string(tkMenuTitleRange(1).left + 4) + " 4";
    const std::string item = std::to_string(tkMenuTitleRange(1).left + 12) + " 23";
    std::string script = "wait 2\nkey Ctrl+O\nwait 8\n" + requesterName("THREE.DAT");
    // The button is held from the title to the item, and letting go there is what chooses it. The
    // third problem then moves up to index 1.
    script += "key Down\nwait 2\npress " + title + "\nmove " + item + "\nrelease " + item;
    script += "\nwait 3\nshot after_delete_ega.png\n";
    EXPECT_EQ(runEditor(script), 3);
    EXPECT_EQ(editorState.file.image.count, 2);
    EXPECT_EQ(editorState.file.image.texts[1], textOf("[3] + 3 = {6}"));
    EXPECT_TRUE(editorState.changed);
    EXPECT_TRUE(menuItemEnabled(menu_item::kEditMenu, menu_item::kUndo));
}

// The wheel over the problem moves through the file as the position bar's arrows do.
TEST_F(EditorSession, TheWheelMovesThroughTheProblems) {
    game_.write("THREE.DAT", bytesOf(fileOf({"[1] + 1 = {2}", "[2] + 2 = {4}", "[3] + 3 = {6}"})));
    std::string script = "wait 2\nkey Ctrl+O\nwait 8\n" + requesterName("THREE.DAT");
    // Three steps forward from index 0 reach index 3, the End of File behind the three problems,
    // and one step back gives 2. The wheel must therefore be able to go past the last problem.
    script += "wait 5\nwheel 150 60 3\nwait 3\nwheel 150 60 -1\nwait 3\n";
    EXPECT_EQ(runEditor(script), 3);  // the script ends while the editor still runs
    EXPECT_EQ(editorState.index, 2);
}

TEST_F(EditorSession, EditingAStoredProblemMarksTheFileChanged) {
    game_.write("ONE.DAT", bytesOf(fileOf({"[3] + 4 = {7}"})));
    std::string script = "wait 2\nkey Ctrl+O\nwait 8\n" + requesterName("ONE.DAT");
    script += "key Right\nkey Right\nkey Delete\nwait 2\ntype \"-\"\nwait 2\n";
    script += "key Ctrl+Q\nwait 3\nkey Esc\nwait 3\n";  // Cancel: the editor stays
    EXPECT_EQ(runEditor(script), 3);
    EXPECT_TRUE(editorState.changed);
    EXPECT_EQ(editorState.file.image.texts[0], textOf("[3] - 4 = {7}"));
    EXPECT_EQ(countTrace("dialog-open", "\"w\":300,\"h\":65"), 1);
}

TEST_F(EditorSession, HelpAndTheBarsRightEndShowTheKeys) {
    EXPECT_EQ(runEditor("wait 2\nkey F1\nwait 3\nkey Enter\nwait 2\nclick 290 4\nwait 3\n"
                        "key Enter\nwait 2\nkey Ctrl+Q\nwait 3\n"),
              0);
    EXPECT_EQ(countTrace("msgbox", "to get to a new screen."), 2);
    EXPECT_TRUE(traceHas("msgbox", "\"x\":40,\"y\":30"));
    // The arrow keys as the font draws them: Down for a new screen, Up to review.
    EXPECT_EQ(countTrace("msgbox",
                         "\"lines\":[\"* Press \\u0003 to get to a new screen.\","
                         "\"* Press \\u0002 to review your file.\"]"),
              2);
}

TEST_F(EditorSession, MenusFollowTheFile) {
    std::vector<bool> atStart, afterProblem;
    const auto snapshot = [](std::vector<bool>& out) {
        using namespace menu_item;
        for (int16_t item :
             {kNew, kOpen, kSave, kSaveAs, kViewFile, menu_item::kPrintFile, kMainProgram, kQuit}) {
            out.push_back(menuItemEnabled(kFileMenu, item));
        }
        for (int16_t item : {kInsert, kDelete, kUndo}) {
            out.push_back(menuItemEnabled(kEditMenu, item));
        }
    };
    ASSERT_TRUE(session_.script("wait 2\n" + enterProblem("1 = 1", {0, 0}) + "wait 2\n"));
    session_.run([&] {
        startGame();
        tkSelectMenuBar(1);
        menusAtStart();
        snapshot(atStart);
        runProblemEditor("");
    });
    snapshot(afterProblem);
    // New, Open, Save, Save as, View File, Print File, the main program, Quit; Insert, Delete,
    // Undo.
    EXPECT_EQ(atStart, (std::vector<bool>{false, true, false, false, false, false, true, true,
                                          false, false, false}));
    EXPECT_EQ(afterProblem, (std::vector<bool>{true, true, false, true, true, true, true, true,
                                               true, true, false}));
}

namespace {

class EditorSessionCga : public EditorTest {
protected:
    // Display 2 instead of the fixture's default 4 makes the copied game start in its CGA form.
    EditorSessionCga() : EditorTest(2) {}
};

}  // namespace

TEST_F(EditorSessionCga, TheScreenUsesTheFourCgaColours) {
    EXPECT_EQ(runEditor("wait 2\n" + enterProblem("3 + 4 = 7", {0, 0}) +
                        "wait 2\nshot entered_problem_cga.png\n"),
              3);
    // The same problem and some of the same points as in the EGA test: the layout stays, while the
    // highlight changes from colour 12 to 2 and the paper from 15 to 3.
    const auto pixel = [&](int x, int y) { return session_.plane()[y * plat::kPlaneWidth + x]; };
    EXPECT_EQ(pixel(175, 70), 2);  // an answer's underline
    EXPECT_EQ(pixel(120, 69), 0);  // a plain cell's underline
    EXPECT_EQ(pixel(120, 70), 3);  // white paper
    EXPECT_EQ(pixel(5, 50), 0);    // the frame of the problem area
}
