// SPDX-License-Identifier: GPL-3.0-or-later
#include "problems/problem_set.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/dos_text.h"
#include "core/settings.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "problems/problem_rules.h"
#include "toolkit/resources/safe_save.h"
#include "wiz/wiz.h"

ProblemSet activeProblems = [] {
    ProblemSet set{};
    clearProblemFile(set.image);
    return set;
}();
int16_t currentProblem = 0;

namespace {

// The built-in files' names come from these (English in every language).
const char* const kSubjectMenuNames[] = {
    "Addition", "Subtraction", "Multiplication", "Division", "Fractions, Decimals, Percents",
    "Review",
};
constexpr int kBuiltInSubjects = 6;

const char* bareName(const char* name) {
    const char* bare = name;
    for (const char* c = name; *c; ++c) {
        if (*c == '\\' || *c == ':') bare = c + 1;
    }
    return bare;
}

// While a quiet load runs, its report goes here instead of into a box.
std::string* quietReason = nullptr;
// While a built-in set loads: its files are the program's, not the teacher's to replace.
bool loadingBuiltIn = false;

// "The file "NAME"", the reason and, for a teacher's own file, the advice to choose another.
void reportProblemFile(const char* name, const std::string& reason) {
    if (quietReason) {
        *quietReason = reason;
        return;
    }
    const std::string first = formatMessage(tr("The file \"%s\""), bareName(name));
    const char* lines[] = {first.c_str(), reason.c_str(), tr("Please choose another file.")};
    const uint16_t aligns[] = {wiz_align::kCentre, wiz_align::kCentre, wiz_align::kCentre};
    showMessageBox(45, 50, lines, aligns, loadingBuiltIn ? 2 : 3, nullptr, tr("OK"), 0, nullptr);
}

// The box's second line for a file that cannot be opened: missing, a folder, or not readable.
std::string reasonOf(OpenFailure failure) {
    switch (failure) {
        case OpenFailure::kMissing:
            // TRANSLATORS: a reason: the line under 'The file "NAME"'
            return tr("can't be located.");
        case OpenFailure::kFolder:
            return tr("is a folder, not a problem file.");
        case OpenFailure::kDenied:
            return tr("can't be read (permission denied).");
        case OpenFailure::kUnreadable:
            break;
    }
    return tr("can't be read.");
}

std::string openFailure(const std::string& path, int error) {
    return reasonOf(openFailureOf(path, error));
}

// The directory and name of the current subject's file: "data\" and its built-in name, or the
// custom file of "Your Data".
bool currentProblemFile(char (&directory)[kMaxPathText], char (&name)[kMaxProblemNameChars + 1]) {
    if (shellState.subject != kCustomSubject) {
        return copyTextOrRefuse(directory, kProblemDataDir, kMaxPathText) &&
               builtInProblemFileName(shellState.subject, shellState.level, name);
    }
    return copyTextOrRefuse(directory, shellState.customDataDir, sizeof shellState.customDataDir) &&
           copyTextOrRefuse(name, shellState.customDataFile, sizeof shellState.customDataFile) &&
           name[0] != '\0';
}

}  // namespace

bool builtInProblemFileName(int subject, int level, char (&out)[kMaxProblemNameChars + 1]) {
    out[0] = '\0';
    if (subject < 1 || subject > kBuiltInSubjects) return false;
    char name[32];
    std::snprintf(name, sizeof name, "%.3s%d.dat", kSubjectMenuNames[subject - 1], level);
    return copyTextOrRefuse(out, name, sizeof name);
}

// loadProblemSet's work.
static int loadSet() {
    clearProblemFile(activeProblems.image);
    activeProblems.directory[0] = '\0';
    activeProblems.fileName[0] = '\0';
    char directory[kMaxPathText];
    char name[kMaxProblemNameChars + 1];
    if (!currentProblemFile(directory, name)) return 0;
    const bool own = shellState.subject == kCustomSubject;
    const int disk = own ? kCustomDataDisk : kDataDisk;
    // A teacher's own file on a hard disk is not a missing part of the program: no lookup box
    // ("Please reinstall"), the file's own report says what is wrong with it.
    const bool installed = shellState.hardDiskInstall || shellState.networkInstall;
    if (!(own && installed) && !locateFile(directory, name, disk)) {
        if (own) reportProblemFile(name, tr("can't be located."));
        return 0;
    }
    // The lookup may have put a drive in front of the directory.
    if (!copyTextOrRefuse(activeProblems.directory, directory, sizeof directory)) return 0;
    copyTextOrRefuse(activeProblems.fileName, name, sizeof name);
    if (!readProblemFile(activeProblems, disk)) return 0;
    // A set with a malformed problem would be drilled with blanks and wrong answers: none of it
    // is presented.
    if (const int bad = firstInvalidProblem(activeProblems.image)) {
        reportProblemFile(name, formatMessage(tr("has an invalid problem (number %d)."), bad));
        clearProblemFile(activeProblems.image);
        return 0;
    }
    return 1;
}

