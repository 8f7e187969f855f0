// SPDX-License-Identifier: GPL-3.0-or-later
// Exact evaluation of a problem line, so a set never ships an untrue equation: whole numbers,
// decimals, fractions, mixed numbers (3 1/2) and percents (25% is 1/4), with x and : binding
// tighter than + and -.
#pragma once

#include <cstdint>
#include <string>

#include "problems/problem_file.h"

struct Rational {
    int64_t num = 0;
    int64_t den = 1;  // always positive, in lowest terms with num
};

bool operator==(const Rational& a, const Rational& b);
std::string toString(const Rational& value);

// Evaluates both sides of the line (marks ignored). False with `error` set when the line is
// not an equation of numbers and operators (or divides by zero).
bool evaluateSides(const ProblemLine& line, Rational& left, Rational& right, std::string& error);
