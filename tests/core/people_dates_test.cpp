// SPDX-License-Identifier: GPL-3.0-or-later
// Dates for people: English exactly as the program has always written them, and each
// language's order and month names from its catalog.
#include "core/people_dates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/translate.h"

namespace {

// Checks dates written for people under English and under test catalogs, and the stored form,
// which no catalog changes. The helper reads a compiled catalog and puts it in effect for the date
// functions that follow. That catalog is state shared between tests, so the fixture loads an empty
// one after each test to bring English back.
bool loadTestCatalog(const char* name) {
    std::ifstream in(std::filesystem::path(QUORBIX_TEST_CATALOGS) / (std::string(name) + ".mo"),
                     std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    return loadMessageCatalog(bytes);
}

class PeopleDates : public ::testing::Test {
protected:
    void TearDown() override { loadMessageCatalog({}); }
};

TEST_F(PeopleDates, EnglishIsTheSignInsOwnForm) {
    loadMessageCatalog({});
    EXPECT_EQ(dateForPeople(2027, 1, 4), "January 4, 2027");
    EXPECT_EQ(dateForPeople(1990, 9, 30), "September 30, 1990");
    // Month 13 has no name, so an empty text takes its place and the rest of the date still
    // follows.
    EXPECT_EQ(dateForPeople(2027, 13, 4), " 4, 2027");
    EXPECT_STREQ(monthForPeople(5), "May");
    EXPECT_STREQ(monthForPeople(0), "");
    // In English a stored text comes back unchanged, date or not: "January 04, 2027" keeps its
    // zero and the last entry its trailing space.
    for (const char* stored : {"January 4, 2027", "January 04, 2027", "Jan 4, 2027", "", "4.1.27",
                               "May", "May 4,", "December 31, 1999 "})
        EXPECT_EQ(storedDateForPeople(stored), stored);
}

// The stored form stays English whatever catalog is in effect.
TEST_F(PeopleDates, StoredDatesAreMonthDayCommaYearInEnglish) {
    ASSERT_TRUE(loadTestCatalog("fr"));
    EXPECT_EQ(storedDateText(1990, 1, 5), "January 5, 1990");
    EXPECT_EQ(storedDateText(2024, 12, 31), "December 31, 2024");
    EXPECT_EQ(storedDateText(2000, 2, 29), "February 29, 2000");
    EXPECT_STREQ(englishMonthName(9), "September");
    EXPECT_STREQ(englishMonthName(13), "");
}

TEST_F(PeopleDates, EachLanguageOrdersAndNamesItsOwnWay) {
    struct Case {
        const char* catalog;
        const char* date;  // January 4, 2027
        const char* may;
    };
    const Case cases[] = {
        {"fr", "4 janvier 2027", "mai"},
        {"es", "4 de enero de 2027", "mayo"},
        {"de", "4. Januar 2027", "Mai"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(loadTestCatalog(c.catalog));
        EXPECT_EQ(dateForPeople(2027, 1, 4), c.date) << c.catalog;
        // The stored English text has to be taken apart and written anew, and must match what the
        // same date gives as numbers.
        EXPECT_EQ(storedDateForPeople("January 4, 2027"), c.date) << c.catalog;
        EXPECT_STREQ(monthForPeople(5), c.may) << c.catalog;
        // A text that is no date passes through even when a translation is in effect.
        EXPECT_EQ(storedDateForPeople("Sometime"), "Sometime") << c.catalog;
    }
}

}  // namespace
