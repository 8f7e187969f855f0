// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing, checking, finding, viewing, printing and deleting record files, as the teacher
// meets them through the file requester and the message boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/record_view_internal.h"
#include "results/records.h"
#include "shell/main_screen.h"
#include "tests/results/results_fixture.h"

namespace {

using namespace results_test;

// Empties the requester's name field and types a name into it.
std::string typeName(const std::string& name) {
    // An 8.3 name has at most 12 characters (8 + dot + 3), so 13 Backspaces from the end clear
    // whatever name the field held. The script ends with Enter, so the name is submitted at once
    // and what follows must answer the next box or dialog.
    std::string s = "wait 8\nkey End\n";
    for (int i = 0; i < 13; ++i) s += "key Backspace\n";
    return s + "type \"" + name + "\"\nkey Enter\n";
}

// The view's file: CLASS.REC in C:\ with `count` records.
void viewClassFile(int count) {
    // Fills the shared view state directly, without the requester. The full path and the directory
    // and name pair must describe the same file, and `count` is not checked against the disk, so
    // pass the number of records that was written.
    recordView.path = "C:\\CLASS.REC";
    recordView.fileName = "CLASS.REC";
    std::strcpy(recordView.directory, "C:\\");
    std::strcpy(recordView.name, "CLASS.REC");
    recordView.count = count;
}

// The records depend only on `n`, so a test can write a file and later call records() with the
// same number to rebuild what it should find.
class RecordFiles : public GameTest {
protected:
    std::vector<ResultRecord> records(int n) const {
        std::vector<ResultRecord> rs;
        for (int i = 0; i < n; ++i) {
            // Names count from 1 while the vector counts from 0: records(12)[11] is "Pupil12". The
            // 9 and 7 are the total and the correct answers, which show as 77 %.
            rs.push_back(sampleRecord(("Pupil" + std::to_string(i + 1)).c_str(), 9, 7));
        }
        return rs;
    }
    void writeRecords(const std::string& name, int n) const {
        // The header's count and the number of records both come from `n`, so the file is
        // consistent. The header field has 16 bits, which bounds `n` at 65535.
        game_.write(name, recordFileImage(static_cast<uint16_t>(n), records(n)));
    }
};

TEST_F(RecordFiles, ChoosingRefusesAnotherKindOfFileThenMakesTheNewOne) {
    game_.write("NOTREC.REC", std::vector<uint8_t>(100, 'x'));
    // The first name brings up the refusal box, and the Enter after it answers that box. The
    // requester is then open again, so the second name is typed without calling chooseRecordFile()
    // a second time.
    const std::string script =
        typeName("NOTREC.REC") + "wait 8\nkey Enter\n" + typeName("NEW.REC") + "wait 20\n";
    int chosen = -1;
    EXPECT_EQ(run(script,
                  [&] {
                      startGame();
                      chosen = chooseRecordFile();
                  }),
              0);
    EXPECT_EQ(chosen, 1);
    EXPECT_STREQ(shellState.recordFile, "NEW.REC");
    EXPECT_TRUE(
        traceHas("msgbox", "\"x\":135,\"y\":75,\"lines\":[\"This is not a record file.\"]"));
    EXPECT_TRUE(traceHas("msgbox", "\"right\":\"Retry\""));
    // A newly made record file is a header with a count of zero and nothing behind it. The
    // comparison covers the whole file, so a stray byte at its end would fail.
    const RecordHeaderBytes header = encodeRecordHeader(0);
    EXPECT_EQ(game_.read("NEW.REC"), std::vector<uint8_t>(header.begin(), header.end()));
    EXPECT_EQ(game_.read("NOTREC.REC"), std::vector<uint8_t>(100, 'x'));
}

TEST_F(RecordFiles, CheckAcceptsAnEmptyFileOnlyWhenChoosing) {
    writeRecords("EMPTY.REC", 0);
    run("wait 10\nkey Enter\nwait 10\n", [] {
        startGame();
        // checkRecordFile() takes its purpose from this global and not from a parameter, so the
        // mode has to be set before the call. The same file gives 1 in one mode and 0 in the
        // other.
        recordRequestMode = kRecordModeChoose;
        EXPECT_EQ(checkRecordFile("C:\\", "EMPTY.REC"), 1);
        recordRequestMode = kRecordModeView;
        EXPECT_EQ(checkRecordFile("C:\\", "EMPTY.REC"), 0);
        EXPECT_EQ(checkRecordFile("C:\\", "NONE.REC"), 0);
    });
    // EMPTY.REC is checked twice but told about once, so the accepting check was silent. The
    // second count matches the boxes by their common "lines" key, whatever their text.
    EXPECT_EQ(countTrace("msgbox", "This record file is empty."), 1);
    EXPECT_EQ(countTrace("msgbox", "\"lines\""), 1);  // none for the missing file
}

TEST_F(RecordFiles, ViewingAnEmptyFileIsRefused) {
    writeRecords("EMPTY.REC", 0);
    const std::string script = typeName("EMPTY.REC") + "wait 10\nkey Enter\nwait 10\nkey Esc\n" +
                               "wait 10\nkey Esc\nwait 10\n";
    run(script, [] {
        startGame();
        viewRecordFile();
    });
    EXPECT_TRUE(traceHas("msgbox", "This record file is empty."));
    // Dialog 11 is the one that opens for a file with records in the next test. Its absence shows
    // that the refusal comes before the view is opened.
    EXPECT_FALSE(traceHas("dialog-open", "\"ev\":\"dialog-open\",\"id\":11,"));
}

TEST_F(RecordFiles, TheViewShowsOneRecordAtATime) {
    std::vector<ResultRecord> rs = records(9);
    // Makes the second record differ from its neighbours in more than the name: 9 of 9 gives 100
    // %, where the others give 77 %.
    rs[1].correct = 9;
    game_.write("CLASS.REC", recordFileImage(9, rs));
    const std::string script =
        typeName("CLASS.REC") + "wait 10\nkey Down\nwait 5\nkey Esc\nwait 10\n";
    int shownIndex = -1;
    std::array<std::string, kRecordViewFields> second;
    run(script, [&] {
        startGame();
        viewRecordFile();
        // The view state is read after the view has closed, so it must still hold the last record
        // shown. The index counts from 0: one Down moves from 0 to 1, which is "Pupil2".
        shownIndex = recordView.index;
        second = recordFieldValues(recordView.record);
    });
    EXPECT_TRUE(traceHas("dialog-open", "\"id\":11,\"x\":5,\"y\":40,\"w\":300,\"h\":150"));
    EXPECT_EQ(shownIndex, 1);
    EXPECT_EQ(second[0], "Pupil2");
    EXPECT_EQ(second[7], "100 %");
}

TEST(RecordViewValues, EachActivityShowsItsOwnFields) {
    ResultRecord drill = sampleRecord("Ada", 9, 7);
    // A total of 0 must not be used as a divisor: the score is expected as "0 %". For the pupil's
    // own data the file name takes the place of the subject and "Your data" that of the level.
    ResultRecord custom = sampleRecord("Bo", 0, 0);
    custom.subject = kRecordCustomSubject;
    setRecordText(custom.customFile, "CLASS.DAT");
    ResultRecord machine = sampleRecord("Cy");
    machine.activity = kRecordMachine;
    machine.subject = 2;
    machine.startRound = 1;
    machine.endRound = 10;
    machine.score = 480;
    ResultRecord arcade = sampleRecord("Di");
    arcade.activity = kRecordArcade;
    arcade.subject = 5;
    arcade.level = 6;
    arcade.score = 12500;
    // Activity 200 and subject 99 stand for values no activity writes, as a damaged file may hold.
    // Name and date are still shown, and the other eight fields fall back to "-" instead of
    // indexing a name table out of range.
    ResultRecord hostile = sampleRecord("Ed");
    hostile.activity = 200;
    hostile.subject = 99;

    using V = std::array<std::string, kRecordViewFields>;
    const std::string date = "September 3, 1990";
    // The fields run name, date, activity, subject, level, total, correct, score, first round,
    // last round. The percentage is cut, not rounded: 7 * 100 / 9 is 77.
    EXPECT_EQ(recordFieldValues(drill),
              (V{"Ada", date, "Rezari Rodururu", "Addition", "2", "9", "7", "77 %", "-", "-"}));
    EXPECT_EQ(recordFieldValues(custom), (V{"Bo", date, "Rezari Rodururu", "CLASS.DAT", "Your data",
                                            "0", "0", "0 %", "-", "-"}));
    EXPECT_EQ(recordFieldValues(machine), (V{"Cy", date, "Verara Viziviru", "Addition, Subtraction",
                                             "-", "-", "-", "480", "1", "10"}));
    EXPECT_EQ(recordFieldValues(arcade),
              (V{"Di", date, "Quorbix", "Review", "6", "-", "-", "12500", "-", "-"}));
    EXPECT_EQ(recordFieldValues(hostile), (V{"Ed", date, "-", "-", "-", "-", "-", "-", "-", "-"}));
}

// The listing as the printer gets it, built from the layout rules.
std::string printedRecord(const ResultRecord& r) {
    const std::string stars(80, '*');
    const auto padded = [](std::string text, size_t column) {
        // Taking the larger of the two sizes means text longer than the column is kept whole,
        // because resize() alone would cut it. "Addition" has 8 characters and gets 32 spaces.
        text.resize(std::max(text.size(), column), ' ');
        return text;
    };
    // Fits records as sampleRecord() makes them: activity and subject are fixed text, and the
    // level must be one digit, so that 39 spaces bring "Score:" to the same column 40 as the lines
    // above. `r.total` must not be 0, since it is the divisor.
    return "\n\r" + stars + "\n\r" + recordText(r.studentName) + "\n\r" + recordText(r.dateText) +
           "\n\r" + padded("Rezari Rodururu", 40) + "Total: " + std::to_string(r.total) + "\n\r" +
           padded("Addition", 40) + "Correct: " + std::to_string(r.correct) + "\n\r" +
           std::to_string(r.level) + std::string(39, ' ') +
           "Score: " + std::to_string(r.correct * 100 / r.total) + "%" + "\n\r";
}

// `last` is the last record really printed. It differs from `to` when the range runs backwards: 5
// to 3 prints record 5 alone.
struct RangeCase {
    int from, to;
    std::vector<int> pageBreaksAfter;  // 1-based positions in the range
    int last;
};

class RecordRanges : public RecordFiles, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RecordRanges, PrintsEightRecordsAPage) {
    const RangeCase c = GetParam();
    writeRecords("CLASS.REC", 12);
    run("", [&] {
        startGame();
        recordView.path = "C:\\CLASS.REC";
        recordView.fileName = "CLASS.REC";
        std::strcpy(recordView.directory, "C:\\");
        viewClassFile(12);
        printRecordRange(c.from, c.to);
    });
    const std::vector<ResultRecord> rs = records(12);
    // The title line is expected once, before the first record, and is not repeated after a page
    // break.
    std::string expected = "Record Filename: CLASS.REC\n\r\n\r";
    int position = 0;
    for (int i = c.from; i <= c.last; ++i) {
        expected += printedRecord(rs[i - 1]);
        ++position;
        // Breaks follow the position in the range, not the record's number. For 1 to 12 a form
        // feed comes after the eighth record; 2 to 9 is exactly eight records, so nothing follows
        // and no empty page is started.
        for (int p : c.pageBreaksAfter) {
            if (p == position) expected += "\n\r" + std::string(80, '*') + "\f";
        }
    }
    expected += "\n\r" + std::string(80, '*');
    EXPECT_EQ(printed(), expected);
    EXPECT_TRUE(traceHas("dialog-open", "\"ev\":\"dialog-open\",\"id\":13,"));
}

