// SPDX-License-Identifier: GPL-3.0-or-later
// Record files shared by several programs: two programs appending to one file at the same
// time, and a program killed at any moment of its appends. Each program is a child process
// with a headless session of its own on the same folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "results/records.h"
#include "tests/results/results_fixture.h"
#include "tests/support/host_faults.h"
#include "toolkit/toolkit.h"

namespace {

using namespace results_test;

// A child process that appends `count` records named prefix + number, then ends.
pid_t startAppender(const fs::path& folder, const std::string& prefix, int count) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    int failures = 0;
    {
        plat::Options o;
        o.driveC = folder.string();
        o.noSound = true;
        plat::HeadlessSession session(o);
        // A box that nobody answers ends the run (as a failure) instead of waiting forever.
        session.script("wait 20000\n");
        session.run([&] {
            tkSetDisplay(4);
            for (int i = 0; i < count; ++i) {
                std::string name = prefix;
                name += std::to_string(i);
                if (appendRecordTo("C:\\CLASS.REC", sampleRecord(name.c_str())) !=
                    AppendResult::kAppended)
                    ++failures;
            }
        });
        if (session.traceEvents("msgbox").size() > 0) ++failures;
    }
    ::_exit(failures == 0 ? 0 : 1);
}

// A child game that files `count` rounds' records the way the activities do (record keeping
// on, named prefix + number), answering every box with Enter. It ends with the number of
// records kept ("file-write") when every other round told the pupil "The record could not be
// saved.", else with 255.
pid_t startGameAppending(const fs::path& folder, const std::string& prefix, int count) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    int kept = 0, told = 0;
    {
        plat::Options o;
        o.driveC = folder.string();
        o.noSound = true;
        plat::HeadlessSession session(o);
        std::string script;
        for (int i = 0; i < 2 * count; ++i) script += "key Enter\n";
        session.script(script + "wait 100000\n");
        session.run([&] {
            startGame("Pupil");
            std::strcpy(shellState.recordDir, "C:\\");
            std::strcpy(shellState.recordFile, "CLASS.REC");
            shellState.recordKeeping = 1;
            for (int i = 0; i < count; ++i) {
                setRecordText(resultRecord.studentName, (prefix + std::to_string(i)).c_str());
                appendRecord();
            }
        });
        for (const std::string& line : session.traceEvents("file-write"))
            kept += line.find("CLASS.REC") != std::string::npos;
        for (const std::string& line : session.traceEvents("msgbox"))
            told += line.find("The record could not be saved.") != std::string::npos;
    }
    ::_exit(kept + told == count ? kept : 255);
}

int exitStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names one appender wrote, in the file's order.
std::vector<std::string> namesFrom(const std::vector<std::string>& names, char prefix) {
    std::vector<std::string> mine;
    for (const std::string& n : names) {
        if (!n.empty() && n[0] == prefix) mine.push_back(n);
    }
    return mine;
}

std::vector<std::string> expectedNames(char prefix, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::string name(1, prefix);
        name += std::to_string(i);
        names.push_back(name);
    }
    return names;
}

struct SharedFolder {
    test_support::GameCopy folder;
    SharedFolder() { folder.write("CLASS.REC", recordFileImage(0, {})); }
};

TEST(RecordProcesses, TwoProgramsAppendingAtOnceKeepEveryRecord) {
    SharedFolder shared;
    constexpr int kEach = 100;
    const pid_t a = startAppender(shared.folder.root, "A", kEach);
    const pid_t b = startAppender(shared.folder.root, "B", kEach);
    EXPECT_EQ(exitStatus(a), 0);
    EXPECT_EQ(exitStatus(b), 0);

    const std::vector<uint8_t> image = shared.folder.read("CLASS.REC");
    EXPECT_EQ(image.size(), kRecordHeaderSize + 2 * kEach * kRecordSize);
    EXPECT_EQ(headerCount(image), 2 * kEach);
    const std::vector<std::string> names = namesIn(image);
    EXPECT_EQ(namesFrom(names, 'A'), expectedNames('A', kEach));
    EXPECT_EQ(namesFrom(names, 'B'), expectedNames('B', kEach));
}

// A share whose locks fail now and then (ENOLCK in runs longer than the five seconds an append
// waits): six games appending at once either keep a record, locked, or say it was not saved.
// The file holds exactly the records reported kept, under their count, and nothing half.
TEST(RecordProcesses, GamesOnAShareThatCannotLockKeepExactlyTheRecordsTheyReport) {
    SharedFolder shared;
    const test_support::HostFaults faults("lock=ENOLCK/40:120");
    constexpr int kGames = 6, kEach = 150;
    std::vector<pid_t> games;
    for (int g = 0; g < kGames; ++g)
        games.push_back(startGameAppending(shared.folder.root, std::string(1, 'A' + g), kEach));
    int kept = 0;
    for (pid_t game : games) {
        const int status = exitStatus(game);
        ASSERT_TRUE(status >= 0 && status <= kEach) << "a round neither kept nor reported";
        kept += status;
    }
    const std::vector<uint8_t> image = shared.folder.read("CLASS.REC");
    EXPECT_EQ(image.size(), kRecordHeaderSize + kept * kRecordSize);
    EXPECT_EQ(headerCount(image), kept);
    const std::vector<std::string> names = namesIn(image);
    for (int g = 0; g < kGames; ++g) {
        const std::vector<std::string> mine = namesFrom(names, static_cast<char>('A' + g));
        // Each game's records in its own order, none twice.
        for (size_t i = 1; i < mine.size(); ++i)
            EXPECT_LT(std::stoi(mine[i - 1].substr(1)), std::stoi(mine[i].substr(1)));
    }
    EXPECT_LT(kept, kGames * kEach) << "no lock was refused for long";
}

// Killed at an arbitrary moment: every record in the file is whole and in order, the count
// never claims a record that is not there, and the next append keeps them all.
TEST(RecordProcesses, AProgramKilledWhileAppendingLeavesEveryEarlierRecord) {
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        SharedFolder shared;
        const pid_t pid = startAppender(shared.folder.root, "K", 100000);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 7 * round));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        const std::vector<uint8_t> image = shared.folder.read("CLASS.REC");
        ASSERT_GE(image.size(), kRecordHeaderSize);
        const std::vector<std::string> names = namesIn(image);
        EXPECT_EQ(names, expectedNames('K', static_cast<int>(names.size())));
        const int count = headerCount(image);
        EXPECT_TRUE(count == static_cast<int>(names.size()) ||
                    count + 1 == static_cast<int>(names.size()))
            << count << " counted, " << names.size() << " whole records";

        const pid_t next = startAppender(shared.folder.root, "L", 1);
        EXPECT_EQ(exitStatus(next), 0);
        const std::vector<uint8_t> after = shared.folder.read("CLASS.REC");
        std::vector<std::string> expected = names;
        expected.push_back("L0");
        EXPECT_EQ(namesIn(after), expected);
        EXPECT_EQ(headerCount(after), static_cast<int>(expected.size()));
        EXPECT_EQ(after.size(), kRecordHeaderSize + expected.size() * kRecordSize);
    }
}

}  // namespace
