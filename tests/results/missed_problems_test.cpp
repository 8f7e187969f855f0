// SPDX-License-Identifier: GPL-3.0-or-later
// The file of missed problems beside a record file: its bytes, its name, and appends that never
// cost the round its record, whatever state the file of misses is in.
#include "results/missed_problems.h"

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

MissedTry missedTry(const char* problem, const char* answer) {
    MissedTry m;
    setRecordText(m.problem, problem);
    setRecordText(m.answer, answer);
    return m;
}

// A field's text, NUL-padded to its size.
void appendField(std::vector<uint8_t>& out, const std::string& text, size_t size) {
    std::vector<uint8_t> field(size, 0);
    std::copy(text.begin(), text.end(), field.begin());
    out.insert(out.end(), field.begin(), field.end());
}

std::vector<uint8_t> missesHeader(uint16_t count) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    appendField(bytes, "KQZR_MISSES_FILE", 18);
    return bytes;
}

MissedProblem aMiss(const char* name, const char* problem = "1 + 1 = ?", const char* answer = "3") {
    return missOfRound(sampleRecord(name), missedTry(problem, answer));
}

class MissesFile : public GameTest {
protected:
    MissesFile() { game_.write("CLASS.REC", recordFileImage(1, {sampleRecord("Ada")})); }

    // One round's record and its misses appended as the drills do; answers the record's fate.
    AppendResult append(const std::vector<MissedTry>& misses, const char* name = "Zoe") {
        AppendResult result = AppendResult::kNotOpened;
        run("", [&] {
            startGame(name);
            ResultRecord record = sampleRecord(name, 5, 3);
            record.activity = kRecordLaser;
            record.subject = 3;
            record.level = 4;
            result = appendRecordTo("C:\\CLASS.REC", record, misses);
        });
        return result;
    }
    void expectRecordKept(int records) const {
        const std::vector<uint8_t> file = game_.read("CLASS.REC");
        EXPECT_EQ(file.size(), kRecordHeaderSize + kRecordSize * records);
        EXPECT_EQ(headerCount(file), records);
    }
};

TEST_F(MissesFile, ItsHeaderAndEntriesByteForByte) {
    ASSERT_EQ(append({missedTry("12 \xF6 3 = ?", "5"), missedTry("7 x 8 = ?", "54")}),
              AppendResult::kAppended);
    std::vector<uint8_t> expected = missesHeader(2);
    for (const auto& [problem, answer] :
         {std::pair<std::string, std::string>{"12 \xF6 3 = ?", "5"}, {"7 x 8 = ?", "54"}}) {
        appendField(expected, "Zoe", 21);
        appendField(expected, "September 3, 1990", 21);
        expected.insert(expected.end(), {kRecordLaser, 3, 4});
        appendField(expected, problem, 24);
        appendField(expected, answer, 8);
        expected.insert(expected.end(), {0, 0, 0});
    }
    ASSERT_EQ(expected.size(), 20u + 2 * 80u);
    EXPECT_EQ(game_.read("CLASS.MIS"), expected);
    expectRecordKept(2);  // the record file is as it always was: 68-byte records only
    EXPECT_TRUE(traceHas("file-write", R"("path":"C:\\CLASS.MIS","bytes":160)"));

    ASSERT_EQ(append({missedTry("1 + 1 = ?", "3")}), AppendResult::kAppended);
    const std::vector<uint8_t> grown = game_.read("CLASS.MIS");
    EXPECT_EQ(grown.size(), 20u + 3 * 80u);
    EXPECT_EQ(headerCount(grown), 3);
}

TEST_F(MissesFile, ARoundWithoutMissesMakesNoFile) {
    ASSERT_EQ(append({}), AppendResult::kAppended);
    EXPECT_FALSE(fs::exists(game_.path("CLASS.MIS")));
}

TEST(MissesFileName, TheRecordFilesNameWithTheExtensionMis) {
    const std::pair<const char*, const char*> names[] = {
        {"C:\\CLASS.REC", "C:\\CLASS.MIS"},
        {"N:\\DATA\\class.rec", "N:\\DATA\\class.mis"},
        {"C:\\Class.Rec", "C:\\Class.MIS"},
        {"A:CLASS", "A:CLASS.MIS"},
        {"C:\\OLD.DIR\\CLASS", "C:\\OLD.DIR\\CLASS.MIS"},
        {"/home/teacher/class 4.rec", "/home/teacher/class 4.mis"},
        {"C:\\CLASS.MIS", ""},  // the record file itself: no file of misses is kept for it
        {"C:\\CLASS.mis", ""},
        {"C:\\", ""},
    };
    for (const auto& [record, misses] : names) EXPECT_EQ(missesPathFor(record), misses) << record;
}

// A file of misses in any state never costs the round its record: a file that is not one is
// left alone; the entries go after the last whole one, and the count says what is there.
struct DamagedCase {
    const char* name;
    std::vector<uint8_t> before;
    std::vector<uint8_t> after;  // empty: left as it was
};

std::vector<DamagedCase> damagedCases() {
    const std::vector<uint8_t> two = missesFileImage(2, {aMiss("A"), aMiss("B")});
    std::vector<uint8_t> pieceAfter = two;
    pieceAfter.resize(two.size() + 30, 'z');
    const std::vector<uint8_t> three = missesFileImage(3, {aMiss("A"), aMiss("B"), aMiss("Zoe")});
    std::vector<uint8_t> wrongMagic = two;
    wrongMagic[6] = 'x';
    return {
        {"NotAFileOfMisses", std::vector<uint8_t>(100, 'x'), {}},
        {"WrongMagic", wrongMagic, {}},
        {"ShorterThanAHeader", std::vector<uint8_t>(two.begin(), two.begin() + 10), {}},
        {"Empty", {}, missesFileImage(1, {aMiss("Zoe")})},
        {"APieceAfterTheLastEntry", pieceAfter, three},
        {"CountBeyondTheEntries", missesFileImage(9, {aMiss("A"), aMiss("B")}), three},
        {"CountBehindTheEntries", missesFileImage(1, {aMiss("A"), aMiss("B")}), three},
    };
}

