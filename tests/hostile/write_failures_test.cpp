// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the host refuses are reported for what they are: a full disk as "The disk is full.", a
// refusal of permission as "Access denied: " and the file's DOS name, each with the critical
// error box's "Esc" and "Retry"; a file that is there is never reported missing, and never as
// a write-protected disk.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "results/records.h"
#include "shell/shell_state.h"
#include "tests/hostile/hostile_support.h"
#include "tests/results/results_fixture.h"
#include "tests/support/host_faults.h"
#include "tests/support/ordinary_user.h"

namespace {

using namespace hostile_test;
using results_test::GameTest;
using results_test::startGame;
using test_support::asOrdinaryUser;
using test_support::HostFaults;

// From now on every write into a file under `folder` fails as on a full disk.
HostFaults fullDisk(const fs::path& folder) {
    return HostFaults("write=ENOSPC@" + folder.string());
}

// The record file kept in C:\CLASS.REC, appended to once; Esc answers every box.
std::function<void()> appendToTheClassFile() {
    return [] {
        startGame();
        std::strcpy(shellState.recordDir, "C:\\");
        std::strcpy(shellState.recordFile, "CLASS.REC");
        shellState.recordKeeping = 1;
        takeRecordCopies();
        resultRecord.total = 5;
        resultRecord.correct = 4;
        appendRecord();
    };
}
const std::string kEscToEveryBox =
    "wait 10\nkey Esc\nwait 10\nkey Esc\nwait 10\nkey Esc\nwait 10\n";

class FullDisk : public GameTest {
protected:
    using GameTest::GameTest;
    std::vector<std::string> boxes() const { return events("msgbox"); }
    void expectNoMisleadingBox() const {
        EXPECT_EQ(boxesWith(boxes(), "Cannot find"), 0);
        EXPECT_EQ(boxesWith(boxes(), "write-protect"), 0);
    }
};

TEST_F(FullDisk, AnAppendSaysTheDiskIsFull) {
    const std::vector<uint8_t> before = results_test::recordFileImage(0, {});
    game_.write("CLASS.REC", before);
    const HostFaults full = fullDisk(game_.root);
    run(kEscToEveryBox, appendToTheClassFile());
    EXPECT_EQ(boxesWith(boxes(), R"("lines":["The disk is full."],"left":"Esc","right":"Retry")"),
              1);
    expectNoMisleadingBox();
    EXPECT_EQ(game_.read("CLASS.REC"), before);
}

// Per-user mode, the record file in the installed data: the user's copy cannot be made.
class FullUserFolder : public FullDisk {
protected:
    FullUserFolder() : FullDisk(4, layered()) {}
    ~FullUserFolder() override { fs::remove_all(installed()); }
    static fs::path installed() {
        static const fs::path folder = test_support::makeGameCopy("quorbix-hostile-installed", 4);
        return folder;
    }
    static plat::Options layered() {
        plat::Options o;
        o.installedData = installed().string();
        return o;
    }
    const fs::path installed_ = installed();
};

TEST_F(FullUserFolder, TheCopyOfAnInstalledRecordFileSaysTheDiskIsFull) {
    test_support::writeFile(installed_ / "CLASS.REC", results_test::recordFileImage(0, {}));
    const HostFaults full = fullDisk(game_.root);
    run(kEscToEveryBox, appendToTheClassFile());
    EXPECT_GE(boxesWith(boxes(), R"("lines":["The disk is full."])"), 1);
    EXPECT_EQ(boxesWith(boxes(), R"("lines":["Cannot open: C:\\CLASS.REC"])"), 1);
    expectNoMisleadingBox();
    EXPECT_FALSE(fs::exists(game_.path("CLASS.REC")));
    EXPECT_FALSE(fs::exists(game_.path("CLASS.REC.copy")));
}

// A read-only user's folder (as an ordinary user: CI runs as root, whom no permission stops).
TEST_F(FullUserFolder, AReadOnlyUserFolderSaysAccessDeniedWithTheFilesName) {
    test_support::writeFile(installed_ / "CLASS.REC", results_test::recordFileImage(0, {}));
    fs::permissions(game_.root, static_cast<fs::perms>(0555));
    asOrdinaryUser([&] {
        run(kEscToEveryBox, appendToTheClassFile());
        const bool told =
            boxesWith(boxes(), R"("lines":["Access denied: C:\\CLASS.REC"],"left":"Esc")") >= 1 &&
            boxesWith(boxes(), R"("lines":["Cannot open: C:\\CLASS.REC"])") == 1;
        const bool misled =
            boxesWith(boxes(), "Cannot find") + boxesWith(boxes(), "write-protect") > 0;
        return told && !misled ? 0 : 1;
    });
    fs::permissions(game_.root, static_cast<fs::perms>(0755));
}

}  // namespace
