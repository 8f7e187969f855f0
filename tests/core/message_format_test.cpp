// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholders of catalog texts: which translations printf may take for an English format.
#include "core/message_format.h"

#include <gtest/gtest.h>

namespace {

// Checks the two steps that decide whether a translation may replace an English printf format. The
// first reduces a format to one letter per argument, in argument order, or to no value when the
// format is unfit; the second compares an English text with its translation.
TEST(MessageFormat, ArgumentsAreReadByKindAndPosition) {
    struct Case {
        const char* format;
        const char* arguments;  // nullptr: not a format printf may get
    };
    // Letters follow the argument's number, not its place in the text: "%2$s %1$d" gives "is". An
    // argument used twice counts once, and a star takes an int of its own. "%2$d" alone has no
    // value because nothing tells the type of argument 1.
    const Case cases[] = {
        {"Level %d", "i"},
        {"%s: %5.2f%%", "sf"},
        {"%-3ld %llu %zu", "lqz"},
        {"%c%hhd%Lf%p", "iiFp"},
        {"%*d", "ii"},
        {"%2$s %1$d", "is"},
        {"%1$s %2$d, %3$d", "sii"},
        {"%1$d %1$d", "i"},
        {"100%", ""},
        {"50% off", "i"},  // "% o": printf reads an int
        {"no placeholders", ""},
        {"%y", ""},
        {"%n", nullptr},
        {"%1$d %s", nullptr},
        {"%2$d", nullptr},
        {"%1$d %1$s", nullptr},
        {"%1$*2$d", nullptr},
        {"%100$d", nullptr},
        {"%ls %lc", "Sw"},
    };
    for (const Case& c : cases) {
        const auto arguments = formatArguments(c.format);
        if (c.arguments) {
            ASSERT_TRUE(arguments.has_value()) << c.format;
            EXPECT_EQ(*arguments, c.arguments) << c.format;
        } else {
            EXPECT_FALSE(arguments.has_value()) << c.format;
        }
    }
}

TEST(MessageFormat, ATranslationAsksOnlyForTheEnglishsArguments) {
    struct Case {
        const char* english;
        const char* translation;
        bool fits;
    };
    // A translation may leave out trailing arguments, which printf ignores, so "%s" fits "%s got
    // %d". "%d" does not, as it would read the string as a number.
    const Case cases[] = {
        {"Level %d", "Niveau %d", true},
        {"Level %d", "Niveau %i", true},
        {"%d problem", "un problème", true},
        {"%s got %d", "%s", true},
        {"%s got %d", "%2$d pour %1$s", true},
        {"No placeholders", "100 %% sûr", true},
        {"Level %d", "Niveau %s", false},
        {"Level %d", "Niveau %d %d", false},
        {"Level %d", "Niveau %ld", false},
        {"Level %d", "%n", false},
        {"%s got %d", "%d", false},
        {"%s got %d", "%2$d", false},
        {"Hello", "Salut %s", false},
        {"%n", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translationFitsFormat(c.english, c.translation), c.fits)
            << c.english << " -> " << c.translation;
}

}  // namespace
