// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the window backend, behind one interface whatever shows the picture (an
// SDL2 window on the desktop, a canvas in the browser): the picture, keyboard and mouse.
#pragma once

#include <string>

#include "platform/runner.h"

namespace plat::detail {

// Opens the window and installs the backend's idle and poll hooks; false with a message when
// there is no display.
bool startWindow(const Options& options, std::string& error);
void stopWindow();
// A native message box over the window (while one is open); false when none could be shown.
bool showWindowMessage(const std::string& text);

}  // namespace plat::detail
