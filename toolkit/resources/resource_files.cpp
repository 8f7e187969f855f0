// SPDX-License-Identifier: GPL-3.0-or-later
// Resource lookup: the logical disks, the drive each was last found on, the floppy search and
// the disk prompts, and loading a resource file into a named block.
#include <cstring>
#include <string>

#include "core/display.h"
#include "core/dos_text.h"
#include "core/settings.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "toolkit/input/events.h"
#include "toolkit/resources/resources.h"
#include "toolkit/resources/resources_internal.h"

// Finds a file on one of the logical disks and loads art files into named blocks. A lookup first
// tries the expected place, then alternates between the floppies and a prompt until the file turns
// up or the search is given up. Loading picks the art folder, looks the file up there and only
// then opens it for reading. The drive table carries a found drive over to later lookups, and two
// variables remember why the last open and the last load failed. initDriveTable has to run before
// lookups, once the installation settings are known.
char DriveTable[kLogicalDisks][3] = {"C:", "C:", "C:", "C:"};
char floppyList[3] = "";
// Set to 1 before each floppy attempt; the silent critical-error handler clears it.
int16_t searchOk = 1;

namespace {

const char* const kDiskPrompts[kLogicalDisks] = {
    N_("Please insert the program disk."),
    N_("Please insert the data disk."),
    N_("Please insert the records disk."),
    N_("Please insert the custom data disk."),
};

// Written only by a failing tryOpen and not reset by a success, so it means something only right
// after a failure.
OpenFailure lastFailure = OpenFailure::kMissing;
ResourceFailure lastLoadFailure = ResourceFailure::kMissing;

// The first line of the box of a hard-disk installation: what is wrong with the file.
const char* failureLine(OpenFailure failure) {
    switch (failure) {
        case OpenFailure::kFolder:
            return tr("A file's name is taken by a folder.");
        case OpenFailure::kDenied:
            return tr("A file can't be read (permission denied).");
        case OpenFailure::kUnreadable:
            return tr("A file can't be read.");
        case OpenFailure::kMissing:
            break;
    }
    return tr("A file is missing.");
}

// Neither marker set means floppies; this decides both the floppy list and how prompts behave.
bool floppyInstallation() {
    return !shellState.networkInstall && !shellState.hardDiskInstall;
}

// The search of a path whose drive letter the floppy search may rewrite; the letter comes back
// when the file is not found, so the next lookup still starts where it did.
int searchKeepingDrive(int disk, char* path, const char* name) {
    const char drive = path[0];
    const int found = searchWithPrompts(disk, path, name);
    if (!found) path[0] = drive;
    return found;
}

// Tries the path as given, then the floppies, and for a path without a drive puts the disk's drive
// in front first. With "ega\" and a table entry "C:", the search starts from "C:ega\"; found on A,
// the caller gets "A:ega\" and the entry becomes "A:".
int locateWithPath(char* path, size_t capacity, const char* name, int disk) {
    char* drive = DriveTable[disk];
    if (tryOpen(path, name)) return 1;
    if (path[0] != '\0' && path[1] == ':') return searchKeepingDrive(disk, path, name);

    std::string prefixed = std::string(drive) + path;
    // The buffer also holds the NUL, so 79 characters are the most that fit.
    if (prefixed.size() >= kMaxPathText) return 0;
    char t[kMaxPathText];
    copyTextOrRefuse(t, prefixed.c_str());
    if (!searchKeepingDrive(disk, t, name)) return 0;
    // The caller's buffer must take the drive in front, or the path would name another file.
    if (!copyTextOrRefuse({path, capacity}, t)) return 0;
    // Recorded last, so a refused copy leaves the table as it was.
    drive[0] = t[0];
    return 1;
}

}  // namespace

void initDriveTable() {
    // DOS counts drives from 0 for A, so 2 gives 'C'.
    const char current = static_cast<char>('A' + plat::dosCurrentDrive());
    for (auto& entry : DriveTable) {
        entry[0] = current;
        entry[1] = ':';
        entry[2] = '\0';
    }
    std::memset(floppyList, 0, sizeof floppyList);
    if (!floppyInstallation()) return;
    floppyList[0] = 'A';
    // Bits 6 and 7 of the BIOS equipment word hold the number of floppy drives less one; anything
    // but 0 means there is a B.
    if (plat::biosEquipmentWord() & 0xC0) floppyList[1] = 'B';
}

OpenFailure openFailureOf(std::string_view path, int dosError) {
    if (dosError == plat::dos_error::kFileNotFound || dosError == plat::dos_error::kPathNotFound)
        return OpenFailure::kMissing;
    plat::DosFindState search;
    plat::DosFindData found;
    if (!plat::dosFindFirst(path, plat::attr::kDirectory, search, found).ok()) {
        // Refused, yet not listed: the name is taken by something that is no file (a FIFO, a
        // device, a link that leads nowhere).
        return dosError == plat::dos_error::kAccessDenied ? OpenFailure::kUnreadable
                                                          : OpenFailure::kMissing;
    }
    // The DOS error alone can't tell a folder from a protected file, so what the directory search
    // found decides first: a folder refused with "access denied" is kFolder, a file is kDenied.
    if (found.attributes & plat::attr::kDirectory) return OpenFailure::kFolder;
    return dosError == plat::dos_error::kAccessDenied ? OpenFailure::kDenied
                                                      : OpenFailure::kUnreadable;
}

int tryOpen(const char* dir, const char* name) {
    const std::string path = joinDosPath(dir ? dir : "", name);
    const plat::DosResult file = plat::dosOpen(path, plat::OpenMode::read);
    if (!file.ok()) {
        lastFailure = openFailureOf(path, file.error);
        return 0;
    }
    plat::dosClose(file.value);
    return 1;
}

