// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped defaults.lst and score.lst, and the codecs the game reads and writes them with.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "arcade/score_file.h"
#include "shell/defaults_file.h"

namespace {

// Reads in binary mode, so no byte is translated. A file that can't be opened gives an empty
// vector, which the callers' size checks report before they index into it.
std::vector<uint8_t> readGameFile(const std::string& name) {
    std::ifstream in(std::string(QUORBIX_GAME_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShippedGameFiles, DefaultsHoldTheStartUpValues) {
    std::vector<uint8_t> bytes = readGameFile("defaults.lst");
    // Has to stop the test on failure, since bytes 173 and 174 are read directly below.
    ASSERT_EQ(bytes.size(), kDefaultsFileSize);
    DefaultsRecord record;
    decodeDefaults(bytes, record);
    EXPECT_EQ(record.recordKeeping, 0);
    EXPECT_EQ(record.soundOn, 1);
    EXPECT_EQ(record.subject, 1);
    EXPECT_EQ(record.level, 1);
    EXPECT_EQ(record.format, 3);
    EXPECT_EQ(defaultsText(record.customDataDir), "");
    EXPECT_EQ(defaultsText(record.customDataFile), "");
    EXPECT_EQ(defaultsText(record.recordDir), "");
    EXPECT_EQ(defaultsText(record.recordFile), "");
    EXPECT_EQ(defaultsText(record.defaultsSpare), "*");
    // The spare text starts at byte 173: one star and its terminating zero.
    EXPECT_EQ(bytes[173], '*');
    EXPECT_EQ(bytes[174], 0);
}

TEST(ShippedGameFiles, ScoreListHoldsTheDefaultHallOfFame) {
    std::vector<uint8_t> bytes = readGameFile("score.lst");
    // The file is 130 bytes: ten names of 9 bytes, then ten scores of 4 bytes.
    ASSERT_EQ(bytes.size(), kHallOfFameFileSize);
    HallOfFame list;
    ASSERT_TRUE(decodeHallOfFame(bytes, list));
    const uint32_t scores[] = {110000, 105000, 104000, 101000, 95000,
                               90000,  82000,  75000,  65000,  55000};
    for (int i = 0; i < kHallOfFameEntries; ++i) {
        EXPECT_EQ(list.entries[i].score, scores[i]);
        std::string name = list.entries[i].name.data();
        EXPECT_FALSE(name.empty());
        // A name has 9 bytes in the file, the last of them for the terminator, which leaves 8
        // characters.
        EXPECT_LE(name.size(), 8u);
    }
    // 110000 is 0x01ADB0, so the bytes are B0, AD and 01 in that order.
    EXPECT_EQ(bytes[90], 110000 & 0xFF) << "scores start at byte 90, little-endian";
    EXPECT_EQ(bytes[91], (110000 >> 8) & 0xFF);
    EXPECT_EQ(bytes[92], 110000 >> 16);
}

TEST(DefaultsCodec, FieldsAtTheirOffsetsAndReservedBytesKept) {
    DefaultsRecord record = startupDefaultsRecord();
    // The reserved bytes get values of their own, so a codec that wrote zeros there would be
    // caught.
    record.reserved1 = 0x11;
    record.reserved3 = 0x33;
    record.subject = 8;
    setDefaultsText(record.customDataDir, "C:\\TEACHER\\");
    setDefaultsText(record.customDataFile, "FRACTION.DAT");
    setDefaultsText(record.recordFile, "CLASS4.REC");
    DefaultsFileBytes bytes = encodeDefaults(record);
    EXPECT_EQ(bytes[1], 0x11);
    EXPECT_EQ(bytes[3], 0x33);
    EXPECT_EQ(bytes[4], 8);
    // The data folder's text starts at byte 7 and takes 67 bytes, so the data file's name starts
    // at 7 + 67 = 74.
    EXPECT_EQ(bytes[7], 'C');
    EXPECT_EQ(bytes[74], 'F');
    EXPECT_EQ(bytes[159], 'C');
    EXPECT_EQ(bytes[173], '*');

    DefaultsRecord back;
    decodeDefaults(bytes, back);
    // Comparing the encoded forms covers every byte of the file at once, reserved ones included.
    EXPECT_EQ(encodeDefaults(back), bytes);
}

TEST(DefaultsCodec, AShortFileFillsOnlyTheLeadingFields) {
    DefaultsRecord record = startupDefaultsRecord();
    setDefaultsText(record.recordFile, "KEEP.REC");
    // Seven bytes reach just to the format field. decodeDefaults leaves what lies beyond the end
    // of the input as it was, so the record passed in must already hold usable values; here
    // KEEP.REC and the star survive.
    std::vector<uint8_t> shortFile = {1, 0, 0, 0, 4, 6, 2};
    decodeDefaults(shortFile, record);
    EXPECT_EQ(record.recordKeeping, 1);
    EXPECT_EQ(record.soundOn, 0);
    EXPECT_EQ(record.subject, 4);
    EXPECT_EQ(record.level, 6);
    EXPECT_EQ(record.format, 2);
    EXPECT_EQ(defaultsText(record.recordFile), "KEEP.REC");
    EXPECT_EQ(defaultsText(record.defaultsSpare), "*");
}

TEST(DefaultsCodec, TextsStayTerminatedWhateverTheFileHolds) {
    // There is no zero byte anywhere and the input is 20 bytes too long, so the terminators have
    // to come from the decoder, and the excess must be ignored.
    std::vector<uint8_t> hostile(kDefaultsFileSize + 20, 'A');
    DefaultsRecord record;
    decodeDefaults(hostile, record);
    // The last byte of each text field is kept for the terminator: 66 characters fit in the 67
    // bytes of the folder, and 3 in the spare field.
    EXPECT_EQ(defaultsText(record.customDataDir).size(), 66u);
    EXPECT_EQ(record.customDataFile.back(), '\0');
    EXPECT_EQ(defaultsText(record.defaultsSpare), "AAA");
    setDefaultsText(record.recordFile, "A_VERY_LONG_FILE_NAME.REC");
    // Cut to 13 characters, which with the terminator fill the 14 bytes from 159 up to the spare
    // text at 173.
    EXPECT_EQ(defaultsText(record.recordFile), "A_VERY_LONG_F");
}

TEST(HallOfFameCodec, RoundTripsAndRefusesAShortRead) {
    HallOfFame list = defaultHallOfFame();
    // The name is longer than the 8 characters that fit and is cut to "Bartholo".
    setHallOfFameName(list.entries[3], "Bartholomew");
    list.entries[3].score = 0xDEADBEEF;
    HallOfFameBytes bytes = encodeHallOfFame(list);
    // Entry 3 has its name at 3 * 9 = 27 and its score at 90 + 3 * 4 = 102, lowest byte first.
    // Reading the name as a C string also needs the terminator at byte 35.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[27])), "Bartholo");
    EXPECT_EQ(bytes[90 + 12], 0xEF);
    EXPECT_EQ(bytes[90 + 15], 0xDE);

    HallOfFame back;
    ASSERT_TRUE(decodeHallOfFame(bytes, back));
    EXPECT_EQ(encodeHallOfFame(back), bytes);

    HallOfFame kept = defaultHallOfFame();
    // 129 bytes is one short of a full list. The decoder refuses it and leaves the list it was
    // given untouched.
    std::vector<uint8_t> shortRead(bytes.begin(), bytes.begin() + 129);
    EXPECT_FALSE(decodeHallOfFame(shortRead, kept));
    EXPECT_EQ(kept.entries[0].score, 110000u);
}

TEST(HallOfFameCodec, NamesStayTerminatedWhateverTheFileHolds) {
    std::vector<uint8_t> hostile(kHallOfFameFileSize, 'Z');
    HallOfFame list;
    // Names without a terminator are no reason to refuse the file; each is cut to 8 characters.
    ASSERT_TRUE(decodeHallOfFame(hostile, list));
    for (const HallOfFameEntry& entry : list.entries) {
        EXPECT_EQ(std::string(entry.name.data()), "ZZZZZZZZ");
    }
}

}  // namespace
