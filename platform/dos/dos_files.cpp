// SPDX-License-Identifier: GPL-3.0-or-later
// DOS file handles on host descriptors: open, create, read, write, seek, close, delete and
// rename, with critical errors reported to the installed handler.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos/dos_internal.h"
#include "platform/dos/host_files.h"
#include "platform/dos/host_save.h"
#include "platform/platform_state.h"
#include "platform/runner.h"

namespace fs = std::filesystem;

namespace plat {
namespace detail {

namespace {
DosFaultHook& faultHook() {
    static DosFaultHook hook;
    return hook;
}
}  // namespace

int injectedFault(std::string_view call) {
    return faultHook() ? faultHook()(call) : 0;
}

FilesChangedNotice::~FilesChangedNotice() {
    if (changing && state().backendFilesChanged) state().backendFilesChanged();
}

namespace {

DosHandle* handleFor(int handle) {
    auto& handles = state().dos.handles;
    const int index = handle - kFirstFileHandle;
    if (index < 0 || index >= static_cast<int>(handles.size())) return nullptr;
    DosHandle& h = handles[index];
    return h.fd < 0 ? nullptr : &h;
}

int allocateHandle(int fd, OpenMode mode, std::string dosPath) {
    auto& handles = state().dos.handles;
    for (size_t i = 0; i < handles.size(); ++i) {
        if (handles[i].fd < 0) {
            handles[i] = DosHandle{fd, mode, std::move(dosPath), {}, {}, false};
            return static_cast<int>(i) + kFirstFileHandle;
        }
    }
    handles.push_back(DosHandle{fd, mode, std::move(dosPath), {}, {}, false});
    return static_cast<int>(handles.size()) - 1 + kFirstFileHandle;
}

int openHandles() {
    int n = 0;
    for (const DosHandle& h : state().dos.handles) n += h.fd >= 0;
    return n;
}

// The code a failed host write is reported to the handler with: a full disk, a refusal (the
// host's permissions), or a write fault.
int writeErrorCode(int err) {
    if (err == ENOSPC || err == EDQUOT) return dos_error::kDiskFull;
    if (err == EROFS || err == EACCES || err == EPERM) return dos_error::kAccessDenied;
    return dos_error::kWriteFault;
}

// The code a per-user folder or copy that could not be made is reported with.
int refusalCode(int err) {
    return err == ENOSPC || err == EDQUOT ? dos_error::kDiskFull : dos_error::kAccessDenied;
}

// Whether a failed open or create is worth asking the user about (they may free space, change
// the permissions, mend the drive).
bool userCanFix(int err) {
    return err == ENOSPC || err == EDQUOT || err == EROFS || err == EACCES || err == EPERM ||
           err == EIO;
}

// A write into a read-only file or folder: the user may fix it and retry.
bool writableOrRetry(const fs::path& target, int& tries) {
    while (!hostWritable(target)) {
        if (!askRetry(dos_error::kAccessDenied, false, tries)) return false;
    }
    return true;
}

int openFlags(OpenMode mode) {
    switch (mode) {
        case OpenMode::read:
            return O_RDONLY;
        case OpenMode::write:
            return O_WRONLY;
        case OpenMode::readWrite:
            return O_RDWR;
    }
    return O_RDONLY;
}

// The user's own copy of an installed file, made at its first write; the installed file is
// never written. A user's folder that cannot take it is write-protected to the program.
bool copyUpOrRetry(ResolvedPath& r, int& tries) {
    const fs::path copy = r.hostDir / r.lowerHost.filename();
    while (!makeUpperFolder(r) || !copyFromLower(r.lowerHost, copy)) {
        if (!askRetry(refusalCode(errno), false, tries)) return false;
    }
    r.host = copy;
    r.fromLower = false;
    return true;
}

// A name the user gives up in the per-user folder: the installed file of that name, if any,
// stays hidden. False when the hidden list could not be saved.
bool hideInstalled(const ResolvedPath& r) {
    return !layeredDrive(r.drive) || r.lowerHost.empty() || setHiddenInLower(r.dosKey, true);
}

// The new file that replaces `old` keeps its permissions (a teacher's file on a class drive
// stays readable by the pupils). The copy is changed only when it is still a file of its own.
void takePermissions(const fs::path& copy, const fs::path& old) {
    struct stat st {};
    if (::stat(old.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    bool notAFile = false;
    const int fd = openRegularFile(copy, O_RDONLY | O_NOFOLLOW, notAFile);
    if (fd < 0) return;
    ::fchmod(fd, st.st_mode & 0777);
    ::close(fd);
}

DosResult openResolved(ResolvedPath& r, OpenMode mode) {
    if (r.lastComponent.empty() || r.isDirectory) return {0, dos_error::kAccessDenied};
    if (!r.exists) return {0, dos_error::kFileNotFound};
    const CriticalFile file(dosPathOf(r));
    int tries = 0;
    if (mode != OpenMode::read && r.fromLower && !copyUpOrRetry(r, tries))
        return {0, dos_error::kAccessDenied};
    if (mode != OpenMode::read && !writableOrRetry(r.host, tries))
        return {0, dos_error::kAccessDenied};
    for (;;) {
        bool notAFile = false;
        const int fd = openRegularFile(r.host, openFlags(mode), notAFile);
        if (fd >= 0) return {allocateHandle(fd, mode, dosPathOf(r)), 0};
        // A FIFO or a device where a file should be: never waited for, never a disk fault.
        if (notAFile) return {0, dos_error::kAccessDenied};
        const int err = errno;
        if (err == ENOENT) return {0, dos_error::kFileNotFound};
        // A file the user may not read is no disk fault: asking to retry would not help.
        if (mode == OpenMode::read && err != EIO) return {0, dos_error::kAccessDenied};
        if (!userCanFix(err)) return {0, dos_error::kAccessDenied};
        const int code = err == EIO ? dos_error::kReadFault : writeErrorCode(err);
        if (!askRetry(code, false, tries)) return {0, dos_error::kAccessDenied};
    }
}

}  // namespace

// An installed file renamed is copied under its new name into the per-user folder; the old
// name is hidden either way when the installed data has it.
DosResult renameInLayers(const ResolvedPath& a, const ResolvedPath& b) {
    if (a.isDirectory && a.fromLower) return {0, dos_error::kAccessDenied};
    if (!makeUpperFolder(b) || !hostWritable(b.hostDir)) return {0, dos_error::kAccessDenied};
    std::error_code ec;
    if (a.fromLower) {
        if (!copyFromLower(a.lowerHost, b.host)) return {0, dos_error::kAccessDenied};
    } else {
        if (!hostWritable(a.hostDir)) return {0, dos_error::kAccessDenied};
        fs::rename(a.host, b.host, ec);
        if (ec) return {0, dos_error::kAccessDenied};
    }
    setHiddenInLower(b.dosKey, false);
    return {0, hideInstalled(a) ? 0 : dos_error::kAccessDenied};
}

void closeDos() {
    for (DosHandle& h : state().dos.handles) {
        if (h.fd >= 0) ::close(h.fd);
        h.fd = -1;
    }
    state().dos.handles.clear();
    removeRemoteMirrors();
}

// A handle on a remote drive's file knows its address, so that what is written is sent.
DosResult remoteHandle(DosResult opened, const ResolvedPath& r, bool unsent) {
    if (!opened.ok() || !remoteDrive(r.drive)) return opened;
    DosHandle& h = state().dos.handles[opened.value - kFirstFileHandle];
    h.remoteUrl = remoteUrlOf(r);
    h.mirrorPath = r.host.string();
    h.unsent = unsent;
    return opened;
}

}  // namespace detail

void setDosFaultHook(DosFaultHook hook) {
    detail::faultHook() = std::move(hook);
}

DosResult dosOpen(std::string_view path, OpenMode mode) {
    if (const int e = detail::injectedFault("open")) return {0, e};
    if (detail::openHandles() >= detail::kMaxOpenFiles) return {0, dos_error::kTooManyFiles};
    detail::ResolvedPath r;
    if (const int e = detail::resolvePath(path, r)) return {0, e};
    detail::DosName n;
    if (!r.lastComponent.empty() && !detail::parseDosComponent(r.lastComponent, false, n))
        return {0, dos_error::kFileNotFound};
    return detail::remoteHandle(detail::openResolved(r, mode), r, false);
}

namespace detail {
namespace {

// dosCreate and dosCreateNew: a new file takes 0666 less the umask, and a name that is new
// never follows a host link; onlyNew refuses a name that is taken.
DosResult createFile(std::string_view path, bool onlyNew) {
    if (const int e = injectedFault("create")) return {0, e};
    if (openHandles() >= kMaxOpenFiles) return {0, dos_error::kTooManyFiles};
    ResolvedPath r;
    if (const int e = resolvePath(path, r)) return {0, e};
    DosName n;
    if (r.lastComponent.empty() || !parseDosComponent(r.lastComponent, false, n))
        return {0, dos_error::kPathNotFound};
    if (r.isDirectory) return {0, dos_error::kAccessDenied};
    if (onlyNew && r.exists && !r.fromLower) return {0, dos_error::kFileExists};
    const CriticalFile file(dosPathOf(r));
    int tries = 0;
    if (r.fromLower) {
        // A new file of the user's own in place of the installed one.
        r.host = r.hostDir / r.lowerHost.filename();
        r.exists = r.fromLower = false;
    }
    while (layeredDrive(r.drive) && !makeUpperFolder(r)) {
        if (!askRetry(refusalCode(errno), false, tries)) return {0, dos_error::kAccessDenied};
    }
    if (!writableOrRetry(r.exists ? r.host : r.hostDir, tries))
        return {0, dos_error::kAccessDenied};
    const int flags =
        O_WRONLY | O_CREAT | (onlyNew ? O_EXCL : O_TRUNC) | (r.exists && !onlyNew ? 0 : O_NOFOLLOW);
    for (;;) {
        bool notAFile = false;
        const int fd = openRegularFile(r.host, flags, notAFile);
        if (fd >= 0) {
            if (layeredDrive(r.drive)) setHiddenInLower(r.dosKey, false);
            return remoteHandle({allocateHandle(fd, OpenMode::write, dosPathOf(r)), 0}, r, true);
        }
        if (notAFile) return {0, dos_error::kAccessDenied};
        const int err = errno;
        if (onlyNew && (err == EEXIST || err == ELOOP)) return {0, dos_error::kFileExists};
        if (!userCanFix(err)) return {0, dos_error::kAccessDenied};
        if (!askRetry(writeErrorCode(err), false, tries)) return {0, dos_error::kAccessDenied};
    }
}

}  // namespace
}  // namespace detail

DosResult dosCreate(std::string_view path) {
    return detail::createFile(path, false);
}

DosResult dosCreateNew(std::string_view path) {
    return detail::createFile(path, true);
}

DosResult dosRead(int handle, std::span<uint8_t> into) {
    if (const int e = detail::injectedFault("read")) return {0, e};
    detail::DosHandle* h = detail::handleFor(handle);
    if (!h) return {0, dos_error::kInvalidHandle};
    if (h->mode == OpenMode::write) return {0, dos_error::kAccessDenied};
    const size_t want = std::min<size_t>(into.size(), INT_MAX);
    const detail::CriticalFile file(h->dosPath);
    size_t got = 0;
    int tries = 0;
    while (got < want) {
        const ssize_t n = ::read(h->fd, into.data() + got, want - got);
        if (n == 0) break;
        if (n > 0) {
            got += static_cast<size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        if (!detail::askRetry(dos_error::kReadFault, false, tries)) {
            return {static_cast<int>(got), dos_error::kReadFault};
        }
        h = detail::handleFor(handle);  // the handler may have closed files
        if (!h) return {static_cast<int>(got), dos_error::kInvalidHandle};
    }
    return {static_cast<int>(got), 0};
}

DosResult dosWrite(int handle, std::span<const uint8_t> bytes) {
    if (const int e = detail::injectedFault("write")) return {0, e};
    detail::DosHandle* h = detail::handleFor(handle);
    if (!h) return {0, dos_error::kInvalidHandle};
    if (h->mode == OpenMode::read) return {0, dos_error::kAccessDenied};
    h->unsent = !h->remoteUrl.empty();
    if (bytes.empty()) {
        // A write of nothing sets the file's end at the position, as DOS does.
        const off_t at = ::lseek(h->fd, 0, SEEK_CUR);
        if (at < 0 || ::ftruncate(h->fd, at) != 0) return {0, dos_error::kAccessDenied};
        return {0, 0};
    }
    const size_t want = std::min<size_t>(bytes.size(), INT_MAX);
    const detail::CriticalFile file(h->dosPath);
    size_t put = 0;
    int tries = 0;
    while (put < want) {
        const ssize_t n = ::write(h->fd, bytes.data() + put, want - put);
        if (n > 0) {
            put += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int code = n == 0 ? dos_error::kDiskFull : detail::writeErrorCode(errno);
        if (!detail::askRetry(code, false, tries)) return {static_cast<int>(put), code};
        h = detail::handleFor(handle);
        if (!h) return {static_cast<int>(put), dos_error::kInvalidHandle};
    }
    return {static_cast<int>(put), 0};
}

DosResult dosSeek(int handle, int32_t offset, SeekFrom from) {
    if (const int e = detail::injectedFault("seek")) return {0, e};
    detail::DosHandle* h = detail::handleFor(handle);
    if (!h) return {0, dos_error::kInvalidHandle};
    const int whence = from == SeekFrom::start     ? SEEK_SET
                       : from == SeekFrom::current ? SEEK_CUR
                                                   : SEEK_END;
    const off_t here = ::lseek(h->fd, 0, SEEK_CUR);
    const off_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? here
                                            : ::lseek(h->fd, 0, SEEK_END);
    const long long target = static_cast<long long>(base) + offset;
    if (here < 0 || base < 0 || target < 0 || target > INT_MAX) {
        if (here >= 0) ::lseek(h->fd, here, SEEK_SET);  // leave the position as it was
        return {0, dos_error::kInvalidFunction};
    }
    const off_t at = ::lseek(h->fd, static_cast<off_t>(target), SEEK_SET);
    if (at < 0) return {0, dos_error::kInvalidFunction};
    return {static_cast<int>(at), 0};
}

DosResult dosClose(int handle) {
    detail::DosHandle* h = detail::handleFor(handle);
    if (!h) return {0, dos_error::kInvalidHandle};
    const int sent = detail::sendRemoteFile(*h);
    h = detail::handleFor(handle);
    if (!h) return {0, dos_error::kInvalidHandle};
    const int fd = h->fd;
    h->fd = -1;
    const detail::FilesChangedNotice notice(h->mode != OpenMode::read);
    const int closed = ::close(fd) == 0 ? sent : dos_error::kWriteFault;
    if (const int e = detail::injectedFault("close")) return {0, e};
    return {0, closed};
}

DosResult dosDelete(std::string_view path) {
    const detail::FilesChangedNotice notice;
    if (const int e = detail::injectedFault("delete")) return {0, e};
    detail::ResolvedPath r;
    if (const int e = detail::resolvePath(path, r)) return {0, e};
    if (r.lastComponent.empty() || r.lastComponent.find_first_of("*?") != std::string::npos)
        return {0, dos_error::kFileNotFound};
    if (!r.exists) return {0, dos_error::kFileNotFound};
    if (r.isDirectory) return {0, dos_error::kAccessDenied};
    if (detail::remoteDrive(r.drive)) {
        if (const int e = detail::deleteRemoteFile(r)) return {0, e};
    }
    if (!r.fromLower) {
        if (!detail::hostWritable(r.host) || !detail::hostWritable(r.hostDir))
            return {0, dos_error::kAccessDenied};
        std::error_code ec;
        if (!fs::remove(r.host, ec)) return {0, dos_error::kAccessDenied};
    }
    return {0, detail::hideInstalled(r) ? 0 : dos_error::kAccessDenied};
}

DosResult dosRename(std::string_view from, std::string_view to) {
    const detail::FilesChangedNotice notice;
    if (const int e = detail::injectedFault("rename")) return {0, e};
    detail::ResolvedPath a, b;
    if (const int e = detail::resolvePath(from, a)) return {0, e};
    if (!a.exists || a.lastComponent.empty()) return {0, dos_error::kFileNotFound};
    if (const int e = detail::resolvePath(to, b)) return {0, e};
    if (a.drive != b.drive) return {0, dos_error::kNotSameDevice};
    detail::DosName n;
    if (b.lastComponent.empty() || !detail::parseDosComponent(b.lastComponent, false, n))
        return {0, dos_error::kAccessDenied};
    if (b.exists) return {0, dos_error::kAccessDenied};
    if (detail::layeredDrive(a.drive)) return detail::renameInLayers(a, b);
    if (!detail::hostWritable(a.hostDir) || !detail::hostWritable(b.hostDir))
        return {0, dos_error::kAccessDenied};
    if (detail::remoteDrive(a.drive)) {
        if (const int e = detail::moveRemoteFile(a, b, false)) return {0, e};
    }
    std::error_code ec;
    fs::rename(a.host, b.host, ec);
    return {0, ec ? dos_error::kAccessDenied : 0};
}

}  // namespace plat

namespace plat {

DosResult dosReplace(std::string_view from, std::string_view to) {
    const detail::FilesChangedNotice notice;
    if (const int e = detail::injectedFault("replace")) return {0, e};
    detail::ResolvedPath a, b;
    if (const int e = detail::resolvePath(from, a)) return {0, e};
    if (!a.exists || a.lastComponent.empty() || a.isDirectory) return {0, dos_error::kFileNotFound};
    if (const int e = detail::resolvePath(to, b)) return {0, e};
    if (a.drive != b.drive) return {0, dos_error::kNotSameDevice};
    detail::DosName n;
    if (b.lastComponent.empty() || !detail::parseDosComponent(b.lastComponent, false, n) ||
        b.isDirectory)
        return {0, dos_error::kAccessDenied};
    const bool layered = detail::layeredDrive(b.drive);
    if (layered) {
        // An installed file is never written: the new bytes become the user's own copy.
        if (b.fromLower) {
            b.host = b.hostDir / b.lowerHost.filename();
            b.exists = b.fromLower = false;
        }
        if (!detail::makeUpperFolder(b)) return {0, dos_error::kAccessDenied};
    }
    const detail::CriticalFile file(detail::dosPathOf(b));
    int tries = 0;
    if (!detail::writableOrRetry(b.hostDir, tries) ||
        (b.exists && !detail::writableOrRetry(b.host, tries)))
        return {0, dos_error::kAccessDenied};
    if (!detail::hostWritable(a.hostDir)) return {0, dos_error::kAccessDenied};
    if (b.exists) detail::takePermissions(a.host, b.host);
    if (detail::remoteDrive(b.drive)) {
        if (const int e = detail::moveRemoteFile(a, b, true)) return {0, e};
    }
    // rename(2) replaces the target atomically; a name differing only in case keeps the
    // spelling the file already has on the host.
    if (::rename(a.host.c_str(), b.host.c_str()) != 0) return {0, dos_error::kAccessDenied};
    if (layered) detail::setHiddenInLower(b.dosKey, false);
    return {0, 0};
}

DosResult dosCommitFolder(std::string_view path) {
    if (const int e = detail::injectedFault("commit-folder")) return {0, e};
    detail::ResolvedPath r;
    if (const int e = detail::resolvePath(path, r)) return {0, e};
    // Some hosts cannot sync a folder (network folders); the rename itself has happened.
    return {0, detail::commitHostFolder(r.hostDir) ? 0 : dos_error::kWriteFault};
}

}  // namespace plat
