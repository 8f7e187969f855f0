// SPDX-License-Identifier: GPL-3.0-or-later
// The display class of a display code ("grafinfo": 0..2 CGA-class, four pixels a byte; 3 VGA
// and 4 EGA, EGA-class, two pixels a byte) and the folder its art is read from.
#pragma once

constexpr int kVgaDisplayCode = 3;
constexpr int kEgaDisplayCode = 4;

// Codes 0..2: CGA-class, 2 bits a pixel, art from "cga\".
bool cgaClassDisplay(int displayCode);
// "cga\" for a CGA-class display, "ega\" for the others.
const char* artFolder(int displayCode);
