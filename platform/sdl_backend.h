// Platform-internal: the window backend (SDL2): window, presentation, keyboard and mouse.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runner.h"

namespace plat::detail {

// Opens the window and installs the backend's idle and poll hooks; false with a message when
// there is no display.
bool startWindow(const Options& options, std::string& error);
void stopWindow();
// A native message box over the window (while one is open); false when none could be shown.
bool showWindowMessage(const std::string& text);

// Translating SDL's keys into BIOS key words (exposed for tests): the key word of a key press
// without a printable character (0 when the key gives none), and of a typed character.
uint16_t keyWordForKeyDown(int sdlKeycode, int sdlModifiers);
uint16_t keyWordForText(const char* utf8);

}  // namespace plat::detail
