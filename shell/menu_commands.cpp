// SPDX-License-Identifier: GPL-3.0-or-later
// The main bar's commands: File, Activity, Subject and Level.

#include <string>

#include "core/dos_text.h"
#include "core/translate.h"
#include "problems/problem_set.h"
#include "results/records.h"
#include "shell/defaults.h"
#include "shell/intro.h"
#include "shell/main_screen.h"
#include "shell/shell_internal.h"
#include "shell/shell_state.h"
#include "sound/sound.h"
#include "toolkit/menus.h"
#include "toolkit/resources/resources.h"
#include "wiz/file_requester.h"
#include "wiz/wiz.h"

namespace {

namespace menu = shell_menu;

void showAbout() {
    const std::string version = "Quorbix   " + formatMessage(tr("Version %s"), "1.0");
    const char* const lines[] = {
        version.c_str(),
        " ",
        // TRANSLATORS: the About box at x = 20: a line fits 270 pixels
        tr("Game design: the Quorbix classroom team"),
        tr("Programming: the Quorbix developers"),
        tr("Graphics: the Quorbix art studio"),
        tr("Problem sets: teachers of the Quorbix circle"),
        tr("Sound effects: the Quorbix sound desk"),
        " ",
        tr("Made for classrooms. Copy and share it freely."),
    };
    shell::showOkBox(20, 0, lines, 9, wiz_align::kCentre);
}

void askToQuit() {
    flushEvents();
    const char* const lines[] = {tr("Do you really want to quit?")};
    static const uint16_t kAligns[] = {wiz_align::kCentre};
    // TRANSLATORS: a button of "Do you really want to quit?", in capitals
    const char* const no = tr("NO");
    // TRANSLATORS: a button of "Do you really want to quit?", in capitals
    const char* const yes = tr("YES");
    const int answer = showMessageBox(80, 70, lines, kAligns, 1, no, yes, 0, nullptr);
    shellState.quitRequested = answer == 1 ? 1 : 0;
}

// Record keeping goes off, and the teacher is told: the rounds that follow are not kept.
void stopRecordKeeping() {
    shellState.recordKeeping = 0;
    tkCheckItem(menu::kFile, menu::file::kRecordKeeping, false);
    const char* const lines[] = {tr("Record keeping is now off."),
                                 tr("Turn it on again in the File menu.")};
    shell::showOkBox(50, 70, lines, 2, wiz_align::kCentre);
}

void newStudent() {
    askStudentName();
    drawStatusLine();
    takeRecordCopies();
    // A new student must not write into the previous student's records.
    if (shellState.recordKeeping) stopRecordKeeping();
}

// Switching off needs no question. Switching on depends on chooseRecordFile: when it answers
// false, flag and check mark both stay off.
void toggleRecordKeeping() {
    if (shellState.recordKeeping) {
        shellState.recordKeeping = 0;
        tkCheckItem(menu::kFile, menu::file::kRecordKeeping, false);
    } else if (chooseRecordFile()) {
        shellState.recordKeeping = 1;
        tkCheckItem(menu::kFile, menu::file::kRecordKeeping, true);
    }
}

// Loads the set of the current choice; when it fails, the previous value of the field comes
// back and that set is loaded again; a second failure ends the program as a failure.
void loadWithFallback(int16_t& field, int16_t previous) {
    if (loadProblemSet()) return;
    field = previous;
    if (!loadProblemSet()) endWithoutProblemSet();
}

// Fractions are shown only horizontally, and so is Review at its top level.
void forceHorizontalWhenFixed() {
    const bool fractions = shellState.subject == shell::kFractionsSubject;
    const bool topReview =
        shellState.subject == shell::kReviewSubject && shellState.level == shell::kTopLevel;
    // Only a format below the horizontal one is raised. The earlier format is not remembered, so
    // horizontal stays in force until another is picked from the Level menu.
    if ((fractions || topReview) && shellState.format < shell::kHorizontalFormat) {
        shellState.format = shell::kHorizontalFormat;
    }
}

void changeSubject(int16_t subject) {
    // Choosing the current subject again does not reload its problem set.
    if (subject == shellState.subject) return;
    const int16_t previous = shellState.subject;
    shellState.subject = subject;
    loadWithFallback(shellState.subject, previous);
    // After a fallback the old subject is back, and the format that went with it must stay as it
    // was.
    if (shellState.subject == subject) forceHorizontalWhenFixed();
}

// Works like changeSubject, with the level as the field that may fall back. The format can change
// here too: Review with the vertical format becomes horizontal on reaching its top level.
void changeLevel(int16_t level) {
    if (level == shellState.level) return;
    const int16_t previous = shellState.level;
    shellState.level = level;
    loadWithFallback(shellState.level, previous);
    if (shellState.level == level) forceHorizontalWhenFixed();
}

// The requester's check of "Your Data": the chosen file must be found on the custom data disk
// and be a problem file.
int acceptCustomData() {
    char directory[kMaxPathText];
    copyTextCutting(directory, shellState.customDataDir);
    if (!locateFile(directory, shellState.customDataFile, kCustomDataDisk)) return 0;
    return checkProblemFile(directory, shellState.customDataFile);
}

void chooseCustomData() {
    shellState.customDataFile[0] = '\0';
    char extension[4] = "DAT";
    // TRANSLATORS: the file requester's title, fits 146 pixels
    const int ended = requestFile(tr("Open a data file."), shellState.customDataFile,
                                  shellState.customDataDir, extension, acceptCustomData);
    if (ended != kFileAccepted) return;
    shellState.subject = shell::kYourDataSubject;
    // The set is loaded as it is; an activity refuses an empty one.
    loadProblemSet();
    takeRecordCopies();
    shellState.format = shell::kHorizontalFormat;
}

}  // namespace

