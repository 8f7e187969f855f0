// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/random.h"

namespace {
uint32_t randomState = 1;
}

void seedRandom(uint32_t seed) {
    randomState = seed;
}

int nextRandom() {
    randomState = randomState * 214013u + 2531011u;
    // From seed 1 the state becomes 2745024, whose bits 16 to 30 give 41.
    return static_cast<int>((randomState >> 16) & 0x7FFF);
}
