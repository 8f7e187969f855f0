// Platform-internal: the SDL2 window backend's key translation.
#pragma once

#include <cstdint>

namespace plat::detail {

// Translating SDL's keys into BIOS key words (exposed for tests): the key word of a key press
// without a printable character (0 when the key gives none), and of a typed character.
uint16_t keyWordForKeyDown(int sdlKeycode, int sdlModifiers);
uint16_t keyWordForText(const char* utf8);

}  // namespace plat::detail
