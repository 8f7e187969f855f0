// SPDX-License-Identifier: GPL-3.0-or-later
// Host files opened without waiting and temporaries created exclusively.
#include "platform/dos/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace plat::detail {

int openRegularFile(const std::filesystem::path& path, int flags, bool& notAFile, int mode) {
    notAFile = false;
    // Without O_NONBLOCK opening a FIFO waits for a writer (or reader) that may never come.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        // A FIFO opened for writing without a reader.
        if (errno == ENXIO) notAFile = true;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        notAFile = true;
        errno = 0;
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

HostRead readRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string& out) {
    out.clear();
    bool notAFile = false;
    const int fd = openRegularFile(path, O_RDONLY, notAFile);
    if (fd < 0) {
        if (notAFile) return HostRead::kNotAFile;
        return errno == ENOENT ? HostRead::kMissing : HostRead::kFailed;
    }
    // One byte more than the limit tells a file that is longer (or grew meanwhile).
    out.resize(maxBytes + 1);
    size_t got = 0;
    bool failed = false;
    while (!failed && got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n == 0) break;
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (errno != EINTR) {
            failed = true;
        }
    }
    ::close(fd);
    out.resize(failed ? 0 : std::min(got, maxBytes));
    if (failed) return HostRead::kFailed;
    return got > maxBytes ? HostRead::kTooBig : HostRead::kRead;
}

int createTemporaryFile(const std::filesystem::path& temp, const std::filesystem::path& replaces) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), kFlags, 0666);
    if (fd < 0 && errno == EEXIST) {
        // unlink(2) removes a link itself, never what it points at.
        if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return -1;
        fd = ::open(temp.c_str(), kFlags, 0666);
    }
    if (fd < 0) return -1;
    struct stat st {};
    if (!replaces.empty() && ::stat(replaces.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 0777);
    return fd;
}

bool writeAllTo(int fd, std::span<const uint8_t> bytes) {
    size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
        if (n > 0) {
            put += static_cast<size_t>(n);
        } else if (n == 0) {
            errno = ENOSPC;
            return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool writeAllTo(int fd, const std::string& text) {
    return writeAllTo(fd, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace plat::detail
