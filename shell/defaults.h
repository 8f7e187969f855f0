// SPDX-License-Identifier: GPL-3.0-or-later
// The saved menu defaults: "defaults.lst", read once at start-up and rewritten by File > Save
// Menu Defaults.
#pragma once

#include "shell/defaults_file.h"

// The record as last read or written; the reserved bytes keep what the file held.
extern DefaultsRecord defaultsRecord;

// False only when the defaults' disk could not be reached; the program then ends.
bool loadDefaults();
// The confirmation box, then the record written into the existing file.
void saveDefaults();
