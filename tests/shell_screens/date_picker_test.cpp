// SPDX-License-Identifier: GPL-3.0-or-later
// The date picker: wrap-around of each field, month lengths and leap years, the "Retry"
// message with the focus on the day, and the program's date set on acceptance.
#include "wiz/date_picker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace {

// Months count from 1 here, as in dosSetDate and dosGetDate, while daysInMonth counts them from 0.
struct Date {
    int year, month, day;
};

// refusedWithDays is both the switch for the refusal checks and the number the message must name,
// so 30 expects exactly one box saying "30 days".
struct PickCase {
    const char* name;
    Date start;
    const char* keys;     // script lines
    int refusedWithDays;  // 0: accepted at once
    Date result;
};

// pickDate is called without the program's start-up, so SetUp chooses the display and the port
// itself. session_ is a member and therefore exists before SetUp runs.
class PickDate : public ::testing::TestWithParam<PickCase> {
protected:
    plat::HeadlessSession session_;

    void SetUp() override {
        tkSetDisplay(4);
        TkPort port;
        initPort(&port);
        tkSetPort(&port);
    }
};

TEST_P(PickDate, AcceptsOnlyDaysTheMonthHas) {
    const PickCase& c = GetParam();
    ASSERT_TRUE(session_.script(std::string("wait 2\n") + c.keys));
    // Starts at a value the test rejects, so a run that never gets a result from pickDate fails.
    int result = -2;
    const int code = session_.run([&] {
        // A failed ASSERT leaves only this lambda, not the test; result then keeps -2 and the
        // check after the run fails too.
        ASSERT_TRUE(plat::dosSetDate(c.start.year, c.start.month, c.start.day));
        result = pickDate(80, 60);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(result, 0);
    const auto boxes = session_.traceEvents("msgbox");
    if (c.refusedWithDays) {
        ASSERT_EQ(boxes.size(), 1u);
        const std::string line =
            "\"This month has only " + std::to_string(c.refusedWithDays) + " days.\"";
        EXPECT_NE(boxes[0].find(line), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("\"x\":100,\"y\":100"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("\"right\":\"Retry\""), std::string::npos);
    } else {
        EXPECT_TRUE(boxes.empty());
    }
    // The picker returns only a status, so the chosen date is read back from the platform clock it
    // sets.
    const plat::DosDate now = plat::dosGetDate();
    EXPECT_EQ(now.year, c.result.year);
    EXPECT_EQ(now.month, c.result.month);
    EXPECT_EQ(now.day, c.result.day);
}

// After a refusal the focus is on the day: the next arrow changes the day.
constexpr const char* kRefusedThenDown =
    "key Right Up Enter\nwait 3\nkey Enter\nwait 3\nkey Down Enter\n";

// Focus starts on the month; Right moves to the day, then the year. The day runs 1 to 31 in every
// month and is checked only on Enter: April 30, Up gives 31, refused with 30; the second Enter
// closes the box, then Down gives 30 and Up wraps to 1. Years wrap between 1990 and 2050. In
// FebruaryToMarch31, Down makes February 31, refused with 28; Up wraps the day to 1, Left returns
// to the month and Up makes it March 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickDate,
    ::testing::Values(
        PickCase{"Feb29In2000", {2000, 2, 28}, "key Right Up Enter\n", 0, {2000, 2, 29}},
        PickCase{"Feb29In1992", {1992, 2, 28}, "key Right Up Enter\n", 0, {1992, 2, 29}},
        PickCase{"Feb29In2001", {2001, 2, 28}, kRefusedThenDown, 28, {2001, 2, 28}},
        PickCase{"Feb29In1991", {1991, 2, 28}, kRefusedThenDown, 28, {1991, 2, 28}},
        PickCase{"April31", {1990, 4, 30}, kRefusedThenDown, 30, {1990, 4, 30}},
        PickCase{"April31ThenUpWrapsTheDay",
                 {1990, 4, 30},
                 "key Right Up Enter\nwait 3\nkey Enter\nwait 3\nkey Up Enter\n",
                 30,
                 {1990, 4, 1}},
        PickCase{"October31", {1990, 10, 30}, "key Right Up Enter\n", 0, {1990, 10, 31}},
        PickCase{"December31", {1999, 12, 30}, "key Tab Up Enter\n", 0, {1999, 12, 31}},
        PickCase{"YearWrapsUp", {2050, 6, 15}, "key Right Right Up Enter\n", 0, {1990, 6, 15}},
        PickCase{"YearWrapsDown", {1990, 6, 15}, "key Right Right Down Enter\n", 0, {2050, 6, 15}},
        PickCase{"DecemberUpIsJanuary", {1990, 12, 5}, "key Up Enter\n", 0, {1990, 1, 5}},
        PickCase{"JanuaryDownIsDecember", {1990, 1, 5}, "key Down Enter\n", 0, {1990, 12, 5}},
        PickCase{"Day31UpIs1", {1990, 1, 31}, "key Right Up Enter\n", 0, {1990, 1, 1}},
        PickCase{"Day1DownIs31", {1990, 1, 1}, "key Right Down Enter\n", 0, {1990, 1, 31}},
        PickCase{
            "LeftGoesBackToTheMonth", {1990, 3, 10}, "key Right Left Up Enter\n", 0, {1990, 4, 10}},
        PickCase{"FebruaryToMarch31",
                 {1990, 3, 31},
                 "key Down Enter\nwait 3\nkey Enter\n"
                 "wait 3\nkey Up Left Up Enter\n",
                 28,
                 {1990, 3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Clicks are in screen coordinates, the picker's origin (80, 60) plus the button's place in it:
// the up button starts at (140, 105) and OK at (210, 120), so both clicks land a little inside.
// The focus is still on the month, hence 5 becomes 6.
TEST(PickDateButtons, AClickOnTheUpButtonStepsTheFocusedField) {
    plat::HeadlessSession session;
    tkSetDisplay(4);
    // Up button at (60, 45) of the picker; OK at (130, 60).
    ASSERT_TRUE(session.script("wait 2\nclick 146 110\nwait 2\nclick 226 125\n"));
    session.run([] {
        plat::dosSetDate(1990, 5, 7);
        EXPECT_EQ(pickDate(80, 60), 0);
    });
    EXPECT_EQ(plat::dosGetDate().month, 6);
}

// The refusal moves the focus away from "OK" while it shows its pressed look: afterwards the
// button looks as it did before it was pressed, with or without a mouse click.
TEST(PickDateRefusal, LeavesTheOkButtonFramed) {
    // Both presses meet the same refusal: April 30 becomes 31, the box is closed with Enter, and
    // Down then makes the date valid so that the picker can end.
    for (const char* press : {"key Enter\n", "click 226 125\n"}) {
        plat::HeadlessSession session;
        tkSetDisplay(4);
        std::vector<std::vector<uint8_t>> looks;
        // Each `state` line of the script calls this once: first before any key, then after the
        // box has closed. That gives the two looks to compare.
        plat::setStateReporter([&](plat::TraceEvent&) {
            std::vector<uint8_t> area;
            // "OK" with its focus frame: screen (209, 119) to (241, 131).
            for (int y = 119; y <= 131; ++y) {
                // The plane holds 320 bytes to a row. The area is 33 by 13 pixels, one pixel
                // beyond the button's corner at (210, 120), so a changed frame shows up too.
                for (int x = 209; x <= 241; ++x) area.push_back(session.plane()[y * 320 + x]);
            }
            looks.push_back(area);
        });
        ASSERT_TRUE(session.script(std::string("wait 2\nstate\nkey Right Up\n") + press +
                                   "wait 3\nkey Enter\nwait 3\nstate\nkey Down Enter\n"));
        session.run([] {
            plat::dosSetDate(1990, 4, 30);
            EXPECT_EQ(pickDate(80, 60), 0);
        });
        // The reporter outlives the session and refers to looks, a local of this loop, so it has
        // to be removed before looks goes away.
        plat::setStateReporter(nullptr);
        ASSERT_EQ(looks.size(), 2u);
        EXPECT_EQ(looks[0], looks[1]) << press;
        EXPECT_EQ(session.traceEvents("msgbox").size(), 1u);
    }
}

TEST(PickDateReopening, StartsOnTheMonthAgain) {
    plat::HeadlessSession session;
    tkSetDisplay(4);
    // The first opening moves to the year and makes it 1991. In the second, Up without moving
    // changes May to June; had the focus stayed on the year, the result would be 1992 with the
    // month still 5.
    ASSERT_TRUE(session.script("wait 2\nkey Right Right Up Enter\nwait 3\nkey Up Enter\n"));
    session.run([] {
        plat::dosSetDate(1990, 5, 7);
        EXPECT_EQ(pickDate(80, 60), 0);
        EXPECT_EQ(pickDate(80, 60), 0);
    });
    const plat::DosDate now = plat::dosGetDate();
    EXPECT_EQ(now.year, 1991);
    EXPECT_EQ(now.month, 6);
}

TEST(PickDateDialog, OpensWithItsGeometry) {
    plat::HeadlessSession session;
    tkSetDisplay(4);
    // Enter at once accepts the date as it stands, which lets the run end; only the opening line
    // of the trace matters.
    ASSERT_TRUE(session.script("wait 2\nkey Enter\n"));
    session.run([] { EXPECT_EQ(pickDate(80, 60), 0); });
    const auto opened = session.traceEvents("dialog-open");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("\"id\":2,\"x\":80,\"y\":60,\"w\":170,\"h\":80"), std::string::npos);
}

TEST(LeapYears, FollowTheCalendar) {
    for (int year : {2000, 1992, 1996, 2004, 2400}) EXPECT_TRUE(isLeapYear(year)) << year;
    // 1900 and 2100 divide by 100 but not by 400, so they are common years, whereas 2000 and 2400
    // are leap years. A test for division by 4 alone would fail here.
    for (int year : {1900, 1991, 2001, 2100}) EXPECT_FALSE(isLeapYear(year)) << year;
    // Months count from 0 in this call: 1 is February, 3 is April and 11 is December.
    EXPECT_EQ(daysInMonth(1, 2000), 29);
    EXPECT_EQ(daysInMonth(1, 1900), 28);
    EXPECT_EQ(daysInMonth(3, 1990), 30);
    EXPECT_EQ(daysInMonth(11, 1990), 31);
}

}  // namespace
