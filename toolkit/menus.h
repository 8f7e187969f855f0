// SPDX-License-Identifier: GPL-3.0-or-later
// The Toolkit's pull-down menus: the built-in menu bars, the bar across the top of the screen,
// the pull-downs tracked with the mouse or the keyboard, and the item states callers set.
//
// A menu choice is reported as one word: the menu's id in the low byte, the item number
// (from 1) in the high byte, 0 when nothing was chosen.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/toolkit.h"

// Item flags.
namespace menu_flag {
constexpr uint8_t kDimmed = 0x80;           // drawn in grey, cannot be chosen
constexpr uint8_t kNeverSelectable = 0x40;  // separator lines
constexpr uint8_t kChecked = 0x20;          // check mark left of the text
constexpr uint8_t kMarked = 0x04;           // the item's mark character left of the text
constexpr uint8_t kUnselectable = kDimmed | kNeverSelectable;
}  // namespace menu_flag

constexpr int kTkMaxMenuItems = 16;
constexpr int kTkMaxMenus = 8;  // F2 .. F9
constexpr int kTkMenuBars = 9;

struct MenuItem {
    uint8_t flags;
    uint8_t mark;  // mark character, shown with kMarked
    uint16_t spare;
    // What the pull-down shows, made when the bar is selected: the translated label, padded
    // with spaces so that a shortcut stands at the pull-down's right edge; a separator is a
    // line of dashes as wide as the widest item.
    const char* text;
    const char* label;     // the English label (a catalog id), nullptr for a separator
    const char* shortcut;  // the key shown at the right edge ("^N", "Esc"), or nullptr
};

struct MenuItems {
    uint8_t count;
    // Where the shortcuts end, in pixels from the items' left (a longer label moves it on).
    int16_t shortcutEdge;
    std::array<MenuItem, kTkMaxMenuItems> items;
    // tkDisableMenu keeps the item flags here while the whole menu is dimmed.
    std::array<uint8_t, kTkMaxMenuItems> savedFlags;
    bool wholeMenuDimmed;
};

struct Menu {
    int16_t id;  // 1, 2, 3 ... in bar order; the low byte is reported
    // " File " and the key-cap glyph of the function key that opens it, made from the
    // translated label when the bar is selected.
    const char* title;
    const char* label;  // the English title (a catalog id)
    char keyCap;
    MenuItems* items;
};

struct MenuBar {
    int16_t count;
    Menu* menus;
};

// Argument blocks of the item commands.
struct TkMenuItemArgs {
    int16_t menu;  // menu id
    int16_t item;  // 1..count
    int16_t on;
    uint8_t mark;  // tkMarkItem only
};

// Makes bar 1..9 current (bar 1 the problem editor, bar 2 the main screen and the activities,
// 3..9 empty); any other number selects an empty bar.
void tkSelectMenuBar(uint16_t number);
// Paints the bar strip (rows 0..9) and the titles from x = 1, recording their hit ranges.
void tkDrawMenuBar();
// One menu interaction (mouse mode, or keyboard mode after tkMenuKey): the choice word, or 0.
// The chosen menu's title stays highlighted; the caller removes it with tkHiliteMenu.
uint16_t tkMenuSelect();
// Arms keyboard mode: the next tkMenuSelect opens menu `index` (0-based) and reads keys.
void tkMenuKey(uint16_t index);
// Toggles the highlight of the menu's title (exclusive-or); 0 redraws the bar plain.
void tkHiliteMenu(uint16_t id);
void tkDisableItem(int16_t menu, int16_t item, bool on);
void tkCheckItem(int16_t menu, int16_t item, bool on);
void tkMarkItem(int16_t menu, int16_t item, bool on, uint8_t mark);
// Dims every item of the menu, remembering their flags; off gives them back.
void tkDisableMenu(int16_t menu, bool on);
void tkSetMenuColors(const TkMenuColors& colours);

// What the menus show and know, for the shell's tests and the editor.
const MenuBar& tkCurrentMenuBar();
// The item flags (0 for an item or menu that does not exist).
uint8_t tkMenuItemFlags(int16_t menu, int16_t item);
// The left edge of title `index`'s hit range and its end (the next title's start).
struct TkTitleRange {
    int16_t left;
    int16_t right;  // exclusive
};
TkTitleRange tkMenuTitleRange(int index);
// The rectangle a pull-down of menu `index` covers (right and bottom are its frame's edges).
TkRect tkPullDownRect(int index);
