// SPDX-License-Identifier: GPL-3.0-or-later
// DOM keydown events to BIOS key words. `key` names the key as the layout gives it ("a", "A",
// "Enter", "F1"); `code` its place on the keyboard ("KeyA", "Digit1", "Numpad8"), which gives
// the letter of a Ctrl or Alt combination when the layout types something else there (Alt
// with a letter types accented characters on some systems).
#include "platform/web/browser_keys.h"

#include "platform/headless/script.h"
#include "platform/pc_charset.h"
#include "platform/platform.h"

namespace plat::detail {
namespace {

constexpr uint16_t word(uint8_t scanCode, uint8_t character) {
    return static_cast<uint16_t>(scanCode << 8 | character);
}

struct NamedKey {
    std::string_view key;
    uint16_t keyWord;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", word(scan::kEnter, 13)},   {"Escape", word(scan::kEsc, 27)},
    {"Backspace", word(scan::kBackspace, 8)}, {"Tab", word(scan::kTab, 9)},
    {"F1", word(scan::kF1, 0)},          {"F2", word(scan::kF2, 0)},
    {"F3", word(scan::kF3, 0)},          {"F4", word(scan::kF4, 0)},
    {"F5", word(scan::kF5, 0)},          {"F6", word(scan::kF6, 0)},
    {"F7", word(scan::kF7, 0)},          {"F8", word(scan::kF8, 0)},
    {"F9", word(scan::kF9, 0)},          {"F10", word(scan::kF10, 0)},
    {"ArrowUp", word(scan::kUp, 0)},     {"ArrowDown", word(scan::kDown, 0)},
    {"ArrowLeft", word(scan::kLeft, 0)}, {"ArrowRight", word(scan::kRight, 0)},
    {"Home", word(scan::kHome, 0)},      {"End", word(scan::kEnd, 0)},
    {"PageUp", word(scan::kPgUp, 0)},    {"PageDown", word(scan::kPgDn, 0)},
    {"Insert", word(scan::kInsert, 0)},  {"Delete", word(scan::kDelete, 0)},
};

uint16_t namedKey(std::string_view key) {
    for (const NamedKey& k : kNamedKeys) {
        if (k.key == key) return k.keyWord;
    }
    return 0;
}

char lowerLetter(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c >= 'a' && c <= 'z' ? c : 0;
}

// The letter a..z of a combination: the one the layout puts on the key, else the one of its
// place ("KeyA".."KeyZ"); 0 for other keys.
char letterOf(std::string_view key, std::string_view code) {
    if (key.size() == 1 && lowerLetter(key[0])) return lowerLetter(key[0]);
    if (code.size() != 4 || code.substr(0, 3) != "Key") return 0;
    return lowerLetter(code[3]);
}

// The digit 0..9 of a "Digit0".."Digit9" code, else -1.
int digitOfCode(std::string_view code) {
    if (code.size() != 6 || code.substr(0, 5) != "Digit") return -1;
    const char c = code[5];
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

}  // namespace

uint16_t keyWordForDomKey(std::string_view key, std::string_view code, int modifiers) {
    const bool ctrl = modifiers & kDomCtrl, alt = modifiers & kDomAlt,
               shift = modifiers & kDomShift;
    if (ctrl || alt) {
        if (const char letter = letterOf(key, code)) {
            const auto s = static_cast<uint8_t>(keyWordForCharacter(letter) >> 8);
            return ctrl ? word(s, static_cast<uint8_t>(letter - 'a' + 1)) : word(s, 0);
        }
        const int digit = digitOfCode(code);
        if (alt && digit >= 1) return word(static_cast<uint8_t>(0x78 + digit - 1), 0);
        if (alt && digit == 0) return word(0x81, 0);
    }
    if (key == "Tab" && shift) return word(scan::kTab, 0);  // back tab
    if (const uint16_t k = namedKey(key)) return k;
    if (ctrl || alt) return 0;
    // A typed character (`key` is one character, in UTF-8 here), as the PC character set has
    // it; the names of other keys ("Dead", "Shift") are longer.
    const std::vector<uint8_t> codes = pcCodesForUtf8(key);
    return codes.size() == 1 ? keyWordForPcCode(codes[0]) : 0;
}

}  // namespace plat::detail
