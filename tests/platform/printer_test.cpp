// SPDX-License-Identifier: GPL-3.0-or-later
// The printer stand-in: bytes kept and appended to the printer file; status and the
// critical-error path of the DOS printer device.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/runner.h"
#include "tests/support/game_copy.h"

namespace {

using namespace plat::printer_status;

// A fresh session starts with the printer selected and not busy, so no setup is needed. The bytes
// 0 and 0xFF are in the list to show that output is kept as raw bytes: a zero does not end it, and
// a high byte is not changed.
TEST(Printer, ReadyPrinterTakesEveryByte) {
    plat::HeadlessSession session;
    EXPECT_EQ(plat::printerStatus(), kSelected | kNotBusy);
    for (uint8_t b : {uint8_t('H'), uint8_t('i'), uint8_t(0), uint8_t(0xFF)}) {
        EXPECT_EQ(plat::printerWrite(b), 0x90);
    }
    plat::printerEndJob();
    EXPECT_EQ(session.printed(), (std::vector<uint8_t>{'H', 'i', 0, 0xFF}));
    EXPECT_TRUE(session.trace().empty());  // the game traces its printouts itself
}

TEST(Printer, AppendsToThePrinterFile) {
    test_support::ScratchFolder folder{"quorbix-platform"};
    // The old content has no line break, so "old new" shows that the session neither empties the
    // file nor puts anything between the two jobs.
    folder.write("out.prn", "old ");
    plat::Options options;
    options.printerFile = (folder.root / "out.prn").string();
    {
        plat::HeadlessSession session(options);
        for (char c : std::string("new")) plat::printerWrite(static_cast<uint8_t>(c));
        plat::printerEndJob();
        // Read while the session is still open, so the bytes must have reached the file by the
        // time printerEndJob() returns, not merely when the session is destroyed.
        EXPECT_EQ(folder.readText("out.prn"), "old new");
    }
}

TEST(Printer, ASessionWritesNoFileUnlessAsked) {
    test_support::ScratchFolder folder{"quorbix-platform"};
    plat::Options options;
    // Drive C: points at the scratch folder, so a printer.out made there without a printerFile
    // option would be found by the check below. That check runs after the session is gone, which
    // covers a write at shutdown too.
    options.driveC = folder.root.string();
    {
        plat::HeadlessSession session(options);
        plat::printerWrite('x');
        plat::printerEndJob();
    }
    EXPECT_FALSE(std::filesystem::exists(folder.root / "printer.out"));
}

TEST(Printer, OutOfPaperReportsAndTakesNothing) {
    plat::HeadlessSession session;
    // Selected and not busy stay set beside the paper bit, so the byte must be refused although
    // the printer otherwise looks ready.
    session.setPrinterStatus(kOutOfPaper | kSelected | kNotBusy);
    const uint8_t status = plat::printerWrite('a');
    EXPECT_NE(status & kErrorMask, 0);
    EXPECT_TRUE(session.printed().empty());
}

TEST(Printer, DosDeviceAsksTheHandlerAndRetryResumes) {
    plat::HeadlessSession session;
    session.setPrinterStatus(kTimeout | kIoError);  // off line
    std::vector<std::pair<int, bool>> calls;
    // The handler's result decides what follows: true tries the byte again, false gives up. Here
    // the first attempt fails and call 1 asks for a retry, the retry fails and call 2 puts the
    // printer back on line, and the third attempt prints. 'Q' must then appear once, not once per
    // attempt.
    plat::setCriticalErrorHandler([&](int code, bool characterDevice) {
        calls.emplace_back(code, characterDevice);
        if (calls.size() == 2) session.setPrinterStatus(kSelected | kNotBusy);  // back on
        return true;
    });
    const plat::DosResult r = plat::dosPrinterWrite('Q');
    EXPECT_TRUE(r.ok());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, plat::dos_error::kNotReady);
    EXPECT_TRUE(calls[0].second);
    EXPECT_EQ(session.printed(), std::vector<uint8_t>{'Q'});
}

TEST(Printer, DosDeviceGivesUpWhenTheHandlerSaysEsc) {
    plat::HeadlessSession session;
    session.setPrinterStatus(kOutOfPaper | kSelected);
    int calls = 0;
    // With the paper bit set the handler gets the out-of-paper code, not the not-ready code of the
    // off-line case. Returning false must end the write after this one call, with an error result
    // and nothing printed.
    plat::setCriticalErrorHandler([&](int code, bool) {
        EXPECT_EQ(code, plat::dos_error::kOutOfPaper);
        ++calls;
        return false;
    });
    const plat::DosResult r = plat::dosPrinterWrite('Q');
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(session.printed().empty());
}

// The status never recovers here, so only the limit inside dosPrinterWrite() ends the loop: after
// 100 handler calls it returns an error. Without that limit this test would hang.
TEST(Printer, RetriesAreBoundedWhenTheHandlerAlwaysRetries) {
    plat::HeadlessSession session;
    session.setPrinterStatus(kTimeout);
    int calls = 0;
    plat::setCriticalErrorHandler([&](int, bool) {
        ++calls;
        return true;
    });
    EXPECT_FALSE(plat::dosPrinterWrite('Q').ok());
    EXPECT_EQ(calls, 100);
}

}  // namespace