INSTANTIATE_TEST_SUITE_P(Ranges, RecordRanges,
                         ::testing::Values(RangeCase{1, 12, {8}, 12}, RangeCase{2, 9, {}, 9},
                                           RangeCase{5, 3, {}, 5}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) {
                             // The test framework allows letters, digits and underscores in these
                             // names and needs them to differ, hence a form such as "From5To3".
                             return "From" + std::to_string(info.param.from) + "To" +
                                    std::to_string(info.param.to);
                         });

// The wheel anywhere over the view steps through the records as its arrows do.
TEST_F(RecordFiles, TheWheelStepsThroughTheRecords) {
    writeRecords("CLASS.REC", 9);
    int shownIndex = -1;
    // Three steps on and one back give 0 + 3 - 1 = 2. With nine records neither end is reached, so
    // no step is lost to a limit. The two positions are far apart, but both lie inside the view's
    // rectangle.
    run(typeName("CLASS.REC") + "wait 10\nwheel 150 100 3\nwait 3\nwheel 40 60 -1\nwait 5\n" +
            "key Esc\nwait 10\n",
        [&] {
            startGame();
            viewRecordFile();
            shownIndex = recordView.index;
        });
    EXPECT_EQ(shownIndex, 2);
}

TEST_F(RecordFiles, ARangeOutsideTheFileIsRefused) {
    writeRecords("CLASS.REC", 12);
    // from 0, then to 13, then Esc; after each refusal the focus is on "from".
    const std::string script =
        "wait 8\nkey Backspace\ntype \"0\"\nkey Enter\nwait 10\nkey Enter\n"
        "wait 8\nkey Backspace\ntype \"1\"\nkey Tab\nkey End\nkey Backspace\n"
        "key Backspace\n"
        "type \"13\"\nkey Enter\nwait 10\nkey Enter\nwait 8\nkey Esc\nwait 10\n";
    run(script, [] {
        startGame();
        std::strcpy(recordView.directory, "C:\\");
        std::strcpy(recordView.name, "CLASS.REC");
        recordView.path = "C:\\CLASS.REC";
        // The count is the upper limit for the range, so the script tries the nearest wrong value
        // on both sides: 0, just below the first record, and 13, just past the last.
        recordView.count = 12;
        printRecords();
    });
    EXPECT_EQ(
        countTrace("msgbox", "\"x\":80,\"y\":125,\"lines\":[\"Incorrect numbers selected.\"]"), 2);
    EXPECT_TRUE(printed().empty());
}

