// SPDX-License-Identifier: GPL-3.0-or-later
// SDL key events to BIOS key words: typed characters come from text input (so shift, caps
// lock, dead keys and the keyboard layout apply) as the PC character set has them, every other
// key from its key press.
#include <SDL.h>

#include "platform/headless/script.h"
#include "platform/pc_charset.h"
#include "platform/platform.h"
#include "platform/window/sdl_backend.h"

namespace plat::detail {
namespace {

constexpr uint16_t word(uint8_t scanCode, uint8_t character) {
    return static_cast<uint16_t>(scanCode << 8 | character);
}

struct KeyMap {
    SDL_Keycode key;
    uint16_t keyWord;
};

constexpr KeyMap kSpecialKeys[] = {
    {SDLK_RETURN, word(scan::kEnter, 13)}, {SDLK_KP_ENTER, word(scan::kEnter, 13)},
    {SDLK_ESCAPE, word(scan::kEsc, 27)},   {SDLK_BACKSPACE, word(scan::kBackspace, 8)},
    {SDLK_TAB, word(scan::kTab, 9)},       {SDLK_F1, word(scan::kF1, 0)},
    {SDLK_F2, word(scan::kF2, 0)},         {SDLK_F3, word(scan::kF3, 0)},
    {SDLK_F4, word(scan::kF4, 0)},         {SDLK_F5, word(scan::kF5, 0)},
    {SDLK_F6, word(scan::kF6, 0)},         {SDLK_F7, word(scan::kF7, 0)},
    {SDLK_F8, word(scan::kF8, 0)},         {SDLK_F9, word(scan::kF9, 0)},
    {SDLK_F10, word(scan::kF10, 0)},       {SDLK_UP, word(scan::kUp, 0)},
    {SDLK_DOWN, word(scan::kDown, 0)},     {SDLK_LEFT, word(scan::kLeft, 0)},
    {SDLK_RIGHT, word(scan::kRight, 0)},   {SDLK_HOME, word(scan::kHome, 0)},
    {SDLK_END, word(scan::kEnd, 0)},       {SDLK_PAGEUP, word(scan::kPgUp, 0)},
    {SDLK_PAGEDOWN, word(scan::kPgDn, 0)}, {SDLK_INSERT, word(scan::kInsert, 0)},
    {SDLK_DELETE, word(scan::kDelete, 0)},
};

// The keypad's second meaning while num lock is off.
constexpr KeyMap kKeypadKeys[] = {
    {SDLK_KP_8, word(scan::kUp, 0)},     {SDLK_KP_2, word(scan::kDown, 0)},
    {SDLK_KP_4, word(scan::kLeft, 0)},   {SDLK_KP_6, word(scan::kRight, 0)},
    {SDLK_KP_7, word(scan::kHome, 0)},   {SDLK_KP_1, word(scan::kEnd, 0)},
    {SDLK_KP_9, word(scan::kPgUp, 0)},   {SDLK_KP_3, word(scan::kPgDn, 0)},
    {SDLK_KP_0, word(scan::kInsert, 0)}, {SDLK_KP_PERIOD, word(scan::kDelete, 0)},
};

uint16_t lookUp(const KeyMap* begin, const KeyMap* end, SDL_Keycode key) {
    for (const KeyMap* k = begin; k != end; ++k) {
        if (k->key == key) return k->keyWord;
    }
    return 0;
}

}  // namespace

uint16_t keyWordForKeyDown(int sdlKeycode, int sdlModifiers) {
    const SDL_Keycode key = sdlKeycode;
    // AltGr (right Alt, or the mode key) types characters on many layouts: its text comes as
    // text input, so it is neither Alt nor Ctrl here.
    const bool altGr = (sdlModifiers & (KMOD_RALT | KMOD_MODE)) != 0;
    const bool ctrl = (sdlModifiers & KMOD_CTRL) != 0 && !altGr;
    const bool alt = (sdlModifiers & KMOD_LALT) != 0 && !altGr;
    const bool shift = (sdlModifiers & KMOD_SHIFT) != 0;
    if (key >= SDLK_a && key <= SDLK_z) {
        const uint8_t s = static_cast<uint8_t>(keyWordForCharacter(static_cast<char>(key)) >> 8);
        if (ctrl) return word(s, static_cast<uint8_t>(key - SDLK_a + 1));
        if (alt) return word(s, 0);
        return 0;  // a typed letter: text input delivers it
    }
    if (alt && key >= SDLK_1 && key <= SDLK_9)
        return word(static_cast<uint8_t>(0x78 + key - SDLK_1), 0);
    if (alt && key == SDLK_0) return word(0x81, 0);
    if (key == SDLK_TAB && shift) return word(scan::kTab, 0);  // back tab
    if (!(sdlModifiers & KMOD_NUM)) {
        if (const uint16_t k = lookUp(std::begin(kKeypadKeys), std::end(kKeypadKeys), key))
            return k;
    }
    return lookUp(std::begin(kSpecialKeys), std::end(kSpecialKeys), key);
}

std::vector<uint16_t> keyWordsForText(const char* utf8) {
    // Each character as the PC character set types it; one it lacks gives no key.
    std::vector<uint16_t> keys;
    if (!utf8) return keys;
    for (const uint8_t code : pcCodesForUtf8(utf8)) {
        if (const uint16_t k = keyWordForPcCode(code)) keys.push_back(k);
    }
    return keys;
}

}  // namespace plat::detail
