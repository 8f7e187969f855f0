// SPDX-License-Identifier: GPL-3.0-or-later
// The arcade's hall of fame: the ten best scores with their players' names, kept in
// "score.lst" in the program's current directory.
#pragma once

#include <cstdint>

#include "arcade/score_file.h"

constexpr const char* kHallOfFameFile = "score.lst";

// The list in memory (the defaults until a file is read).
extern HallOfFame hallOfFame;

// 1 when "score.lst" was read whole over the list; 0 (the list unchanged) otherwise.
int loadHallOfFame();
// 1 when the list was written; the file is replaced so that a crash leaves the old list or
// the new one, never a mix.
int saveHallOfFame();
// Where a score goes: the first entry whose score is at most `score`, or -1.
int hallOfFamePlace(uint32_t score);
// Puts the finished game's score in with the session's student name (cut to 8 characters)
// and saves; a score below all ten changes and writes nothing.
void enterHallOfFame(uint32_t score);
// "Vexonaut Hall of Fame" with "Esc" (0) and "Play" (1).
int showHallOfFame();
// At the activity's start: the list read, or else "Could not load high score list." (with
// "OK") and the list as it was (the defaults); a missing file is written anew from it at once.
void loadHallOfFameOrReport();
