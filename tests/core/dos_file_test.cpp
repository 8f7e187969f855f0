// SPDX-License-Identifier: GPL-3.0-or-later
// The bounded whole-file read and the RAII DOS file, on a scratch drive C:.
#include "core/dos_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runner.h"
#include "tests/support/game_copy.h"

namespace {

// Runs the bounded whole-file read and the DOS file object on real files in a scratch folder that
// stands in for drive C:. Each test writes its input through the folder, opens it by its bare DOS
// name, and compares the sizes and flags that come back with the known bytes. The fault hook
// outlives the test that sets it, so the fixture's destructor clears it for the next one.
class DosFileTest : public ::testing::Test {
protected:
    DosFileTest() : session_(drive_.asDriveC()) {}
    ~DosFileTest() override { plat::setDosFaultHook(nullptr); }
    static std::string text(const std::array<uint8_t, 4>& buffer, size_t size) {
        return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    }

    // Declaration order matters here: root_ refers into drive_ and session_ is built from it, so
    // drive_ must come first. Destruction runs in reverse, so the session ends before its folder
    // goes.
    const test_support::ScratchFolder drive_{"quorbix-core"};
    const std::filesystem::path& root_ = drive_.root;
    plat::HeadlessSession session_;
};

TEST_F(DosFileTest, AWholeFileReadStopsAtTheBufferAndSaysWhetherMoreFollows) {
    struct Case {
        const char* contents;
        WholeFileLimit limit;
        size_t size;
        bool longer;
    };
    const Case cases[] = {
        {"AB", WholeFileLimit::kCheck, 2, false},      // shorter: all of it
        {"ABCD", WholeFileLimit::kCheck, 4, false},    // exactly the buffer
        {"ABCDE", WholeFileLimit::kCheck, 4, true},    // one more byte
        {"ABCDE", WholeFileLimit::kIgnore, 4, false},  // not asked
    };
    for (const Case& c : cases) {
        drive_.write("FILE.BIN", c.contents);
        std::array<uint8_t, 4> buffer{};
        const WholeFileRead read = readWholeFile("FILE.BIN", buffer, c.limit);
        EXPECT_TRUE(read.opened) << c.contents;
        EXPECT_FALSE(read.failed) << c.contents;
        EXPECT_EQ(read.size, c.size) << c.contents;
        EXPECT_EQ(read.longer, c.longer) << c.contents;
        EXPECT_EQ(text(buffer, read.size), std::string(c.contents).substr(0, c.size));
    }
    std::array<uint8_t, 4> buffer{};
    EXPECT_FALSE(readWholeFile("MISSING.BIN", buffer).opened);
}

TEST_F(DosFileTest, AFailingReadIsReportedAndTheFileStillClosed) {
    drive_.write("FILE.BIN", "ABCD");
    int closes = 0;
    // A nonzero return makes the named call fail with that error, and 0 lets it go ahead. Only
    // "read" fails, so the open succeeds and the close can be counted.
    plat::setDosFaultHook([&](std::string_view call) {
        if (call == "close") ++closes;
        return call == "read" ? plat::dos_error::kAccessDenied : 0;
    });
    std::array<uint8_t, 4> buffer{};
    const WholeFileRead read = readWholeFile("FILE.BIN", buffer);
    EXPECT_TRUE(read.opened);
    EXPECT_TRUE(read.failed);
    EXPECT_EQ(read.size, 0u);
    EXPECT_EQ(closes, 1);
}

TEST_F(DosFileTest, AHeldFileReadsAndWritesAtOffsetsAndIsCutBack) {
    drive_.write("FILE.BIN", "ABCDEF");
    {
        const DosFile file("FILE.BIN", plat::OpenMode::readWrite);
        ASSERT_TRUE(file.ok());
        EXPECT_EQ(file.size(), 6);
        std::array<uint8_t, 2> two{};
        EXPECT_TRUE(file.readAt(4, two));
        EXPECT_EQ(two, (std::array<uint8_t, 2>{'E', 'F'}));
        // Offset 5 plus two bytes is 7, past the size of 6, so a partly filled buffer counts as
        // failure.
        EXPECT_FALSE(file.readAt(5, two));  // only one byte there
        EXPECT_TRUE(file.writeAt(1, std::array<uint8_t, 2>{'x', 'y'}));
        // The write turned ABCDEF into AxyDEF, and keeping four bytes leaves AxyD.
        file.truncate(4);
    }
    // The block above has ended, so the DOS file is closed before the stream reads its contents.
    std::ifstream in(root_ / "FILE.BIN", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "AxyD");
    EXPECT_FALSE(DosFile("MISSING.BIN", plat::OpenMode::read).ok());
}

}  // namespace
