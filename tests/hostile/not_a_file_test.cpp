// SPDX-License-Identifier: GPL-3.0-or-later
// A FIFO or a device where a file should be is refused at once, through the program's own
// failure paths (a FIFO opened the plain way waits for ever for its other end); a huge
// configuration file is refused after reading no more than a configuration can be.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/host_files.h"
#include "platform/platform.h"
#include "platform/runner.h"
#include "results/record_export.h"
#include "results/records.h"
#include "shell/shell_state.h"
#include "tests/hostile/hostile_support.h"
#include "tests/results/results_fixture.h"
#include "tests/support/record_tools_run.h"

namespace {

using namespace hostile_test;
using results_test::GameTest;
using results_test::startGame;

TEST(NotAFile, TheDosServicesRefuseAFifoAtOnceAndNeverAskTheUser) {
    const test_support::ScratchFolder folder("quorbix-hostile");
    const fs::path& root = folder.root;
    makeFifo(root / "PIPE.DAT");
    plat::Options o;
    o.driveC = root.string();
    plat::HeadlessSession session(o);
    int asked = 0;
    plat::setCriticalErrorHandler([&](int, bool) { return ++asked < 3; });
    for (const plat::OpenMode mode :
         {plat::OpenMode::read, plat::OpenMode::write, plat::OpenMode::readWrite}) {
        EXPECT_EQ(plat::dosOpen("PIPE.DAT", mode).error, plat::dos_error::kAccessDenied);
    }
    EXPECT_EQ(plat::dosCreate("PIPE.DAT").error, plat::dos_error::kAccessDenied);
    EXPECT_EQ(plat::dosCreateNew("PIPE.DAT").error, plat::dos_error::kFileExists);
    EXPECT_EQ(asked, 0);
    // DOS does not see it as a file either.
    plat::DosFindState search;
    plat::DosFindData found;
    EXPECT_FALSE(plat::dosFindFirst("*.*", 0, search, found).ok());
}

class NotAFileInTheGame : public GameTest {
protected:
    NotAFileInTheGame() : GameTest(4, classDrive()) {}
    static plat::Options classDrive() {
        plat::Options o;
        o.driveMappings = {{'N', classFolder().string()}};
        return o;
    }
    static fs::path classFolder() {
        static const fs::path folder = test_support::makeScratchFolder("quorbix-hostile-class");
        fs::create_directories(folder);
        return folder;
    }
    ~NotAFileInTheGame() override { fs::remove_all(classFolder()); }
    std::vector<std::string> boxes() const { return events("msgbox"); }
};

// A built-in set and a teacher's own file replaced by FIFOs: each box says the file can't be
// read; neither is reported missing and nothing waits.
TEST_F(NotAFileInTheGame, AProblemFileThatIsAFifoCannotBeRead) {
    fs::remove(game_.path("data/Sub1.dat"));
    makeFifo(game_.path("data/Sub1.dat"));
    makeFifo(game_.path("mine/PIPE.DAT"));
    int loaded = -1;
    run("wait 5\nkey Enter\nwait 5\nkey Enter\nwait 5\nkey Enter\nwait 5\nkey Enter\n", [&] {
        startGame();
        shellState.subject = 2;
        loaded = loadProblemSet();
        shellState.subject = kCustomSubject;
        std::strcpy(shellState.customDataDir, "C:\\MINE");
        std::strcpy(shellState.customDataFile, "PIPE.DAT");
        loaded += loadProblemSet();
    });
    EXPECT_EQ(loaded, 0);
    EXPECT_GE(boxesWith(boxes(), R"(["A file can't be read.","path = C:data\\","file = Sub1.dat")"),
              1);
    EXPECT_EQ(boxesWith(boxes(), R"(["The file \"PIPE.DAT\"","can't be read.")"), 1);
    EXPECT_EQ(boxesWith(boxes(), "missing"), 0);
    EXPECT_EQ(boxesWith(boxes(), "located"), 0);
}

// A pupil replaced the class's record file on N: by a FIFO: the append says the file cannot be
// opened (it is there) and the teacher's view refuses it; nothing hangs.
TEST_F(NotAFileInTheGame, ARecordFileThatIsAFifoIsRefused) {
    makeFifo(classFolder() / "CLASS.REC");
    int viewable = -1;
    run("wait 10\nkey Esc\nwait 10\nkey Esc\nwait 10\n", [&] {
        startGame();
        std::strcpy(shellState.recordDir, "N:\\");
        std::strcpy(shellState.recordFile, "CLASS.REC");
        shellState.recordKeeping = 1;
        appendRecord();
        recordRequestMode = kRecordModeView;
        viewable = checkRecordFile("N:\\", "CLASS.REC");
    });
    EXPECT_EQ(viewable, 0);
    EXPECT_EQ(boxesWith(boxes(), R"("lines":["Cannot open: N:\\CLASS.REC"])"), 1);
    EXPECT_EQ(boxesWith(boxes(), "Cannot find"), 0);
}

// The record tools on a FIFO: a message and status 1 at once, no output.
TEST(NotAFile, TheRecordToolsRefuseAFifo) {
    const test_support::ScratchFolder folder("quorbix-hostile");
    const fs::path& root = folder.root;
    makeFifo(root / "CLASS.REC");
    for (const char* tool : {"--export-records", "--report"}) {
        const std::string in = (root / "CLASS.REC").string();
        std::string said;
        EXPECT_EQ(test_support::runRecordTool({tool, in, (root / "out").string()}, said), 1);
        EXPECT_NE(said.find("cannot read " + in + ": it is not a file"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(root / "out")) << tool;
    }
}

// A FIFO in the place of the file of misses: the report is made without the misses, their
// export refused, and neither waits for the FIFO's other end.
TEST(NotAFile, TheRecordToolsRefuseAFifoOfMisses) {
    const test_support::ScratchFolder folder("quorbix-hostile");
    const fs::path& root = folder.root;
    test_support::writeFile(root / "CLASS.REC", results_test::recordFileImage(
                                                    1, {results_test::sampleRecord("Ann", 4, 3)}));
    makeFifo(root / "CLASS.MIS");
    const std::string in = (root / "CLASS.REC").string();
    std::string said;
    EXPECT_EQ(test_support::runRecordTool({"--report", in, (root / "out.pdf").string()}, said), 0)
        << said;
    EXPECT_EQ(
        test_support::runRecordTool({"--export-misses", in, (root / "out.csv").string()}, said), 1);
    EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(root / "out.csv"));
}

// ---- the configuration file

#if !defined(__SANITIZE_ADDRESS__)
// Limits the address space to what the process has now and `more` bytes.
bool limitMemory(rlim_t more) {
    long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return false;
    const bool read = std::fscanf(statm, "%ld", &pages) == 1;
    std::fclose(statm);
    const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + more;
    const rlimit cap{limit, limit};
    return read && ::setrlimit(RLIMIT_AS, &cap) == 0;
}
#endif

class Configuration : public ::testing::Test {
protected:
    fs::path conf() const { return root_ / "quorbix.conf"; }
    // The notices of a headless start with this configuration file.
    std::vector<std::vector<std::string>> startWithIt() const {
        plat::Options o;
        o.headless = true;
        o.configFile = conf().string();
        o.driveC = root_.string();
        plat::prepareInstallation(o);  // the notices also go to standard error
        return o.startupNotices;
    }
    bool refusedAsDamaged() const {
        const auto notices = startWithIt();
        return notices.size() == 1 && notices[0][0] == "The configuration file is damaged:";
    }
    const test_support::ScratchFolder folder_{"quorbix-hostile-config"};
    const fs::path& root_ = folder_.root;
};

TEST_F(Configuration, AFifoOrADeviceIsRefusedAsDamaged) {
    makeFifo(conf());
    EXPECT_TRUE(refusedAsDamaged());
    fs::remove(conf());
    fs::create_symlink("/dev/zero", conf());  // would grow without end
    EXPECT_TRUE(refusedAsDamaged());
}

// A sparse file of 512 MiB is refused with the usual notice, and only the limit is read: under
// a memory limit far below its size, the start goes on.
TEST_F(Configuration, AHugeFileIsRefusedWithoutReadingItWhole) {
    {
        std::FILE* f = std::fopen(conf().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(::ftruncate(::fileno(f), 512L << 20), 0);
        std::fclose(f);
    }
    std::string bytes;
    EXPECT_EQ(plat::detail::readRegularFile(conf(), 64 * 1024, bytes),
              plat::detail::HostRead::kTooBig);
    EXPECT_EQ(bytes.size(), 64u * 1024u);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(refusedAsDamaged());  // the sanitizer's shadow memory takes no address limit
#else
    EXPECT_EXIT(
        {
            if (!limitMemory(128L << 20)) std::_Exit(3);
            std::_Exit(refusedAsDamaged() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
