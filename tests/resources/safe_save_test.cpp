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
    fs::path root = test_support::makeScratchFolder("quorbix-safe-save");
    ~SafeSave() override {
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
        plat::setDosFaultHook(nullptr);
    }
    plat::Options options() const {
        plat::Options o;
        o.driveC = root.string();
        return o;
    }
    void put(const std::string& name, const std::string& bytes) const {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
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
    put("data/old.dat", kOld);
    plat::HeadlessSession session(options());
    session.run([&] {
        EXPECT_TRUE(saveFileSafely("data\\OLD.DAT", bytesOf(kNew)));
        EXPECT_TRUE(saveFileSafely("C:\\NEW.DAT", bytesOf("short")));
        EXPECT_TRUE(saveFileSafely("EMPTY.DAT", {}));
    });
    EXPECT_EQ(get("data/old.dat"), kNew);  // the host spelling stays
    EXPECT_EQ(get("NEW.DAT"), "short");
    EXPECT_EQ(names(), (std::vector<std::string>{"EMPTY.DAT", "NEW.DAT", "data", "data/old.dat"}));
}

// Each call of a save failing in turn (a full disk, a write fault, a failed rename) keeps the
// old file as it was, or no file where there was none, and leaves no copy behind.
TEST_F(SafeSave, AnyFailingCallKeepsTheOldFileAndLeavesNoCopy) {
    for (const char* call : {"create", "write", "commit", "close", "replace"}) {
        for (bool existing : {true, false}) {
            fs::remove_all(root / "data");
            if (existing) put("data/ADD1.DAT", kOld);
            fs::create_directories(root / "data");
            plat::HeadlessSession session(options());
            plat::setDosFaultHook(
                [&](std::string_view c) { return c == call ? plat::dos_error::kDiskFull : 0; });
            session.run([&] { EXPECT_FALSE(saveFileSafely("data\\ADD1.DAT", bytesOf(kNew))); });
            plat::setDosFaultHook(nullptr);
            const std::vector<std::string> left =
                existing ? std::vector<std::string>{"data", "data/ADD1.DAT"}
                         : std::vector<std::string>{"data"};
            EXPECT_EQ(names(), left) << call << " existing " << existing;
            if (existing) {
                EXPECT_EQ(get("data/ADD1.DAT"), kOld) << call;
            }
        }
    }
}

TEST_F(SafeSave, AReadOnlyFileOrFolderOrACopyInTheWayIsRefused) {
    put("RO.DAT", kOld);
    fs::permissions(root / "RO.DAT", fs::perms::owner_read);
    put("sub/KEEP.DAT", kOld);
    fs::create_directories(root / "sub/KEEP.$$$");  // a folder where the copy would go
    put("locked/KEEP.DAT", kOld);
    fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    plat::HeadlessSession session(options());
    session.run([&] {
        EXPECT_FALSE(saveFileSafely("RO.DAT", bytesOf(kNew)));
        EXPECT_FALSE(saveFileSafely("sub\\KEEP.DAT", bytesOf(kNew)));
        EXPECT_FALSE(saveFileSafely("locked\\KEEP.DAT", bytesOf(kNew)));
        EXPECT_FALSE(saveFileSafely("locked\\NEW.DAT", bytesOf(kNew)));
    });
    fs::permissions(root / "locked", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(get("RO.DAT"), kOld);
    EXPECT_EQ(get("sub/KEEP.DAT"), kOld);
    EXPECT_EQ(get("locked/KEEP.DAT"), kOld);
    EXPECT_FALSE(fs::exists(root / "RO.$$$"));
    EXPECT_FALSE(fs::exists(root / "locked/NEW.DAT"));
}

// The program killed at each DOS call of a save in turn: the file is the old or the new one.
TEST_F(SafeSave, KilledAtAnyCallTheFileIsOldOrNew) {
    for (int killAt = 1;; ++killAt) {
        put("ADD1.DAT", kOld);
        bool finished = false;
        EXPECT_EXIT(
            {
                plat::HeadlessSession session(options());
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
        const std::string now = get("ADD1.DAT");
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
    const fs::path game = test_support::makeGameCopy("quorbix-stale-copies", 4);
    const fs::path shared = test_support::makeScratchFolder("quorbix-stale-copies-shared");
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
        plat::Options o;
        o.driveC = game.string();
        o.noSound = true;
        o.driveMappings = {{'N', shared.string()}};
        plat::HeadlessSession session(o);
        session.script("wait 3\n");
        session.run(runProgram);
    }
    for (const fs::path& p : gone) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(game / "score.$$$"));
    fs::remove_all(game);
    fs::remove_all(shared);
}

}  // namespace
