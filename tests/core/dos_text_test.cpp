// SPDX-License-Identifier: GPL-3.0-or-later
// DOS texts in fixed fields: the copy that cuts, the copy that refuses, field texts, the path
// join.
#include "core/dos_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(CopyTextCutting, CutsBeforeTheNulAndClearsTheRestOfTheField) {
    char field[6];
    field[5] = 'x';
    copyTextCutting(field, "ABCDEFGH");
    EXPECT_EQ(std::string(field, 6), std::string("ABCDE\0", 6));

    std::array<char, 6> longer{'1', '2', '3', '4', '5', '6'};
    copyTextCutting(longer, "AB");
    EXPECT_EQ(std::string(longer.data(), 6), std::string("AB\0\0\0\0", 6));

    char untouched[1] = {'z'};
    copyTextCutting({untouched, 0}, "AB");
    EXPECT_EQ(untouched[0], 'z');
}

TEST(CopyTextOrRefuse, TakesAWholeTextOrLeavesTheFieldAsItWas) {
    struct Case {
        const char* text;
        size_t limit;
        bool taken;
    };
    const Case cases[] = {
        {"ABCD", SIZE_MAX, true},    // four characters and the NUL fill the field
        {"ABCDE", SIZE_MAX, false},  // one too many
        {"ABC", 3, false},           // no NUL within the source field's 3 bytes
        {"AB", 3, true},
        {nullptr, SIZE_MAX, false},
    };
    for (const Case& c : cases) {
        char field[5] = "old";
        EXPECT_EQ(copyTextOrRefuse(field, c.text, c.limit), c.taken) << (c.text ? c.text : "null");
        EXPECT_STREQ(field, c.taken ? c.text : "old");
    }
}

TEST(FieldText, EndsAtTheNulOrAtTheFieldsEnd) {
    const char terminated[8] = "ABC";
    EXPECT_EQ(fieldText(terminated), "ABC");
    const std::array<char, 3> full{'X', 'Y', 'Z'};
    EXPECT_EQ(fieldText(full), "XYZ");
    EXPECT_EQ(fieldText({terminated, 2}), "AB");
}

TEST(JoinDosPath, ABackslashOnlyAfterAFolder) {
    EXPECT_EQ(joinDosPath("C:\\", "CLASS.REC"), "C:\\CLASS.REC");
    EXPECT_EQ(joinDosPath("C:\\RECORDS", "CLASS.REC"), "C:\\RECORDS\\CLASS.REC");
    EXPECT_EQ(joinDosPath("A:", "CLASS.REC"), "A:CLASS.REC");
    EXPECT_EQ(joinDosPath("", "CLASS.REC"), "CLASS.REC");
}

}  // namespace