// Straight after the refusal the teacher types the corrected first number and prints.
TEST_F(RecordFiles, ACorrectedRangeTypedAtOnceIsPrinted) {
    writeRecords("CLASS.REC", 12);
    const std::string script =
        "wait 8\nkey Backspace\ntype \"0\"\nkey Enter\nwait 10\nkey Enter\n"
        "wait 8\nkey Backspace\ntype \"12\"\nkey Enter\nwait 40\n";
    run(script, [] {
        startGame();
        std::strcpy(recordView.directory, "C:\\");
        std::strcpy(recordView.name, "CLASS.REC");
        recordView.path = "C:\\CLASS.REC";
        viewClassFile(12);
        printRecords();
    });
    EXPECT_EQ(countTrace("msgbox", "Incorrect numbers selected."), 1);
    // The range is 12 to 12, so the listing is the title, the one record at index 11 and the
    // closing line of stars. A Backspace that missed the refused "0" would give another number and
    // another listing.
    const std::string expected = "Record Filename: CLASS.REC\n\r\n\r" +
                                 printedRecord(records(12)[11]) + "\n\r" + std::string(80, '*');
    EXPECT_EQ(printed(), expected);
}

// After a listing the box says where it went and the focus leaves "Print": the next Enter
// closes the view instead of asking for another range.
class RecordPrintouts : public PrintoutsTest {};

