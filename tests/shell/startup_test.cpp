// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the display file, the markers, the seed and the fatal paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/random.h"
#include "platform/runner.h"
#include "shell/shell_state.h"
#include "tests/support/game_copy.h"

namespace fs = std::filesystem;

namespace {

// writeGrafinfo tells a missing file from an empty one: false writes nothing, true with "" writes
// a file of zero bytes. A null failAllocation forces no failure. message carries its own trailing
// newline, which the two streams treat differently.
struct FatalCase {
    const char* name;
    bool writeGrafinfo;
    const char* grafinfo;
    const char* failAllocation;
    const char* message;
};

class StartupFatal : public ::testing::TestWithParam<FatalCase> {};

// A fatal end is a failure: status 1, the message on both standard output and standard error.
TEST_P(StartupFatal, EndsWithTheMessageOnBothStreamsAndStatusOne) {
    const FatalCase& c = GetParam();
    const test_support::ScratchFolder folder("quorbix-startup");
    if (c.writeGrafinfo) folder.write("grafinfo", c.grafinfo);
    // The failing allocation has to be in the options before the session is built from them, since
    // the session gets them only in its constructor.
    plat::Options options = folder.asDriveC();
    if (c.failAllocation) options.failAllocations.push_back(c.failAllocation);
    plat::HeadlessSession session(options);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = session.run(runProgram);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    // Standard output gets the message as it stands plus one newline, so "Can't find grafinfo\n"
    // ends in two. Standard error drops the message's own newlines first, giving "quorbix: Can't
    // find grafinfo\n" with one.
    EXPECT_EQ(out, std::string(c.message) + "\n");
    std::string line(c.message);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    EXPECT_EQ(err, "quorbix: " + line + "\n");
    const auto fatal = session.traceEvents("fatal");
    // This must stop the test on a wrong count, because the next line reads fatal[0].
    ASSERT_EQ(fatal.size(), 1u);
    EXPECT_NE(fatal[0].find("\"message\""), std::string::npos);
}

// NoToolkitMemory supplies a one-byte grafinfo so that the forced allocation failure is what ends
// the run, not the check on the file.
INSTANTIATE_TEST_SUITE_P(Cases, StartupFatal,
                         ::testing::Values(FatalCase{"NoGrafinfo", false, "", nullptr,
                                                     "Can't find grafinfo\n"},
                                           FatalCase{"EmptyGrafinfo", true, "", nullptr,
                                                     "Grafinfo must contain 1 character\n"},
                                           FatalCase{"NoToolkitMemory", true, "\x04", "Toolkit",
                                                     "Not enough memory for toolkit\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The display code the `start` trace line reports for a grafinfo content.
int startDisplay(const std::string& grafinfo) {
    // Runs start-up and shutdown alone, then takes the number out of the trace. Anything but
    // exactly one `start` line gives -1, which no test expects.
    const test_support::ScratchFolder folder("quorbix-startup");
    folder.write("grafinfo", grafinfo);
    plat::HeadlessSession session(folder.asDriveC());
    session.run([] {
        initProgram();
        shutdownProgram();
    });
    const auto start = session.traceEvents("start");
    if (start.size() != 1) return -1;
    const auto at = start[0].find("\"display\":");
    // The key with its quotes and colon is 10 characters long, so at + 10 is the first digit; stoi
    // stops at the first character after the number.
    return std::stoi(start[0].substr(at + 10));
}

TEST(Startup, DisplayCodeIsTheFirstByte) {
    EXPECT_EQ(startDisplay(std::string(1, '\x02')), 2);
    // The explicit length 3 keeps the zero byte in the content, where a plain literal would end
    // before it. Only the leading 3 decides the code.
    EXPECT_EQ(startDisplay(std::string("\x03\x04\x00", 3)), 3);
    // One zero byte is a file of length 1, so it is display code 0 and not the fatal "must contain
    // 1 character" case.
    EXPECT_EQ(startDisplay(std::string(1, '\0')), 0);
}

TEST(Startup, CodesAboveFourAreEga) {
    EXPECT_EQ(startDisplay(std::string(1, '\x05')), 4);
    EXPECT_EQ(startDisplay(std::string(1, '4')), 4);  // the digit character is 52
}

TEST(Startup, MarkerFilesSetTheInstallationFlags) {
    const test_support::ScratchFolder folder("quorbix-startup");
    folder.write("grafinfo", "\x04");
    folder.write("HDDISK", "");  // names are case-insensitive
    folder.write("demo", "");
    plat::HeadlessSession session(folder.asDriveC());
    session.run([] {
        // shellState is global, so it is reset before initProgram; otherwise a flag set by an
        // earlier test in the same process could pass for one set by a marker.
        shellState = ShellState{};
        initProgram();
        EXPECT_EQ(shellState.hardDiskInstall, 1);
        EXPECT_EQ(shellState.fixedRandomSeed, 1);
        // No marker for these two is written, so they must stay 0 while the other two flags are
        // raised.
        EXPECT_EQ(shellState.networkInstall, 0);
        EXPECT_EQ(shellState.threeInchInstall, 0);
        EXPECT_EQ(shellState.soundOn, 1);
        EXPECT_EQ(shellState.subject, 1);
        EXPECT_EQ(shellState.level, 1);
        shutdownProgram();
    });
}

// The resource services reach the dialogs through the hook start-up installs first: a floppy
// installation without its start-up picture asks for the program disk in a box (Esc gives up).
TEST(Startup, TheLookupAsksForTheDiskInABoxFromTheStart) {
    const test_support::ScratchFolder folder("quorbix-startup");
    folder.write("grafinfo", "\x04");
    plat::HeadlessSession session(folder.asDriveC());
    ASSERT_TRUE(session.script("wait 20\nkey Esc\nwait 20\n"));
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Capturing keeps the fatal message out of the test's own output; the text is dropped because
    // only the status and the box are checked.
    EXPECT_EQ(session.run(runProgram), 1);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    const auto boxes = session.traceEvents("msgbox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Please insert the program disk."), std::string::npos) << boxes[0];
}

TEST(Startup, DemoMarkerSeedsWithOne) {
    const test_support::ScratchFolder folder("quorbix-startup");
    folder.write("grafinfo", "\x04");
    folder.write("demo", "");
    plat::HeadlessSession session(folder.asDriveC());
    session.advanceTicks(1000);  // the clock must not matter
    session.run([] {
        initProgram();
        // A braced list is evaluated from left to right, so first[0] is the first number drawn
        // after start-up.
        const int first[] = {nextRandom(), nextRandom(), nextRandom()};
        // Seeding again with 1 must replay the same three numbers. A match shows that start-up
        // used seed 1 and drew nothing from the generator afterwards.
        seedRandom(1);
        EXPECT_EQ(nextRandom(), first[0]);
        EXPECT_EQ(nextRandom(), first[1]);
        EXPECT_EQ(nextRandom(), first[2]);
        // The classic generator's first values from seed 1.
        EXPECT_EQ(first[0], 41);
        // The replay would still match if the generator itself changed, so fixed values are
        // checked as well.
        EXPECT_EQ(first[1], 18467);
        shutdownProgram();
    });
}

}  // namespace
