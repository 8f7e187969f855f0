// SPDX-License-Identifier: GPL-3.0-or-later
// The program's random generator: the C library's classic linear congruential generator, so
// that a seeded run repeats exactly (start-up seeds it with 1 under the "demo" marker).
#pragma once

#include <cstdint>

void seedRandom(uint32_t seed);
int nextRandom();  // 0..32767
