// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/resources/safe_save.h"

#include <vector>

#include "platform/platform.h"

namespace {

// A copy older than this is no save in progress anywhere: saves take a moment.
constexpr int64_t kStaleCopySeconds = 3600;
// How far the sweep looks: the game's folders are shallow.
constexpr int kSweepDepth = 8;
constexpr int kSweepFolders = 256;
constexpr size_t kMaxDosPath = 66;

bool isSaveCopy(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    return ext == "$$$" || ext == "$$%";
}

// The stale copies of one folder (a DOS path ending in a backslash) and of its sub-folders.
void sweepFolder(const std::string& folder, int depth, int& folders) {
    if (depth > kSweepDepth || ++folders > kSweepFolders) return;
    plat::DosFindState find;
    plat::DosFindData entry;
    std::vector<std::string> subFolders;
    for (plat::DosResult r =
             plat::dosFindFirst(folder + "*.*", plat::attr::kDirectory, find, entry);
         r.ok(); r = plat::dosFindNext(find, entry)) {
        const std::string path = folder + entry.name;
        if (path.size() > kMaxDosPath || entry.name == "." || entry.name == "..") continue;
        if (entry.attributes & plat::attr::kDirectory) {
            subFolders.push_back(path + "\\");
        } else if (isSaveCopy(entry.name) &&
                   plat::dosSecondsSinceWritten(path) > kStaleCopySeconds) {
            plat::dosDelete(path);
        }
    }
    for (const std::string& sub : subFolders) sweepFolder(sub, depth + 1, folders);
}

bool writeCopy(const std::string& copy, std::span<const uint8_t> bytes) {
    // A new file only: whatever is at the copy's name by now was put there by someone else.
    const plat::DosResult file = plat::dosCreateNew(copy);
    if (!file.ok()) return false;
    bool whole = true;
    if (!bytes.empty()) {
        const plat::DosResult wrote = plat::dosWrite(file.value, bytes);
        whole = wrote.ok() && wrote.value == static_cast<int>(bytes.size());
    }
    whole = whole && plat::dosCommit(file.value).ok();
    return plat::dosClose(file.value).ok() && whole;
}

}  // namespace

std::string safeSaveCopyName(std::string_view dosPath) {
    const size_t nameStart =
        dosPath.find_last_of("\\:") == std::string_view::npos ? 0 : dosPath.find_last_of("\\:") + 1;
    const std::string_view name = dosPath.substr(nameStart);
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    // For "C:\DATA\A.$$$" the name starts at 8 and the extension is "$$$", so the copy becomes
    // "A.$$%" and cannot be the target itself.
    const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    return std::string(dosPath.substr(0, nameStart)) + std::string(base) +
           (ext == "$$$" ? ".$$%" : ".$$$");
}

namespace {

using PutInPlace = plat::DosResult (*)(std::string_view from, std::string_view to);

bool saveThroughCopy(std::string_view dosPath, std::span<const uint8_t> bytes,
                     PutInPlace putInPlace) {
    const std::string copy = safeSaveCopyName(dosPath);
    plat::dosDelete(copy);  // a copy left by a save that was cut short
    if (!writeCopy(copy, bytes) || !putInPlace(copy, dosPath).ok()) {
        plat::dosDelete(copy);
        return false;
    }
    // The file already holds the new bytes; a folder the host cannot commit changes nothing.
    plat::dosCommitFolder(dosPath);
    return true;
}

}  // namespace

bool saveFileSafely(std::string_view dosPath, std::span<const uint8_t> bytes) {
    return saveThroughCopy(dosPath, bytes, plat::dosReplace);
}

bool createFileSafely(std::string_view dosPath, std::span<const uint8_t> bytes) {
    return saveThroughCopy(dosPath, bytes, plat::dosRename);
}

void removeStaleSaveCopies() {
    int folders = 0;
    sweepFolder("C:\\", 0, folders);
}
