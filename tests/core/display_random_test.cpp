// The display class of each display code and its art folder; the random generator's sequence.
#include <gtest/gtest.h>

#include "core/display.h"
#include "core/random.h"

namespace {

TEST(DisplayClass, CodesUpToTwoAreCgaClassWithTheirOwnArt) {
    for (int code = 0; code <= 4; ++code) {
        const bool cga = code <= 2;
        EXPECT_EQ(cgaClassDisplay(code), cga) << code;
        EXPECT_STREQ(artFolder(code), cga ? "cga\\" : "ega\\") << code;
    }
}

// The C library's classic generator: seeded with 1 it gives the sequence a DOS program's rand()
// gave, so that a demo run repeats.
TEST(Random, ASeedRepeatsItsSequence) {
    seedRandom(1);
    EXPECT_EQ(nextRandom(), 41);
    EXPECT_EQ(nextRandom(), 18467);
    EXPECT_EQ(nextRandom(), 6334);
    seedRandom(12345);
    const int first = nextRandom();
    seedRandom(12345);
    EXPECT_EQ(nextRandom(), first);
}

}  // namespace