void shell::showOkBox(int x, int y, const char* const* lines, int count, uint16_t align) {
    uint16_t aligns[16];
    for (int i = 0; i < count && i < 16; ++i) aligns[i] = align;
    showMessageBox(x, y, lines, aligns, count < 16 ? count : 16, nullptr, tr("OK"), 0, nullptr);
}

void onFileCommand(int item) {
    switch (item) {
        case menu::file::kNewStudent:
            newStudent();
            break;
        case menu::file::kRecordKeeping:
            toggleRecordKeeping();
            break;
        case menu::file::kViewRecordFile:
            viewRecordFile();
            break;
        case menu::file::kDeleteRecordFile:
            // Without its file, record keeping would stop a later round to ask for it.
            if (deleteRecordFile() && shellState.recordKeeping) stopRecordKeeping();
            break;
        case menu::file::kSaveDefaults:
            saveDefaults();
            break;
        case menu::file::kAbout:
            showAbout();
            break;
        case menu::file::kEditor:
            if (activityBuilt(kActivityEditor)) shellState.activity = kActivityEditor;
            break;
        case menu::file::kQuit:
            askToQuit();
            break;
        default:
            break;
    }
}

// Runs both on the main screen and during an activity. Apart from the sound switch, the commands
// only store a value in shellState that a polling loop acts on later.
void onActivityCommand(int item) {
    switch (item) {
        case menu::activity::kStart:
            // Panel n starts activity n, so the panel number is stored unchanged.
            shellState.activity = shellState.selectedPanel;
            break;
        case menu::activity::kStop:
            // Unlike the options, check and undo flags, this one is not reset by clearRequests at
            // the next GetWizEvent.
            shellState.stopRequested = 1;
            break;
        case menu::activity::kViewProblems:
            if (activityBuilt(kActivityViewer)) shellState.activity = kActivityViewer;
            break;
        case menu::activity::kOptions:
            shellState.optionsRequested = 1;
            break;
        case menu::activity::kSound:
            toggleSound();
            // The mark is taken from soundOn after the toggle, so it shows the state that really
            // resulted.
            tkCheckItem(menu::kActivity, menu::activity::kSound, shellState.soundOn != 0);
            break;
        case menu::activity::kCheck:
            shellState.checkRequested = 1;
            break;
        case menu::activity::kUndo:
            shellState.undoRequested = 1;
            break;
        default:
            break;
    }
}

void onSubjectCommand(int item) {
    if (item >= 1 && item <= 6) {
        changeSubject(static_cast<int16_t>(item));
    } else if (item == menu::subject::kYourData) {
        chooseCustomData();
    }
    // Marks and status line are rebuilt whatever happened above, since a failed load may have
    // restored the old subject. The level marks follow because the subject decides which levels
    // and formats are open.
    setSubjectMarks();
    setLevelMarks();
    drawStatusLine();
}

void onLevelCommand(int item) {
    if (item >= 1 && item <= shell::kTopLevel) {
        changeLevel(static_cast<int16_t>(item));
    } else if (item >= menu::level::kMixed && item <= menu::level::kHorizontal) {
        // Turns the menu item into a format number counted from 1: item 8 gives 1, item 9 gives 2
        // and item 10 gives 3. setLevelMarks does the reverse, and the problem set is not
        // reloaded.
        shellState.format = static_cast<int16_t>(item - menu::level::kMixed + 1);
    }
    setLevelMarks();
    drawStatusLine();
}
