// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in menu bars: bar 1 for the problem editor, bar 2 for the main screen and the
// activities. The tables hold the English labels; selecting a bar makes the texts shown from
// the translated labels: a shortcut stands at the pull-down's right edge, padded to it with
// spaces, and separators are lines of dashes, as wide as the widest item, that can never be
// chosen.
#include <algorithm>
#include <string>

#include "core/translate.h"
#include "toolkit/menus_internal.h"

namespace tk {

namespace {

constexpr uint8_t kSeparator = menu_flag::kNeverSelectable;
constexpr int kMinShortcutGap = 3;  // spaces at least between a label and its shortcut

constexpr MenuItem item(const char* label, const char* shortcut = nullptr) {
    return MenuItem{0, 0, 0, label, label, shortcut};
}
constexpr MenuItem separator() {
    return MenuItem{kSeparator, 0, 0, "", nullptr, nullptr};
}

template <typename... Items>
constexpr MenuItems itemList(int16_t shortcutEdge, Items... items) {
    MenuItems list{};
    list.count = sizeof...(items);
    list.shortcutEdge = shortcutEdge;
    int at = 0;
    ((list.items[at++] = items), ...);
    return list;
}

// Bar 1: the problem editor.
// The pull-downs grow with their widest item and must stay on the 320-pixel screen.
MenuItems editorFileItems =
    // TRANSLATORS: editor's File menu; an item with its shortcut fits about 300 pixels
    itemList(94, item(N_("New"), "^N"), item(N_("Open"), "^O"), item(N_("Save"), "^S"),
             item(N_("Save as..."), "^A"), separator(), item(N_("View File")),
             item(N_("Print File"), "^P"), item(N_("Print Test")), item(N_("Print Random Test")),
             separator(), item("QRBX"), item(N_("Quit"), "^Q"));

MenuItems editorEditItems =
    // TRANSLATORS: editor's Edit menu; an item with its shortcut fits about 250 pixels
    itemList(54, item(N_("Insert"), "^I"), item(N_("Delete"), "^D"), item(N_("Undo"), "^U"));

Menu editorMenus[] = {
    // TRANSLATORS: menu title; the two titles together fit 260 pixels
    {1, "", N_("File"), '\x07', &editorFileItems},
    {2, "", N_("Edit"), '\x08', &editorEditItems},
};

// Bar 2: the main screen and the activities.
MenuItems fileItems = itemList(
    // TRANSLATORS: main File menu; an item with its shortcut fits about 300 pixels
    98, item(N_("New Student")), separator(), item(N_("Record Keeping")), separator(),
    item(N_("View Record File")), item(N_("Delete Record File")), separator(),
    item(N_("Save Menu Defaults")), separator(), item(N_("About...")), item(N_("Editor"), "^E"),
    item(N_("Quit"), "^Q"));

MenuItems activityItems = itemList(
    // TRANSLATORS: Activity menu; an item with its shortcut fits about 240 pixels
    98, item(N_("Start")), item(N_("Stop"), "Esc"), separator(), item(N_("View Problems"), "^V"),
    separator(), item(N_("Options"), "^O"), item(N_("Sound"), "^S"), item(N_("Check"), "^C"),
    item(N_("Undo"), "^U"));

MenuItems subjectItems =
    // TRANSLATORS: Subject menu; an item fits about 180 pixels
    itemList(0, item(N_("Addition")), item(N_("Subtraction")), item(N_("Multiplication")),
             item(N_("Division")), item(N_("Fractions, Decimals, Percents")), item(N_("Review")),
             separator(), item(N_("Your Data")));

MenuItems levelItems =
    // TRANSLATORS: Level menu; an item fits about 110 pixels
    itemList(0, item(N_("Level 1")), item(N_("Level 2")), item(N_("Level 3")), item(N_("Level 4")),
             item(N_("Level 5")), item(N_("Level 6")), separator(), item(N_("Mixed")),
             item(N_("Vertical")), item(N_("Horizontal")));

Menu mainMenus[] = {
    // TRANSLATORS: menu title; the four titles together fit 200 pixels
    {1, "", N_("File"), '\x07', &fileItems},
    {2, "", N_("Activity"), '\x08', &activityItems},
    {3, "", N_("Subject"), '\x09', &subjectItems},
    {4, "", N_("Level"), '\x0A', &levelItems},
};

MenuBar bars[kTkMenuBars + 1] = {
    {0, nullptr}, {2, editorMenus}, {4, mainMenus}, {0, nullptr}, {0, nullptr},
    {0, nullptr}, {0, nullptr},     {0, nullptr},   {0, nullptr}, {0, nullptr},
};

// The texts shown, one set for each bar (the tables point into them).
struct ShownTexts {
    std::array<std::string, kTkMaxMenus> titles;
    std::array<std::array<std::string, kTkMaxMenuItems>, kTkMaxMenus> items;
};
std::array<ShownTexts, kTkMenuBars + 1> shownTexts;

int widthOf(const std::string& text) {
    return tkTextWidth(text.c_str());
}

// The edge the shortcuts end at: the table's, or further on where a label needs the room.
int shortcutEdgeFor(const MenuItems& items) {
    int edge = items.shortcutEdge;
    const int gap = kMinShortcutGap * widthOf(" ");
    for (int k = 0; k < items.count; ++k) {
        const MenuItem& it = items.items[static_cast<size_t>(k)];
        if (!it.label) continue;
        const int label = widthOf(tr(it.label));
        edge = std::max(edge, it.shortcut ? label + gap + widthOf(it.shortcut) : label);
    }
    return edge;
}

std::string labelWithShortcut(const MenuItem& it, int edge) {
    const std::string label = tr(it.label);
    if (!it.shortcut) return label;
    const int room = edge - widthOf(label) - widthOf(it.shortcut);
    const int spaces = std::max(kMinShortcutGap, room / widthOf(" "));
    return label + std::string(static_cast<size_t>(spaces), ' ') + it.shortcut;
}

void composeItems(MenuItems& items, std::array<std::string, kTkMaxMenuItems>& shown) {
    const int edge = shortcutEdgeFor(items);
    int widest = 0;
    for (int k = 0; k < items.count; ++k) {
        const MenuItem& it = items.items[static_cast<size_t>(k)];
        if (!it.label) continue;
        shown[static_cast<size_t>(k)] = labelWithShortcut(it, edge);
        widest = std::max(widest, widthOf(shown[static_cast<size_t>(k)]));
    }
    const int dashes = widest / widthOf("-");
    for (int k = 0; k < items.count; ++k) {
        MenuItem& it = items.items[static_cast<size_t>(k)];
        std::string& text = shown[static_cast<size_t>(k)];
        if (!it.label) text = std::string(static_cast<size_t>(dashes), '-');
        it.text = text.c_str();
    }
}

void composeBar(MenuBar& bar, ShownTexts& shown) {
    for (int m = 0; m < bar.count; ++m) {
        Menu& menu = bar.menus[m];
        std::string& title = shown.titles[static_cast<size_t>(m)];
        title = std::string(" ") + tr(menu.label) + " " + menu.keyCap;
        menu.title = title.c_str();
        composeItems(*menu.items, shown.items[static_cast<size_t>(m)]);
    }
}

}  // namespace

const MenuBar& builtInMenuBar(int number) {
    const int at = number >= 1 && number <= kTkMenuBars ? number : 0;
    composeBar(bars[static_cast<size_t>(at)], shownTexts[static_cast<size_t>(at)]);
    return bars[static_cast<size_t>(at)];
}

}  // namespace tk