TEST_F(RecordPrintouts, AListingIsToldAndTheFocusLeavesPrint) {
    game_.write("CLASS.REC",
                recordFileImage(3, {sampleRecord("Ann"), sampleRecord("Bo"), sampleRecord("Cy")}));
    // Tab to "Print", Enter; "Print" in the range dialog (its hot key Enter); OK; Enter.
    const std::string script = typeName("CLASS.REC") +
                               "wait 10\nkey Tab\nkey Enter\nwait 10\nkey Enter\nwait 40\n"
                               "key Enter\nwait 10\nkey Enter\nwait 10\n";
    EXPECT_EQ(run(script,
                  [] {
                      startGame();
                      viewRecordFile();
                  }),
              0);
    // Dialog 12 asks for the range. One opening in the whole run means the last Enter did not
    // reach "Print" again.
    EXPECT_EQ(countTrace("dialog-open", "\"ev\":\"dialog-open\",\"id\":12,"), 1);
    EXPECT_EQ(events("print").size(), 1u);
    EXPECT_EQ(countTrace("msgbox", "printout-0001.pdf.\"],\"left\":null,\"right\":\"OK\""), 1);
    EXPECT_TRUE(traceHas("dialog-close", "\"id\":11,"));
}

// With the printer off line the "Printing records." box is open before the printer's box asks.
TEST_F(RecordFiles, ThePrintingBoxOpensBeforeThePrinterIsAsked) {
    writeRecords("CLASS.REC", 3);
    run("wait 20\nkey Esc\nwait 20\n", [this] {
        startGame();
        // Set inside the run and before the printing starts, so the first attempt to print already
        // finds the printer not ready.
        session_.setPrinterStatus(plat::printer_status::kTimeout | plat::printer_status::kIoError);
        recordView.path = "C:\\CLASS.REC";
        recordView.fileName = "CLASS.REC";
        std::strcpy(recordView.directory, "C:\\");
        viewClassFile(3);
        printRecordRange(1, 3);
    });
    // Positions in the trace give the order of events, and -1 means not found. The first match is
    // kept for both, as a later repeat would blur the order.
    int boxAt = -1, askedAt = -1;
    const auto& lines = session_.trace();
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (boxAt < 0 && lines[i].find("\"ev\":\"dialog-open\",\"id\":13,") != std::string::npos)
            boxAt = i;
        if (askedAt < 0 && lines[i].find("Printer not ready.") != std::string::npos) askedAt = i;
    }
    ASSERT_GE(askedAt, 0);
    // Needed beside the comparison below: a box that never opened leaves -1, which is also less
    // than `askedAt`.
    EXPECT_GE(boxAt, 0);
    EXPECT_LT(boxAt, askedAt);
}

