// SPDX-License-Identifier: GPL-3.0-or-later
// Per-user mode: drive C: is the user's folder laid over the read-only installed data. Reads
// fall back to the installed data; a first write copies the installed file into the user's
// folder; a delete or rename of an installed file hides it (the hidden list).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "platform/dos/dos_internal.h"
#include "platform/dos/host_files.h"
#include "platform/dos/host_save.h"
#include "platform/platform_state.h"

namespace fs = std::filesystem;

namespace plat::detail {
namespace {

// A dot name: never a valid 8.3 name, so the game never sees it.
constexpr const char* kHiddenListName = ".hidden-installed-files";
constexpr size_t kMaxHiddenEntries = 10000;
// The longest list those entries make (80 characters and a line end each).
constexpr size_t kMaxHiddenListBytes = kMaxHiddenEntries * 81;

fs::path hiddenListPath() {
    return fs::path(state().dos.roots[2]) / kHiddenListName;
}

// Saved as the game's saves are (committed, swapped in whole), so that a file the user deleted
// cannot come back after a crash.
bool saveHiddenList() {
    const fs::path path = hiddenListPath();
    if (state().dos.hidden.empty()) {
        std::error_code ec;
        fs::remove(path, ec);
        return !ec && commitHostFolder(path.parent_path());
    }
    std::string text;
    for (const std::string& key : state().dos.hidden) text += key + '\n';
    return saveHostFile(path, text);
}

}  // namespace

void loadHiddenList() {
    DosState& dos = state().dos;
    dos.hidden.clear();
    if (dos.lowerRoot.empty()) return;
    std::string text;
    // A list that is no file, or longer than a list can be, is damaged: nothing is hidden.
    if (readRegularFile(hiddenListPath(), kMaxHiddenListBytes, text) != HostRead::kRead) return;
    std::istringstream in(text);
    std::string line;
    // Only what could be a DOS path counts; anything else in a damaged list is ignored.
    while (std::getline(in, line) && dos.hidden.size() < kMaxHiddenEntries) {
        if (!line.empty() && line.size() <= 80 && line.find('/') == std::string::npos)
            dos.hidden.insert(line);
    }
}

bool hiddenInLower(const std::string& dosKey) {
    return state().dos.hidden.count(dosKey) != 0;
}

bool setHiddenInLower(const std::string& dosKey, bool hidden) {
    std::set<std::string>& set = state().dos.hidden;
    if (dosKey.empty() || (set.count(dosKey) != 0) == hidden) return true;
    if (hidden)
        set.insert(dosKey);
    else
        set.erase(dosKey);
    if (saveHiddenList()) return true;
    // Not kept: the file stays as the user's folder says.
    if (hidden)
        set.erase(dosKey);
    else
        set.insert(dosKey);
    return false;
}

bool makeUpperFolder(const ResolvedPath& r) {
    std::error_code ec;
    if (fs::is_directory(r.hostDir, ec)) return true;
    fs::create_directories(r.hostDir, ec);
    if (!ec && fs::is_directory(r.hostDir, ec)) return true;
    errno = ec ? ec.value() : ENOTDIR;
    return false;
}

namespace {

// The installed file's bytes, or false (errno set).
bool readInstalled(const fs::path& from, std::vector<uint8_t>& bytes) {
    bool notAFile = false;
    const int fd = openRegularFile(from, O_RDONLY, notAFile);
    if (fd < 0) {
        if (notAFile) errno = EACCES;
        return false;
    }
    uint8_t chunk[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof chunk)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    const int err = errno;
    ::close(fd);
    errno = err;
    return n == 0;
}

}  // namespace

bool copyFromLower(const fs::path& from, const fs::path& to) {
    std::vector<uint8_t> bytes;
    if (!readInstalled(from, bytes)) return false;
    // The installed file may be read-only; the user's copy is the user's to change, with the
    // permissions a new file of the user's gets.
    const fs::path temp = to.string() + ".copy";
    if (!writeCommittedTemporary(temp, {}, bytes)) return false;
    std::error_code ec;
    fs::rename(temp, to, ec);
    if (ec) {
        const int err = ec.value();
        fs::remove(temp, ec);
        errno = err;
        return false;
    }
    commitHostFolder(to.parent_path());
    return true;
}

}  // namespace plat::detail
