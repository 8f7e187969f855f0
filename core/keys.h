// SPDX-License-Identifier: GPL-3.0-or-later
// Key names: the characters a key word carries in its low byte (a WizEvent's ascii) for the
// keys the program reacts to. Scan codes, the high byte, are the keyboard's: plat::scan
// (platform/platform.h).
#pragma once

#include <cstdint>

namespace ascii {
constexpr uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27, kSpace = 32;
// Ctrl+letter: the letter's place in the alphabet (Ctrl+I is the Tab character).
constexpr uint8_t kCtrlA = 1, kCtrlC = 3, kCtrlD = 4, kCtrlE = 5, kCtrlI = 9, kCtrlN = 14,
                  kCtrlO = 15, kCtrlP = 16, kCtrlQ = 17, kCtrlS = 19, kCtrlU = 21, kCtrlV = 22;
}  // namespace ascii
