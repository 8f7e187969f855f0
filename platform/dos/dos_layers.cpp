// Per-user mode: drive C: is the user's folder laid over the read-only installed data. Reads
// fall back to the installed data; a first write copies the installed file into the user's
// folder; a delete or rename of an installed file hides it (the hidden list).
#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "platform/dos/dos_internal.h"
#include "platform/dos/host_save.h"
#include "platform/platform_state.h"

namespace fs = std::filesystem;

namespace plat::detail {
namespace {

// A dot name: never a valid 8.3 name, so the game never sees it.
constexpr const char* kHiddenListName = ".hidden-installed-files";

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
    std::ifstream in(hiddenListPath(), std::ios::binary);
    std::string line;
    // Only what could be a DOS path counts; anything else in a damaged list is ignored.
    while (std::getline(in, line) && dos.hidden.size() < 10000) {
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
    return !ec && fs::is_directory(r.hostDir, ec);
}

// The copy is made whole and committed under a name of its own, then renamed into place and
// the folder committed: the user's file is never a part of the installed one.
bool copyFromLower(const fs::path& from, const fs::path& to) {
    const fs::path temp = to.string() + ".copy";
    std::error_code ec;
    bool copied = fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    // The installed file may be read-only; the user's copy is the user's to change.
    if (copied)
        fs::permissions(temp,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read,
                        ec);
    copied = copied && !ec && commitHostFile(temp);
    if (copied) fs::rename(temp, to, ec);
    if (!copied || ec) {
        fs::remove(temp, ec);  // also a part copy left by a full disk
        return false;
    }
    commitHostFolder(to.parent_path());
    return true;
}

}  // namespace plat::detail