TEST_F(RecordFiles, AnEmptyRecordFileCanBeDeleted) {
    writeRecords("EMPTY.REC", 0);
    const std::string script = typeName("EMPTY.REC") + "wait 10\nkey Right\nkey Enter\nwait 10\n";
    run(script, [] {
        startGame();
        deleteRecordFile();
    });
    EXPECT_TRUE(traceHas(
        "msgbox", "\"lines\":[\"Delete File EMPTY.REC?\"],\"left\":\"No\",\"right\":\"Yes\""));
    EXPECT_FALSE(fs::exists(game_.path("EMPTY.REC")));
}

// The file of missed problems goes with its record file; a file of misses that cannot be
// deleted is said, the record file is gone all the same.
TEST_F(RecordFiles, DeletingARecordFileDeletesItsFileOfMisses) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "deleted");
        // Both files are written anew in each pass, because the first pass deletes them.
        writeRecords("CLASS.REC", 2);
        game_.write("CLASS.MIS", std::vector<uint8_t>(20, 0));
        game_.write("OTHER.MIS", std::vector<uint8_t>(20, 0));
        int deletes = 0;
        plat::setDosFaultHook([&](std::string_view call) {
            // The record file is deleted first and its file of misses second, so failing the
            // second call hits CLASS.MIS. A result of 0 lets the call go through.
            return refused && call == "delete" && ++deletes == 2 ? plat::dos_error::kAccessDenied
                                                                 : 0;
        });
        const std::string answer = "wait 10\nkey Right\nkey Enter\nwait 10\n";
        run(typeName("CLASS.REC") + answer + (refused ? "key Enter\nwait 10\n" : ""), [] {
            startGame();
            deleteRecordFile();
        });
        // The hook refers to local variables of this pass, so it has to be removed before they go
        // out of scope.
        plat::setDosFaultHook(nullptr);
        EXPECT_FALSE(fs::exists(game_.path("CLASS.REC")));
        EXPECT_EQ(fs::exists(game_.path("CLASS.MIS")), refused);
        // Shows that the file of misses is matched by its name, and that other .MIS files in the
        // folder stay.
        EXPECT_TRUE(fs::exists(game_.path("OTHER.MIS")));
        EXPECT_EQ(traceHas("msgbox", R"("lines":["Could not delete CLASS.MIS?"])"), refused);
    }
}

// "Delete File": the focus is on "No", so Enter keeps the file; only an explicit Yes deletes.
// The answer says whether the file deleted is the one records are kept in.
struct DeleteCase {
    const char* answer;  // script lines at the question
    const char* file;    // the file chosen
    bool deleted, wasKept;
};

