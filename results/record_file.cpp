// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing, checking, finding and deleting record files, appending the round's record, and the
// record the program keeps in memory.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/settings.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "results/records.h"
#include "results/records_internal.h"
#include "toolkit/resources/resources.h"
#include "wiz/file_requester.h"
#include "wiz/wiz.h"

// Shared by the whole program: takeRecordCopies fills its texts, and appendRecord writes it to the
// file as it stands at that moment.
ResultRecord resultRecord{};
// Tells checkRecordFile whether a file without records will do, so it has to be set before a
// requester or a check starts.
int recordRequestMode = kRecordModeChoose;

namespace records_detail {

// These point at the shell's own buffers rather than at copies, so a choice made in the requester
// is at once the shell's record file.
char* recordDirBuffer = shellState.recordDir;
char* recordNameBuffer = shellState.recordFile;

std::string keptRecordPath() {
    return joinDosPath(recordDirBuffer, recordNameBuffer);
}

void showRecordMessage(int x, int y, const std::string& line, const char* button) {
    tkShowCursor();
    const char* lines[] = {line.c_str()};
    static const uint16_t kAligns[] = {wiz_align::kCentre};
    showMessageBox(x, y, lines, kAligns, 1, nullptr, button, 0, nullptr);
}

int findRecordFileAt(const char* directory, const char* name, bool offerNewFile) {
    static const uint16_t kAligns[] = {wiz_align::kCentre};
    for (;;) {
        wizError = 0;
        const std::string path = joinDosPath(directory, name);
        const plat::DosResult opened = plat::dosOpen(path, plat::OpenMode::readWrite);
        if (opened.ok()) {
            plat::dosClose(opened.value);
            return wizError == 5 ? 0 : 1;
        }
        tkShowCursor();
        // A file that is there but cannot be opened (the user may have been told why by the
        // critical-error box) is never reported missing.
        const bool missing = openFailureOf(path, opened.error) == OpenFailure::kMissing;
        // TRANSLATORS: message box at x 85, at most 215 pixels; %s is a DOS path
        const char* format = missing ? tr("Cannot find: %s") : tr("Cannot open: %s");
        const std::string line = formatMessage(format, path.c_str());
        const char* lines[] = {line.c_str()};
        if (showMessageBox(85, 60, lines, kAligns, 1, tr("Continue"), tr("Retry"), 0, nullptr) == 1)
            continue;
        if (!offerNewFile) return 0;
        // TRANSLATORS: message box at x 85, at most 215 pixels
        const char* const ask[] = {tr("Choose a new record file?")};
        if (showMessageBox(85, 60, ask, kAligns, 1, tr("Cancel"), tr("OK"), 0, nullptr) != 1)
            return 0;
        return chooseRecordFile();
    }
}

}  // namespace records_detail

using namespace records_detail;

