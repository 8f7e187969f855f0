// SPDX-License-Identifier: GPL-3.0-or-later
// Menu bars, their titles and pull-downs, and the item states callers set.
#include <algorithm>

#include "platform/platform.h"
#include "toolkit/menus_internal.h"

namespace tk {

// Draws the current menu bar and its pull-downs and keeps the item flags that decide what can be
// chosen. The wrappers at the end pack arguments and go through tkCommand to the routines in tk,
// which share menuState: the bar, the open pull-down, its highlighted item and the armed menu. A
// bar has to be selected first, since without one the menu count is 0. Title ranges and pull-down
// boxes are not stored but measured again from the texts at each use. Highlights are exclusive-or,
// so each one drawn must be toggled again with the same colours to vanish.
MenuState menuState{};

namespace {

constexpr int16_t kBarHeight = 10;     // rows 0..9
constexpr int16_t kTitleStartX = 1;    // the first title's pen x
constexpr int16_t kTitleTop = 1;       // glyph tops of the titles
constexpr int16_t kTitlePadding = 12;  // a title's hit range is its text width plus this
constexpr int16_t kPullDownTop = 10;
constexpr int16_t kItemTextIndent = 8;
// A mark's cell (its width, painted behind it) ends before the item's text.
constexpr int16_t kMarkIndent = 1;
constexpr uint8_t kGreyBar = 8;
constexpr uint8_t kYellowPullDown = 14;
// In these colour bytes the high four bits are the glyph colour and the low four the colour behind
// it, which must match the fill: 0xF8 is 15 on kGreyBar (8), and 0x0E is 0 on kYellowPullDown
// (14).
constexpr uint8_t kEgaTitleText = 0xF8;  // white on the grey bar
constexpr uint8_t kCgaTitleText = 0x0F;  // black on the white bar
constexpr uint8_t kEgaItemText = 0x0E;   // black on the yellow pull-down
constexpr uint8_t kCgaItemText = 0xF0;   // white on the black pull-down

// The screen under the open pull-down (room for the whole plane at four bits a pixel).
std::array<uint8_t, kTkEgaPictureBytes> pullDownSave{};

using Pattern = std::array<uint8_t, 8>;

Pattern repeated(uint8_t byte) {
    Pattern p;
    p.fill(byte);
    return p;
}

// A highlight colour byte holds the two colours it swaps: exclusive-or with their difference
// turns one into the other. CGA-class displays invert the 2-bit pixels.
Pattern highlightPattern(uint8_t colourByte) {
    if (cgaClass()) return repeated(0xFF);
    // For colour byte 0x8F the difference is 8 ^ 15 = 7, and 8 ^ 7 = 15 while 15 ^ 7 = 8.
    return tkSolidPattern(static_cast<uint8_t>((colourByte >> 4) ^ (colourByte & 15)));
}

Pattern framePattern() {
    const uint16_t word = tkMenuColors.framePattern;
    if (cgaClass()) {
        // Entry n repeats the two-bit pixel value n four times, so 2 (binary 10) gives 10101010,
        // or 0xAA.
        constexpr uint8_t kCgaSolid[4] = {0x00, 0x55, 0xAA, 0xFF};
        return repeated(kCgaSolid[word & 3]);
    }
    const auto low = static_cast<uint8_t>(word & 0xFF), high = static_cast<uint8_t>(word >> 8);
    // The two bytes alternate down the eight rows, low byte first: 0x1234 gives 0x34, 0x12, 0x34
    // and so on.
    return {low, high, low, high, low, high, low, high};
}

void fill(const TkRect& rect, const Pattern& pattern, uint8_t mode) {
    // Mode and pattern are set on every fill because an earlier highlight may have left
    // exclusive-or behind; neither is put back afterwards.
    tkPenMode(mode);
    tkPenPattern(pattern);
    tkPaintRect(&rect);
}

// Text with its glyph tops at y.
void drawMenuText(int16_t x, int16_t y, const char* text, uint8_t colour, bool dimmed) {
    tkTextColor(colour);
    tkMoveTo(x, y);
    // Both flags are raised for this one string only, so text drawn later outside the menus is not
    // treated as menu text.
    tkMenuDrawing = true;
    tkMenuDimmed = dimmed;
    tkDrawText(text);
    tkMenuDrawing = false;
    tkMenuDimmed = false;
}

const Menu* menuWithId(int16_t id) {
    for (int i = 0; i < menuCount(); ++i) {
        if (menuAt(i)->id == id) return menuAt(i);
    }
    return nullptr;
}

// The -1 for an unknown id can go straight to toggleTitleHighlight, which ignores it.
int menuIndexWithId(int16_t id) {
    for (int i = 0; i < menuCount(); ++i) {
        if (menuAt(i)->id == id) return i;
    }
    return -1;
}

// Items count from 1, so item 1 is array entry 0. An unknown menu, a menu without items or a
// number outside 1..count gives nullptr, which the flag setters quietly ignore.
MenuItem* itemOf(int16_t menu, int16_t item) {
    const Menu* m = menuWithId(menu);
    if (!m || !m->items || item < 1 || item > m->items->count) return nullptr;
    return &m->items->items[static_cast<size_t>(item - 1)];
}

// Only the flag changes, not the screen; an open pull-down shows it when next drawn.
void setFlag(int16_t menu, int16_t item, uint8_t flag, bool on) {
    if (MenuItem* it = itemOf(menu, item)) {
        it->flags = static_cast<uint8_t>(on ? it->flags | flag : it->flags & ~flag);
    }
}

// The caller must have checked that menu.items is not null. An item without text counts as an
// empty string.
int16_t widestItem(const Menu& menu) {
    int16_t widest = 0;
    for (int k = 0; k < menu.items->count; ++k) {
        const char* text = menu.items->items[static_cast<size_t>(k)].text;
        widest = std::max<int16_t>(widest, static_cast<int16_t>(tkTextWidth(text ? text : "")));
    }
    return widest;
}

int16_t itemTop(int item) {
    // Item 1 starts at 12, two rows below kPullDownTop, and item 2 at 20.
    return static_cast<int16_t>(4 + 8 * item);
}

// The check mark, or the item's own mark character, or 0 for none.
uint8_t markCharacter(const MenuItem& it) {
    // The check mark wins when both flags are set.
    if (it.flags & menu_flag::kChecked) return kTkGlyphCheckMark;
    if (it.flags & menu_flag::kMarked) return it.mark;
    return 0;
}

// The item number must be within 1..count; openPullDown guarantees that and a non-null item list.
void drawItem(const Menu& menu, const TkRect& box, int item) {
    const MenuItem& it = menu.items->items[static_cast<size_t>(item - 1)];
    const uint8_t colour = cgaClass() ? kCgaItemText : kEgaItemText;
    const bool dimmed = (it.flags & menu_flag::kDimmed) != 0;
    const int16_t top = itemTop(item);
    const auto textX = static_cast<int16_t>(box.left + kItemTextIndent);
    if (it.text) drawMenuText(textX, top, it.text, colour, dimmed);
    const char mark[2] = {static_cast<char>(markCharacter(it)), '\0'};
    if (mark[0] != 0) {
        drawMenuText(static_cast<int16_t>(box.left + kMarkIndent), top, mark, colour, dimmed);
    }
}

// Saving and restoring go through the menus' own buffer; the caller's buffers stay set.
void transferPullDown(const TkRect& box, bool save) {
    const std::span<uint8_t> savedSave = state.saveBuffer;
    const std::span<const uint8_t> savedRestore = state.restoreBuffer;
    // One buffer serves both directions and holds a single box, so a second pull-down must not be
    // opened before the first is closed, or the screen saved for the first is lost.
    state.saveBuffer = pullDownSave;
    state.restoreBuffer = pullDownSave;
    if (save) {
        tkSaveRect(&box);
    } else {
        tkRestoreRect(&box);
    }
    state.saveBuffer = savedSave;
    state.restoreBuffer = savedRestore;
}

}  // namespace

MenuPortScope::MenuPortScope() : saved_(state.port) {
    // Menu coordinates belong to the default port. The destructor gives the caller's port back on
    // every way out, early returns included.
    state.port = state.defaultPort;
}

MenuPortScope::~MenuPortScope() {
    state.port = saved_;
}

int menuCount() {
    // The clamp turns a negative count into 0 and limits a large one to kTkMaxMenus; menuAt and
    // the loops here take their bounds from it.
    return menuState.bar ? std::clamp<int>(menuState.bar->count, 0, kTkMaxMenus) : 0;
}

const Menu* menuAt(int index) {
    return index >= 0 && index < menuCount() ? &menuState.bar->menus[index] : nullptr;
}

bool itemSelectable(const Menu& menu, int item) {
    if (!menu.items || item < 1 || item > menu.items->count) return false;
    // Either bit, dimmed or separator, is enough to rule the item out.
    return (menu.items->items[static_cast<size_t>(item - 1)].flags & menu_flag::kUnselectable) == 0;
}

int titleAtX(int x) {
    for (int i = 0; i < menuCount(); ++i) {
        const TkTitleRange range = tkMenuTitleRange(i);
        // The right end is exclusive because the next title starts there: with ranges 1..53 and
        // 53..97, x = 53 belongs to the second. Only x is tested, so the row is up to the caller.
        if (x >= range.left && x < range.right) return i;
    }
    return -1;
}

// A second call removes the highlight, so calls must come in pairs unless the bar is redrawn.
void toggleTitleHighlight(int index) {
    if (!menuAt(index)) return;
    const TkTitleRange range = tkMenuTitleRange(index);
    const TkRect rect{range.left, 0, static_cast<int16_t>(range.right - 1), kBarHeight};
    fill(rect, highlightPattern(tkMenuColors.titleHighlight), kTkXor);
}

void openPullDown(int index) {
    const Menu* menu = menuAt(index);
    if (!menu || !menu->items) return;
    const TkRect box = tkPullDownRect(index);
    // The screen must be saved before the fill below covers it.
    transferPullDown(box, true);
    toggleTitleHighlight(index);
    fill(box, cgaClass() ? repeated(0x00) : tkSolidPattern(kYellowPullDown), kTkCopy);
    tkPenMode(kTkCopy);
    tkPenPattern(framePattern());
    tkPenSize(1, 1);
    tkFrameRect(&box);
    // The limit is the size of the items array, and tkPullDownRect applies the same one to the box
    // height.
    const int count = std::min<int>(menu->items->count, kTkMaxMenuItems);
    for (int k = 1; k <= count; ++k) drawItem(*menu, box, k);
    menuState.openMenu = index;
    menuState.highlightedItem = 0;
}

// Does nothing when no pull-down is open. The title's highlight stays on.
void closePullDown() {
    if (menuState.openMenu < 0) return;
    // The box is measured afresh, so the item and title texts must not change while the pull-down
    // is open, or the restore would use another rectangle than the save.
    transferPullDown(tkPullDownRect(menuState.openMenu), false);
    menuState.openMenu = -1;
    menuState.highlightedItem = 0;
}

void toggleItemHighlight(int item) {
    // Item 0 stands for no highlight, which lets setHighlightedItem pass it for either the old or
    // the new item.
    if (menuState.openMenu < 0 || item < 1) return;
    const TkRect box = tkPullDownRect(menuState.openMenu);
    // The row stays one pixel inside the frame at each side; item 3 runs from 28 to 36.
    const TkRect row{static_cast<int16_t>(box.left + 1), itemTop(item),
                     static_cast<int16_t>(box.right - 1), static_cast<int16_t>(itemTop(item) + 8)};
    fill(row, highlightPattern(tkMenuColors.itemHighlight), kTkXor);
}

void setHighlightedItem(int item) {
    if (item == menuState.highlightedItem) return;
    toggleItemHighlight(menuState.highlightedItem);
    toggleItemHighlight(item);
    menuState.highlightedItem = item;
}

// Command routines.

void setMenuColors(const void* args, uint16_t&) {
    // Change colours only while nothing is highlighted: exclusive-or with a new pattern would not
    // undo the old one.
    if (const auto* colours = static_cast<const TkMenuColors*>(args)) tkMenuColors = *colours;
}

void menuKey(const void* args, uint16_t&) {
    // The index is only stored here; menuSelect checks it against the menu count.
    if (const auto* a = static_cast<const TkWordArgs*>(args)) menuState.armedMenu = a->value;
}

void selectMenuBar(const void* args, uint16_t&) {
    const auto* a = static_cast<const TkWordArgs*>(args);
    menuState.bar = &builtInMenuBar(a ? a->value : 0);
    menuState.armedMenu = -1;
    // An open pull-down is forgotten here, not closed, so the screen under it has to be restored
    // before switching bars.
    menuState.openMenu = -1;
    menuState.highlightedItem = 0;
}

void drawMenuBar(const void*, uint16_t&) {
    MenuPortScope scope;
    const TkRect strip{0, 0, 319, kBarHeight};
    // Painting the whole strip in copy mode also wipes out any title highlight.
    fill(strip, cgaClass() ? repeated(0xFF) : tkSolidPattern(kGreyBar), kTkCopy);
    for (int i = 0; i < menuCount(); ++i) {
        const char* title = menuAt(i)->title;
        drawMenuText(tkMenuTitleRange(i).left, kTitleTop, title ? title : "",
                     cgaClass() ? kCgaTitleText : kEgaTitleText, false);
    }
}

void menuSelect(const void*, uint16_t& result) {
    MenuPortScope scope;
    const int armed = menuState.armedMenu;
    // Disarmed before tracking, so that one tkMenuKey serves one selection even if its index is
    // out of range.
    menuState.armedMenu = -1;
    if (armed >= 0) {
        // An armed index past the last menu reports no choice and does not fall back to the mouse.
        result = armed < menuCount() ? trackWithKeyboard(armed) : 0;
    } else {
        result = trackWithMouse();
    }
}

void hiliteMenu(const void* args, uint16_t& result) {
    const auto* a = static_cast<const TkWordArgs*>(args);
    if (!a) return;
    if (a->value == 0) {
        drawMenuBar(nullptr, result);
        return;
    }
    MenuPortScope scope;
    toggleTitleHighlight(menuIndexWithId(static_cast<int16_t>(a->value)));
}

void disableMenu(const void* args, uint16_t&) {
    const auto* a = static_cast<const TkMenuItemArgs*>(args);
    const Menu* menu = a ? menuWithId(a->menu) : nullptr;
    if (!menu || !menu->items) return;
    MenuItems& items = *menu->items;
    // Without the wholeMenuDimmed test, a second "on" would save the already dimmed flags over the
    // real ones. A checked item goes from 0x20 to 0xA0 and later returns to 0x20.
    if (a->on && !items.wholeMenuDimmed) {
        for (int k = 0; k < kTkMaxMenuItems; ++k) {
            items.savedFlags[static_cast<size_t>(k)] = items.items[static_cast<size_t>(k)].flags;
            items.items[static_cast<size_t>(k)].flags |= menu_flag::kDimmed;
        }
        items.wholeMenuDimmed = true;
    } else if (!a->on && items.wholeMenuDimmed) {
        for (int k = 0; k < kTkMaxMenuItems; ++k) {
            // An item that was dimmed on its own beforehand stays dimmed.
            items.items[static_cast<size_t>(k)].flags = items.savedFlags[static_cast<size_t>(k)];
        }
        items.wholeMenuDimmed = false;
    }
}

void disableItem(const void* args, uint16_t&) {
    if (const auto* a = static_cast<const TkMenuItemArgs*>(args)) {
        setFlag(a->menu, a->item, menu_flag::kDimmed, a->on != 0);
    }
}

void checkItem(const void* args, uint16_t&) {
    if (const auto* a = static_cast<const TkMenuItemArgs*>(args)) {
        setFlag(a->menu, a->item, menu_flag::kChecked, a->on != 0);
    }
}

void markItem(const void* args, uint16_t&) {
    const auto* a = static_cast<const TkMenuItemArgs*>(args);
    if (!a) return;
    setFlag(a->menu, a->item, menu_flag::kMarked, a->on != 0);
    // Turning the mark off also clears its character.
    if (MenuItem* it = itemOf(a->menu, a->item)) it->mark = a->on ? a->mark : 0;
}

// Slot 60: closes a pull-down left open, putting the screen under it back.
void menuInternal(const void*, uint16_t&) {
    // The restore must run in the default port, the one the pull-down was opened in.
    MenuPortScope scope;
    closePullDown();
}

}  // namespace tk

