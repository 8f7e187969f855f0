// SPDX-License-Identifier: GPL-3.0-or-later
// Key words: the script's key names, and the window backend's translation of SDL keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"
#include "platform/window/sdl_backend.h"

namespace {

// Checks how key names, SDL key events and typed text become 16-bit key words, and how a session
// queues those words. A key word carries the scan code in its high byte and the character in its
// low byte, and 0 stands for no key. SDL input is split over two functions: keyWordForKeyDown
// answers 0 for keys that will produce text, and keyWordForText supplies those from the text
// itself. The tables pair an input with its expected word, so a new key needs only a new row.
struct Named {
    const char* name;
    uint16_t keyWord;
};

TEST(KeyNames, EveryNameGivesItsBiosKeyWord) {
    const Named table[] = {
        {"a", 0x1E61},
        {"A", 0x1E41},
        {"z", 0x2C7A},
        {"1", 0x0231},
        {"0", 0x0B30},
        {"!", 0x0221},
        {"/", 0x352F},
        {"?", 0x353F},
        {"=", 0x0D3D},
        {"+", 0x0D2B},
        {"-", 0x0C2D},
        {"*", 0x092A},
        {".", 0x342E},
        {"Enter", 0x1C0D},
        {"Esc", 0x011B},
        {"Tab", 0x0F09},
        {"Shift+Tab", 0x0F00},
        {"shift+tab", 0x0F00},
        {"Space", 0x3920},
        {"Backspace", 0x0E08},
        {"Delete", 0x5300},
        {"Home", 0x4700},
        {"End", 0x4F00},
        {"Up", 0x4800},
        {"Down", 0x5000},
        {"Left", 0x4B00},
        {"Right", 0x4D00},
        {"PgUp", 0x4900},
        {"PgDn", 0x5100},
        {"Insert", 0x5200},
        {"F1", 0x3B00},
        {"F5", 0x3F00},
        {"F10", 0x4400},
        {"Ctrl+A", 0x1E01},
        {"Ctrl+c", 0x2E03},
        {"Ctrl+Z", 0x2C1A},
        {"Alt+X", 0x2D00},
        {"Alt+q", 0x1000},
        {"enter", 0x1C0D},
        {"F11", 0},
        {"Ctrl+1", 0},
        {"Foo", 0},
        {"", 0},
        {"Shift+A", 0},
        {"\xc3\xa9", 0x0082},     // é: the PC character set's code, scan code 0
        {"\xc3\x9f", 0x00E1},     // ß
        {"\xc5\x82", 0x266C},     // ł: the l key
        {"\xe6\x97\xa5", 0},      // 日
        {"\xc3\xa9\xc3\xa9", 0},  // two characters
    };
    for (const Named& n : table) EXPECT_EQ(plat::keyWordForName(n.name), n.keyWord) << n.name;
}

// The window's `input` trace lines name keys as a script would.
TEST(KeyNames, KeyWordsAreNamedBackAsTheScriptLanguageWrites) {
    const Named table[] = {
        {"a", 0x1E61},        {"A", 0x1E41},         {"?", 0x353F},      {"Enter", 0x1C0D},
        {"Esc", 0x011B},      {"Shift+Tab", 0x0F00}, {"Space", 0x3920},  {"Backspace", 0x0E08},
        {"Delete", 0x5300},   {"F1", 0x3B00},        {"F10", 0x4400},    {"Ctrl+A", 0x1E01},
        {"Ctrl+Z", 0x2C1A},   {"Alt+X", 0x2D00},     {"Alt+1", 0x7800},  {"Alt+0", 0x8100},
        {"0x1C0A", 0x1C0A},   {"0x0000", 0x0000},    {"0xFFFF", 0xFFFF}, {"\xc3\xab", 0x0089},
        {"\xc2\xbf", 0x00A8}, {"0x00C4", 0x00C4},  // ë, ¿; a box-drawing code is not typed
    };
    for (const Named& n : table) {
        EXPECT_EQ(plat::keyNameForWord(n.keyWord), n.name) << n.name;
        if (n.name[0] != '0' || n.name[1] != 'x') {
            EXPECT_EQ(plat::keyWordForName(plat::keyNameForWord(n.keyWord)), n.keyWord) << n.name;
        }
    }
}

// The mods field is a mask of KMOD_ bits, and a keyWord of 0 means that the key press alone must
// give nothing.
struct SdlKey {
    SDL_Keycode key;
    int mods;
    uint16_t keyWord;
};

// Ctrl wins over Shift: 's' is 0x73, whose low five bits give 0x13. Shift+Tab keeps its scan code
// but loses the character, and keypad 8 is the Up arrow only while num lock is off. Right Alt
// gives 0 even together with Ctrl.
TEST(SdlKeys, KeyPressesWithoutTextGiveScanCodes) {
    const SdlKey table[] = {
        {SDLK_RETURN, 0, 0x1C0D},
        {SDLK_KP_ENTER, 0, 0x1C0D},
        {SDLK_ESCAPE, 0, 0x011B},
        {SDLK_BACKSPACE, 0, 0x0E08},
        {SDLK_TAB, 0, 0x0F09},
        {SDLK_TAB, KMOD_LSHIFT, 0x0F00},
        {SDLK_F1, 0, 0x3B00},
        {SDLK_F10, 0, 0x4400},
        {SDLK_UP, 0, 0x4800},
        {SDLK_LEFT, 0, 0x4B00},
        {SDLK_RIGHT, 0, 0x4D00},
        {SDLK_DOWN, 0, 0x5000},
        {SDLK_HOME, 0, 0x4700},
        {SDLK_END, 0, 0x4F00},
        {SDLK_PAGEUP, 0, 0x4900},
        {SDLK_PAGEDOWN, 0, 0x5100},
        {SDLK_INSERT, 0, 0x5200},
        {SDLK_DELETE, 0, 0x5300},
        {SDLK_a, KMOD_LCTRL, 0x1E01},
        {SDLK_z, KMOD_RCTRL, 0x2C1A},
        {SDLK_s, KMOD_LCTRL | KMOD_LSHIFT, 0x1F13},
        {SDLK_x, KMOD_LALT, 0x2D00},
        {SDLK_1, KMOD_LALT, 0x7800},
        {SDLK_0, KMOD_LALT, 0x8100},
        {SDLK_KP_8, 0, 0x4800},
        {SDLK_q, KMOD_RALT, 0},  // AltGr: the layout's character comes as text
        {SDLK_q, KMOD_LCTRL | KMOD_RALT, 0},
        {SDLK_KP_8, KMOD_NUM, 0},  // num lock: the digit comes as text
        {SDLK_a, 0, 0},            // typed letters come as text
        {SDLK_a, KMOD_LSHIFT, 0},
        {SDLK_SPACE, 0, 0},
        {SDLK_LSHIFT, KMOD_LSHIFT, 0},
        {SDLK_F11, 0, 0},
    };
    for (const SdlKey& k : table) {
        EXPECT_EQ(plat::detail::keyWordForKeyDown(k.key, k.mods), k.keyWord)
            << SDL_GetKeyName(k.key) << " mods " << k.mods;
    }
}

// Typed text: ASCII with its US-layout scan code, the PC character set's letters with scan
// code 0, a letter it lacks as its plain letter, and nothing for a character it has no form of.
TEST(SdlKeys, TypedTextGivesTheKeysOfThePcCharacterSet) {
    using Keys = std::vector<uint16_t>;
    const std::pair<const char*, Keys> table[] = {
        {"a", {0x1E61}},
        {"A", {0x1E41}},
        {" ", {0x3920}},
        {"%", {0x0625}},
        {"\xc3\xa9", {0x0082}},                    // é
        {"Zo\xc3\xab", {0x2C5A, 0x186F, 0x0089}},  // Zoë
        {"\xc3\x9c", {0x009A}},                    // Ü
        {"\xc5\x82", {0x266C}},                    // ł: l
        {"ab", {0x1E61, 0x3062}},                  // an input method's several characters
        {"\xe6\x97\xa5", {}},                      // 日
        {"x\xe2\x94\x80y", {0x2D78, 0x1579}},      // a box-drawing line is not typed
        {"", {}},
    };
    for (const auto& [text, keys] : table) {
        EXPECT_EQ(plat::detail::keyWordsForText(text), keys) << text;
    }
    EXPECT_EQ(plat::detail::keyWordsForText(nullptr), Keys{});
}

TEST(KeyBuffer, HoldsFifteenKeysAndDropsTheRest) {
    plat::HeadlessSession session;
    // All twenty keys are pressed before the run starts, so no read can make room meanwhile. The
    // words for 'a' to 'o' stay, and the five after them are lost without pushing out older ones.
    for (int i = 0; i < 20; ++i) session.pressKey(static_cast<uint16_t>(0x1E00 + 'a' + i));
    session.run([] {
        EXPECT_EQ(plat::peekKey(), 0x1E61);
        EXPECT_EQ(plat::peekKey(), 0x1E61);  // peek leaves it
        for (int i = 0; i < 15; ++i) {
            ASSERT_TRUE(plat::keyAvailable());
            EXPECT_EQ(plat::readKey(), 0x1E00 + 'a' + i);
        }
        EXPECT_FALSE(plat::keyAvailable());
        // On an empty buffer both readKey and peekKey return 0 at once instead of waiting for a
        // key.
        EXPECT_EQ(plat::readKey(), 0);
        EXPECT_EQ(plat::peekKey(), 0);
    });
}

}  // namespace
