// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's file commands: New, Open, Save and Save as, the question asked before changes
// would be lost, and the check that refuses to write over a file that is no problem file.
#include <cstring>
#include <string>

#include "core/dos_text.h"
#include "core/keys.h"
#include "core/translate.h"
#include "editor/editor_internal.h"
#include "platform/platform.h"
#include "wiz/file_requester.h"
#include "wiz/wiz_parts.h"

namespace editor {

namespace {

constexpr int kAnswerNo = 0, kAnswerSaved = 1, kAnswerCancel = 3;
constexpr int16_t kNoId = 1, kCancelId = 2, kYesId = 3;

ProblemSet& file() {
    return editorState.file;
}

// The acceptance check of "Open file.": the chosen file must be a problem file.
int openAcceptCheck() {
    return checkProblemFile(file().directory, file().fileName);
}

// Gives the requester the same overwrite check that a plain save makes directly, so
// saveProblemFile does not repeat it after the requester.
int saveAcceptCheck() {
    return checkSaveOver();
}

int requestEditorFile(const char* title, FileAcceptCheck accept) {
    char extension[4];
    copyTextCutting(extension, kExtension);
    return requestFile(title, file().fileName, file().directory, extension, accept);
}

// --- The question before changes are lost

struct SaveQuestion {
    WizDoubleFrame frame;
    WizLabel first, second;
    WizButton no, cancel, yes;
    WizDialog dialog;
};
// The dialog, its controls and its labels point into one another, so the question is built in
// place and must not be copied.
SaveQuestion question;

void buildQuestion() {
    constexpr uint8_t kEnds = wiz_behaviour::kEndsDialog;
    SaveQuestion& q = question;
    // TRANSLATORS: button 30 pixels wide, at most 26 pixels of text
    q.yes.build(kYesId, 263, 45, 30, kWizButtonHeight, tr("Yes"), kWizButtonKeys, kEnds);
    // TRANSLATORS: button 54 pixels wide, at most 50 pixels of text
    q.cancel.build(kCancelId, 123, 45, 54, kWizButtonHeight, tr("Cancel"), kWizButtonKeys, kEnds);
    q.cancel.setHotKey(ascii::kEsc);
    // TRANSLATORS: button 30 pixels wide, at most 26 pixels of text
    q.no.build(kNoId, 7, 45, 30, kWizButtonHeight, tr("No"), kWizButtonKeys, kEnds);
    q.yes.setFocus(true);
    // TRANSLATORS: the second line of a dialog 300 pixels wide, from x 10: at most 280 pixels
    const char* second = tr("last save.  Do you want to save new changes?");
    q.second = WizLabel{0, 0x0F, kTkCopy, 10, 28, second, nullptr};
    // TRANSLATORS: the first line of a dialog 300 pixels wide, from x 10: at most 280 pixels;
    // the sentence goes on in the second line
    const char* first = tr("The contents of your file have changed since the");
    q.first = WizLabel{0, 0x0F, kTkCopy, 10, 15, first, &q.second};
    WizDialog& d = q.dialog;
    d = makeWizDialog(0, 300, 65,
                      wiz_dialog::kSaveUnder | wiz_dialog::kZoomOpen | wiz_dialog::kZoomClose);
    d.controls = linkWizControls({&q.no.control, &q.cancel.control, &q.yes.control});
    d.labels = &q.first;
    d.shapes = q.frame.build(d.width, d.height);
}

}  // namespace

void reportInvalidProblem(int number) {
    // TRANSLATORS: message box at x 25, each line at most 275 pixels; %d is 1 to 39; the
    // sentence goes on in the next line
    const std::string first = formatMessage(tr("Problem number %d is invalid.  This must"), number);
    showEditorMessage(25, 50, {first.c_str(), tr("be corrected before the file can be saved.")});
}

std::string editorFilePath() {
    return joinDosPath(fieldText(file().directory), file().fileName);
}

int checkSaveOver() {
    const plat::DosResult opened = plat::dosOpen(editorFilePath(), plat::OpenMode::read);
    if (!opened.ok()) return 1;
    const plat::DosResult end = plat::dosSeek(opened.value, 0, plat::SeekFrom::end);
    plat::dosClose(opened.value);
    const char* name = file().fileName;
    if (!end.ok() || end.value != static_cast<int>(kProblemFileSize)) {
        // TRANSLATORS: message box at x 45, each line at most 255 pixels; %s is a DOS file name;
        // the sentence goes on in the next line
        const std::string line = formatMessage(tr("The file \"%s\""), name);
        showEditorMessage(45, 50, {line.c_str(), tr("is locked, and can't be saved over."), ""});
        return 0;
    }
    // TRANSLATORS: message box at x 65, each line at most 235 pixels; the question goes on in
    // the next line with the file's name
    const char* first = tr("Replace contents of");
    // TRANSLATORS: the end of "Replace contents of": %s is a DOS file name
    const std::string second = formatMessage(tr("\"%s\"?"), name);
    const char* lines[] = {first, second.c_str()};
    const uint16_t aligns[] = {wiz_align::kCentre, wiz_align::kCentre};
    // "No" holds the focus: Enter keeps the file as it is.
    return showMessageBox(65, 50, lines, aligns, 2, tr("No"), tr("Yes"), 1, nullptr) == 0 ? 0 : 1;
}

int saveProblemFile(bool withRequester) {
    if (const int invalid = firstInvalidProblem(file().image)) {
        reportInvalidProblem(invalid);
        return 0;
    }
    if (withRequester) {
        // TRANSLATORS: the title of the file requester, 154 pixels wide: at most 140 pixels
        if (requestEditorFile(tr("Save file."), saveAcceptCheck) != kFileAccepted) return 0;
    } else if (!checkSaveOver()) {
        return 0;
    }
    if (!writeProblemFile(file())) {
        // The changes stay marked: nothing is lost by a write that did not happen.
        // TRANSLATORS: message box at x 45, each line at most 255 pixels; %s is a DOS file name;
        // the sentence goes on in the next line
        const std::string line = formatMessage(tr("The file \"%s\""), file().fileName);
        showEditorMessage(45, 50, {line.c_str(), tr("could not be saved.")});
        return 0;
    }
    editorState.changed = false;
    enableMenuItem(menu_item::kFileMenu, menu_item::kSave, true);
    return 1;
}

int askSaveChanges() {
    buildQuestion();
    if (openWizDialog(&question.dialog, 8, 53) != 0) {
        showEditorMessage(3, 25, {"low memory a7"});
        return kAnswerCancel;
    }
    WizControl* ending = DoDialog();
    closeWizDialog();
    // A dialog that failed or ended without a control counts as Cancel, the answer that keeps the
    // changes.
    if (ending == kWizFailed || !ending) {
        showEditorMessage(3, 25, {"low memory a8"});
        return kAnswerCancel;
    }
    // The control lives in the static question, so its id can still be read after the dialog is
    // closed.
    if (ending->id == kNoId) return kAnswerNo;
    // Yes asks for a name even if the file has one. A save that is refused or fails becomes
    // Cancel, so the command that asked does not throw the changes away.
    if (ending->id == kYesId) return saveProblemFile(true) ? kAnswerSaved : kAnswerCancel;
    return kAnswerCancel;
}

bool newFileCommand() {
    if (editorState.changed && askSaveChanges() == kAnswerCancel) return false;
    file().image = newProblemFile();
    copyTextCutting(file().fileName, kUntitled);
    editorState.changed = false;
    menusForNewFile();
    return true;
}

bool openFileCommand() {
    if (editorState.changed && askSaveChanges() == kAnswerCancel) return false;
    const ProblemSet before = file();
    // TRANSLATORS: the title of the file requester, 154 pixels wide: at most 140 pixels
    if (requestEditorFile(tr("Open file."), openAcceptCheck) != kFileAccepted) return false;
    if (!readProblemFile(file(), kCustomDataDisk)) {
        // The image is the old one: it keeps the name it belongs to, so that a later Save
        // cannot put it over the file that was refused.
        std::memcpy(file().directory, before.directory, sizeof before.directory);
        std::memcpy(file().fileName, before.fileName, sizeof before.fileName);
        return false;
    }
    editorState.changed = false;
    menusForOpenedFile();
    return true;
}

bool saveFileCommand(bool withRequester) {
    // The result is not used: the answer is true even after a refused save, so the caller shows
    // problem 1 either way.
    saveProblemFile(withRequester);
    enableMenuItem(menu_item::kEditMenu, menu_item::kDelete, false);
    return true;
}

}  // namespace editor
