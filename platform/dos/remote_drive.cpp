// SPDX-License-Identifier: GPL-3.0-or-later
// Remote drives: a class folder on a web server (WebDAV) as a DOS drive. The drive's root is a
// scratch mirror of the folder: resolving a path lists the folders on its way (PROPFIND) and
// fetches the files that changed since (by ETag), so the handle services work on host files as
// for any drive. A file written is sent whole when it is committed or closed; a rename or a
// replace is the server's MOVE, so a file saved through a copy and a replace (safe saves) is
// there whole, old or new, for every reader. A record file is changed only whole, under the
// server's lock (dosChangeRemoteFile). A server that does not answer is a drive not ready.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "platform/dos/dos_internal.h"
#include "platform/dos/webdav.h"

namespace fs = std::filesystem;

namespace plat::detail {
namespace {

// How long a change waits for another machine's lock before it answers busy, and how many
// times it reads the file again after a lost reply or a conflict.
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr auto kLockRetryDelay = std::chrono::milliseconds(15);
constexpr int kMaxRewrites = 50;

std::string withSlash(std::string url) {
    if (url.empty() || url.back() != '/') url += '/';
    return url;
}

// The address of a host path inside the drive's mirror.
std::string urlInMirror(int drive, const fs::path& host, bool folder) {
    const fs::path rel = host.lexically_relative(state().dos.roots[drive]);
    std::string url = state().dos.remoteUrls[drive];
    for (const fs::path& part : rel) {
        if (part == ".") continue;
        url += dav::encodeUrlPart(part.string()) + "/";
    }
    if (!folder && !url.empty() && url.back() == '/') url.pop_back();
    return url;
}

bool heldOpen(const fs::path& host) {
    for (const DosHandle& h : state().dos.handles) {
        if (h.fd < 0) continue;
        struct stat a {
        }, b{};
        if (::fstat(h.fd, &a) == 0 && ::stat(host.c_str(), &b) == 0 && a.st_ino == b.st_ino &&
            a.st_dev == b.st_dev)
            return true;
    }
    return false;
}

// Writes a fetched file into the mirror in one step (a name DOS cannot see, then renamed).
bool storeInMirror(const fs::path& host, const std::vector<uint8_t>& bytes) {
    std::string partName = host.filename().string();
    partName.insert(0, 1, '.');
    partName += ".part";
    const fs::path part = host.parent_path() / partName;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(part, host, ec);
    return !ec;
}

// Makes one mirror folder like the server's. False: the server did not answer.
bool syncFolder(int drive, const fs::path& folder) {
    std::vector<dav::Entry> entries;
    const dav::Reply listed = dav::list(urlInMirror(drive, folder, true), entries);
    if (!listed.answered()) return false;
    if (!listed.ok()) return true;  // not there (or refused): the mirror keeps what it has
    auto& etags = state().dos.remoteEtags;
    std::set<std::string> names;
    std::error_code ec;
    for (const dav::Entry& e : entries) {
        if (!hostNameIs83(e.name)) continue;  // DOS could not see it anyway
        names.insert(e.name);
        const fs::path host = folder / e.name;
        if (e.folder) {
            fs::create_directory(host, ec);
            continue;
        }
        if (fs::exists(host, ec) && etags[host.string()] == e.etag && !e.etag.empty()) continue;
        if (heldOpen(host)) continue;
        const dav::Reply got = dav::get(urlInMirror(drive, host, false));
        if (!got.answered()) return false;
        if (got.ok() && storeInMirror(host, got.body)) etags[host.string()] = got.etag;
    }
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!hostNameIs83(name) || names.count(name) || heldOpen(it->path())) continue;
        std::error_code gone;
        fs::remove_all(it->path(), gone);
        etags.erase(it->path().string());
    }
    return true;
}

int notAnswered(int& tries) {
    return askRetry(dos_error::kNotReady, false, tries) ? 0 : dos_error::kNotReady;
}

int dosErrorOf(const dav::Reply& reply) {
    if (reply.status == 507 || reply.status == 413) return dos_error::kDiskFull;
    if (reply.status == 401 || reply.status == 403 || reply.status == 423)
        return dos_error::kAccessDenied;
    if (reply.status == 404 || reply.status == 409) return dos_error::kPathNotFound;
    return dos_error::kWriteFault;
}

bool readAll(int fd, std::vector<uint8_t>& bytes) {
    uint8_t buffer[8192];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.insert(bytes.end(), buffer, buffer + n);
        at += n;
    }
}

// The mirror file as written so far (the handle itself may be open only for writing).
bool readWhole(const std::string& host, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool whole = readAll(fd, bytes);
    ::close(fd);
    return whole;
}