// ---------------------------------------------------------------------------------------------
// Wrappers and queries

void tkSelectMenuBar(uint16_t number) {
    const TkWordArgs args{number};
    tkCommand(kTkSelectMenuBar, &args);
}
void tkDrawMenuBar() {
    tkCommand(kTkDrawMenuBar, nullptr);
}
uint16_t tkMenuSelect() {
    // menuSelect writes the result on every path, so no earlier command's result can show through.
    return tkCommand(kTkMenuSelect, nullptr);
}
void tkMenuKey(uint16_t index) {
    // The argument block lives only for this call, so a routine must copy what it keeps, as
    // menuKey does.
    const TkWordArgs args{index};
    tkCommand(kTkMenuKey, &args);
}
void tkHiliteMenu(uint16_t id) {
    const TkWordArgs args{id};
    tkCommand(kTkHiliteMenu, &args);
}
void tkDisableItem(int16_t menu, int16_t item, bool on) {
    const TkMenuItemArgs args{menu, item, on, 0};
    tkCommand(kTkDisableItem, &args);
}
void tkCheckItem(int16_t menu, int16_t item, bool on) {
    const TkMenuItemArgs args{menu, item, on, 0};
    tkCommand(kTkCheckItem, &args);
}
void tkMarkItem(int16_t menu, int16_t item, bool on, uint8_t mark) {
    const TkMenuItemArgs args{menu, item, on, mark};
    tkCommand(kTkMarkItem, &args);
}
void tkDisableMenu(int16_t menu, bool on) {
    const TkMenuItemArgs args{menu, 0, on, 0};
    tkCommand(kTkDisableMenu, &args);
}
void tkSetMenuColors(const TkMenuColors& colours) {
    tkCommand(kTkSetMenuColors, &colours);
}

