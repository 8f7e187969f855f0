// SPDX-License-Identifier: GPL-3.0-or-later
// Problems: the problem file, its answers and directions, the active problem set, reading
// answers, and the problem display with the number font.
#pragma once

#include "problems/answer_input.h"
#include "problems/number_font.h"
#include "problems/problem_display.h"
#include "problems/problem_file.h"
#include "problems/problem_rules.h"
#include "problems/problem_set.h"
