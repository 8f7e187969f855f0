// Per-user mode: drive C: is the user's folder laid over the read-only installed data. Reads
// fall back to the installed data; a first write copies the installed file into the user's
// folder; a delete or rename of an installed file hides it (the hidden list).
#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "platform/dos_internal.h"
#include "platform/platform_state.h"

namespace fs = std::filesystem;

namespace plat::detail {
namespace {

// A dot name: never a valid 8.3 name, so the game never sees it.
constexpr const char* kHiddenListName = ".hidden-installed-files";

fs::path hiddenListPath() {
    return fs::path(state().dos.roots[2]) / kHiddenListName;
}

bool saveHiddenList() {
    const fs::path path = hiddenListPath();
    std::error_code ec;
    if (state().dos.hidden.empty()) {
        fs::remove(path, ec);
        return !ec;
    }
    const fs::path temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const std::string& key : state().dos.hidden) out << key << '\n';
        out.flush();
        if (!out) return false;
    }
    fs::rename(temp, path, ec);
    return !ec;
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

bool copyFromLower(const fs::path& from, const fs::path& to) {
    const fs::path temp = to.string() + ".copy";
    std::error_code ec;
    if (!fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec)) return false;
    // The installed file may be read-only; the user's copy is the user's to change.
    fs::permissions(temp,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::others_read,
                    ec);
    if (!ec) fs::rename(temp, to, ec);
    if (ec) fs::remove(temp, ec);
    return fs::exists(to, ec);
}

}  // namespace plat::detail
