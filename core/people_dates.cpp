// SPDX-License-Identifier: GPL-3.0-or-later
// The date's pattern and the month names are catalog messages (the "month" context keeps
// "May" apart from other texts), so each language orders and names them its own way. The
// date picker's month field shows the same names.
#include "core/people_dates.h"

#include <charconv>
#include <string_view>

#include "core/translate.h"

const char* monthForPeople(int month) {
    if (month < 1 || month > 12) return "";
    // Each month has its translators' note, as xgettext takes only the comment right above.
    const char* const names[] = {
        // TRANSLATORS: a month as inside a sentence: dates, the date picker's button 60 pixels wide
        trc("month", "January"),
        // TRANSLATORS: a month as inside a sentence: dates, the date picker's button 60 pixels wide
        trc("month", "February"),
        // TRANSLATORS: a month as inside a sentence: dates, the date picker's button 60 pixels wide
        trc("month", "March"),
        // TRANSLATORS: a month as inside a sentence: dates, the date picker's button 60 pixels wide
        trc("month", "April"),
        // TRANSLATORS: a month as inside a sentence: dates, the date picker's button 60 pixels wide
        trc("month", "May"),
        // TRANSLATORS: a month as inside a sentence: dates, the date picker's button 60 pixels wide
        trc("month", "June"),
        // TRANSLATORS: a month as inside a sentence: dates, the date picker's button 60 pixels wide
        trc("month", "July"),
        // TRANSLATORS: a month as inside a sentence: dates, the date picker's button 60 pixels wide
        trc("month", "August"),
        // TRANSLATORS: a month as inside a sentence: dates, the date picker's button 60 pixels wide
        trc("month", "September"),
        // TRANSLATORS: a month as inside a sentence: dates, the date picker's button 60 pixels wide
        trc("month", "October"),
        // TRANSLATORS: a month as inside a sentence: dates, the date picker's button 60 pixels wide
        trc("month", "November"),
        // TRANSLATORS: a month as inside a sentence: dates, the date picker's button 60 pixels wide
        trc("month", "December"),
    };
    return names[month - 1];
}

std::string dateForPeople(int year, int month, int day) {
    // TRANSLATORS: a date: %1$s the month's name, %2$d the day, %3$d the year ("January 4,
    // 2027"); put them in your language's order, e.g. "%2$d %1$s %3$d" for "4 janvier 2027".
    // It shares a line with other text, so keep it about as short as the English.
    return formatMessage(tr("%1$s %2$d, %3$d"), monthForPeople(month), day, year);
}

const char* englishMonthName(int month) {
    static constexpr const char* kNames[] = {"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

std::string storedDateText(int year, int month, int day) {
    return std::string(englishMonthName(month)) + " " + std::to_string(day) + ", " +
           std::to_string(year);
}

namespace {

// The number at the start of text, which moves past it; false when there is none.
bool takeNumber(std::string_view& text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data()) return false;
    text.remove_prefix(size_t(end - text.data()));
    return true;
}

// "January 4, 2027": the English month, a blank, the day, a comma and a blank, the year, each
// number as the program writes it (the text must be the one these parts make).
bool parseStoredDate(std::string_view text, int& year, int& month, int& day) {
    const std::string_view whole = text;
    const size_t blank = text.find(' ');
    for (month = 1; month <= 12 && text.substr(0, blank) != englishMonthName(month); ++month) {
    }
    if (month > 12) return false;
    text.remove_prefix(blank + 1);
    if (!takeNumber(text, day) || text.substr(0, 2) != ", ") return false;
    text.remove_prefix(2);
    if (!takeNumber(text, year) || !text.empty()) return false;
    return whole == storedDateText(year, month, day);
}

}  // namespace

std::string storedDateForPeople(const char* storedDate) {
    int year = 0, month = 0, day = 0;
    if (!parseStoredDate(storedDate, year, month, day)) return storedDate;
    return dateForPeople(year, month, day);
}
