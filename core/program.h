// SPDX-License-Identifier: GPL-3.0-or-later
// How the program ends on a fault, how it waits whole ticks, and the error code its dialog and
// DOS services leave behind.
#pragma once

#include <cstdint>

// Text mode, the message and a new line on standard output and on standard error, the `fatal`
// trace line, in a window a message box; then the program ends with exit status 1 (a failure,
// never reported as success).
[[noreturn]] void fatalError(const char* message);
// The same end after a box has already told the user why (a file that cannot be loaded): the
// message on standard output and standard error, the `fatal` line, exit status 1; the screen
// stays as it is and no second box is shown.
[[noreturn]] void fatalEndAfterBox(const char* message);

// Returns at once for 0; otherwise waits until the tick count passes its entry value plus n.
void waitTicks(uint32_t n);

// Error code of the last dialog operation (wiz/): 1 the stack is full, 2 not enough memory, 3 no
// dialog is open, 4 no control holds the focus flag, 5 a critical DOS error the user gave up on
// (the critical-error handler sets it), 6 the current directory could not be read.
extern int16_t wizError;
