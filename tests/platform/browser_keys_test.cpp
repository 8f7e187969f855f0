// SPDX-License-Identifier: GPL-3.0-or-later
// The browser page's keys: DOM keydown events give the key words the window backend gives for
// the same keys.
#include <gtest/gtest.h>

#include "platform/runner.h"
#include "platform/web/browser_keys.h"

namespace {

using plat::detail::kDomAlt;
using plat::detail::kDomCtrl;
using plat::detail::kDomShift;

struct DomKey {
    const char* key;
    const char* code;
    int modifiers;
    const char* scriptName;  // the key word's name in the script language; "" for none
};

TEST(BrowserKeys, DomEventsGiveTheWindowsKeyWords) {
    const DomKey table[] = {
        {"a", "KeyA", 0, "a"},
        {"A", "KeyA", kDomShift, "A"},
        {"7", "Digit7", 0, "7"},
        {"?", "Slash", kDomShift, "?"},
        {" ", "Space", 0, "Space"},
        {"8", "Numpad8", 0, "8"},                // num lock on: the digit
        {"ArrowUp", "Numpad8", 0, "Up"},         // num lock off: the arrow
        {"Enter", "NumpadEnter", 0, "Enter"},
        {"Escape", "Escape", 0, "Esc"},
        {"Backspace", "Backspace", 0, "Backspace"},
        {"Tab", "Tab", 0, "Tab"},
        {"Tab", "Tab", kDomShift, "Shift+Tab"},  // back tab
        {"F1", "F1", 0, "F1"},
        {"F10", "F10", 0, "F10"},
        {"PageDown", "PageDown", 0, "PgDn"},
        {"Delete", "Delete", 0, "Delete"},
        {"c", "KeyC", kDomCtrl, "Ctrl+C"},
        {"o", "KeyO", kDomCtrl, "Ctrl+O"},
        {"S", "KeyS", kDomCtrl | kDomShift, "Ctrl+S"},
        {"u", "KeyU", kDomCtrl, "Ctrl+U"},
        {"a", "KeyQ", kDomCtrl, "Ctrl+A"},      // a French keyboard: the letter on the key
        {"x", "KeyX", kDomAlt, "Alt+X"},
        {"\xc3\xa5", "KeyA", kDomAlt, "Alt+A"},  // Alt types "å" on some systems
        {"1", "Digit1", kDomAlt, "Alt+1"},
        {"0", "Digit0", kDomAlt, "Alt+0"},
        {"Enter", "Enter", kDomCtrl, "Enter"},
        {"1", "Digit1", kDomCtrl, ""},
        {"Shift", "ShiftLeft", kDomShift, ""},
        {"F11", "F11", 0, ""},
        {"\xc3\xa9", "Digit2", 0, "\xc3\xa9"},   // é on a French keyboard: the PC set's é
        {"\xc3\x96", "Quote", kDomShift, "\xc3\x96"},  // Ö
        {"\xc5\x91", "BracketLeft", 0, "o"},    // ő: the plain o
        {"\xe2\x82\xac", "KeyE", 0, ""},          // €: the PC set has none
        {"\xd0\xb6", "Semicolon", 0, ""},         // ж
        {"Dead", "BracketLeft", 0, ""},
        {"", "", 0, ""},
    };
    for (const DomKey& k : table) {
        SCOPED_TRACE(std::string(k.key) + " " + k.code + " " + std::to_string(k.modifiers));
        const uint16_t word = plat::detail::keyWordForDomKey(k.key, k.code, k.modifiers);
        EXPECT_EQ(word == 0 ? std::string() : plat::keyNameForWord(word), k.scriptName);
    }
}

}  // namespace
