// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's file commands against scripted keys: Save and Save as, the check of every
// problem before a save, writing over other files, the question before changes are lost, and
// opening files that are damaged.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"

using namespace editor_test;
using namespace editor;

namespace {

namespace fs = std::filesystem;

class EditorFiles : public EditorTest {
protected:
    static std::string open(const std::string& name) {
        return "wait 2\nkey Ctrl+O\nwait 8\n" + requesterName(name);
    }
    // The question before changes are lost: No, Cancel, Yes (Yes holds the focus).
    static constexpr const char* kAnswerNo = "wait 4\nkey Left\nkey Left\nkey Enter\nwait 4\n";
    static constexpr const char* kAnswerCancel = "wait 4\nkey Esc\nwait 4\n";
    static constexpr const char* kAnswerYes = "wait 4\nkey Enter\nwait 8\n";
    // "Replace contents of": No holds the focus, Yes is an explicit choice.
    static constexpr const char* kReplaceYes = "wait 4\nkey Right\nkey Enter\nwait 4\n";
};

}  // namespace

TEST_F(EditorFiles, SaveWorksOnlyOnceTheFileHasAName) {
    std::string script = "wait 2\n" + enterProblem("1 + 1 = 2", {0, 0});
    script += "key Ctrl+S\nwait 4\n";  // Untitled: Save is dimmed, nothing happens
    script += "key Ctrl+A\nwait 8\n" + requesterName("FIRST.DAT");
    script += std::string("key Ctrl+S\n") + kReplaceYes + "key Ctrl+Q\nwait 4\n";
    EXPECT_EQ(runEditor(script), 0);
    EXPECT_EQ(countTrace("file-request", "Save file."), 1);
    // The second write is over the editor's own file: "Replace contents of" asks first.
    EXPECT_TRUE(traceHas("msgbox", "\"lines\":[\"Replace contents of\",\"\\\"FIRST.DAT\\\"?\"]"));
    EXPECT_EQ(countTrace("file-write", "FIRST.DAT"), 2);
    EXPECT_EQ(game_.read("FIRST.DAT").size(), kProblemFileSize);
}

// Opening a file shows its first bad problem, with the box that names it.
TEST_F(EditorFiles, OpeningAFileWithAnInvalidProblemShowsIt) {
    game_.write("THIRD.DAT",
                bytesOf(fileOf({"[1] + 1 = {2}", "[2] + 2 = {4}", "3 + 3 = {6}", "4 + 4 = 8"})));
    EXPECT_EQ(runEditor(open("THIRD.DAT") + "wait 4\nkey Enter\nwait 4\nkey Ctrl+Q\nwait 4\n"), 0);
    EXPECT_TRUE(traceHas("msgbox", "Problem number 3 is invalid."));
    EXPECT_EQ(editorState.index, 2);
    EXPECT_FALSE(editorState.changed);
}

// Save as and Save refuse a file with a bad problem, naming it (as opening it did).
TEST_F(EditorFiles, AnInvalidProblemStopsTheSaveAndIsNamed) {
    game_.write("THIRD.DAT",
                bytesOf(fileOf({"[1] + 1 = {2}", "[2] + 2 = {4}", "3 + 3 = {6}", "4 + 4 = 8"})));
    EXPECT_EQ(runEditor(open("THIRD.DAT") + "wait 4\nkey Enter\nwait 4\n" +
                        "key Ctrl+A\nwait 4\nkey Enter\nwait 4\n"
                        "key Ctrl+S\nwait 4\nkey Enter\nwait 4\nkey Ctrl+Q\nwait 4\n"),
              0);
    EXPECT_EQ(countTrace("msgbox",
                         "\"x\":25,\"y\":50,\"lines\":[\"Problem number 3 is invalid.  "
                         "This must\",\"be corrected before the file can be saved.\"]"),
              3);
    EXPECT_FALSE(traceHas("file-request", "Save file."));
    EXPECT_TRUE(events("file-write").empty());
}

