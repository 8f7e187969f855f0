// SPDX-License-Identifier: GPL-3.0-or-later
// Dates as people read them, in the player's language: "January 4, 2027" in English (the
// program's own form, which record files store), "4 janvier 2027", "4 de enero de 2027",
// "4. Januar 2027" where a catalog says so. Only for the screen and printouts: a date text
// written into a file stays the English one, so files are the same in every language.
#pragma once

#include <string>

// The English month's name (1 = January), as stored dates have it; "" outside 1..12.
const char* englishMonthName(int month);

// "January 5, 1990": the date as the program stores it (the sign-in's date, the records), the
// English month, the day, a comma and a space, the year; the same in every language.
std::string storedDateText(int year, int month, int day);

// The month's name (1 = January) in the language; "" outside 1..12.
const char* monthForPeople(int month);

// The date in the language's order and month names.
std::string dateForPeople(int year, int month, int day);

// A stored date text ("January 4, 2027", as records and the sign-in keep it) in the language;
// any other text as it is.
std::string storedDateForPeople(const char* storedDate);
