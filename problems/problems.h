// Problems: the problem file, its answers and directions, and (as they are added) the active
// problem set and the problem display.
#pragma once

#include "problems/problem_file.h"
#include "problems/problem_rules.h"