int loadProblemSet() {
    loadingBuiltIn = shellState.subject != kCustomSubject;
    const int loaded = loadSet();
    loadingBuiltIn = false;
    return loaded;
}

void endWithoutProblemSet() {
    fatalEndAfterBox(tr("The problem set cannot be reloaded."));
}

int loadProblemSetQuietly(std::string& reason) {
    reason = tr("could not be opened.");
    // On a hard disk or network the lookup would end with "Please reinstall the program." for a
    // teacher's file that is simply gone: it is not looked for on other drives.
    char directory[kMaxPathText];
    char name[kMaxProblemNameChars + 1];
    const bool installed = shellState.hardDiskInstall || shellState.networkInstall;
    if (installed && currentProblemFile(directory, name) && !tryOpen(directory, name)) {
        reason = reasonOf(lastOpenFailure());
        clearProblemFile(activeProblems.image);
        activeProblems.directory[0] = '\0';
        activeProblems.fileName[0] = '\0';
        return 0;
    }
    quietReason = &reason;
    const int loaded = loadProblemSet();
    quietReason = nullptr;
    return loaded;
}

int checkProblemFile(const char* directory, const char* name) {
    const std::string path = joinDosPath(fieldText({directory, kMaxPathText}), name);
    const plat::DosResult file = plat::dosOpen(path, plat::OpenMode::read);
    if (!file.ok()) {
        reportProblemFile(name, openFailure(path, file.error));
        return 0;
    }
    const plat::DosResult end = plat::dosSeek(file.value, 0, plat::SeekFrom::end);
    plat::dosClose(file.value);
    if (!end.ok() || end.value != static_cast<int>(kProblemFileSize)) {
        reportProblemFile(name, tr("could not be opened."));
        return 0;
    }
    return 1;
}

int readProblemFile(ProblemSet& set, int disk) {
    if (!checkProblemFile(set.directory, set.fileName)) return 0;
    char directory[kMaxPathText] = "";
    copyTextOrRefuse(directory, set.directory, sizeof set.directory);
    if (!locateFile(directory, set.fileName, disk)) {
        // The lookup's box has said why a file that is there cannot be read.
        if (lastOpenFailure() != OpenFailure::kMissing) return 0;
        fatalError("File not found after file requestor2");
    }
    const std::string path = joinDosPath(fieldText(directory), set.fileName);
    const plat::DosResult file = plat::dosOpen(path, plat::OpenMode::read);
    if (!file.ok()) {
        // Gone since the check: the program's own end. Still there but unreadable (a drive
        // that failed, a permission changed): the file's report, and the set stays empty.
        if (openFailureOf(path, file.error) == OpenFailure::kMissing)
            fatalError("File not found after file requestor2");
        reportProblemFile(set.fileName, openFailure(path, file.error));
        return 0;
    }
    // One byte more than the image, so that a file that grew since the check shows.
    uint8_t bytes[kProblemFileSize + 1];
    const plat::DosResult got = plat::dosRead(file.value, bytes);
    plat::dosClose(file.value);
    if (!got.ok() || !decodeProblemFile(std::span(bytes, size_t(got.value)), set.image)) {
        reportProblemFile(set.fileName, tr("could not be opened."));
        return 0;
    }
    return 1;
}

int writeProblemFile(const ProblemSet& set) {
    const std::string path = joinDosPath(fieldText(set.directory), set.fileName);
    const ProblemFileBytes bytes = encodeProblemFile(set.image);
    // A new copy replaces the file only once it is whole: a failed save keeps the old file.
    if (!saveFileSafely(path, bytes)) return 0;
    plat::TraceEvent("file-write").str("path", path).num("bytes", kProblemFileSize).emit();
    return 1;
}

int rocketDirectionOf(const ProblemFile& file, int index) {
    if (index < 0 || index >= kProblemSlots) return 0;
    return file.rocketDirection[index];
}

int trashDirectionOf(const ProblemFile& file, int index) {
    if (index < 0 || index >= kProblemSlots) return 0;
    return file.trashDirection[index];
}