TEST_F(EditorFiles, ReplacingAProblemFileAsksAndOtherFilesAreLocked) {
    const std::vector<uint8_t> old = bytesOf(fileOf({"[9] + 9 = {18}"}));
    game_.write("OLD.DAT", old);
    game_.write("NOTES.DAT", std::vector<uint8_t>{'h', 'i', '\n'});
    std::string script = "wait 2\n" + enterProblem("1 + 1 = 2", {0, 0});
    script += "key Ctrl+A\nwait 8\n" + requesterName("NOTES.DAT");
    script += "key Enter\nwait 3\n";  // "is locked": the requester stays open
    script += requesterName("OLD.DAT") + "key Enter\nwait 4\n";  // No: still open
    script += "key Esc\nwait 6\n";                               // give up
    script += "key Ctrl+A\nwait 8\n" + requesterName("OLD.DAT") + kReplaceYes;
    script += "key Ctrl+Q\nwait 4\n";
    EXPECT_EQ(runEditor(script), 0);
    EXPECT_TRUE(traceHas("msgbox",
                         "[\"The file \\\"NOTES.DAT\\\"\",\"is locked, and can't be "
                         "saved over.\",\"\"]"));
    EXPECT_EQ(countTrace("msgbox", "Replace contents of"), 2);
    EXPECT_EQ(game_.read("NOTES.DAT").size(), 3u);
    std::vector<uint8_t> want = bytesOf(fileOf({"[1] + 1 = {2}"}));
    want[kRocketDirectionOffset] = 1;
    want[kTrashDirectionOffset] = 1;
    EXPECT_EQ(game_.read("OLD.DAT"), want);
    EXPECT_EQ(countTrace("file-write", "OLD.DAT"), 1);
}

// Enter at "Replace contents of" keeps the file: the requester stays open for another name.
TEST_F(EditorFiles, EnterAtReplaceKeepsTheFile) {
    const std::vector<uint8_t> old = bytesOf(fileOf({"[9] + 9 = {18}"}));
    game_.write("OLD.DAT", old);
    std::string script = "wait 2\n" + enterProblem("1 + 1 = 2", {0, 0});
    script += "key Ctrl+A\nwait 8\n" + requesterName("OLD.DAT") + "wait 4\nkey Enter\nwait 4\n";
    script += "key Esc\nwait 6\n";
    EXPECT_EQ(runEditor(script), 3);  // still in the editor, the change kept
    EXPECT_TRUE(traceHas("msgbox", "Replace contents of"));
    EXPECT_TRUE(traceHas("msgbox-result", "\"result\":0"));
    EXPECT_TRUE(traceHas("file-request-result", "\"result\":27"));
    EXPECT_TRUE(events("file-write").empty());
    EXPECT_EQ(game_.read("OLD.DAT"), old);
    EXPECT_TRUE(editorState.changed);
}

TEST_F(EditorFiles, CancelInTheQuestionLeavesEverythingAsItWas) {
    std::string script = "wait 2\n" + enterProblem("1 + 1 = 2", {0, 0});
    script += std::string("key Ctrl+N\n") + kAnswerCancel;
    script += std::string("key Ctrl+O\n") + kAnswerCancel;
    script += std::string("key Ctrl+Q\n") + kAnswerCancel;
    EXPECT_EQ(runEditor(script), 3);  // still in the editor when the script ends
    EXPECT_EQ(countTrace("dialog-open", "\"x\":8,\"y\":53,\"w\":300,\"h\":65"), 3);
    EXPECT_EQ(editorState.file.image.count, 1);
    EXPECT_TRUE(editorState.changed);
    EXPECT_STREQ(editorState.file.fileName, "Untitled.dat");
    EXPECT_FALSE(traceHas("file-request", "Open file."));
}

TEST_F(EditorFiles, NoLeavesWithoutSavingAndYesSavesFirst) {
    std::string script = "wait 2\n" + enterProblem("1 + 1 = 2", {0, 0});
    script += std::string("key Ctrl+N\n") + kAnswerNo;  // a new file, the problem dropped
    script += enterProblem("2 + 2 = 4", {0, 0});
    script += std::string("key Ctrl+Q\n") + kAnswerYes + requesterName("KEPT.DAT") + "wait 4\n";
    int result = -1;
    EXPECT_EQ(runEditor(script, [&](int r) { result = r; }), 0);
    EXPECT_EQ(result, 1);
    std::vector<uint8_t> want = bytesOf(fileOf({"[2] + 2 = {4}"}));
    want[kRocketDirectionOffset] = 1;
    want[kTrashDirectionOffset] = 1;
    EXPECT_EQ(game_.read("KEPT.DAT"), want);
    EXPECT_EQ(events("file-write").size(), 1u);
}

