// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the SDL2 window backend's key translation.
#pragma once

#include <cstdint>
#include <vector>

namespace plat::detail {

// Translating SDL's keys into BIOS key words (exposed for tests): the key word of a key press
// without a printable character (0 when the key gives none), and those of typed text (UTF-8,
// one or more characters), without the characters the PC character set cannot type.
uint16_t keyWordForKeyDown(int sdlKeycode, int sdlModifiers);
std::vector<uint16_t> keyWordsForText(const char* utf8);

}  // namespace plat::detail
