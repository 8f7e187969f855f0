// SPDX-License-Identifier: GPL-3.0-or-later
// The program killed at each DOS call of every save in turn (an editor save, a defaults save,
// a record append, the arcade's hall of fame): the file is the old or the new one, never empty
// or a mix; a record file keeps its whole records under a count no larger than they are.
#include <csignal>
#include <cstring>
#include <functional>

#include "arcade/hall_of_fame.h"
#include "problems/problem_set.h"
#include "results/records.h"
#include "shell/defaults.h"
#include "tests/shell_screens/shell_fixture.h"

namespace shell_test {
namespace {

// Checks that a save cut short at any of its DOS calls leaves a usable file. For each call number
// the helper restores the old file, runs the save in a child process that dies at that call, and
// lets the test inspect the game folder from the parent; it stops after the first run that gets
// through. Only files carry results from child to parent, so a save must set up all its state in
// memory itself. Each test supplies the script, the save, the restore and the check for one kind
// of file.
class SaveKill : public ShellTest {
protected:
    // Runs `save` in a child that is killed at DOS call killAt, for killAt = 1, 2, ... until a
    // run gets through; `check` sees the game folder after each (finished: nothing was killed).
    void killAtEveryCall(const std::string& script, const std::function<void()>& save,
                         const std::function<void()>& restore,
                         const std::function<void(bool finished, int killAt)>& check) {
        // Calls count from 1. Restoring first gives each run the same old file, whatever the
        // killed run before it left there.
        for (int killAt = 1;; ++killAt) {
            restore();
            bool finished = false;
            EXPECT_EXIT(
                {
                    int calls = 0;
                    session_.script(script);
                    plat::setDosFaultHook([&](std::string_view) {
                        // With killAt = 3 the first two calls return 0 and go ahead, and the third
                        // kills the process. SIGKILL cannot be caught, so no cleanup code runs,
                        // much as in a power cut.
                        if (++calls == killAt) std::raise(SIGKILL);
                        return 0;
                    });
                    session_.run(save);
                    std::_Exit(7);
                },
                [&](int status) {
                    // Exit code 7 marks a save that ran to its end. The child leaves through
                    // _Exit, which runs no destructors, so it does not tear down the fixture the
                    // parent still uses.
                    finished = WIFEXITED(status) && WEXITSTATUS(status) == 7;
                    // Any other exit code or signal fails the test, so a crash in the save is not
                    // taken for the planned kill.
                    return finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
                },
                "");
            check(finished, killAt);
            if (finished) return;
            // Ends the loop should a save never get through; 80 calls is the limit.
            ASSERT_LT(killAt, 80);
        }
    }
};

// Builds a file with one problem whose first glyph is the argument, so that the old and new
// contents can be told apart.
std::vector<uint8_t> problemBytes(uint8_t firstGlyph) {
    ProblemFile file = newProblemFile();
    file.count = 1;
    file.texts[0][0] = firstGlyph;
    const ProblemFileBytes bytes = encodeProblemFile(file);
    return {bytes.begin(), bytes.end()};
}

TEST_F(SaveKill, AnEditorSaveLeavesTheOldOrTheNewFile) {
    const std::vector<uint8_t> before = problemBytes(1), after = problemBytes(2);
    killAtEveryCall(
        "",
        [] {
            ProblemSet set{};
            decodeProblemFile(problemBytes(2), set.image);
            // Directory and name together must lead to the QUIZ.DAT that the restore step writes
            // into the game folder.
            std::strcpy(set.directory, "C:\\");
            std::strcpy(set.fileName, "QUIZ.DAT");
            writeProblemFile(set);
        },
        [&] { game_.write("QUIZ.DAT", before); },
        [&](bool finished, int killAt) {
            const std::vector<uint8_t> now = game_.read("QUIZ.DAT");
            EXPECT_TRUE(now == before || now == after) << "killed at call " << killAt;
            if (finished) {
                // A finished save must have produced the new file; the old one is acceptable only
                // after a kill.
                EXPECT_EQ(now, after);
            }
        });
}

TEST_F(SaveKill, ADefaultsSaveLeavesTheOldOrTheNewFile) {
    const std::vector<uint8_t> before = game_.read("defaults.lst");
    std::vector<uint8_t> after;
    killAtEveryCall(
        "wait 2\nkey Enter\nwait 2\n",
        [] {
            initGame();
            shellState.format = 3;
            loadDefaults();
            // Set after loadDefaults, which could otherwise replace it with the level from the
            // file.
            shellState.level = 5;
            saveDefaults();
        },
        [&] { game_.write("defaults.lst", before); },
        [&](bool finished, int killAt) {
            const std::vector<uint8_t> now = game_.read("defaults.lst");
            // Stops this check on a truncated or empty file, before byte 5 is read.
            ASSERT_EQ(now.size(), before.size()) << "killed at call " << killAt;
            // Byte 5 holds the level, so a file that differs from the old one must already carry
            // the new value 5 there.
            EXPECT_TRUE(now == before || now[5] == 5) << "killed at call " << killAt;
            if (finished) {
                EXPECT_EQ(now[5], 5);
            }
            // The last check follows the finished run, so the comparison after the loop sees the
            // completed save.
            after = now;
        });
    EXPECT_NE(after, before);
}

TEST_F(SaveKill, ARecordAppendKeepsTheWholeRecordsUnderTheirCount) {
    ResultRecord old;
    setRecordText(old.studentName, "Ben");
    const RecordHeaderBytes header = encodeRecordHeader(2);
    std::vector<uint8_t> before(header.begin(), header.end());
    for (int i = 0; i < 2; ++i) {
        const RecordBytes r = encodeRecord(old);
        before.insert(before.end(), r.begin(), r.end());
    }
    killAtEveryCall(
        "",
        [] {
            ResultRecord record;
            setRecordText(record.studentName, "Ada");
            appendRecordTo("C:\\CLASS.REC", record);
        },
        [&] { game_.write("CLASS.REC", before); },
        [&](bool finished, int killAt) {
            const std::vector<uint8_t> now = game_.read("CLASS.REC");
            const RecordFileImage image = decodeRecordFile(now);
            ASSERT_TRUE(image.info.magicOk) << "killed at call " << killAt;
            // The old records stay as they were; the new one is there whole or not at all.
            ASSERT_GE(now.size(), before.size()) << "killed at call " << killAt;
            // The header is left out because its count may change; the size check above keeps the
            // comparison inside the new file.
            EXPECT_TRUE(std::equal(before.begin() + kRecordHeaderSize, before.end(),
                                   now.begin() + kRecordHeaderSize));
            const int whole = image.info.recordsPresent;
            EXPECT_TRUE(whole == 2 || whole == 3) << "killed at call " << killAt;
            // The count may lag behind but not run ahead: three records under a count of 2 pass,
            // two records under a count of 3 fail.
            EXPECT_LE(image.info.headerCount, whole) << "killed at call " << killAt;
            EXPECT_GE(image.info.headerCount, 2) << "killed at call " << killAt;
            if (finished) {
                EXPECT_EQ(image.info.headerCount, 3);
                EXPECT_EQ(now.size(), kRecordHeaderSize + 3 * kRecordSize);
            }
        });
}

TEST_F(SaveKill, AHallOfFameSaveLeavesTheOldOrTheNewList) {
    HallOfFame old = defaultHallOfFame();
    setHallOfFameName(old.entries[0], "Old");
    const HallOfFameBytes oldBytes = encodeHallOfFame(old);
    const std::vector<uint8_t> before(oldBytes.begin(), oldBytes.end());
    HallOfFame updated = old;
    // Moves entries down from the bottom up, so each is copied before it is overwritten. The last
    // one drops off and entry 0 is free for the new score.
    for (int j = kHallOfFameEntries - 1; j > 0; --j) updated.entries[j] = updated.entries[j - 1];
    updated.entries[0].score = 200000;
    setHallOfFameName(updated.entries[0], "Zoe");
    const HallOfFameBytes newBytes = encodeHallOfFame(updated);
    const std::vector<uint8_t> after(newBytes.begin(), newBytes.end());
    killAtEveryCall(
        "",
        [] {
            std::strcpy(shellState.studentName, "Zoe");
            // Starting from the default list means the name Old can reach the saved file only
            // through loadHallOfFame.
            hallOfFame = defaultHallOfFame();
            ASSERT_EQ(loadHallOfFame(), 1);
            enterHallOfFame(200000);
        },
        [&] { game_.write("score.lst", before); },
        [&](bool finished, int killAt) {
            const std::vector<uint8_t> now = game_.read("score.lst");
            EXPECT_TRUE(now == before || now == after) << "killed at call " << killAt;
            if (finished) {
                EXPECT_EQ(now, after);
                // A killed run may leave this temporary file, and the restore step does not remove
                // it, so a finished save must cope with a leftover and still end without one.
                EXPECT_FALSE(game_.exists("score.$$$"));
            }
        });
}

}  // namespace
}  // namespace shell_test
