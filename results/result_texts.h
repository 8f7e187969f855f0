// SPDX-License-Identifier: GPL-3.0-or-later
// The texts a finished round is reported with on the results screen, the printouts and the
// certificates.
#pragma once

#include <string>

// By activity number: 1 "Rezari Rodururu", 2 "Raraz Uduvaz", 3 "Verara Viziviru", 4 "Quorbix";
// "-" for any other number.
const char* activityName(int activity);

// Verara Viziviru's own subjects 1..6 ("Addition" .. "Multiplication, Division"); "-" otherwise.
const char* machineSubjectName(int subject);

// The built-in subjects' menu names 0..5 ("Addition" .. "Review"); "-" otherwise.
const char* builtInSubjectName(int zeroBasedSubject);

// ShellState's subject and level as the results show them: the custom data file and
// "Your Data" for subject 8, else the subject's menu name and the level in decimal.
std::string subjectText();
std::string levelText();

// correct x 100 / attempted in 16-bit arithmetic, 0 when nothing was attempted.
int scorePercent(int correct, int attempted);
