// SPDX-License-Identifier: GPL-3.0-or-later
// Which menu items can be chosen and which carry a check mark, on the main screen and during an
// activity.
#include "shell/main_screen.h"
#include "shell/shell_internal.h"
#include "shell/shell_state.h"
#include "toolkit/menus.h"

namespace {

namespace menu = shell_menu;

// The toolkit call takes the opposite sense, true to dim, so `on` is inverted here.
void enable(int16_t menuId, int16_t item, bool on) {
    tkDisableItem(menuId, item, !on);
}

// Items count from 1, so `items` is also the number of the last one and the loop includes it.
void uncheckAll(int16_t menuId, int16_t items) {
    for (int16_t item = 1; item <= items; ++item) tkCheckItem(menuId, item, false);
}

void dimAll(int16_t menuId, int16_t items) {
    for (int16_t item = 1; item <= items; ++item) tkDisableItem(menuId, item, true);
}

// These numbers are positions in the File menu and must follow any change in the order of its
// items.
bool isFileSeparator(int16_t item) {
    return item == 2 || item == 4 || item == 7 || item == 9;
}

// An item not named here counts as available unless it is a separator, so a new command that
// depends on something needs its own case.
bool fileItemAvailable(int16_t item) {
    switch (item) {
        case menu::file::kRecordKeeping:
        case menu::file::kViewRecordFile:
        case menu::file::kDeleteRecordFile:
            return shell::kRecordFilesAvailable;
        case menu::file::kEditor:
            return activityBuilt(kActivityEditor);
        default:
            return !isFileSeparator(item);
    }
}

void setFileMarks() {
    for (int16_t item = 1; item <= menu::file::kItems; ++item) {
        enable(menu::kFile, item, fileItemAvailable(item));
    }
    tkCheckItem(menu::kFile, menu::file::kRecordKeeping, shellState.recordKeeping != 0);
}

void setActivityMarksForMainScreen() {
    using namespace menu::activity;
    // Dimming comes first, so that Stop, Options and any other item not enabled below cannot be
    // chosen on the main screen.
    dimAll(menu::kActivity, kItems);
    enable(menu::kActivity, kStart, true);
    enable(menu::kActivity, kViewProblems, activityBuilt(kActivityViewer));
    enable(menu::kActivity, kSound, true);
    tkCheckItem(menu::kActivity, kSound, shellState.soundOn != 0);
}

// Formats cannot be chosen for fractions, custom data, or Review at its top level.
bool formatsFixed() {
    const int16_t subject = shellState.subject;
    return subject == shell::kFractionsSubject || subject == shell::kYourDataSubject ||
           (subject == shell::kReviewSubject && shellState.level == shell::kTopLevel);
}

}  // namespace

void setMainMenuMarks() {
    setFileMarks();
    setActivityMarksForMainScreen();
    setSubjectMarks();
    setLevelMarks();
}

// Changes only three Activity items; the others, Sound among them, keep the state they had.
// setMainMenuMarks undoes the dimming of the other menus.
void setActivityMenuMarks() {
    dimAll(menu::kFile, menu::file::kItems);
    dimAll(menu::kSubject, menu::subject::kItems);
    dimAll(menu::kLevel, menu::level::kItems);
    enable(menu::kActivity, menu::activity::kStart, false);
    enable(menu::kActivity, menu::activity::kViewProblems, false);
    enable(menu::kActivity, menu::activity::kStop, true);
}

void setSubjectMarks() {
    using namespace menu::subject;
    // The previously marked subject is not known here, so every mark is cleared before one is set.
    uncheckAll(menu::kSubject, kItems);
    // With this panel selected no subject can be chosen, and none stays marked.
    if (shellState.selectedPanel == kActivityMachine) {
        dimAll(menu::kSubject, kItems);
        return;
    }
    for (int16_t item = 1; item <= kItems; ++item) enable(menu::kSubject, item, true);
    // The loop above enabled the separator too, so this must come after it.
    enable(menu::kSubject, kSeparator, false);
    // The subject number doubles as the item number: custom data, subject 8, marks item 8. A
    // number that is neither named nor custom data marks nothing.
    if (subjectName(shellState.subject) || shellState.subject == shell::kYourDataSubject) {
        tkCheckItem(menu::kSubject, shellState.subject, true);
    }
}

void setLevelMarks() {
    using namespace menu::level;
    uncheckAll(menu::kLevel, kItems);
    if (shellState.selectedPanel == kActivityMachine) {
        dimAll(menu::kLevel, kItems);
        return;
    }
    // Custom data has no choice of level: the level items are dimmed and none is marked.
    const bool customData = shellState.subject == shell::kYourDataSubject;
    for (int16_t item = 1; item <= shell::kTopLevel; ++item)
        enable(menu::kLevel, item, !customData);
    const int16_t level = shellState.level;
    if (!customData && level >= 1 && level <= shell::kTopLevel) {
        tkCheckItem(menu::kLevel, level, true);
    }
    enable(menu::kLevel, kSeparator, false);

    const bool arcade = shellState.selectedPanel == kActivityArcade;
    const bool formatsOpen = !arcade && !formatsFixed();
    for (int16_t item = kMixed; item <= kHorizontal; ++item)
        enable(menu::kLevel, item, formatsOpen);
    const int16_t format = shellState.format;
    // Fixed formats are dimmed but still marked, so Fractions shows a check on a format that
    // cannot be changed; the arcade panel shows none.
    if (!arcade && format >= 1 && format <= shell::kHorizontalFormat) {
        // Reverses the sum in onLevelCommand: format 1 marks kMixed, format 3 marks kMixed + 2.
        tkCheckItem(menu::kLevel, static_cast<int16_t>(format + kMixed - 1), true);
    }
}