TEST_F(RecordFiles, OnlyAnExplicitYesDeletesAndTheKeptFileIsNamed) {
    // "class.rec" shows that the comparison with the kept file's name ignores case. OTHER.REC is
    // deleted as well, yet the result is false because records are not kept in it.
    const DeleteCase cases[] = {
        {"key Enter\n", "CLASS.REC", false, false},
        {"key Space\n", "CLASS.REC", false, false},
        {"key Esc\n", "CLASS.REC", false, false},
        {"key Right\nkey Enter\n", "CLASS.REC", true, true},
        {"key Tab\nkey Space\n", "class.rec", true, true},
        {"key Right\nkey Enter\n", "OTHER.REC", true, false},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + c.file);
        writeRecords("CLASS.REC", 2);
        writeRecords("OTHER.REC", 1);
        ASSERT_TRUE(session_.script(typeName(c.file) + "wait 10\n" + c.answer + "wait 10\n"));
        bool wasKept = false;
        session_.run([&] {
            startGame();
            std::strcpy(shellState.recordDir, "C:\\");
            std::strcpy(shellState.recordFile, "CLASS.REC");
            wasKept = deleteRecordFile();
        });
        // The file on disk is CLASS.REC even when "class.rec" was typed, and the host's file names
        // may be case-sensitive, so the check uses the name as written.
        const bool deleted =
            !fs::exists(game_.path(std::string(c.file) == "OTHER.REC" ? "OTHER.REC" : "CLASS.REC"));
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_EQ(wasKept, c.wasKept);
    }
}

TEST_F(RecordFiles, OtherFilesAreNotDeleted) {
    game_.write("NOTREC.REC", std::vector<uint8_t>(30, 'x'));
    const std::string script =
        typeName("NOTREC.REC") + "wait 10\nkey Enter\nwait 10\nkey Esc\n" + "wait 10\n";
    run(script, [] {
        startGame();
        deleteRecordFile();
    });
    EXPECT_TRUE(traceHas("msgbox", "This is not a record file."));
    // The kind of file is checked before the question is asked, so there is no Yes that could
    // delete a foreign file.
    EXPECT_FALSE(traceHas("msgbox", "Delete File"));
    EXPECT_TRUE(fs::exists(game_.path("NOTREC.REC")));
}

// A kept file that went away: "Cannot find:", then "Continue" and "Cancel" skip the append.
TEST_F(RecordFiles, AMissingKeptFileSkipsTheAppendWhenTheUserSaysSo) {
    const std::string script = "wait 10\nkey Esc\nwait 10\nkey Esc\nwait 10\n";
    run(script, [] {
        startGame();
        std::strcpy(shellState.recordDir, "C:\\");
        std::strcpy(shellState.recordFile, "GONE.REC");
        shellState.recordKeeping = 1;
        appendRecord();
    });
    // The trace escapes the path's backslash, and the C++ literal escapes both again: four here
    // are two in the trace and one in the path.
    EXPECT_TRUE(traceHas("msgbox",
                         "\"x\":85,\"y\":60,\"lines\":[\"Cannot find: "
                         "C:\\\\GONE.REC\"],\"left\":\"Continue\",\"right\":\"Retry\""));
    EXPECT_TRUE(traceHas("msgbox", "Choose a new record file?"));
    // Skipping the append must not create the missing file as a side effect.
    EXPECT_FALSE(fs::exists(game_.path("GONE.REC")));
}

TEST_F(RecordFiles, AppendGoesToTheKeptFileWithTheSessionsCopies) {
    writeRecords("CLASS.REC", 2);
    run("", [] {
        startGame("Zoe");
        std::strcpy(shellState.recordDir, "C:\\");
        std::strcpy(shellState.recordFile, "CLASS.REC");
        shellState.recordKeeping = 1;
        // The test does not set the name or the date itself: "Zoe" goes in through startGame(),
        // and the copies are taken after it so that they belong to this session.
        takeRecordCopies();
        resultRecord.total = 20;
        resultRecord.correct = 17;
        appendRecord();
        shellState.recordKeeping = 0;
        appendRecord();  // record keeping off: nothing
    });
    const std::vector<uint8_t> file = game_.read("CLASS.REC");
    // 20 + 3 * 68 = 224 bytes: the header, the two old records and one new one. A second append
    // would give 292. The check must stop the test on failure, because the copy below reads the
    // last 68 bytes.
    ASSERT_EQ(file.size(), 20u + 3 * 68u);
    EXPECT_EQ(headerCount(file), 3);
    RecordBytes last;
    std::copy(file.end() - 68, file.end(), last.begin());
    const ResultRecord r = decodeRecord(last);
    EXPECT_EQ(recordText(r.studentName), "Zoe");
    EXPECT_EQ(recordText(r.dateText), "September 3, 1990");
    EXPECT_EQ(r.total, 20);
    EXPECT_EQ(r.correct, 17);
}

}  // namespace
