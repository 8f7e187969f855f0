// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the browser's keyboard events as BIOS key words.
#pragma once

#include <cstdint>
#include <string_view>

namespace plat::detail {

// Modifiers of a key event; the page leaves Ctrl and Alt out when AltGr is down (AltGr types
// characters on many layouts).
enum DomModifier : int { kDomCtrl = 1, kDomAlt = 2, kDomShift = 4 };

// The key word of a DOM keydown (its `key` and `code`), 0 when the game has no use for it.
uint16_t keyWordForDomKey(std::string_view key, std::string_view code, int modifiers);

}  // namespace plat::detail
