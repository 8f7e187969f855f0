// Wizard dialogs, message boxes and the helpers every screen uses.
#pragma once

#include <cstdint>

// Error code of the last dialog operation: 1 stack full, 2 no memory, 3 nothing to close,
// 4 no focusable control, 5 critical error cancelled, 6 other.
extern int16_t wizError;

// Text mode, the message and a new line on standard output, exit code 0.
[[noreturn]] void fatalError(const char* message);

// Returns at once for 0; otherwise waits until the tick count passes its entry value plus n.
void waitTicks(uint32_t n);
