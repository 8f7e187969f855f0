// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/display.h"

// Negative codes count as CGA-class too; only the upper bound is tested.
bool cgaClassDisplay(int displayCode) {
    return displayCode <= 2;
}

const char* artFolder(int displayCode) {
    return cgaClassDisplay(displayCode) ? "cga\\" : "ega\\";
}
