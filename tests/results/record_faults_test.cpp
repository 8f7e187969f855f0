// SPDX-License-Identifier: GPL-3.0-or-later
// Appends on a share that fails: a lock the host refuses (ENOLCK, EINVAL), a commit that reports
// a write error (EIO), a count that cannot be written. A record is kept only when it and its
// count reached the disk; otherwise the pupil is told and the file is as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "results/records.h"
#include "tests/results/results_fixture.h"
#include "tests/support/host_faults.h"

namespace {

using namespace results_test;
using test_support::HostFaults;

constexpr const char* kNotSaved = "The record could not be saved.";

class RecordFaults : public GameTest {
protected:
    RecordFaults() { game_.write("CLASS.REC", before_); }

    // One round's record appended the way an activity does, record keeping on.
    void appendOnce(const std::string& script) {
        run(script, [] {
            startGame("Zoe");
            std::strcpy(shellState.recordDir, "C:\\");
            std::strcpy(shellState.recordFile, "CLASS.REC");
            shellState.recordKeeping = 1;
            takeRecordCopies();
            appendRecord();
        });
    }
    bool toldNotSaved() const {
        return traceHas("msgbox", "\"lines\":[\"" + std::string(kNotSaved) +
                                      "\"],\"left\":null,\"right\":\"OK\"");
    }

    const std::vector<uint8_t> before_ =
        recordFileImage(2, {sampleRecord("Ada"), sampleRecord("Bo")});
};

struct FaultCase {
    const char* name;
    const char* rules;
    bool kept;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.rules;
}

class RecordFaultCases : public RecordFaults, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RecordFaultCases, ARecordIsKeptOnlyWhenItAndItsCountReachedTheDisk) {
    const HostFaults faults(GetParam().rules);
    // A lock refused for good is tried for about five seconds (91 ticks) before the box.
    appendOnce("wait 200\nkey Enter\nwait 5\n");
    const std::vector<uint8_t> after = game_.read("CLASS.REC");
    if (GetParam().kept) {
        EXPECT_FALSE(toldNotSaved());
        EXPECT_EQ(after.size(), before_.size() + kRecordSize);
        EXPECT_EQ(headerCount(after), 3);
        EXPECT_TRUE(traceHas("file-write", "CLASS.REC"));
    } else {
        EXPECT_TRUE(toldNotSaved());
        EXPECT_EQ(after, before_);
        EXPECT_FALSE(traceHas("file-write", "CLASS.REC"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RecordFaultCases,
    ::testing::Values(FaultCase{"ShareWithoutLocks", "lock=ENOLCK", false},
                      FaultCase{"LockNotSupported", "lock=EINVAL", false},
                      // Refused for a second (about 18 ticks), then granted: the wait covers it.
                      FaultCase{"LockBackSoon", "lock=ENOLCK/0-19", true},
                      FaultCase{"RecordCommitFails", "fsync=EIO@CLASS.REC", false},
                      FaultCase{"CountCommitFails", "fsync=EIO@CLASS.REC/1-1", false},
                      FaultCase{"OtherFilesFail", "fsync=EIO@OTHER.REC;lock=ENOLCK@OTHER.REC",
                                true}),
    [](const auto& info) { return std::string(info.param.name); });

// The count's own write fails after the record reached the disk: the record is taken out again.
TEST_F(RecordFaults, ACountThatCannotBeWrittenTakesTheRecordOut) {
    int writes = 0;
    plat::setDosFaultHook([&](std::string_view call) {
        if (call == "write" && ++writes == 2) return plat::dos_error::kWriteFault;
        return 0;
    });
    appendOnce("wait 10\nkey Enter\nwait 5\n");
    plat::setDosFaultHook(nullptr);
    EXPECT_TRUE(toldNotSaved());
    EXPECT_EQ(game_.read("CLASS.REC"), before_);
}

// An empty file chosen for keeping becomes a record file only when its header reached the disk.
TEST_F(RecordFaults, AnEmptyFileWhoseHeaderCannotBeCommittedStaysEmpty) {
    game_.write("EMPTY.REC", "");
    const HostFaults faults("fsync=EIO@EMPTY.REC");
    run("", [] { EXPECT_EQ(prepareRecordFileAt("C:\\EMPTY.REC"), PrepareOutcome::kNotOpened); });
    EXPECT_TRUE(game_.read("EMPTY.REC").empty());
    EXPECT_FALSE(traceHas("file-write", "EMPTY.REC"));
}

}  // namespace
