// SPDX-License-Identifier: GPL-3.0-or-later
// The display class of each display code and its art folder.
#include "core/display.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayClass, CodesUpToTwoAreCgaClassWithTheirOwnArt) {
    for (int code = 0; code <= 4; ++code) {
        const bool cga = code <= 2;
        EXPECT_EQ(cgaClassDisplay(code), cga) << code;
        EXPECT_STREQ(artFolder(code), cga ? "cga\\" : "ega\\") << code;
    }
}

}  // namespace
