// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's file commands: New, Open, Save and Save as, the question asked before changes
// would be lost, and the check that refuses to write over a file that is no problem file.
#include <cstring>
#include <string>

#include "core/dos_text.h"
#include "core/keys.h"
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

std::string quoted(const char* name) {
    return std::string("\"") + name + "\"";
}

// The acceptance check of "Open file.": the chosen file must be a problem file.
int openAcceptCheck() {
    return checkProblemFile(file().directory, file().fileName);
}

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
SaveQuestion question;

void buildQuestion() {
    constexpr uint8_t kEnds = wiz_behaviour::kEndsDialog;
    SaveQuestion& q = question;
    q.yes.build(kYesId, 263, 45, 30, kWizButtonHeight, "Yes", kWizButtonKeys, kEnds);
    q.cancel.build(kCancelId, 123, 45, 54, kWizButtonHeight, "Cancel", kWizButtonKeys, kEnds);
    q.cancel.setHotKey(ascii::kEsc);
    q.no.build(kNoId, 7, 45, 30, kWizButtonHeight, "No", kWizButtonKeys, kEnds);
    q.yes.setFocus(true);
    q.second =
        WizLabel{0, 0x0F, kTkCopy, 10, 28, "last save.  Do you want to save new changes?", nullptr};
    q.first = WizLabel{
        0, 0x0F, kTkCopy, 10, 15, "The contents of your file have changed since the", &q.second};
    WizDialog& d = q.dialog;
    d = makeWizDialog(0, 300, 65,
                      wiz_dialog::kSaveUnder | wiz_dialog::kZoomOpen | wiz_dialog::kZoomClose);
    d.controls = linkWizControls({&q.no.control, &q.cancel.control, &q.yes.control});
    d.labels = &q.first;
    d.shapes = q.frame.build(d.width, d.height);
}

}  // namespace

void reportInvalidProblem(int number) {
    const std::string first =
        "Problem number " + std::to_string(number) + " is invalid.  This must";
    showEditorMessage(25, 50, {first.c_str(), "be corrected before the file can be saved."});
}

std::string editorFilePath() {
    return joinDosPath(fieldText(file().directory), file().fileName);
}

int checkSaveOver() {
    const plat::DosResult opened = plat::dosOpen(editorFilePath(), plat::OpenMode::read);
    if (!opened.ok()) return 1;
    const plat::DosResult end = plat::dosSeek(opened.value, 0, plat::SeekFrom::end);
    plat::dosClose(opened.value);
    const std::string name = quoted(file().fileName);
    if (!end.ok() || end.value != static_cast<int>(kProblemFileSize)) {
        showEditorMessage(
            45, 50, {("The file " + name).c_str(), "is locked, and can't be saved over.", ""});
        return 0;
    }
    const std::string second = name + "?";
    const char* lines[] = {"Replace contents of", second.c_str()};
    const uint16_t aligns[] = {wiz_align::kCentre, wiz_align::kCentre};
    // "No" holds the focus: Enter keeps the file as it is.
    return showMessageBox(65, 50, lines, aligns, 2, "No", "Yes", 1, nullptr) == 0 ? 0 : 1;
}

int saveProblemFile(bool withRequester) {
    if (const int invalid = firstInvalidProblem(file().image)) {
        reportInvalidProblem(invalid);
        return 0;
    }
    if (withRequester) {
        if (requestEditorFile("Save file.", saveAcceptCheck) != kFileAccepted) return 0;
    } else if (!checkSaveOver()) {
        return 0;
    }
    if (!writeProblemFile(file())) {
        // The changes stay marked: nothing is lost by a write that did not happen.
        showEditorMessage(45, 50,
                          {("The file " + quoted(file().fileName)).c_str(), "could not be saved."});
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
    if (ending == kWizFailed || !ending) {
        showEditorMessage(3, 25, {"low memory a8"});
        return kAnswerCancel;
    }
    if (ending->id == kNoId) return kAnswerNo;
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
    if (requestEditorFile("Open file.", openAcceptCheck) != kFileAccepted) return false;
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
    saveProblemFile(withRequester);
    enableMenuItem(menu_item::kEditMenu, menu_item::kDelete, false);
    return true;
}

}  // namespace editor