// The mirrors are named for the program that made them: quorbix-drive-PID-XXXXXX.
constexpr std::string_view kMirrorPrefix = "quorbix-drive-";

std::string mirrorFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// The program whose mirror a name is, or 0 when it is no mirror's name.
pid_t mirrorOwner(const std::string& name) {
    if (name.rfind(kMirrorPrefix, 0) != 0) return 0;
    const size_t dash = name.find('-', kMirrorPrefix.size());
    if (dash == std::string::npos || dash == kMirrorPrefix.size()) return 0;
    pid_t pid = 0;
    for (size_t i = kMirrorPrefix.size(); i < dash; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])) || pid > 99999999) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// A program killed before its end leaves its mirrors behind: the mirrors of this user whose
// program no longer runs go. Only real folders of our own are touched (never a link planted
// in the shared folder), and a program that still runs keeps its own.
void removeMirrorsOfEndedPrograms() {
    std::error_code ec;
    for (fs::directory_iterator it(mirrorFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = mirrorOwner(it->path().filename().string());
        if (owner <= 0 || (::kill(owner, 0) == 0 || errno != ESRCH)) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        std::error_code gone;
        fs::remove_all(it->path(), gone);
    }
}

}  // namespace

bool remoteDrive(int drive) {
    return drive >= 0 && drive < 26 && !state().dos.remoteUrls[drive].empty();
}

bool isRemoteAddress(std::string_view text) {
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

void mapRemoteDrive(int drive, const std::string& url) {
    static bool cleaned = false;
    if (!cleaned) removeMirrorsOfEndedPrograms();
    cleaned = true;
    std::string pattern =
        mirrorFolder() + "/" + std::string(kMirrorPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return;  // no mirror: the drive is not ready
    state().dos.roots[drive] = pattern;
    state().dos.remoteUrls[drive] = withSlash(url);
}

void removeRemoteMirrors() {
    DosState& dos = state().dos;
    for (int drive = 0; drive < 26; ++drive) {
        if (dos.remoteUrls[drive].empty() || dos.roots[drive].empty()) continue;
        std::error_code ec;
        fs::remove_all(dos.roots[drive], ec);
    }
}

int syncRemoteFolders(int drive, const fs::path& root, const std::vector<std::string>& dosDirs) {
    std::string rootPath = "A:\\";
    rootPath[0] = static_cast<char>('A' + drive);
    const CriticalFile file(rootPath);
    int tries = 0;
    for (;;) {
        fs::path folder = root;
        bool answered = syncFolder(drive, folder);
        for (size_t i = 0; answered && i < dosDirs.size(); ++i) {
            fs::path next;
            DosName n;
            std::error_code ec;
            bool found = false;
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                if (hostNameIs83(it->path().filename().string(), &n) && n.text() == dosDirs[i] &&
                    it->is_directory(ec)) {
                    next = it->path();
                    found = true;
                    break;
                }
            }
            if (!found) break;  // the path's resolution says so
            folder = next;
            answered = syncFolder(drive, folder);
        }
        if (answered) return 0;
        if (const int e = notAnswered(tries)) return e;
    }
}

std::string remoteUrlOf(const ResolvedPath& r) {
    return urlInMirror(r.drive, r.host, r.isDirectory);
}

int sendRemoteFile(DosHandle& h) {
    if (h.remoteUrl.empty() || !h.unsent) return 0;
    std::vector<uint8_t> bytes;
    if (!readWhole(h.mirrorPath, bytes)) return dos_error::kReadFault;
    const CriticalFile file(h.dosPath);
    int tries = 0;
    for (;;) {
        const dav::Reply sent = dav::put(h.remoteUrl, bytes, "", "");
        if (sent.ok()) {
            h.unsent = false;
            // The mirror holds the server's file now: its ETag keeps it from being fetched again.
            state().dos.remoteEtags[h.mirrorPath] = sent.etag;
            return 0;
        }
        if (sent.answered()) return dosErrorOf(sent);
        if (notAnswered(tries)) return dos_error::kWriteFault;
    }
}

int moveRemoteFile(const ResolvedPath& from, const ResolvedPath& to, bool replace) {
    const CriticalFile file(dosPathOf(to));
    int tries = 0;
    for (;;) {
        const dav::Reply moved = dav::move(remoteUrlOf(from), remoteUrlOf(to), replace);
        if (moved.ok()) return 0;
        if (moved.answered()) return dos_error::kAccessDenied;
        if (notAnswered(tries)) return dos_error::kAccessDenied;
    }
}

int deleteRemoteFile(const ResolvedPath& r) {
    const CriticalFile file(dosPathOf(r));
    int tries = 0;
    for (;;) {
        const dav::Reply gone = dav::remove(remoteUrlOf(r));
        if (gone.ok() || gone.status == 404) return 0;
        if (gone.answered()) return dos_error::kAccessDenied;
        if (notAnswered(tries)) return dos_error::kAccessDenied;
    }
}

}  // namespace plat::detail

