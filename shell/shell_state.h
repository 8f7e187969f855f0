// SPDX-License-Identifier: GPL-3.0-or-later
// The application shell: the main loop and the program's start and end. The settings record
// (ShellState) is core/'s; the shell keeps the screen it draws on and the Toolkit's buffer.
#pragma once

#include "core/settings.h"
#include "toolkit/resources/resources.h"
#include "toolkit/toolkit.h"

// The main screen's port and the "Toolkit" allocation (the Toolkit's work buffer).
struct ShellScreen {
    TkPort mainPort;
    BlockHolder toolkitBuffer;
};
extern ShellScreen shellScreen;

constexpr int kToolkitBufferSize = 32600;

void runProgram();
void initProgram();
void shutdownProgram();
void runMainLoop();
void runMainScreen();