namespace {

// The buffers of the record-file requesters.
constexpr size_t kDirSize = sizeof(ShellState::recordDir);
constexpr size_t kNameSize = sizeof(ShellState::recordFile);
constexpr const char* kRecordExtension = "REC";

// Three characters and the NUL, just enough for the extension.
char requestExtension[4] = "";
// Deleting has buffers of its own, so browsing for a file to delete does not change the kept
// record file.
char deleteDir[kDirSize] = "";
char deleteName[kNameSize] = "";

// The requesters get this buffer to work in, so it is set again before each request.
void resetExtension() {
    std::strcpy(requestExtension, kRecordExtension);
}

// The requester calls its check without arguments, which is why the delete buffers sit at file
// level.
int checkFileToDelete() {
    return checkRecordFile(deleteDir, deleteName);
}

bool confirmDelete(const std::string& name) {
    // TRANSLATORS: message box at x 60, at most 240 pixels; %s is a DOS file name
    const std::string question = formatMessage(tr("Delete File %s?"), name.c_str());
    const char* lines[] = {question.c_str()};
    static const uint16_t kAligns[] = {wiz_align::kCentre};
    tkShowCursor();
    // "No" holds the focus: Enter keeps the file.
    return showMessageBox(60, 70, lines, kAligns, 1, tr("No"), tr("Yes"), 1, nullptr) == 1;
}

// DOS names are the same in any case.
bool sameDosPath(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The file of misses goes with its record file; there is none to delete for most files.
void deleteMissesBeside(const std::string& recordPath) {
    const std::string misses = missesPathFor(recordPath);
    if (misses.empty()) return;
    const int error = plat::dosDelete(misses).error;
    if (error == 0 || error == plat::dos_error::kFileNotFound) return;
    const size_t name = misses.find_last_of("\\:") + 1;
    // TRANSLATORS: message box at x 60, at most 240 pixels; %s is a DOS file name
    showRecordMessage(
        60, 70, formatMessage(tr("Could not delete %s?"), misses.substr(name).c_str()), tr("Ok"));
}

}  // namespace

void takeRecordCopies() {
    setRecordText(resultRecord.studentName, shellState.studentName);
    setRecordText(resultRecord.dateText, shellState.dateText);
    // Outside the custom subject the file name is emptied, so the name from an earlier round does
    // not stay in the record.
    const bool custom = shellState.subject == 8;
    setRecordText(resultRecord.customFile, custom ? shellState.customDataFile : "");
}

// Null keeps the current buffer. The pointers are kept, so the buffers must outlive their use here
// and be as large as the shell's, whose sizes the requester is given.
void initRecordFiles(char* directory, char* name) {
    if (directory) recordDirBuffer = directory;
    if (name) recordNameBuffer = name;
}

int chooseRecordFile() {
    recordRequestMode = kRecordModeChoose;
    resetExtension();
    const int answer =
        // TRANSLATORS: the title of the file requester, 154 pixels wide: at most 120 pixels
        requestFile((std::string(5, ' ') + tr("Choose a record file.")).c_str(), recordNameBuffer,
                    kNameSize, recordDirBuffer, kDirSize, requestExtension, sizeof requestExtension,
                    prepareRecordFile);
    return answer == kFileAccepted ? 1 : 0;
}

// The requester's check for choosing: 1 accepts the file, 0 does not. A newly made file needs no
// further test, while one with contents has to prove to be a record file.
int prepareRecordFile() {
    switch (prepareRecordFileAt(keptRecordPath())) {
        case PrepareOutcome::kMadeRecordFile:
            return 1;
        case PrepareOutcome::kNotEmpty:
            return checkRecordFile(recordDirBuffer, recordNameBuffer);
        case PrepareOutcome::kNotOpened:
            break;
    }
    return 0;
}

int checkRecordFile(const char* directory, const char* name) {
    const RecordFileInfo info = inspectRecordFile(joinDosPath(directory, name));
    if (!info.opened) return 0;
    if (!info.magicOk) {
        // TRANSLATORS: message box at x 135, at most 165 pixels with its button
        showRecordMessage(135, 75, tr("This is not a record file."), tr("Retry"));
        return 0;
    }
    if (recordRequestMode == kRecordModeChoose || info.usableCount() != 0) return 1;
    // TRANSLATORS: message box at x 135, at most 165 pixels with its button
    showRecordMessage(135, 75, tr("This record file is empty."), tr("Retry"));
    return 0;
}

int findRecordFile() {
    return findRecordFileAt(recordDirBuffer, recordNameBuffer, true);
}

namespace {

// What the pupil is told about an append that did not keep the record.
void reportAppend(AppendResult result) {
    switch (result) {
        case AppendResult::kNotRecordFile:
            // Another file took the record file's place: it is left as it is.
            showRecordMessage(135, 75, tr("This is not a record file."), tr("OK"));
            break;
        case AppendResult::kFull:
            // TRANSLATORS: message box at x 135, at most 165 pixels
            showRecordMessage(135, 75, tr("The record file is full."), tr("OK"));
            break;
        case AppendResult::kNotOpened:
        case AppendResult::kNotLocked:
        case AppendResult::kWriteFailed:
        case AppendResult::kNotAnswered:
            // A record is kept only when it and its count reached the disk.
            // TRANSLATORS: message box at x 135, at most 165 pixels
            showRecordMessage(135, 75, tr("The record could not be saved."), tr("OK"));
            break;
        case AppendResult::kAppended:
        case AppendResult::kBusy:  // the user gave up at "The record file is in use."
            break;
    }
}

bool onRemoteDrive(const std::string& path) {
    const int drive = path.size() >= 2 && path[1] == ':'
                          ? std::toupper(static_cast<unsigned char>(path[0])) - 'A'
                          : plat::dosCurrentDrive();
    return plat::dosDriveRemote(drive);
}

// A class folder on a server: the records waiting on this machine go first, so the file keeps
// the rounds' order. When the server does not answer (the pupil has seen the "not ready" box),
// the round waits with them; the pupil is told once, when the first one waits.
bool appendToClassFolder(const std::string& path, std::span<const MissedTry> misses) {
    const bool othersWait = fileUnsentRecords() > 0;
    const AppendResult result =
        othersWait ? AppendResult::kNotAnswered : appendRecordTo(path, resultRecord, misses);
    if (result == AppendResult::kNotOpened) return false;  // gone: looked for as any file
    if (result != AppendResult::kNotAnswered) {
        reportAppend(result);
        return true;
    }
    if (!keepUnsentRecord(path, resultRecord, misses))
        reportAppend(result);
    else if (!othersWait)
        // TRANSLATORS: message box at x 60, at most 240 pixels
        showRecordMessage(60, 75, tr("Saved on this machine; it will be sent to the class folder."),
                          tr("OK"));
    return true;
}

}  // namespace

void appendRecord(std::span<const MissedTry> misses) {
    if (!shellState.recordKeeping) return;
    recordRequestMode = kRecordModeAppend;
    if (onRemoteDrive(keptRecordPath()) && appendToClassFolder(keptRecordPath(), misses)) return;
    if (!findRecordFile()) return;
    reportAppend(appendRecordTo(keptRecordPath(), resultRecord, misses));
}

bool deleteRecordFile() {
    recordRequestMode = kRecordModeChoose;
    deleteName[0] = '\0';
    copyTextCutting(deleteDir, recordDirBuffer);
    resetExtension();
    // TRANSLATORS: the title of the file requester, 154 pixels wide: at most 130 pixels
    if (requestFile((std::string(3, ' ') + tr("Delete a record file.")).c_str(), deleteName,
                    deleteDir, requestExtension, checkFileToDelete) != kFileAccepted)
        return false;
    if (!confirmDelete(deleteName)) return false;
    const std::string path = joinDosPath(deleteDir, deleteName);
    if (!plat::dosDelete(path).ok()) {
        showRecordMessage(60, 70, formatMessage(tr("Could not delete %s?"), deleteName), tr("Ok"));
        return false;
    }
    deleteMissesBeside(path);
    return sameDosPath(path, keptRecordPath());
}
