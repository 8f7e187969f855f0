// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker sounds' built words: headers, entries computed with 16-bit arithmetic, and the
// closing (2, 1), (52, 1) at the place each recipe names.
#include <gtest/gtest.h>

#include <vector>

#include "sound/sound.h"
#include "sound/sound_drivers.h"

namespace {

// Checks the words that buildSpeakerSequence leaves in a zeroed block. Built runs the builder once
// for a sound number and keeps the block together with the returned start offset; expectEntry then
// reads an entry back by word index and compares it with the wanted one. The parameterised test
// checks the headers, the outermost entries, the closing and the untouched tail of each recipe in
// its table, and the single tests look inside chosen sequences.
struct Entry {
    int i;
    uint16_t divisor;
    uint16_t duration;
};

struct Built {
    std::vector<uint8_t> block = std::vector<uint8_t>(kSpeakerSoundBytes, 0);
    size_t start = 0;

    explicit Built(int n) { start = buildSpeakerSequence(n, block); }
    // Words are stored low byte first: bytes 0xBD, 0x34 read as 0x34BD, which is 13501.
    uint16_t word(int index) const {
        return static_cast<uint16_t>(block[2 * index] | (block[2 * index + 1] << 8));
    }
    // An entry is addressed by the word index of its divisor, not by its ordinal, so successive
    // entries are 2 apart.
    Entry entry(int i) const { return {i, word(i), word(i + 1)}; }
};

void expectEntry(const Built& b, const Entry& want) {
    const Entry got = b.entry(want.i);
    EXPECT_EQ(got.divisor, want.divisor) << "divisor of entry " << want.i;
    EXPECT_EQ(got.duration, want.duration) << "duration of entry " << want.i;
}

struct RecipeCase {
    int n;
    int startWord;
    Entry first;
    Entry last;
    int end;  // word index of the closing (2, 1)
};

// GoogleTest prints a failing parameter through this operator; without it the struct would show as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const RecipeCase& c) {
    return out << "sound " << c.n;
}

class SpeakerRecipe : public testing::TestWithParam<RecipeCase> {};

