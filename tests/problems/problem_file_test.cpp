// SPDX-License-Identifier: GPL-3.0-or-later
#include "problems/problem_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A file image whose every field holds a value that tells where it came from.
std::vector<uint8_t> distinctImage() {
    // The image is 722 bytes: the count, 40 texts of 16 glyphs, 40 rocket directions, 40 trash
    // directions and a padding byte. Count and directions stay within the limits the decoder
    // clamps to, or the bytes would not come back unchanged.
    std::vector<uint8_t> bytes(kProblemFileSize);
    bytes[0] = 7;
    for (int i = 0; i < kProblemSlots * kProblemTextSize; ++i) bytes[1 + i] = i % 20;
    for (int i = 0; i < kProblemSlots; ++i) {
        bytes[641 + i] = i % 34;
        // Counts down while the rocket directions count up, so the two values of a slot always
        // differ and swapped tables would show: slot 5 holds 5 and 28.
        bytes[681 + i] = 33 - i % 34;
    }
    bytes[721] = 0xA5;
    return bytes;
}

TEST(ProblemFile, DecodesEveryFieldAtItsOffsetAndEncodesTheSameBytes) {
    std::vector<uint8_t> bytes = distinctImage();
    ProblemFile file;
    ASSERT_TRUE(decodeProblemFile(bytes, file));
    EXPECT_EQ(file.count, 7);
    EXPECT_EQ(file.texts[0][0], 0);
    EXPECT_EQ(file.texts[1][0], 16);  // byte 17
    // The last glyph of the last slot: 639 % 20 = 19.
    EXPECT_EQ(file.texts[39][15], (39 * 16 + 15) % 20);
    EXPECT_EQ(file.rocketDirection[5], 5);
    EXPECT_EQ(file.trashDirection[5], 28);
    EXPECT_EQ(file.padding, 0xA5);

    ProblemFileBytes written = encodeProblemFile(file);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), bytes);
}

TEST(ProblemFile, PaddingByteSurvivesAnEditAndWrite) {
    std::vector<uint8_t> bytes = distinctImage();
    ProblemFile file;
    ASSERT_TRUE(decodeProblemFile(bytes, file));
    file.texts[3].fill(kGlyphBlank);
    file.count = 2;
    EXPECT_EQ(encodeProblemFile(file)[721], 0xA5);
}

TEST(ProblemFile, RefusesImagesOfAnyOtherSize) {
    ProblemFile file = newProblemFile();
    file.count = 9;
    // Nothing at all, one byte too few, one too many, and two whole images end to end.
    for (size_t size : {size_t{0}, size_t{721}, size_t{723}, size_t{1444}}) {
        std::vector<uint8_t> bytes(size, 1);
        EXPECT_FALSE(decodeProblemFile(bytes, file)) << size;
        EXPECT_EQ(file.count, 9) << "a refused image leaves the set as it was";
        EXPECT_EQ(file.texts[0][0], kGlyphBlank);
    }
}

TEST(ProblemFile, ClampsCountsAndDirectionsNoEditorWrites) {
    // There are 40 slots but the count stops at 39. Directions stop at 33, so 34 and 255 both
    // become 33.
    struct Case {
        uint8_t stored, count;
    } counts[] = {{39, 39}, {40, 39}, {255, 39}, {0, 0}};
    for (Case c : counts) {
        std::vector<uint8_t> bytes(kProblemFileSize, 0);
        bytes[0] = c.stored;
        bytes[641] = 33;
        bytes[642] = 34;
        // Byte 720, the last trash direction, just before the padding.
        bytes[681 + 39] = 255;
        ProblemFile file;
        ASSERT_TRUE(decodeProblemFile(bytes, file));
        EXPECT_EQ(file.count, c.count);
        EXPECT_EQ(file.rocketDirection[0], 33);
        EXPECT_EQ(file.rocketDirection[1], 33);
        EXPECT_EQ(file.trashDirection[39], 33);
    }
}

TEST(ProblemFile, NewAndClearedFiles) {
    ProblemFile file = newProblemFile();
    ProblemFileBytes bytes = encodeProblemFile(file);
    EXPECT_EQ(bytes[0], 0);
    // ASSERT stops at the first wrong byte instead of reporting hundreds of them.
    for (size_t i = 1; i < 641; ++i) ASSERT_EQ(bytes[i], kGlyphBlank) << i;
    for (size_t i = 641; i < kProblemFileSize; ++i) ASSERT_EQ(bytes[i], 0) << i;

    file.padding = 0x5A;
    file.count = 3;
    file.texts[2][4] = 7;
    file.trashDirection[1] = 4;
    clearProblemFile(file);
    EXPECT_EQ(file.count, 0);
    EXPECT_EQ(file.texts[2][4], kGlyphBlank);
    EXPECT_EQ(file.trashDirection[1], 0);
    EXPECT_EQ(file.padding, 0x5A) << "clearing the active set leaves the padding byte";
}

TEST(CopyProblem, EndMarkerAndTheZerosAfterItReadAsBlanksMarksStay) {
    ProblemFile file = newProblemFile();
    // 10 + 4 = (14) with a 0 before the end marker, zeros after it and a stray marked 5.
    file.texts[1] = {1, 0, 19, 13, 19, 0x84, 19, 10, 19, 0x81, 0x84, 255, 0, 0x85, 0, 0};
    ProblemLine line;
    copyProblem(line, file, 1);
    ProblemLine expected = {1, 0, 19, 13, 19, 0x84, 19, 10, 19, 0x81, 0x84, 19, 19, 0x85, 19};
    EXPECT_EQ(line, expected);
}

TEST(CopyProblem, UsesFifteenGlyphsAndRefusesIndexesOutsideTheSlots) {
    ProblemFile file = newProblemFile();
    file.texts[39].fill(3);
    ProblemLine line;
    copyProblem(line, file, 39);
    EXPECT_EQ(line[14], 3);
    for (int index : {-1, 40, 1000}) {
        // Filled with a glyph other than the blank, so the check below proves that a refused index
        // still overwrites the whole line.
        line.fill(0);
        copyProblem(line, file, index);
        for (GlyphCode g : line) ASSERT_EQ(g, kGlyphBlank) << index;
    }
}

TEST(GlyphTable, WidthsMeasureTheNumberFontLine) {
    // 27 + 15 = 42 with 42 marked, as the horizontal layout measures it: marked glyphs count
    // 10, trailing blanks nothing.
    int width = 0;
    for (GlyphCode g : {2, 7, 19, 13, 19, 1, 5, 19, 10, 19, 0x84, 0x82}) {
        // The mark is the high bit, so a marked code such as 0x84 is no index into the width table
        // and has to be sorted out first. The two marked digits give 20 of the 109.
        width += g >= kFirstMarkedCode ? 10 : kGlyphTable[g].width;
    }
    EXPECT_EQ(width, 109);
    EXPECT_EQ(kGlyphTable[kGlyphReserved17].width, 0);
    EXPECT_EQ(kGlyphTable[kGlyphReserved20].width, 11);
}

}  // namespace