TEST_F(EditorFiles, OpenAndSaveKeepThePaddingByte) {
    ProblemFile f = fileOf({"[3] + 4 = {7}", "[12] + 5 = {17}"});
    f.padding = 0xA5;
    game_.write("PAD.DAT", bytesOf(f));
    EXPECT_EQ(runEditor(open("PAD.DAT") + "key Ctrl+S\n" + kReplaceYes + "key Ctrl+Q\nwait 4\n"),
              0);
    EXPECT_EQ(game_.read("PAD.DAT"), bytesOf(f));
    EXPECT_EQ(events("file-write").size(), 1u);
    EXPECT_TRUE(traceHas("file-request-result", "\"result\":13"));
}

TEST_F(EditorFiles, FilesOfAnotherSizeAreRefusedAndTheEditorKeepsItsName) {
    game_.write("SHORT.DAT", std::vector<uint8_t>(kProblemFileSize - 1, 19));
    game_.write("LONG.DAT", std::vector<uint8_t>(kProblemFileSize + 1, 19));
    std::string script = open("SHORT.DAT") + "key Enter\nwait 3\n";
    script += requesterName("LONG.DAT") + "key Enter\nwait 3\nkey Esc\nwait 6\n";
    script += "key Ctrl+Q\nwait 4\n";
    EXPECT_EQ(runEditor(script), 0);
    EXPECT_EQ(countTrace("msgbox", "could not be opened."), 2);
    EXPECT_TRUE(traceHas("msgbox", "\"The file \\\"SHORT.DAT\\\"\""));
    EXPECT_TRUE(traceHas("file-request-result", "\"result\":27"));
    EXPECT_STREQ(editorState.file.fileName, "Untitled.dat");
    EXPECT_EQ(editorState.file.image.count, 0);
}

TEST_F(EditorFiles, ADamagedFileOfTheRightSizeOpensViewsAndPrintsWithoutHarm) {
    std::mt19937 random(7);
    std::vector<uint8_t> junk(kProblemFileSize);
    for (uint8_t& b : junk) b = static_cast<uint8_t>(random());
    junk[0] = 250;  // far more problems than a file holds
    game_.write("JUNK.DAT", junk);
    std::string script = open("JUNK.DAT") + "wait 4\nkey Enter\nwait 4\n";  // problem 1 is bad
    script += "click 299 60\nwait 2\n";  // a page down the file, unchecked
    // F2, then Down past New, Open, Save and Save as to View File.
    script += "key F2\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nwait 4\n";
    script += "shot damaged_view_ega.png\nkey Enter\nwait 3\n";
    script += "key Ctrl+P\nwait 4\n";
    script += "key Ctrl+S\nwait 4\nkey Enter\nwait 3\n";  // refused: problem 1 is invalid
    script += "key Ctrl+Q\nwait 4\n";
    EXPECT_EQ(runEditor(script), 0);
    EXPECT_EQ(editorState.file.image.count, kMaxProblems);
    EXPECT_TRUE(traceHas("msgbox", "is invalid."));
    EXPECT_TRUE(events("file-write").empty());
    EXPECT_FALSE(printed().empty());
    EXPECT_EQ(game_.read("JUNK.DAT"), junk);
    for (uint8_t d : editorState.file.image.rocketDirection) EXPECT_LE(d, kMaxDirection);
}

TEST_F(EditorFiles, AFileThatCannotBeWrittenIsReportedAndStaysChanged) {
    // A folder of the chosen name: nothing can be created there.
    fs::create_directory(game_.root / "HELD.DAT");
    std::string script = "wait 2\n" + enterProblem("1 + 1 = 2", {0, 0});
    script += "key Ctrl+A\nwait 8\n" + requesterName("HELD.DAT") + "wait 3\nkey Enter\nwait 4\n";
    EXPECT_EQ(runEditor(script), 3);
    EXPECT_TRUE(traceHas("msgbox", "[\"The file \\\"HELD.DAT\\\"\",\"could not be saved.\"]"));
    EXPECT_TRUE(events("file-write").empty());
    EXPECT_TRUE(editorState.changed);
}
