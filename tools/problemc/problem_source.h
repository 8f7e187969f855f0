// SPDX-License-Identifier: GPL-3.0-or-later
// The text notation of the problem sets: one problem a line, written as a teacher would type
// it in the editor, with the Raraz Uduvaz answer in [ ] before the equals sign, the Rezari
// Rodururu answer in { } after it, then '|' and the two direction numbers (Rezari Rodururu
// first). '#' starts a comment; blank lines are skipped.
//
//     27 + [15] = {42}  | 1 2
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "problems/problem_file.h"

struct SourceProblem {
    ProblemText text{};
    uint8_t rocketDirection = 0;
    uint8_t trashDirection = 0;
};

// The arcade labels at most this many answer characters after the equals sign.
constexpr int kMaxArcadeAnswer = 7;

// Parses one problem line (comment already removed, not blank). False with `error` set when
// the line is not a well-formed, true problem whose answers every activity can drill.
bool parseProblemLine(std::string_view line, SourceProblem& problem, std::string& error);

// Compiles a whole source into a file image. Every error is "name:line: message".
bool compileProblemSource(std::string_view source, const std::string& name, ProblemFile& file,
                          std::vector<std::string>& errors);

// A problem in the notation, e.g. "27 + [15] = {42}  | 1 2"; marked runs other than the two
// answers show in < >.
std::string formatProblem(const ProblemFile& file, int index);
