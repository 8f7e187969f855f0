// Saving the platform's own host files: written whole beside the file, committed, swapped in.
#include "platform/dos/host_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace plat::detail {
namespace {

constexpr int kMaxLinkHops = 40;  // as the host's own path lookup

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The new text, whole and on the disk, in a file of its own (readable as a new file is).
bool writeCommitted(const fs::path& temp, std::string_view bytes) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = writeAll(fd, bytes) && syncHostDescriptor(fd);
    return ::close(fd) == 0 && written;
}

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
    return syncPath(folder.empty() ? fs::path(".") : folder, O_RDONLY | O_DIRECTORY);
}

fs::path linkTarget(const fs::path& path) {
    fs::path at = path;
    std::error_code ec;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        if (!fs::is_symlink(at, ec)) return at;
        const fs::path to = fs::read_symlink(at, ec);
        if (ec) return {};
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return {};
}

bool saveHostFile(const fs::path& path, std::string_view bytes) {
    const fs::path target = linkTarget(path);
    if (target.empty()) return false;
    const fs::path temp = target.string() + ".new";
    if (!writeCommitted(temp, bytes) || !renameOver(temp, target)) {
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
    // The file already holds the new text; a folder the host cannot commit changes nothing.
    commitHostFolder(target.parent_path());
    return true;
}

}  // namespace plat::detail
