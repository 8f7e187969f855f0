// SPDX-License-Identifier: GPL-3.0-or-later
// The record file format and the append that never loses a record: the byte layout, new files,
// appends, files cut short or with a wrong count, a file another program keeps locked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/record_view_internal.h"
#include "results/records.h"
#include "tests/results/results_fixture.h"

namespace {

using namespace results_test;

// Pins the record file down to its bytes, first through the encode and decode calls alone, then
// through files the game works on. The store tests put an image in place with game_.write, make
// the record calls inside the callback given to run, and compare the file afterwards. Their
// expected images come from the same encoder, so only the codec tests, with their literal bytes,
// notice a changed layout. The sizes that recur are 20 bytes for the header and 68 for a record.
TEST(RecordCodec, FieldsSitAtTheirOffsetsLittleEndian) {
    ResultRecord r;
    setRecordText(r.studentName, "Ada");
    setRecordText(r.customFile, "CLASS.DAT");
    setRecordText(r.dateText, "May 5, 1990");
    r.activity = 3;
    r.subject = 7;
    r.level = 6;
    r.startRound = 2;
    r.endRound = 9;
    r.total = 40;
    r.correct = 39;
    // The padding gets a value of its own to show that it is written and read back, not cleared.
    r.padding = 0xAB;
    r.score = -2;
    const RecordBytes b = encodeRecord(r);
    // Reading from the offset as a C string also needs a NUL after the text. The offsets 0, 21 and
    // 35 leave 21, 14 and 21 bytes for the three texts.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0])), "Ada");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[21])), "CLASS.DAT");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[35])), "May 5, 1990");
    // From byte 56 come seven single-byte numbers, the padding and the score in four bytes, 68 in
    // all; -2 is FE FF FF FF with the low byte first.
    const std::vector<uint8_t> tail(b.begin() + 56, b.end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{3, 7, 6, 2, 9, 40, 39, 0xAB, 0xFE, 0xFF, 0xFF, 0xFF}));

    const ResultRecord back = decodeRecord(b);
    EXPECT_EQ(encodeRecord(back), b);
    EXPECT_EQ(back.score, -2);
}

TEST(RecordCodec, HeaderHoldsTheCountAndTheMagic) {
    // Two different bytes in the count, so that a swapped order would show.
    const RecordHeaderBytes h = encodeRecordHeader(0x0102);
    EXPECT_EQ(h[0], 0x02);
    EXPECT_EQ(h[1], 0x01);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&h[2])), "KQZR_RECORDS_FILE");
    // The 17 letters of the magic fill bytes 2 to 18, and its NUL is the last byte of the header.
    EXPECT_EQ(h[19], 0);
    uint16_t count = 0;
    EXPECT_TRUE(decodeRecordHeader(h, count));
    EXPECT_EQ(count, 0x0102);

    RecordHeaderBytes other = h;
    // Byte 18 is the magic's last letter: a comparison that stopped early would still accept this
    // header.
    other[18] = 'X';
    EXPECT_FALSE(decodeRecordHeader(other, count));
}

TEST(RecordCodec, TextsEndAtTheirNulOrTheFieldEnd) {
    RecordBytes b{};
    for (int i = 0; i < 21; ++i) b[i] = 'A';  // no NUL in the name field
    b[21] = 'B';                              // the custom file right after it
    const ResultRecord r = decodeRecord(b);
    // Without a NUL all 21 bytes are text, and reading must not run on into the 'B' of the next
    // field.
    EXPECT_EQ(recordText(r.studentName), std::string(21, 'A'));
    EXPECT_EQ(recordText(r.customFile), "B");

    ResultRecord cut;
    setRecordText(cut.studentName, "A name far longer than twenty characters");
    // Writing keeps the last byte for the NUL, so it cuts at 20 characters, although reading
    // accepts 21.
    EXPECT_EQ(recordText(cut.studentName), "A name far longer th");
}

class RecordStore : public GameTest {
protected:
    std::vector<uint8_t> file() const { return game_.read("CLASS.REC"); }
};

TEST_F(RecordStore, NewFileIsTheHeaderAlone) {
    run("",
        [] { EXPECT_EQ(prepareRecordFileAt("C:\\CLASS.REC"), PrepareOutcome::kMadeRecordFile); });
    const std::vector<uint8_t> bytes = file();
    const RecordHeaderBytes expected = encodeRecordHeader(0);
    EXPECT_EQ(bytes, std::vector<uint8_t>(expected.begin(), expected.end()));
    EXPECT_TRUE(traceHas("file-write", "\"bytes\":20"));
}