namespace plat {
namespace {

int driveOfPath(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':')
        return std::toupper(static_cast<unsigned char>(path[0])) - 'A';
    return dosCurrentDrive();
}

// One change under the server's lock, or, where the server has no locks, a write on the
// condition that the file is still the one read (If-Match). A write whose reply was lost is
// never sent again as it was: the file is read anew and `change` looks whether it stands.
class RemoteChanger {
public:
    RemoteChanger(std::string url, const FileChange& change)
        : url_(std::move(url)), change_(change) {}

    RemoteChange run(const std::string& mirror) {
        int tries = 0;
        const auto giveUpAt = std::chrono::steady_clock::now() + detail::kLockWait;
        for (int rewrites = 0; rewrites < detail::kMaxRewrites;) {
            if (token_.empty() && lockable_) {
                const detail::dav::Reply locked = detail::dav::lock(url_);
                if (!locked.answered()) {
                    if (!detail::askRetry(dos_error::kNotReady, false, tries))
                        return RemoteChange::notAnswered;
                    continue;
                }
                if (locked.status == 423) {
                    if (std::chrono::steady_clock::now() > giveUpAt) return RemoteChange::busy;
                    std::this_thread::sleep_for(detail::kLockRetryDelay);
                    continue;
                }
                if (locked.status == 404) return RemoteChange::notFound;
                if (locked.ok() && !locked.lockToken.empty())
                    token_ = locked.lockToken;
                else
                    lockable_ = false;  // no locks here: conditional writes
            }
            const detail::dav::Reply got = detail::dav::get(url_);
            if (!got.answered()) {
                if (!detail::askRetry(dos_error::kNotReady, false, tries))
                    return end(RemoteChange::notAnswered);
                continue;
            }
            if (got.status == 404) return end(RemoteChange::notFound);
            if (!got.ok()) return end(RemoteChange::failed);
            const std::optional<std::vector<uint8_t>> next = change_(got.body);
            if (!next) return end(RemoteChange::unchanged);
            // Test faults: the reply is lost after the write reached the server, or before.
            const bool sent = detail::injectedFault("remote-send") == 0;
            const detail::dav::Reply put =
                sent ? detail::dav::put(url_, *next, token_, token_.empty() ? got.etag : "")
                     : detail::dav::Reply{};
            const bool lost = !put.answered() || detail::injectedFault("remote-reply") != 0;
            if (lost || put.status == 412 || put.status == 423) {
                ++rewrites;
                if (!lost) unlock();  // another's write came first, or our lock ran out
                continue;
            }
            if (!put.ok()) return end(RemoteChange::failed);
            unlock();
            std::error_code ec;
            if (!mirror.empty()) {
                std::ofstream out(mirror, std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(next->data()),
                          static_cast<std::streamsize>(next->size()));
                if (out) detail::state().dos.remoteEtags[mirror] = put.etag;
            }
            return RemoteChange::changed;
        }
        return end(RemoteChange::failed);
    }

private:
    RemoteChange end(RemoteChange result) {
        unlock();
        return result;
    }
    // A lock whose unlock is not answered runs out on the server by itself.
    void unlock() {
        if (!token_.empty()) detail::dav::unlock(url_, token_);
        token_.clear();
    }

    std::string url_;
    const FileChange& change_;
    std::string token_;
    bool lockable_ = true;
};

}  // namespace

bool dosDriveRemote(int drive) {
    return detail::remoteDrive(drive);
}

RemoteChange dosChangeRemoteFile(std::string_view path, const FileChange& change) {
    if (!detail::remoteDrive(driveOfPath(path))) return RemoteChange::notRemote;
    const detail::FilesChangedNotice notice;
    detail::ResolvedPath r;
    if (const int e = detail::resolvePath(path, r))
        return e == dos_error::kNotReady ? RemoteChange::notAnswered : RemoteChange::notFound;
    if (!r.exists || r.isDirectory || r.lastComponent.empty()) return RemoteChange::notFound;
    const detail::CriticalFile file(detail::dosPathOf(r));
    RemoteChanger changer(detail::remoteUrlOf(r), change);
    return changer.run(r.host.string());
}

}  // namespace plat
