// SPDX-License-Identifier: GPL-3.0-or-later
// One menu interaction: following the mouse while the button is held, or the arrow keys
// after a menu key. The mouse is read from the driver and the keys from the BIOS buffer, not
// from the event queue.
#include "core/keys.h"
#include "platform/platform.h"
#include "toolkit/menus_internal.h"

namespace tk {

namespace {

constexpr int kBarRowsForOpening = 8;    // a held pointer at y <= 8 opens a title
constexpr int kBarRowsForSwitching = 7;  // with a menu open, y <= 7 is the bar
constexpr int kFirstItemRow = 9;         // a pointer from this row down points at item 1..
constexpr int kFirstReleaseRow = 8;

// Nothing in a menu runs on a timer: a window may sleep until input (or about a second).
constexpr uint32_t kNothingDueTicks = 18;

uint16_t choice(const Menu& menu, int item) {
    return static_cast<uint16_t>((menu.id & 0xFF) | (item << 8));
}

// Item k covers the rows up to 8k + 11 (item 1 from the first row below the bar).
int itemAtRow(int y, int firstRow) {
    if (y < firstRow) return 0;
    const int k = y <= 19 ? 1 : (y - 11 + 7) / 8;
    return k <= kTkMaxMenuItems ? k : 0;
}

bool insidePullDownColumns(int x) {
    const TkRect box = tkPullDownRect(menuState.openMenu);
    return x >= box.left && x <= box.right;
}

int itemCount(int index) {
    const Menu* menu = menuAt(index);
    return menu && menu->items ? menu->items->count : 0;
}

void switchTo(int index) {
    const int old = menuState.openMenu;
    closePullDown();
    toggleTitleHighlight(old);
    openPullDown(index);
}

// The pointer moved with the button held.
void followPointer(int x, int y) {
    if (menuState.openMenu < 0) {
        if (y > kBarRowsForOpening) return;
        const int title = titleAtX(x);
        if (title >= 0) openPullDown(title);
        return;
    }
    if (y <= kBarRowsForSwitching) {
        const int title = titleAtX(x);
        if (title >= 0 && title != menuState.openMenu) {
            switchTo(title);
            return;
        }
    }
    if (!insidePullDownColumns(x)) return;
    const int item = itemAtRow(y, kFirstItemRow);
    const Menu& menu = *menuAt(menuState.openMenu);
    setHighlightedItem(item <= itemCount(menuState.openMenu) && itemSelectable(menu, item) ? item
                                                                                           : 0);
}

uint16_t releasePointer(int x, int y) {
    const int open = menuState.openMenu;
    if (open < 0) return 0;
    const int item = insidePullDownColumns(x) ? itemAtRow(y, kFirstReleaseRow) : 0;
    closePullDown();
    const Menu& menu = *menuAt(open);
    if (item >= 1 && item <= itemCount(open) && itemSelectable(menu, item)) {
        return choice(menu, item);
    }
    toggleTitleHighlight(open);
    return 0;
}

// The next selectable item from `from` in direction +1 or -1, wrapping; `from` when none is.
int nextSelectable(int from, int direction) {
    const int count = itemCount(menuState.openMenu);
    const Menu& menu = *menuAt(menuState.openMenu);
    int item = from;
    for (int step = 0; step < count; ++step) {
        item = direction > 0 ? item % count + 1 : (item <= 1 ? count : item - 1);
        if (itemSelectable(menu, item)) return item;
    }
    return from;
}

// Handles one key; answers true when the interaction ends, with the choice in `result`.
bool keyboardStep(uint16_t key, uint16_t& result) {
    const auto character = static_cast<uint8_t>(key & 0xFF);
    const auto scanCode = static_cast<uint8_t>(key >> 8);
    const int open = menuState.openMenu;
    const int count = menuCount();
    if (character == ascii::kEsc || character == ascii::kEnter) {
        const int item = character == ascii::kEnter ? menuState.highlightedItem : 0;
        closePullDown();
        if (item == 0) {
            toggleTitleHighlight(open);
            result = 0;
        } else {
            result = choice(*menuAt(open), item);
        }
        return true;
    }
    if (character != 0) return false;
    if (scanCode == plat::scan::kDown || scanCode == plat::scan::kUp) {
        const int direction = scanCode == plat::scan::kDown ? 1 : -1;
        setHighlightedItem(nextSelectable(menuState.highlightedItem, direction));
    } else if (scanCode == plat::scan::kRight) {
        switchTo((open + 1) % count);
    } else if (scanCode == plat::scan::kLeft) {
        switchTo((open + count - 1) % count);
    } else if (scanCode >= plat::scan::kF2 && scanCode <= plat::scan::kF9) {
        const int wanted = scanCode - plat::scan::kF2;
        if (wanted < count) switchTo(wanted);
    }
    return false;
}

void waitForInput() {
    plat::timerDueAt(plat::biosTicks() + kNothingDueTicks);
    plat::idle();
}

}  // namespace

uint16_t trackWithMouse() {
    for (;;) {
        const plat::MouseStatus mouse = plat::mouseStatus();
        const int x = tkMouseToPlaneX(mouse.x), y = mouse.y;
        if ((mouse.buttons & 1) == 0) return releasePointer(x, y);
        followPointer(x, y);
        waitForInput();
    }
}

uint16_t trackWithKeyboard(int index) {
    plat::mouseHideCursor();
    tkKeyboardMenuActive = true;
    openPullDown(index);
    uint16_t result = 0;
    bool done = menuState.openMenu < 0;
    while (!done) {
        if (!plat::keyAvailable()) {
            waitForInput();
            continue;
        }
        done = keyboardStep(plat::readKey(), result);
    }
    tkKeyboardMenuActive = false;
    plat::mouseShowCursor();
    return result;
}

}  // namespace tk
