// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the host refuses are reported for what they are: a full disk as "The disk is full.", a
// refusal of permission as "Access denied: " and the file's DOS name, each with the critical
// error box's "Esc" and "Retry"; a file that is there is never reported missing, and never as
// a write-protected disk.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "results/records.h"
#include "shell/shell_state.h"
#include "tests/hostile/hostile_support.h"
#include "tests/results/results_fixture.h"
#include "tests/support/ordinary_user.h"

extern char** environ;

namespace {

using namespace hostile_test;
using results_test::GameTest;
using results_test::startGame;
using test_support::asOrdinaryUser;

// Runs the running test again in a child process with the fault shim preloaded and expects it
// to pass; true in that child, which then goes on with the test's body.
bool inChildWithTheShim() {
    if (std::getenv("QUORBIX_SHIM_CHILD")) return true;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::vector<std::string> args = {
        "/proc/self/exe",
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
            env.emplace_back(*e);
    }
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The shim comes before the sanitizer's runtime.
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                  "verify_asan_link_order=0");
    env.push_back("LD_PRELOAD=" QUORBIX_FAULT_SHIM);
    env.push_back("QUORBIX_SHIM_CHILD=1");
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run with the shim failed";
    return false;
}

// From now on every write into a file under `folder` fails as on a full disk.
void fillTheDisk(const fs::path& folder) {
    ::setenv("QUORBIX_SHIM_FULL_DISK", folder.c_str(), 1);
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
    if (!inChildWithTheShim()) return;
    const std::vector<uint8_t> before = results_test::recordFileImage(0, {});
    game_.write("CLASS.REC", before);
    fillTheDisk(game_.root);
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
    if (!inChildWithTheShim()) return;
    test_support::writeFile(installed_ / "CLASS.REC", results_test::recordFileImage(0, {}));
    fillTheDisk(game_.root);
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