TEST_P(SpeakerRecipe, HeaderFirstAndLastEntriesAndClose) {
    const RecipeCase& c = GetParam();
    const Built b(c.n);
    // The builder returns a byte offset while the table counts words: start word 300 means byte
    // 600.
    ASSERT_EQ(b.start, static_cast<size_t>(c.startWord) * 2);
    EXPECT_EQ(b.word(0), 0xFE);
    EXPECT_EQ(b.word(1), 48);
    // Where the start word is not 0 (sounds 12, 33 and 39), the header must stand both at the
    // front of the block and at the start; otherwise these two lines repeat the check above.
    EXPECT_EQ(b.word(c.startWord), 0xFE);
    EXPECT_EQ(b.word(c.startWord + 1), 48);
    expectEntry(b, c.first);
    expectEntry(b, c.last);
    expectEntry(b, {c.end, 2, 1});
    expectEntry(b, {c.end + 2, 52, 1});
    // The closing takes four words, so the first free byte is (end + 4) * 2; for sound 1 that is
    // (278 + 4) * 2 = 564. The assertion stops at the first stray byte instead of reporting the
    // whole tail.
    for (size_t at = (c.end + 4) * 2; at < b.block.size(); ++at) {
        ASSERT_EQ(b.block[at], 0) << "byte " << at << " written past the end";
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllRecipes, SpeakerRecipe,
    testing::Values(RecipeCase{1, 0, {2, 7, 3}, {276, 829, 1}, 278},
                    RecipeCase{2, 0, {2, 13501, 3}, {188, 144, 1}, 190},
                    RecipeCase{4, 0, {2, 196, 3}, {488, 167, 1}, 490},
                    RecipeCase{5, 0, {2, 201, 1}, {418, 41801, 1}, 420},
                    RecipeCase{6, 0, {2, 5751, 1}, {318, 24097, 1}, 320},
                    RecipeCase{9, 0, {2, 1000, 3}, {158, 8800, 3}, 160},
                    RecipeCase{10, 0, {2, 10000, 10}, {818, 5920, 10}, 820},
                    RecipeCase{11, 0, {2, 10, 9}, {118, 300, 9}, 120},
                    RecipeCase{12, 300, {302, 5000, 10}, {388, 700, 10}, 390},
                    RecipeCase{17, 0, {2, 34464, 1}, {316, 316000 & 0xFFFF, 5}, 320},
                    RecipeCase{19, 0, {2, 200, 1}, {818, 16264, 1}, 820},
                    RecipeCase{20, 0, {2, 20000, 28}, {118, 8400, 28}, 120},
                    RecipeCase{21, 0, {2, 20000, 18}, {68, 200, 18}, 70},
                    RecipeCase{22, 0, {2, 20000, 48}, {298, 2000, 2}, 300},
                    RecipeCase{25, 0, {2, 14000, 18}, {48, 200, 18}, 50},
                    RecipeCase{30, 0, {2, 400, 2}, {118, 23600, 2}, 120},
                    RecipeCase{31, 0, {2, 232, 1}, {418, 39, 1}, 420},
                    RecipeCase{33, 380, {382, 50000, 64}, {418, 4180, 64}, 420},
                    RecipeCase{37, 0, {2, 1, 2}, {288, 17409, 2}, 290},
                    RecipeCase{39, 100, {102, 7160, 2}, {148, 53376, 2}, 150},
                    RecipeCase{40, 0, {2, 193, 2}, {208, 1, 2}, 210}),
    [](const testing::TestParamInfo<RecipeCase>& info) {
        return "sound" + std::to_string(info.param.n);
    });

TEST(SpeakerRecipes, Sound12FallsFrom5000InStepsOf100To700) {
    const Built b(12);
    uint16_t expected = 5000;
    for (int i = 302; i <= 388; i += 2, expected -= 100) expectEntry(b, {i, expected, 10});
    // The loop makes 44 checks and subtracts once more after the last, leaving 600; adding 100
    // gives back the final divisor.
    EXPECT_EQ(expected + 100, 700);
}

// Each entry is 840 below the one before: 7160 - 8 * 840 = 440 at word 118, and the next, -400, is
// stored as 65136.
TEST(SpeakerRecipes, Sound39WrapsAt16BitsInTheMiddleOfItsSweep) {
    const Built b(39);
    expectEntry(b, {102, 7160, 2});
    expectEntry(b, {118, 440, 2});
    expectEntry(b, {120, 65136, 2});
}

TEST(SpeakerRecipes, SixteenBitArithmeticEdges) {
    // Sound 4 divides by 1 at i = 242: the 32-bit quotient 47,000 is kept whole.
    expectEntry(Built(4), {242, 47001, 3});
    // Sound 40: the fixed divisor 0xF9FF x 100 kept to 16 bits, + 1.
    expectEntry(Built(40), {8, 0xA79D, 2});
    // Sound 6: (i and 0x2943) x 10000 keeps its low 16 bits (64 x 10000 = 640,000).
    expectEntry(Built(6), {72, (640000 + 1) & 0xFFFF, 1});
    // Sound 11 grows by 10 after each entry whose i has bit 2 set.
    const Built eleven(11);
    // Words 4 and 6 have the bit of value 4 set, so the growth shows at 6 and 8; words 8 and 10 do
    // not, so 30 stays until 12 raises the entry at 14 to 40.
    const uint16_t want[] = {10, 10, 20, 30, 30, 30, 40, 50};
    for (int k = 0; k < 8; ++k) expectEntry(eleven, {2 + 2 * k, want[k], 9});
}

// With no recipe the closing follows the header directly, at words 2 and 4.
TEST(SpeakerRecipes, NumbersWithoutRecipeBuildASequenceThatPlaysNothing) {
    for (int n : {3, 7, 8, 13, 23, 38}) {
        const Built b(n);
        EXPECT_EQ(b.start, 0u);
        EXPECT_EQ(b.word(0), 0xFE);
        expectEntry(b, {2, 2, 1});
        expectEntry(b, {4, 52, 1});
    }
}

}  // namespace
