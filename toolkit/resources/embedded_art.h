// SPDX-License-Identifier: GPL-3.0-or-later
// Art the program carries in its own data rather than in "ega\" files (the arcade's EGA sprite
// frames). artc compiles it from assets/art into the build tree.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The bytes of the embedded file of this name, empty when there is none.
std::span<const uint8_t> embeddedArt(std::string_view name);