TEST_F(RecordStore, ExistingFileIsLeftAlone) {
    // Two bytes are no record file, yet the answer is kNotEmpty: having content is enough to be
    // left alone.
    game_.write("CLASS.REC", {'h', 'i'});
    run("", [] { EXPECT_EQ(prepareRecordFileAt("C:\\CLASS.REC"), PrepareOutcome::kNotEmpty); });
    EXPECT_EQ(file(), (std::vector<uint8_t>{'h', 'i'}));
}

TEST_F(RecordStore, ThreeAppendsMake224BytesWithCountThree) {
    run("", [] {
        // An ASSERT in here leaves only the callback; the checks after run are still made.
        ASSERT_EQ(prepareRecordFileAt("C:\\CLASS.REC"), PrepareOutcome::kMadeRecordFile);
        for (const char* name : {"Ada", "Bo", "Cy"}) {
            EXPECT_EQ(appendRecordTo("C:\\CLASS.REC", sampleRecord(name)), AppendResult::kAppended);
        }
        const RecordFileInfo info = inspectRecordFile("C:\\CLASS.REC");
        EXPECT_TRUE(info.magicOk);
        EXPECT_EQ(info.headerCount, 3);
        EXPECT_EQ(info.usableCount(), 3);
        // Indexes start at 0, so 1 is the second record.
        const auto second = readRecordAt("C:\\CLASS.REC", 1);
        ASSERT_TRUE(second);
        EXPECT_EQ(recordText(second->studentName), "Bo");
    });
    const std::vector<uint8_t> bytes = file();
    // 20 + 3 * 68 = 224.
    EXPECT_EQ(bytes.size(), 224u);
    EXPECT_EQ(headerCount(bytes), 3);
    EXPECT_EQ(bytes,
              recordFileImage(3, {sampleRecord("Ada"), sampleRecord("Bo"), sampleRecord("Cy")}));
}

// Every state an append can be cut off in: after any number of bytes of the new record, and
// after the whole record but before the count. The earlier records stay readable, and the next
// append puts its record right after them.
TEST_F(RecordStore, AnAppendCutShortAnywhereLosesNothingBefore) {
    const std::vector<ResultRecord> earlier = {sampleRecord("Ada"), sampleRecord("Bo")};
    const RecordBytes interrupted = encodeRecord(sampleRecord("Cut"));
    // The bound is inclusive: at 68 the record is whole and only the count is behind, which makes
    // 69 states.
    for (size_t written = 0; written <= kRecordSize; ++written) {
        SCOPED_TRACE("bytes of the third record written: " + std::to_string(written));
        // The header says 2 in each state, because an append changes the count after the record is
        // written.
        std::vector<uint8_t> image = recordFileImage(2, earlier);
        image.insert(image.end(), interrupted.begin(), interrupted.begin() + written);
        game_.write("CLASS.REC", image);
        const bool whole = written == kRecordSize;
        run("", [&] {
            const RecordFileInfo info = inspectRecordFile("C:\\CLASS.REC");
            // The usable count follows the file's length, not the header: 223 bytes hold two whole
            // records, 224 hold three.
            EXPECT_EQ(info.usableCount(), whole ? 3 : 2);
            EXPECT_EQ(recordText(readRecordAt("C:\\CLASS.REC", 1)->studentName), "Bo");
            EXPECT_EQ(readRecordAt("C:\\CLASS.REC", 2).has_value(), whole);
            EXPECT_EQ(appendRecordTo("C:\\CLASS.REC", sampleRecord("Next")),
                      AppendResult::kAppended);
        });
        std::vector<ResultRecord> expected = earlier;
        // A whole record that was never counted is kept, so the next append takes the count from 2
        // to 4.
        if (whole) expected.push_back(sampleRecord("Cut"));
        expected.push_back(sampleRecord("Next"));
        // Comparing the whole file also shows that no bytes of the cut record are left behind the
        // new one.
        EXPECT_EQ(file(), recordFileImage(static_cast<uint16_t>(expected.size()), expected));
    }
}

TEST_F(RecordStore, ACountBeyondTheRecordsNeverReadsPastTheFile) {
    game_.write("CLASS.REC", recordFileImage(9, {sampleRecord("Ada"), sampleRecord("Bo")}));
    run("", [] {
        const RecordFileInfo info = inspectRecordFile("C:\\CLASS.REC");
        EXPECT_EQ(info.headerCount, 9);
        EXPECT_EQ(info.usableCount(), 2);
        EXPECT_FALSE(readRecordAt("C:\\CLASS.REC", 2));
        // Index 8 is within the header's count of 9 but past the end of the file.
        EXPECT_FALSE(readRecordAt("C:\\CLASS.REC", 8));
        EXPECT_FALSE(readRecordAt("C:\\CLASS.REC", -1));
        EXPECT_EQ(appendRecordTo("C:\\CLASS.REC", sampleRecord("Cy")), AppendResult::kAppended);
    });
    // The append sets the count from the records present, 2 + 1 = 3, not from the header's 9.
    EXPECT_EQ(headerCount(file()), 3);
    EXPECT_EQ(file().size(), 224u);
}

