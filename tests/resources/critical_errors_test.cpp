// SPDX-License-Identifier: GPL-3.0-or-later
// The standard critical-error handler: its messages, Retry that really retries, Esc that fails
// the operation with wizError 5, and a bounded retry when no box can be shown.
#include "tests/resources/resource_fixture.h"
#include "wiz/wiz.h"

namespace resource_test {
namespace {

// Checks how a DOS error code turns into a critical-error message, and what the standard handler
// does with the user's answer. The first tests call the mapping and text functions directly. The
// rest run DOS calls in a headless session, where a failed call reaches the handler, the handler
// shows a box, and its return value decides between a retry and failure. The fixture wraps that
// handler so a test can count its calls and repair the cause between two attempts.
struct IndexCase {
    const char* name;
    int code;
    bool characterDevice;
    int index;
};

class CriticalIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(CriticalIndex, MapsTheDosCodeToItsMessage) {
    EXPECT_EQ(criticalErrorIndex(GetParam().code, GetParam().characterDevice), GetParam().index);
}

// The index is a row of kCriticalErrorLines. The device flag matters as much as the code:
// kNotReady gives row 2 for a disk but row 9 for the printer, and the printer's out-of-paper code
// shares row 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, CriticalIndex,
    ::testing::Values(IndexCase{"WriteProtected", plat::dos_error::kWriteProtected, false, 0},
                      IndexCase{"NotReady", plat::dos_error::kNotReady, false, 2},
                      IndexCase{"ReadFault", plat::dos_error::kReadFault, false, 11},
                      IndexCase{"WriteFault", plat::dos_error::kWriteFault, false, 10},
                      IndexCase{"GeneralFailure", plat::dos_error::kGeneralFailure, false, 12},
                      IndexCase{"NotCritical", plat::dos_error::kAccessDenied, false, 1},
                      IndexCase{"PrinterOffLine", plat::dos_error::kNotReady, true, 9},
                      IndexCase{"PrinterOutOfPaper", plat::dos_error::kOutOfPaper, true, 9}),
    [](const auto& info) { return std::string(info.param.name); });

// The host's causes DOS has no message for get texts that say what happened; every other code
// keeps the table's lines.
TEST(CriticalMessages, HostCausesSayWhatHappened) {
    using Lines = std::vector<std::string>;
    // The path is passed in but left out of this text; of the cases here only access denied names
    // the file.
    EXPECT_EQ(criticalErrorText(plat::dos_error::kDiskFull, false, "C:\\CLASS.REC"),
              Lines{"The disk is full."});
    EXPECT_EQ(criticalErrorText(plat::dos_error::kAccessDenied, false, "C:\\CLASS.REC"),
              Lines{"Access denied: C:\\CLASS.REC"});
    // With no path the text ends in a full stop in place of the colon.
    EXPECT_EQ(criticalErrorText(plat::dos_error::kAccessDenied, false, ""),
              Lines{"Access denied."});
    // A path too long for one line of the box goes on a line of its own.
    const std::string deep = "N:\\TEACHERS\\MRSSMITH\\CLASSES\\GRADE4\\AUTUMN\\RECORDS.REC";
    // Once split, the first line ends at the colon with no space after it, and the path is kept
    // whole.
    EXPECT_EQ(criticalErrorText(plat::dos_error::kAccessDenied, false, deep),
              (Lines{"Access denied:", deep}));
    EXPECT_EQ(criticalErrorText(plat::dos_error::kWriteProtected, false, "A:\\X"),
              (Lines{"Disk is write-protected.", "Please check write-protect tab on disk."}));
    EXPECT_EQ(criticalErrorText(plat::dos_error::kNotReady, true, ""),
              (Lines{"Printer not ready.", "Please check printer."}));
    EXPECT_EQ(criticalErrorText(plat::dos_error::kWriteFault, false, "C:\\X"),
              Lines{"Disk write error."});
}

// Callers index these rows by number, so a row that moves would pair codes with the wrong text.
TEST(CriticalMessages, HoldTheThirteenTexts) {
    EXPECT_STREQ(kCriticalErrorLines[0][1], "Please check write-protect tab on disk.");
    EXPECT_STREQ(kCriticalErrorLines[5][0], "Drive request structure error");
    EXPECT_STREQ(kCriticalErrorLines[9][0], "Printer not ready.");
    EXPECT_STREQ(kCriticalErrorLines[12][0], "General failure.");
    // A null second entry marks a message of one line, so code that reads the table must test for
    // it.
    EXPECT_EQ(kCriticalErrorLines[12][1], nullptr);
}

class CriticalErrors : public ResourceTest {
protected:
    void SetUp() override {
        // The file is written first and made read-only after, since the later order would block
        // this write too. Opening it for writing then fails with access denied.
        write("c", "ro.dat", "old");
        fs::permissions(hostPath("c", "ro.dat"), fs::perms::owner_read);
        start();
    }
    // The standard handler, with something done before the given call returns.
    void handlerWith(int onCall, std::function<void()> fix) {
        // The fix runs after the box is answered but before the DOS call learns of the retry, so
        // the next attempt already sees the repaired state. The count goes up before the
        // comparison, so onCall 0 never matches and the wrapper only counts.
        setCriticalErrorHandler([this, onCall, fix](int code, bool device) {
            const bool retry = onCriticalError(code, device);
            if (++calls_ == onCall) fix();
            return retry;
        });
    }
    void makeWritable() {
        fs::permissions(hostPath("c", "ro.dat"), fs::perms::owner_read | fs::perms::owner_write);
    }
    int calls_ = 0;
};

TEST_F(CriticalErrors, RetrySucceedsOnceTheFileIsWritable) {
    // The first open fails and box 1 is answered with Retry. The second open fails, box 2 is
    // answered, and this is call 2, so the file becomes writable. The third open succeeds, which
    // leaves exactly two boxes.
    handlerWith(2, [this] { makeWritable(); });
    answerBoxes({"Enter", "Enter"});  // Retry is the focused button
    plat::DosResult opened{};
    run([&] {
        opened = plat::dosOpen("ro.dat", plat::OpenMode::write);
        if (opened.ok()) {
            const uint8_t bytes[] = {'n', 'e', 'w'};
            plat::dosWrite(opened.value, bytes);
            plat::dosClose(opened.value);
        }
    });
    ASSERT_TRUE(opened.ok());
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    // The box shows the full upper-case DOS path although the call gave only a relative name. The
    // trace is JSON in a raw string, so the doubled backslash stands for one.
    EXPECT_NE(shown[0].find(R"("x":100,"y":20,"lines":["Access denied: C:\\RO.DAT"],)"
                            R"("left":"Esc","right":"Retry")"),
              std::string::npos)
        << shown[0];
    std::ifstream in(hostPath("c", "ro.dat"));
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new");
}

TEST_F(CriticalErrors, EscFailsTheOperationWithWizErrorFive) {
    handlerWith(0, [] {});
    answerBoxes({"Esc"});
    plat::DosResult opened{};
    // Cleared first, so that a 5 afterwards can only come from this run.
    wizError = 0;
    run([&] { opened = plat::dosOpen("ro.dat", plat::OpenMode::write); });
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(wizError, 5);
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(session_->traceEvents("msgbox-result").size(), 1u);
}

TEST_F(CriticalErrors, AnEmptyDriveAsksForTheDisk) {
    // The session made by SetUp has no floppy drive, so it is replaced by one that has drive A:
    // with no disk in it.
    session_.reset();
    start(Install::hardDisk, 1);  // drive A: without a disk
    answerBoxes({"Esc"});
    plat::DosResult opened{};
    run([&] { opened = plat::dosOpen("A:x.dat", plat::OpenMode::read); });
    EXPECT_FALSE(opened.ok());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(mentions(boxes()[0], "Disk drive is not ready."));
    EXPECT_TRUE(mentions(boxes()[0], "Please check disk drive."));
}

TEST_F(CriticalErrors, APrinterSwitchedOffIsRetriedWhenItIsBack) {
    session_->setPrinterStatus(plat::printer_status::kTimeout);
    // The printer comes back during the first handler call, so one box and one Retry are enough
    // for the byte to go out.
    handlerWith(1, [this] {
        session_->setPrinterStatus(plat::printer_status::kSelected |
                                   plat::printer_status::kNotBusy);
    });
    answerBoxes({"Enter"});
    plat::DosResult printed{};
    run([&] { printed = plat::dosPrinterWrite('Q'); });
    EXPECT_TRUE(printed.ok());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(mentions(boxes()[0], "Printer not ready."));
    EXPECT_TRUE(mentions(boxes()[0], "Please check printer."));
    const auto bytes = session_->printed();
    ASSERT_FALSE(bytes.empty());
    // Only the last byte is compared, so anything printed before it does not matter.
    EXPECT_EQ(bytes.back(), 'Q');
}

TEST_F(CriticalErrors, RetriesAreBoundedWhenNoBoxCanBeShown) {
    handlerWith(0, [] {});
    // Without a box nobody can choose Esc, so endless retries would hang the program. The handler
    // is called three times, then the open fails with the same wizError as after Esc.
    session_->setAllocationFails("WizDialog");  // the box's screen save fails
    plat::DosResult opened{};
    wizError = 0;
    run([&] { opened = plat::dosOpen("ro.dat", plat::OpenMode::write); });
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(calls_, 3);
    EXPECT_EQ(wizError, 5);
}

}  // namespace
}  // namespace resource_test
