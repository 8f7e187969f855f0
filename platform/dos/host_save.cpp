// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the platform's own host files: written whole beside the file, committed, swapped in.
#include "platform/dos/host_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/host_files.h"

namespace fs = std::filesystem;

namespace plat::detail {
namespace {

// Replaces a host file by way of a second file beside it, so a reader opening the name finds the
// old bytes or the new ones. saveHostFile resolves links, has writeCommittedTemporary fill and
// sync the temporary, renames it over the target, then syncs the folder. The order matters:
// renamed before its sync, the name could point at data a power cut loses.
constexpr int kMaxLinkHops = 40;  // as the host's own path lookup

bool renameOver(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

bool syncPath(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = syncHostDescriptor(fd);
    ::close(fd);
    return synced;
}

}  // namespace

bool writeCommittedTemporary(const fs::path& temp, const fs::path& replaces,
                             std::span<const uint8_t> bytes) {
    const int fd = createTemporaryFile(temp, replaces);
    if (fd < 0) return false;
    bool ok = writeAllTo(fd, bytes) && syncHostDescriptor(fd);
    // Kept here because close and unlink below may overwrite errno; the first failure is the one
    // reported.
    int err = ok ? 0 : errno;
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = err;
    }
    return ok;
}

bool syncHostDescriptor(int fd) {
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        return errno == EINVAL || errno == EROFS;
    }
    return true;
}

bool commitHostFile(const fs::path& path) {
    return syncPath(path, O_RDONLY);
}

bool commitHostFolder(const fs::path& folder) {
    // A bare "a.cfg" has an empty parent path, and open("") would fail.
    return syncPath(folder.empty() ? fs::path(".") : folder, O_RDONLY | O_DIRECTORY);
}

fs::path linkTarget(const fs::path& path) {
    fs::path at = path;
    std::error_code ec;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        // A name that does not exist is no link either, so a dangling link yields the missing
        // file's name.
        if (!fs::is_symlink(at, ec)) return at;
        const fs::path to = fs::read_symlink(at, ec);
        if (ec) return {};
        // A relative target counts from the link's own folder: /etc/a -> b/c gives /etc/b/c.
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return {};
}

bool saveHostFile(const fs::path& path, std::string_view bytes) {
    const fs::path target = linkTarget(path);
    if (target.empty()) return false;
    // The temporary stays in the target's folder because rename cannot cross file systems.
    const fs::path temp = target.string() + ".new";
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (!writeCommittedTemporary(temp, target, std::span(data, bytes.size())) ||
        !renameOver(temp, target)) {
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
    // The file already holds the new text; a folder the host cannot commit changes nothing.
    commitHostFolder(target.parent_path());
    return true;
}

}  // namespace plat::detail