TEST_F(RecordStore, OtherFilesAreRefusedAndLeftUntouched) {
    // 100 bytes have room for a header and a record, so it is the magic that gets this file
    // refused, not its size.
    const std::vector<uint8_t> other(100, 'x');
    game_.write("CLASS.REC", other);
    game_.write("SHORT.REC", {0, 0, 'K', 'Q'});
    run("", [] {
        EXPECT_FALSE(inspectRecordFile("C:\\CLASS.REC").magicOk);
        EXPECT_FALSE(inspectRecordFile("C:\\SHORT.REC").magicOk);
        EXPECT_EQ(appendRecordTo("C:\\CLASS.REC", sampleRecord("Ada")),
                  AppendResult::kNotRecordFile);
        EXPECT_EQ(appendRecordTo("C:\\SHORT.REC", sampleRecord("Ada")),
                  AppendResult::kNotRecordFile);
        EXPECT_EQ(appendRecordTo("C:\\NONE.REC", sampleRecord("Ada")), AppendResult::kNotOpened);
    });
    EXPECT_EQ(file(), other);
    EXPECT_EQ(game_.read("SHORT.REC"), (std::vector<uint8_t>{0, 0, 'K', 'Q'}));
}

// Damaged files of every size: whatever the header and the bytes say, reading, viewing and
// printing stay inside the file.
TEST_F(RecordStore, DamagedFilesAreReadOnlyAsFarAsTheyGo) {
    // A fixed seed gives the same 40 files on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> bytes(static_cast<size_t>(next()) * 3);
        for (uint8_t& b : bytes) b = next();
        // Even rounds get a valid header with a random count, odd ones keep random bytes there;
        // the header needs 20 bytes of room.
        if (round % 2 == 0 && bytes.size() >= 20) {
            const RecordHeaderBytes h = encodeRecordHeader(static_cast<uint16_t>(next() * 300));
            std::copy(h.begin(), h.end(), bytes.begin());
        }
        game_.write("CLASS.REC", bytes);
        run("", [&] {
            const RecordFileInfo info = inspectRecordFile("C:\\CLASS.REC");
            // The sizes are unsigned, so files under 20 bytes are sorted out before subtracting.
            // The largest, 765 bytes, holds 745 / 68 = 10 records.
            const int whole = bytes.size() < 20 ? 0 : static_cast<int>((bytes.size() - 20) / 68);
            EXPECT_EQ(info.usableCount(), whole);
            // The last index is one past the records and must be refused.
            for (int i = 0; i <= whole; ++i) {
                const auto r = readRecordAt("C:\\CLASS.REC", i);
                ASSERT_EQ(r.has_value(), i < whole);
                if (!r) continue;
                const auto values = recordFieldValues(*r);
                EXPECT_LE(values[0].size(), 21u);
                printRecord(*r);
            }
        });
    }
}

// While another program appends (it holds the lock), an append waits; when the lock stays, the
// user is asked and may give up, and the file is unchanged.
TEST_F(RecordStore, ALockedFileWaitsThenAsks) {
    game_.write("CLASS.REC", recordFileImage(1, {sampleRecord("Ada")}));
    const int status = run("wait 150\nkey Esc\nwait 50\n", [] {
        startGame();
        const plat::DosResult other = plat::dosOpen("C:\\CLASS.REC", plat::OpenMode::readWrite);
        ASSERT_TRUE(other.ok());
        // The range starts at 0 and covers the header as well as the place where the next record
        // goes.
        ASSERT_TRUE(plat::dosLock(other.value, 0, 0x7FFFFFFF).ok());
        EXPECT_EQ(appendRecordTo("C:\\CLASS.REC", sampleRecord("Bo")), AppendResult::kBusy);
        plat::dosUnlock(other.value, 0, 0x7FFFFFFF);
        // The other handle is still open here, so it was the lock alone that held the append up.
        EXPECT_EQ(appendRecordTo("C:\\CLASS.REC", sampleRecord("Bo")), AppendResult::kAppended);
        plat::dosClose(other.value);
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(traceHas("msgbox", "The record file is in use."));
    // "Bo" is there once: the append that gave up wrote nothing.
    EXPECT_EQ(file(), recordFileImage(2, {sampleRecord("Ada"), sampleRecord("Bo")}));
}

}  // namespace
