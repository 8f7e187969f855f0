// SPDX-License-Identifier: GPL-3.0-or-later
// The states of the editor bar's items as the file and the problems change.
#include <cctype>

#include "editor/editor_internal.h"
#include "toolkit/menus.h"

namespace editor {

using namespace menu_item;

namespace {

// The File items that need a file with something in it.
constexpr int16_t kFileWork[] = {kSaveAs, kViewFile, kPrintFile, kPrintTest, kPrintRandomTest};

void enableFileWork(bool on) {
    for (int16_t item : kFileWork) enableMenuItem(kFileMenu, item, on);
}

int problemCount() {
    return editorState.file.image.count;
}

// DOS names match whatever their letter case.
bool sameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

}  // namespace

bool menuItemEnabled(int16_t menu, int16_t item) {
    return (tkMenuItemFlags(menu, item) & menu_flag::kUnselectable) == 0;
}

void enableMenuItem(int16_t menu, int16_t item, bool on) {
    tkDisableItem(menu, item, !on);
}

bool hasRealName() {
    return !sameName(editorState.file.fileName, kUntitled) && editorState.file.fileName[0] != '\0';
}

void menusAtStart() {
    menusForNewFile();
}

void menusForNewFile() {
    enableMenuItem(kFileMenu, kNew, false);
    enableMenuItem(kFileMenu, kOpen, true);
    enableMenuItem(kFileMenu, kSave, false);
    enableFileWork(false);
    enableMenuItem(kFileMenu, kMainProgram, true);
    enableMenuItem(kFileMenu, kQuit, true);
    for (int16_t item : {kInsert, kDelete, kUndo}) enableMenuItem(kEditMenu, item, false);
}

void menusForOpenedFile() {
    enableMenuItem(kFileMenu, kNew, true);
    enableMenuItem(kFileMenu, kOpen, true);
    enableMenuItem(kFileMenu, kSave, true);
    enableFileWork(true);
    enableMenuItem(kEditMenu, kInsert, problemCount() < kMaxProblems);
    enableMenuItem(kEditMenu, kDelete, true);
    enableMenuItem(kEditMenu, kUndo, false);
}

// A problem has been stored: everything that works on a file with problems is open.
void menusAfterProblemStored() {
    enableMenuItem(kFileMenu, kNew, true);
    enableMenuItem(kFileMenu, kSave, hasRealName());
    enableFileWork(true);
    enableMenuItem(kEditMenu, kInsert, problemCount() < kMaxProblems);
    enableMenuItem(kEditMenu, kDelete, true);
}

// While a direction step runs every item is dimmed; afterwards each gets its state back.
void menusDuringDirectionStep(bool on) {
    tkDisableMenu(kFileMenu, on);
    tkDisableMenu(kEditMenu, on);
}

}  // namespace editor
