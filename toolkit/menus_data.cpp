// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in menu bars: bar 1 for the problem editor, bar 2 for the main screen and the
// activities. The texts are padded with spaces so that a shortcut ends at the pull-down's
// right edge; separators are lines of dashes that can never be chosen.
#include "toolkit/menus_internal.h"

namespace tk {

namespace {

constexpr uint8_t kSeparator = menu_flag::kNeverSelectable;

constexpr MenuItem item(const char* text, uint8_t flags = 0) {
    return MenuItem{flags, 0, 0, text};
}
constexpr MenuItem separator(const char* dashes) {
    return item(dashes, kSeparator);
}

template <typename... Items>
constexpr MenuItems itemList(Items... items) {
    MenuItems list{};
    list.count = sizeof...(items);
    int at = 0;
    ((list.items[at++] = items), ...);
    return list;
}

// Bar 1: the problem editor.
MenuItems editorFileItems = itemList(
    item("New               ^N"), item("Open              ^O"), item("Save              ^S"),
    item("Save as...        ^A"), separator("---------------"), item("View File"),
    item("Print File         ^P"), item("Print Test"), item("Print Random Test"),
    separator("---------------"), item("QRBX"), item("Quit                ^Q"));

MenuItems editorEditItems = itemList(item("Insert   ^I"), item("Delete   ^D"), item("Undo    ^U"));

Menu editorMenus[] = {
    {1, " File \x07", &editorFileItems},
    {2, " Edit \x08", &editorEditItems},
};

// Bar 2: the main screen and the activities.
MenuItems fileItems = itemList(
    item("New Student"), separator("----------------"), item("Record Keeping"),
    separator("----------------"), item("View Record File"), item("Delete Record File"),
    separator("----------------"), item("Save Menu Defaults"), separator("----------------"),
    item("About..."), item("Editor              ^E"), item("Quit                 ^Q"));

MenuItems activityItems = itemList(
    item("Start"), item("Stop              Esc"), separator("----------------"),
    item("View Problems   ^V"), separator("----------------"), item("Options            ^O"),
    item("Sound              ^S"), item("Check              ^C"), item("Undo               ^U"));

MenuItems subjectItems =
    itemList(item("Addition"), item("Subtraction"), item("Multiplication"), item("Division"),
             item("Fractions, Decimals, Percents"), item("Review"),
             separator("-------------------------"), item("Your Data"));

MenuItems levelItems = itemList(item("Level 1"), item("Level 2"), item("Level 3"), item("Level 4"),
                                item("Level 5"), item("Level 6"), separator("--------"),
                                item("Mixed"), item("Vertical"), item("Horizontal"));

Menu mainMenus[] = {
    {1, " File \x07", &fileItems},
    {2, " Activity \x08", &activityItems},
    {3, " Subject \x09", &subjectItems},
    {4, " Level \x0A", &levelItems},
};

MenuBar bars[kTkMenuBars + 1] = {
    {0, nullptr}, {2, editorMenus}, {4, mainMenus}, {0, nullptr}, {0, nullptr},
    {0, nullptr}, {0, nullptr},     {0, nullptr},   {0, nullptr}, {0, nullptr},
};

}  // namespace

const MenuBar& builtInMenuBar(int number) {
    return bars[number >= 1 && number <= kTkMenuBars ? number : 0];
}

}  // namespace tk