const MenuBar& tkCurrentMenuBar() {
    // Stands in when no bar is selected, so the returned reference is always valid.
    static const MenuBar empty{0, nullptr};
    return tk::menuState.bar ? *tk::menuState.bar : empty;
}

uint8_t tkMenuItemFlags(int16_t menu, int16_t item) {
    const MenuItem* it = tk::itemOf(menu, item);
    // A plain item without flags also gives 0, so this cannot tell whether an item exists.
    return it ? it->flags : 0;
}

TkTitleRange tkMenuTitleRange(int index) {
    int16_t left = tk::kTitleStartX;
    for (int i = 0; i < tk::menuCount(); ++i) {
        const char* title = tk::menuAt(i)->title;
        const auto right =
            static_cast<int16_t>(left + tkTextWidth(title ? title : "") + tk::kTitlePadding);
        // With text widths 40 and 32, title 0 gets 1..53 and title 1 gets 53..97.
        if (i == index) return {left, right};
        left = right;
    }
    // An index outside the bar gets an empty range, which no x can hit.
    return {left, left};
}

TkRect tkPullDownRect(int index) {
    const Menu* menu = tk::menuAt(index);
    if (!menu || !menu->items) return {0, 0, 0, 0};
    // The 10 covers the text indent of 8 and 2 pixels more at the right.
    const int16_t width = static_cast<int16_t>(tk::widestItem(*menu) + 10);
    const int count = std::min<int>(menu->items->count, kTkMaxMenuItems);
    // A pull-down that would run off the right edge is moved left to fit.
    const auto left =
        static_cast<int16_t>(std::min(tkMenuTitleRange(index).left, int16_t(319 - width)));
    // With width 130, a title at 250 has its box moved to left 189 and right 319; five items put
    // the bottom at 52, where the last item's row ends.
    return {left, tk::kPullDownTop, static_cast<int16_t>(left + width),
            static_cast<int16_t>(12 + 8 * count)};
}
