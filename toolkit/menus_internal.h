// SPDX-License-Identifier: GPL-3.0-or-later
// The menus' own state and the routines behind the menu command slots. Only toolkit/*.cpp
// include this file.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/menus.h"
#include "toolkit/toolkit_internal.h"

namespace tk {

struct MenuState {
    const MenuBar* bar = nullptr;
    int armedMenu = -1;  // tkMenuKey: the menu the next tkMenuSelect opens by keyboard
    int openMenu = -1;   // index of the open pull-down, -1 for none
    int highlightedItem = 0;
};
extern MenuState menuState;

// The built-in bars, indexed by tkSelectMenuBar number (0 and 3..9 are empty).
const MenuBar& builtInMenuBar(int number);

// Drawing helpers shared by selection and tracking. They draw in screen coordinates; callers
// first put the default port in place (MenuPortScope).
class MenuPortScope {
public:
    MenuPortScope();
    ~MenuPortScope();
    MenuPortScope(const MenuPortScope&) = delete;
    MenuPortScope& operator=(const MenuPortScope&) = delete;

private:
    TkPort saved_;
};

int menuCount();
const Menu* menuAt(int index);
int titleAtX(int x);  // the title whose hit range holds x, or -1
void toggleTitleHighlight(int index);
void openPullDown(int index);  // saves the screen, highlights the title, draws the items
void closePullDown();          // restores the screen; the title highlight stays
void toggleItemHighlight(int item);
void setHighlightedItem(int item);  // removes the old highlight, shows the new one (0: none)
bool itemSelectable(const Menu& menu, int item);

uint16_t trackWithMouse();
uint16_t trackWithKeyboard(int index);

// Command routines.
void setMenuColors(const void* args, uint16_t& result);
void menuKey(const void* args, uint16_t& result);
void selectMenuBar(const void* args, uint16_t& result);
void drawMenuBar(const void* args, uint16_t& result);
void menuSelect(const void* args, uint16_t& result);
void hiliteMenu(const void* args, uint16_t& result);
void disableMenu(const void* args, uint16_t& result);
void disableItem(const void* args, uint16_t& result);
void checkItem(const void* args, uint16_t& result);
void markItem(const void* args, uint16_t& result);
void menuInternal(const void* args, uint16_t& result);

}  // namespace tk