OpenFailure lastOpenFailure() {
    return lastFailure;
}

int searchFloppies(char* path, const char* name) {
    const char original = path[0];
    for (const char* letter = floppyList; *letter; ++letter) {
        path[0] = *letter;
        // Reset for each drive, or an error on A would also spoil a good attempt on B.
        searchOk = 1;
        if (tryOpen(path, name) && searchOk) return 1;
    }
    path[0] = original;
    return 0;
}

int promptForDisk(int disk, const char* path, const char* name) {
    flushEvents();
    if (!floppyInstallation()) {
        const std::string pathLine = formatMessage(tr("path = %s"), path);
        const std::string fileLine = formatMessage(tr("file = %s"), name);
        resourceMessageBox(60, 60,
                           {failureLine(lastFailure), pathLine.c_str(), fileLine.c_str(),
                            tr("Please reinstall the program.")},
                           nullptr, tr("OK"), false);
        // The answer doesn't matter with a single button; searchWithPrompts limits the repeats.
        return 1;
    }
    const int prompt = (shellState.threeInchInstall && disk == kDataDisk) ? kProgramDisk : disk;
    // Only 1 asks for another search. A box that could not be shown answers -1 and counts as Esc,
    // which keeps the unlimited floppy loop from running on.
    return resourceMessageBox(60, 60, {tr(kDiskPrompts[prompt])}, tr("Esc"), tr("OK"), false) == 1;
}

int searchWithPrompts(int disk, char* path, const char* name) {
    // On a hard-disk or network installation the box has only "OK": after it the search runs
    // once more, and a second failure counts as not found so the user is never trapped.
    int promptsLeft = floppyInstallation() ? -1 : 1;
    // Starting from 1, the order is search, prompt, search, give up. Starting from -1, neither
    // test of promptsLeft applies, and only a found file or Esc ends the loop.
    for (;;) {
        if (searchFloppies(path, name)) return 1;
        if (promptsLeft == 0) return 0;
        if (promptsLeft > 0) --promptsLeft;
        if (promptForDisk(disk, path, name) <= 0) return 0;
    }
}

int locateFile(char* path, size_t capacity, const char* name, int disk) {
    if (disk < 0 || disk >= kLogicalDisks || !name) return 0;
    setCriticalErrorHandler(onCriticalErrorSilently);
    int found = 0;
    if (!path) {
        char* drive = DriveTable[disk];
        // The table entry itself serves as the path, so a floppy letter written by the search
        // stays in the table.
        found = tryOpen(drive, name) || searchKeepingDrive(disk, drive, name);
    } else {
        found = locateWithPath(path, capacity, name, disk);
    }
    // Null brings back the standard handler, not whichever one was installed before.
    setCriticalErrorHandler(nullptr);
    return found;
}

void artFolderPath(char (&dir)[kMaxPathText], int disk, int displayCode) {
    copyTextCutting(dir, std::string(DriveTable[disk]) + artFolder(displayCode));
}

void artFilePath(char (&dir)[kMaxPathText], int disk, int displayCode, const char* name,
                 const char* language) {
    artFolderPath(dir, disk, displayCode);
    if (!language || !*language) return;
    const std::string own = std::string(dir) + language + "\\";
    if (own.size() >= kMaxPathText) return;
    setCriticalErrorHandler(onCriticalErrorSilently);
    // Only the disk's present drive is probed, without floppy search or prompt, so art that has no
    // version in this language falls back quietly to the common folder.
    const bool there = tryOpen(own.c_str(), name);
    setCriticalErrorHandler(nullptr);
    if (there) copyTextOrRefuse(dir, own.c_str());
}

BlockHolder loadResource(const char* name, size_t maxSize, bool forceEga, int disk) {
    lastLoadFailure = ResourceFailure::kMissing;
    if (disk < 0 || disk >= kLogicalDisks) return nullptr;
    char dir[kMaxPathText];
    artFilePath(dir, disk, forceEga ? kEgaDisplayCode : shellState.displayCode, name,
                catalogLanguage());
    if (!locateFile(dir, name, disk)) {
        if (lastOpenFailure() != OpenFailure::kMissing)
            lastLoadFailure = ResourceFailure::kUnreadable;
        return nullptr;
    }

    // The file was found, so failures from here on count as unreadable unless memory is short. The
    // value also stays after a success, so ask lastResourceFailure only after an empty result.
    lastLoadFailure = ResourceFailure::kUnreadable;
    const plat::DosResult file = plat::dosOpen(std::string(dir) + name, plat::OpenMode::read);
    if (!file.ok()) return nullptr;
    // The block has maxSize bytes whatever the file's length: a shorter file leaves zeros at the
    // end, a longer one is cut.
    BlockHolder block = allocNamed(name, maxSize);
    if (!block) {
        plat::dosClose(file.value);
        reportNoMemory(name);
        lastLoadFailure = ResourceFailure::kNoMemory;
        return nullptr;
    }
    plat::dosSeek(file.value, 0, plat::SeekFrom::start);
    const plat::DosResult got = plat::dosRead(file.value, block->span());
    plat::dosClose(file.value);
    if (!got.ok()) return nullptr;
    return block;
}

ResourceFailure lastResourceFailure() {
    return lastLoadFailure;
}

BlockHolder loadProgramResource(const char* name, size_t maxSize, bool forceEga) {
    return loadResource(name, maxSize, forceEga, kProgramDisk);
}

BlockHolder loadDataResource(const char* name, size_t maxSize, bool forceEga) {
    return loadResource(name, maxSize, forceEga, kDataDisk);
}
