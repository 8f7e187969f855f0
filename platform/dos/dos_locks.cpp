// SPDX-License-Identifier: GPL-3.0-or-later
// Commit file and region locks on DOS handles. Locks are the host's record locks on the open
// file (per open file where the host has them), so two programs, or two handles of one
// program, exclude each other; a lock goes away when its handle is closed.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos/dos_internal.h"
#include "platform/dos/host_save.h"
#include "platform/platform_state.h"

namespace plat {
namespace {

int hostDescriptor(int handle) {
    const auto& handles = detail::state().dos.handles;
    const int index = handle - detail::kFirstFileHandle;
    if (index < 0 || index >= static_cast<int>(handles.size())) return -1;
    return handles[index].fd;
}

#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

// The browser's and the Node.js build: one program owns its storage, and the host has no
// record locks at all (fcntl answers EINVAL), so a region is the program's at once. Elsewhere
// a lock the host refuses is never taken as held.
constexpr bool hostHasRecordLocks() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

// Like DOS's sharing retries, a lock held elsewhere is tried again for a short while (in host
// time, also in a headless run) before the violation is answered: another program's append
// holds it for milliseconds.
constexpr int kSharingRetries = 25;
constexpr long kSharingRetryDelayNs = 1'000'000;

DosResult setLock(int handle, uint32_t offset, uint32_t length, short type) {
    const int fd = hostDescriptor(handle);
    if (fd < 0) return {0, dos_error::kInvalidHandle};
    if (length == 0 || offset > INT32_MAX) return {0, dos_error::kInvalidFunction};
    if (!hostHasRecordLocks()) return {0, 0};
    // A remote drive's files are changed whole under the server's lock (dosChangeRemoteFile).
    if (!detail::state().dos.handles[handle - detail::kFirstFileHandle].remoteUrl.empty())
        return {0, dos_error::kInvalidFunction};
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = static_cast<off_t>(offset);
    region.l_len = static_cast<off_t>(length);
    for (int retry = 0;;) {
        if (::fcntl(fd, kSetLock, &region) == 0) return {0, 0};
        if (errno == EINTR) continue;
        // Anything but "held elsewhere" (ENOLCK on a share without locks, EINVAL, ...): the
        // host cannot lock this file now; the caller must not act as if it were locked.
        if (errno != EACCES && errno != EAGAIN) return {0, dos_error::kInvalidFunction};
        if (++retry > kSharingRetries) return {0, dos_error::kLockViolation};
        const struct timespec delay { 0, kSharingRetryDelayNs };
        ::nanosleep(&delay, nullptr);
    }
}

}  // namespace

DosResult dosCommit(int handle) {
    if (const int e = detail::injectedFault("commit")) return {0, e};
    const int fd = hostDescriptor(handle);
    if (fd < 0) return {0, dos_error::kInvalidHandle};
    // A file of a remote drive reaches the server whole here.
    detail::DosHandle& h = detail::state().dos.handles[handle - detail::kFirstFileHandle];
    if (!h.remoteUrl.empty()) return {0, detail::sendRemoteFile(h)};
    // A share reports its write errors here: they are write faults.
    return {0, detail::syncHostDescriptor(fd) ? 0 : dos_error::kWriteFault};
}

DosResult dosLock(int handle, uint32_t offset, uint32_t length) {
    if (const int e = detail::injectedFault("lock")) return {0, e};
    return setLock(handle, offset, length, F_WRLCK);
}

DosResult dosUnlock(int handle, uint32_t offset, uint32_t length) {
    return setLock(handle, offset, length, F_UNLCK);
}

}  // namespace plat
