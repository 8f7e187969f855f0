// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing, checking, finding and deleting record files, appending the round's record, and the
// record the program keeps in memory.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/settings.h"
#include "platform/platform.h"
#include "results/records.h"
#include "results/records_internal.h"
#include "toolkit/resources/resources.h"
#include "wiz/file_requester.h"
#include "wiz/wiz.h"

ResultRecord resultRecord{};
int recordRequestMode = kRecordModeChoose;

namespace records_detail {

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
        const std::string line = (missing ? "Cannot find: " : "Cannot open: ") + path;
        const char* lines[] = {line.c_str()};
        if (showMessageBox(85, 60, lines, kAligns, 1, "Continue", "Retry", 0, nullptr) == 1)
            continue;
        if (!offerNewFile) return 0;
        static const char* const kAsk[] = {"Choose a new record file?"};
        if (showMessageBox(85, 60, kAsk, kAligns, 1, "Cancel", "OK", 0, nullptr) != 1) return 0;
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

char requestExtension[4] = "";
char deleteDir[kDirSize] = "";
char deleteName[kNameSize] = "";

void resetExtension() {
    std::strcpy(requestExtension, kRecordExtension);
}

int checkFileToDelete() {
    return checkRecordFile(deleteDir, deleteName);
}

bool confirmDelete(const std::string& name) {
    const std::string question = "Delete File " + name + "?";
    const char* lines[] = {question.c_str()};
    static const uint16_t kAligns[] = {wiz_align::kCentre};
    tkShowCursor();
    // "No" holds the focus: Enter keeps the file.
    return showMessageBox(60, 70, lines, kAligns, 1, "No", "Yes", 1, nullptr) == 1;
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
    showRecordMessage(60, 70, "Could not delete " + misses.substr(name) + "?", "Ok");
}

}  // namespace

void takeRecordCopies() {
    setRecordText(resultRecord.studentName, shellState.studentName);
    setRecordText(resultRecord.dateText, shellState.dateText);
    const bool custom = shellState.subject == 8;
    setRecordText(resultRecord.customFile, custom ? shellState.customDataFile : "");
}

void initRecordFiles(char* directory, char* name) {
    if (directory) recordDirBuffer = directory;
    if (name) recordNameBuffer = name;
}

int chooseRecordFile() {
    recordRequestMode = kRecordModeChoose;
    resetExtension();
    const int answer =
        requestFile("     Choose a record file.", recordNameBuffer, kNameSize, recordDirBuffer,
                    kDirSize, requestExtension, sizeof requestExtension, prepareRecordFile);
    return answer == kFileAccepted ? 1 : 0;
}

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
        showRecordMessage(135, 75, "This is not a record file.", "Retry");
        return 0;
    }
    if (recordRequestMode == kRecordModeChoose || info.usableCount() != 0) return 1;
    showRecordMessage(135, 75, "This record file is empty.", "Retry");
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
            showRecordMessage(135, 75, "This is not a record file.", "OK");
            break;
        case AppendResult::kFull:
            showRecordMessage(135, 75, "The record file is full.", "OK");
            break;
        case AppendResult::kNotOpened:
        case AppendResult::kNotLocked:
        case AppendResult::kWriteFailed:
        case AppendResult::kNotAnswered:
            // A record is kept only when it and its count reached the disk.
            showRecordMessage(135, 75, "The record could not be saved.", "OK");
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
bool appendToClassFolder(const std::string& path) {
    const bool othersWait = fileUnsentRecords() > 0;
    const AppendResult result =
        othersWait ? AppendResult::kNotAnswered : appendRecordTo(path, resultRecord);
    if (result == AppendResult::kNotOpened) return false;  // gone: looked for as any file
    if (result != AppendResult::kNotAnswered) {
        reportAppend(result);
        return true;
    }
    if (!keepUnsentRecord(path, resultRecord))
        reportAppend(result);
    else if (!othersWait)
        showRecordMessage(60, 75, "Saved on this machine; it will be sent to the class folder.",
                          "OK");
    return true;
}

}  // namespace

void appendRecord(std::span<const MissedTry> misses) {
    if (!shellState.recordKeeping) return;
    recordRequestMode = kRecordModeAppend;
    // A class folder on a server keeps the rounds only: the problems missed stay on the desktop.
    if (onRemoteDrive(keptRecordPath()) && appendToClassFolder(keptRecordPath())) return;
    if (!findRecordFile()) return;
    reportAppend(appendRecordTo(keptRecordPath(), resultRecord, misses));
}

bool deleteRecordFile() {
    recordRequestMode = kRecordModeChoose;
    deleteName[0] = '\0';
    copyTextCutting(deleteDir, recordDirBuffer);
    resetExtension();
    if (requestFile("   Delete a record file.", deleteName, deleteDir, requestExtension,
                    checkFileToDelete) != kFileAccepted)
        return false;
    if (!confirmDelete(deleteName)) return false;
    const std::string path = joinDosPath(deleteDir, deleteName);
    if (!plat::dosDelete(path).ok()) {
        showRecordMessage(60, 70, std::string("Could not delete ") + deleteName + "?", "Ok");
        return false;
    }
    deleteMissesBeside(path);
    return sameDosPath(path, keptRecordPath());
}
