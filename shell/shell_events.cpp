// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's event handler: the menu bar, panel drags, function and control keys, and the
// request flags the running activity reads after each call.
#include "core/keys.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "shell/main_screen.h"
#include "shell/shell_internal.h"
#include "shell/shell_state.h"
#include "toolkit/menus.h"
#include "wiz/wiz.h"

namespace {

using shell::menuChoice;
namespace menu = shell_menu;

// Rows above 10 belong to the bar and rows below it to the panels; row 10 itself counts as
// neither.
constexpr int16_t kMenuBarBottom = 10;
constexpr uint32_t kInputOnlyWaitTicks = 18;  // about a second
constexpr int16_t kHelpLabelLeft = 270;

// These requests last for one call of GetWizEvent, so an activity must read them before it polls
// again. stopRequested is deliberately absent from the list and outlives the next call.
void clearRequests() {
    for (int16_t& flag : shellState.helpRequested) flag = 0;
    shellState.optionsRequested = 0;
    shellState.checkRequested = 0;
    shellState.undoRequested = 0;
}

bool onMainScreen() {
    return shellState.mainScreenActive != 0;
}

void selectPanel(int panel) {
    // The old panel must be redrawn plain before selectedPanel is overwritten, since that field is
    // what names it.
    drawPanel(shellState.selectedPanel, false);
    shellState.selectedPanel = static_cast<int16_t>(panel);
    drawPanel(panel, true);
    // Which subjects, levels and formats are open depends on the selected panel.
    setSubjectMarks();
    setLevelMarks();
}

int nextPanel(int panel) {
    // Wraps round: panel 2 gives 3, and panel 4 gives 4 % 4 + 1 = 1.
    return panel % kPanels + 1;
}

int previousPanel(int panel) {
    return panel <= 1 ? kPanels : panel - 1;
}

// Follows the pointer from a press on a panel to the release; answers Activity > Start when it
// was released on the panel it framed.
uint16_t dragPanel(int pressed) {
    // The highlight goes off while the outline follows the pointer. `framed` holds the outlined
    // panel, or 0 while the pointer is over none.
    drawPanel(shellState.selectedPanel, false);
    int framed = pressed;
    framePanel(framed);
    WizEvent event;
    do {
        getEvent(&event);
        // In a do-while loop `continue` jumps to the condition, so the button release skips the
        // tracking and still ends the loop.
        if (event.kind != kEventDrag) continue;
        const int over = panelAt(event.x, event.y);
        // The outline is exclusive-or, so framing the same panel again would erase it; it is
        // touched only when the pointer changes panels.
        if (over == framed) continue;
        if (framed) framePanel(framed);
        framed = over;
        if (framed) framePanel(framed);
    } while (event.kind != kEventButtonUp);

    // The second drawing removes the outline before the panel itself is redrawn.
    if (framed) framePanel(framed);
    // The release point is tested again because the pointer may have moved since the last drag
    // event. With panel 2 framed and the release outside it, nothing starts.
    if (framed && panelAt(event.x, event.y) == framed) {
        shellState.selectedPanel = static_cast<int16_t>(framed);
        drawPanel(framed, true);
        setMainMenuMarks();
        return menuChoice(menu::kActivity, menu::activity::kStart);
    }
    // Nothing was chosen, so the panel selected before the press gets its highlight back.
    drawPanel(shellState.selectedPanel, true);
    return 0;
}

// Function and cursor keys. Answers a menu choice (F2..F5); `fromMenu` tells that it came from
// a pull-down.
uint16_t onExtendedKey(WizEvent* ev, bool& fromMenu) {
    const uint8_t scan = ev->scan;
    if (scan == plat::scan::kF1) {
        showShellHelp();
        ev->kind = kEventNone;
        return 0;
    }
    if (scan >= plat::scan::kF2 && scan <= plat::scan::kF5) {
        // Passes the key's distance from F2, so F2 gives 0 for the first menu and F5 gives 3 for
        // the fourth.
        tkMenuKey(static_cast<uint16_t>(scan - plat::scan::kF2));
        // The key is used up even when the menu is left without a choice.
        ev->kind = kEventNone;
        fromMenu = true;
        return tkMenuSelect();
    }
    // During an activity the cursor keys stay in the event, for the activity to use.
    if (!onMainScreen()) return 0;
    if (scan == plat::scan::kRight || scan == plat::scan::kDown) {
        selectPanel(nextPanel(shellState.selectedPanel));
        ev->kind = kEventNone;
    } else if (scan == plat::scan::kLeft || scan == plat::scan::kUp) {
        selectPanel(previousPanel(shellState.selectedPanel));
        ev->kind = kEventNone;
    }
    return 0;
}

uint16_t mainScreenKey(WizEvent* ev) {
    switch (ev->ascii) {
        case ascii::kTab:
            selectPanel(nextPanel(shellState.selectedPanel));
            ev->kind = kEventNone;
            return 0;
        case ascii::kCtrlQ:
        case ascii::kEsc:
            return menuChoice(menu::kFile, menu::file::kQuit);
        case ascii::kCtrlE:
            return menuChoice(menu::kFile, menu::file::kEditor);
        case ascii::kCtrlV:
            return menuChoice(menu::kActivity, menu::activity::kViewProblems);
        case ascii::kSpace:
        case ascii::kEnter:
            framePanel(shellState.selectedPanel);
            return menuChoice(menu::kActivity, menu::activity::kStart);
        default:
            return 0;
    }
}

uint16_t activityKey(const WizEvent* ev) {
    const int16_t running = shellState.activity;
    switch (ev->ascii) {
        case ascii::kEsc:
            return menuChoice(menu::kActivity, menu::activity::kStop);
        case ascii::kCtrlO:
            if (running == kActivityRocket || running == kActivityMachine) {
                return menuChoice(menu::kActivity, menu::activity::kOptions);
            }
            return 0;
        case ascii::kCtrlC:
            return running == kActivityMachine ? menuChoice(menu::kActivity, menu::activity::kCheck)
                                               : 0;
        case ascii::kCtrlU:
            return running == kActivityMachine ? menuChoice(menu::kActivity, menu::activity::kUndo)
                                               : 0;
        default:
            return 0;
    }
}

uint16_t onCharacterKey(WizEvent* ev) {
    if (ev->ascii == ascii::kCtrlS) return menuChoice(menu::kActivity, menu::activity::kSound);
    return onMainScreen() ? mainScreenKey(ev) : activityKey(ev);
}

// File, Subject and Level act only on the main screen; Activity commands always.
void dispatch(uint16_t choice, WizEvent* ev) {
    // The low byte is the menu and the high byte the item: 0x0102 is menu 2, Activity, item 1,
    // Start. Ids and items count from 1, so 0 is free to mean no choice.
    const int menuId = choice & 0xFF, item = choice >> 8;
    bool dispatched = true;
    if (menuId == menu::kActivity) {
        onActivityCommand(item);
    } else if (!onMainScreen()) {
        // A File, Subject or Level choice during an activity is not carried out, and the event
        // keeps its kind for the caller.
        dispatched = false;
    } else if (menuId == menu::kFile) {
        onFileCommand(item);
    } else if (menuId == menu::kSubject) {
        onSubjectCommand(item);
    } else if (menuId == menu::kLevel) {
        onLevelCommand(item);
    } else {
        dispatched = false;
    }
    if (dispatched) ev->kind = kEventNone;
}

}  // namespace

