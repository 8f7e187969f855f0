// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a whole file safely: the new bytes or the old file, never a mix, an empty file or a
// stray copy, whatever call fails and wherever the program is killed.
#include "toolkit/resources/safe_save.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"
#include "shell/shell_state.h"
#include "tests/support/game_copy.h"

namespace fs = std::filesystem;

namespace {

struct SafeSave : ::testing::Test {
    ~SafeSave() override { plat::setDosFaultHook(nullptr); }
    const test_support::ScratchFolder drive{"quorbix-safe-save"};
    const fs::path& root = drive.root;
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root))
            out.push_back(fs::relative(e.path(), root).string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

const std::string kOld(722, 'o');
const std::string kNew = std::string(700, 'n') + "end";

TEST(SafeSaveCopyName, SitsBesideTheFile) {
    EXPECT_EQ(safeSaveCopyName("C:\\DATA\\ADD1.DAT"), "C:\\DATA\\ADD1.$$$");
    EXPECT_EQ(safeSaveCopyName("defaults.lst"), "defaults.$$$");
    EXPECT_EQ(safeSaveCopyName("A:NOEXT"), "A:NOEXT.$$$");
    EXPECT_EQ(safeSaveCopyName("X.$$$"), "X.$$%");
}

TEST_F(SafeSave, WritesANewFileOrReplacesTheOldOne) {
    drive.write("data/old.dat", kOld);
    plat::HeadlessSession session(drive.asDriveC());
    session.run([&] {
        EXPECT_TRUE(saveFileSafely("data\\OLD.DAT", bytesOf(kNew)));
        EXPECT_TRUE(saveFileSafely("C:\\NEW.DAT", bytesOf("short")));
        EXPECT_TRUE(saveFileSafely("EMPTY.DAT", {}));
    });
    EXPECT_EQ(drive.readText("data/old.dat"), kNew);  // the host spelling stays
    EXPECT_EQ(drive.readText("NEW.DAT"), "short");
    EXPECT_EQ(names(), (std::vector<std::string>{"EMPTY.DAT", "NEW.DAT", "data", "data/old.dat"}));
}

// A file made only where none is: one that another program made meanwhile stays as it was,
// and no copy is left beside it.
TEST_F(SafeSave, ACreatedFileNeverTakesTheName) {
    drive.write("TAKEN.DAT", kOld);
    plat::HeadlessSession session(drive.asDriveC());
    session.run([&] {
        EXPECT_FALSE(createFileSafely("TAKEN.DAT", bytesOf(kNew)));
        EXPECT_TRUE(createFileSafely("FRESH.DAT", bytesOf(kNew)));
    });
    EXPECT_EQ(drive.readText("TAKEN.DAT"), kOld);
    EXPECT_EQ(drive.readText("FRESH.DAT"), kNew);
    EXPECT_EQ(names(), (std::vector<std::string>{"FRESH.DAT", "TAKEN.DAT"}));
}

// Each call of a save failing in turn (a full disk, a write fault, a failed rename) keeps the
// old file as it was, or no file where there was none, and leaves no copy behind.
TEST_F(SafeSave, AnyFailingCallKeepsTheOldFileAndLeavesNoCopy) {
    for (const char* call : {"create", "write", "commit", "close", "replace"}) {
        for (bool existing : {true, false}) {
            fs::remove_all(root / "data");
            if (existing) drive.write("data/ADD1.DAT", kOld);
            fs::create_directories(root / "data");
            plat::HeadlessSession session(drive.asDriveC());
            plat::setDosFaultHook(
                [&](std::string_view c) { return c == call ? plat::dos_error::kDiskFull : 0; });
            session.run([&] { EXPECT_FALSE(saveFileSafely("data\\ADD1.DAT", bytesOf(kNew))); });
            plat::setDosFaultHook(nullptr);
            const std::vector<std::string> left =
                existing ? std::vector<std::string>{"data", "data/ADD1.DAT"}
                         : std::vector<std::string>{"data"};
            EXPECT_EQ(names(), left) << call << " existing " << existing;
            if (existing) {
                EXPECT_EQ(drive.readText("data/ADD1.DAT"), kOld) << call;
            }
        }
    }
}

TEST_F(SafeSave, AReadOnlyFileOrFolderOrACopyInTheWayIsRefused) {
    drive.write("RO.DAT", kOld);
    fs::permissions(root / "RO.DAT", fs::perms::owner_read);
    drive.write("sub/KEEP.DAT", kOld);
    fs::create_directories(root / "sub/KEEP.$$$");  // a folder where the copy would go
    drive.write("locked/KEEP.DAT", kOld);
    fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    plat::HeadlessSession session(drive.asDriveC());
    session.run([&] {
        EXPECT_FALSE(saveFileSafely("RO.DAT", bytesOf(kNew)));
        EXPECT_FALSE(saveFileSafely("sub\\KEEP.DAT", bytesOf(kNew)));
        EXPECT_FALSE(saveFileSafely("locked\\KEEP.DAT", bytesOf(kNew)));
        EXPECT_FALSE(saveFileSafely("locked\\NEW.DAT", bytesOf(kNew)));
    });
    fs::permissions(root / "locked", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(drive.readText("RO.DAT"), kOld);
    EXPECT_EQ(drive.readText("sub/KEEP.DAT"), kOld);
    EXPECT_EQ(drive.readText("locked/KEEP.DAT"), kOld);
    EXPECT_FALSE(fs::exists(root / "RO.$$$"));
    EXPECT_FALSE(fs::exists(root / "locked/NEW.DAT"));
}

// The program killed at each DOS call of a save in turn: the file is the old or the new one.
TEST_F(SafeSave, KilledAtAnyCallTheFileIsOldOrNew) {
    for (int killAt = 1;; ++killAt) {
        drive.write("ADD1.DAT", kOld);
        bool finished = false;
        EXPECT_EXIT(
            {
                plat::HeadlessSession session(drive.asDriveC());
                int calls = 0;
                plat::setDosFaultHook([&](std::string_view) {
                    if (++calls == killAt) std::raise(SIGKILL);
                    return 0;
                });
                session.run([&] { saveFileSafely("ADD1.DAT", bytesOf(kNew)); });
                std::_Exit(7);  // the save ended before call killAt
            },
            [&](int status) {
                finished = WIFEXITED(status) && WEXITSTATUS(status) == 7;
                return finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            },
            "");
        const std::string now = drive.readText("ADD1.DAT");
        EXPECT_TRUE(now == kOld || now == kNew) << "killed at call " << killAt;
        if (finished) {
            EXPECT_EQ(now, kNew);
            EXPECT_GT(killAt, 4);  // create, write, commit, close, replace at least
            break;
        }
        ASSERT_LT(killAt, 50);
    }
}

// Copies left behind by saves that failed: at start-up those on drive C: older than an hour go;
// a fresh one (a save going on now), other old files and a shared drive's copies stay.
TEST(StaleCopies, OnDriveCTheyAreRemovedAtStartUp) {
    const test_support::GameCopy copy(4, "quorbix-stale-copies");
    const test_support::ScratchFolder sharedDrive("quorbix-stale-copies-shared");
    const fs::path& game = copy.root;
    const fs::path& shared = sharedDrive.root;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    const auto put = [&](const fs::path& path, bool aged) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        if (aged) fs::last_write_time(path, old);
    };
    const std::vector<fs::path> gone = {game / "defaults.$$$", game / "data" / "Add1.$$$",
                                        game / "MINE" / "SUB" / "QUIZ.$$%"};
    const std::vector<fs::path> kept = {game / "NOTES.TXT", shared / "CLASS.$$$"};
    for (const fs::path& p : gone) put(p, true);
    for (const fs::path& p : kept) put(p, true);
    put(game / "score.$$$", false);
    {
        plat::Options o = copy.options();
        o.driveMappings = {{'N', shared.string()}};
        plat::HeadlessSession session(o);
        session.script("wait 3\n");
        session.run(runProgram);
    }
    for (const fs::path& p : gone) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(game / "score.$$$"));
}

}  // namespace