TEST_F(MissesFile, ADamagedFileNeverCostsTheRecord) {
    int records = 1;
    for (const DamagedCase& c : damagedCases()) {
        SCOPED_TRACE(c.name);
        game_.write("CLASS.MIS", c.before);
        ASSERT_EQ(append({missedTry("1 + 1 = ?", "3")}), AppendResult::kAppended);
        expectRecordKept(++records);
        std::vector<uint8_t> expected = c.after.empty() ? c.before : c.after;
        if (!c.after.empty()) {  // the new entry is the laser's round of Zoe (sampleRecord's date)
            MissedProblem zoe = aMiss("Zoe");
            zoe.activity = kRecordLaser;
            zoe.subject = 3;
            zoe.level = 4;
            const MissBytes b = encodeMiss(zoe);
            std::copy(b.begin(), b.end(), expected.end() - kMissSize);
        }
        EXPECT_EQ(game_.read("CLASS.MIS"), expected);
    }
}

// A share that fails the writes of the file of misses: the record stays, and the file of misses
// is as it was (no half entry, no count beyond its entries).
TEST_F(MissesFile, WritesThatFailLeaveTheFileAsItWasAndTheRecordKept) {
    const std::vector<uint8_t> before = missesFileImage(1, {aMiss("A")});
    for (const char* rules : {"fsync=EIO@CLASS.MIS", "fsync=EIO@CLASS.MIS/1-1"}) {
        SCOPED_TRACE(rules);
        game_.write("CLASS.REC", recordFileImage(1, {sampleRecord("Ada")}));
        game_.write("CLASS.MIS", before);
        {
            const HostFaults faults(rules);
            ASSERT_EQ(append({missedTry("1 + 1 = ?", "3"), missedTry("2 + 2 = ?", "5")}),
                      AppendResult::kAppended);
        }
        expectRecordKept(2);
        EXPECT_EQ(game_.read("CLASS.MIS"), before);
        EXPECT_FALSE(traceHas("msgbox", "could not be saved"));
    }
}

// 65,535 entries are all a count can number: then no more are kept, and the records go on.
TEST_F(MissesFile, AFullFileTakesNoMore) {
    std::vector<uint8_t> nearlyFull = missesHeader(0xFFFE);
    nearlyFull.resize(20 + 80 * size_t{0xFFFE}, 0);
    game_.write("CLASS.MIS", nearlyFull);
    ASSERT_EQ(append({missedTry("1 + 1 = ?", "3"), missedTry("2 + 2 = ?", "5")}),
              AppendResult::kAppended);
    std::vector<uint8_t> file = game_.read("CLASS.MIS");
    EXPECT_EQ(file.size(), 20 + 80 * size_t{0xFFFF});
    EXPECT_EQ(headerCount(file), 0xFFFF);
    EXPECT_EQ(file[20 + 80 * size_t{0xFFFE} + 45], '1');  // the first of the two is the one kept
    ASSERT_EQ(append({missedTry("3 + 3 = ?", "7")}), AppendResult::kAppended);
    EXPECT_EQ(game_.read("CLASS.MIS").size(), file.size());
    expectRecordKept(3);
}

struct ReadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int entries;  // -1: refused
};

TEST(MissesFileRead, EveryCountAndSizeIsChecked) {
    const std::vector<uint8_t> two = missesFileImage(2, {aMiss("A"), aMiss("B")});
    std::vector<uint8_t> pieceAfter = two;
    pieceAfter.resize(two.size() + 79, 'z');
    std::vector<uint8_t> cutShort = two;
    cutShort.resize(two.size() - 1);
    std::vector<uint8_t> tooMany = missesHeader(0xFFFF);
    tooMany.resize(20 + 80 * size_t{0x10000}, 0);
    const ReadCase cases[] = {
        {"Empty", {}, -1},
        {"JustAHeader", missesHeader(0), 0},
        {"HalfAHeader", std::vector<uint8_t>(two.begin(), two.begin() + 19), -1},
        {"RecordFileMagic", recordFileImage(0, {}), -1},
        {"CountBeyondTheEntries", missesFileImage(3, {aMiss("A"), aMiss("B")}), -1},
        {"LastEntryCutShort", cutShort, -1},
        {"CountBehindTheEntries", missesFileImage(1, {aMiss("A"), aMiss("B")}), 2},
        {"APieceAfterTheLast", pieceAfter, 2},
        {"MoreThanACountNumbers", tooMany, -1},
    };
    for (const ReadCase& c : cases) {
        std::vector<MissedProblem> misses;
        std::string error;
        const bool ok = missesOfFile(c.bytes, misses, error);
        EXPECT_EQ(ok, c.entries >= 0) << c.name;
        if (ok) {
            EXPECT_EQ(static_cast<int>(misses.size()), c.entries) << c.name;
        } else {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    std::vector<MissedProblem> misses;
    std::string error;
    ASSERT_TRUE(missesOfFile(two, misses, error));
    EXPECT_EQ(recordText(misses[1].studentName), "B");
    EXPECT_EQ(recordText(misses[1].missed.problem), "1 + 1 = ?");
    EXPECT_EQ(recordText(misses[1].missed.answer), "3");
}

}  // namespace
