// SPDX-License-Identifier: GPL-3.0-or-later
// The date picker: month, day and year fields set with the arrow keys or the arrow buttons,
// checked against the month's length, then made the program's date.
#pragma once

#include <cstdint>

// The session's date while the picker runs: month 0..11, day 0..30, the year.
struct PickerDate {
    int16_t monthIndex;
    int16_t dayIndex;
    int16_t year;
};
extern PickerDate pickerDate;

constexpr int16_t kPickerFirstYear = 1990;
constexpr int16_t kPickerLastYear = 2050;

// Days of a month (0 = January), February with 29 in a leap year.
int daysInMonth(int monthIndex, int year);
bool isLeapYear(int year);

// Runs the picker with its top-left corner at (x, y): 0 when it ran to its end, -1 when it
// could not be opened or run.
int pickDate(int x, int y);