// Takes one event and turns it into at most one menu choice, whether it came from the bar, a panel
// or a key, then lets dispatch carry it out. Events that are not used reach the caller unchanged.
void GetWizEvent(WizEvent* ev) {
    // Must come before the event is read, since handling it may set these same flags.
    clearRequests();
    // Nothing here runs on a timer: a window may sleep until input. A caller whose loop also
    // reads the clock without naming its next tick still wakes at every tick.
    plat::timerDueAt(getTicks() + kInputOnlyWaitTicks);
    getEvent(ev);
    uint16_t choice = 0;
    bool fromMenu = false;
    // A drag counts as well, so moving onto the bar with the button held opens a menu.
    const bool pointer = ev->kind == kEventButtonDown || ev->kind == kEventDrag;
    if (pointer && ev->y < kMenuBarBottom && ev->x < kHelpLabelLeft) {
        choice = tkMenuSelect();
        fromMenu = true;
    } else if (onMainScreen() && ev->kind == kEventButtonDown && ev->y > kMenuBarBottom) {
        // dragPanel reads the following events into a record of its own, so `ev` still holds the
        // press when it returns.
        if (const int panel = panelAt(ev->x, ev->y)) choice = dragPanel(panel);
    } else if (ev->kind == kEventExtKey) {
        choice = onExtendedKey(ev, fromMenu);
    }
    // The chosen title stays highlighted until the command has been taken.
    if (choice && fromMenu) tkHiliteMenu(choice & 0xFF);

    if (pointer && ev->y < kMenuBarBottom && ev->x > kHelpLabelLeft) {
        showShellHelp();
        ev->kind = kEventNone;
    }
    // Help and the function keys have cleared the event's kind by now, so only a character key
    // gets here.
    if (ev->kind == kEventKey) choice = onCharacterKey(ev);
    if (choice) dispatch(choice, ev);
}

void showShellHelp() {
    if (!onMainScreen()) {
        for (int16_t& flag : shellState.helpRequested) flag = 1;
        return;
    }
    const char* const lines[] = {
        // TRANSLATORS: the main screen's help box at x = 40: a line fits 250 pixels
        tr("To pull down a menu:"),
        tr("* Press the corresponding function key or"),
        tr("* Click and drag with the mouse"),
        " ",
        tr("To get help during the activities or in the editor:"),
        tr("* Press F1"),
    };
    shell::showOkBox(40, 30, lines, 6, wiz_align::kLeft);
}
