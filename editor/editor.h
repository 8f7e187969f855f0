// SPDX-License-Identifier: GPL-3.0-or-later
// The problem editor: a full-screen dialog in which a teacher types the equations of a problem
// file, marks the Rezari Rodururu and Raraz Uduvaz answers, picks a direction for each, moves
// between the problems, inserts, deletes and undoes, opens and saves the file, views it on
// screen and prints it as a listing or as a test.
#pragma once

#include <string>

#include "problems/problem_file.h"

// Runs the editor on `directory` (the place files are looked for first; may be empty). Answers
// 1 when the user chose Quit (the program ends), 0 when the user went back to the main program
// or the editor's dialog could not be opened or closed.
int runProblemEditor(const char* directory);

// Printouts of the editor's file.
enum PrintMode : int { kPrintModeFile = 0, kPrintModeTest = 1, kPrintModeRandomTest = 2 };
void printProblems(int mode);

// How a problem reads as text: 0 on screen ("07 4 + 5 = 9"), 1 in a test (" 7. 4 + 5 =", the
// part after the equals sign left out), 2 in the file listing (" 7. 4 + 5 = 9"). The end
// marker ends the text; an answer cell reads like the plain glyph.
enum ProblemTextFlag : int { kTextOnScreen = 0, kTextForTest = 1, kTextForListing = 2 };
std::string formatProblemText(int number, const ProblemText& cells, int flag);

// Shows the problems in three columns: 0 the editor's file (the editor's OK button ends the
// page), anything else the active problem set of the main screen (a small OK dialog ends it).
void viewProblems(int which);
