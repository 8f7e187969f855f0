// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: DOS paths on the host. A DOS path names a drive, a chain of 8.3 names and
// a last component; it is resolved against the drive's host folder, matching each name
// case-insensitively, and can never leave that folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_state.h"

namespace plat::detail {

constexpr int kFirstFileHandle = 5;  // 0..4 are the standard devices
constexpr int kMaxOpenFiles = 15;

// An 8.3 name split the DOS way, both parts upper case ("ADD1", "DAT").
struct DosName {
    std::string base, ext;
    std::string text() const { return ext.empty() ? base : base + "." + ext; }
};

// Whether a host file name is a valid 8.3 name (the only names DOS programs can see).
bool hostNameIs83(std::string_view hostName, DosName* out = nullptr);
// Parses one component of a DOS path; long parts are cut to 8 and 3 characters as DOS does.
// Wildcards are allowed only when asked for.
bool parseDosComponent(std::string_view component, bool wildcards, DosName& out);

struct ResolvedPath {
    int drive = 2;
    std::filesystem::path hostDir;     // existing host folder holding the last component
    std::vector<std::string> dosDirs;  // the folder, as DOS names from the drive root
    std::string lastComponent;         // as given (may be empty: the path names a folder)
    std::filesystem::path host;        // host path of the last component (found or to be made)
    bool exists = false;
    bool isDirectory = false;
    // Drive C: laid over the installed data (per-user mode). hostDir and host are then in the
    // per-user folder (hostDir need not exist yet), unless the name exists only in the
    // installed data: then host is that file and fromLower is set.
    std::filesystem::path lowerDir;   // the installed folder of the same DOS folder, if any
    std::filesystem::path lowerHost;  // the installed entry of the name, if any
    bool fromLower = false;
    std::string dosKey;  // "DATA\\ADD1.DAT": the name as the hidden list knows it
};

// Resolves a DOS path. The last component need not exist; every folder before it must. On
// failure answers the DOS error code (kPathNotFound, kInvalidDrive, kNotReady after the
// critical-error handler gave up, kFileNotFound for a bad name).
int resolvePath(std::string_view path, ResolvedPath& out);

// Asks the installed critical-error handler; tries counts the calls for one operation (the
// answer is "fail" after 100, and without a handler).
bool askRetry(int errorCode, bool characterDevice, int& tries);

// The file a DOS operation works on, for the handler (dosCriticalErrorPath) while it lives.
struct CriticalFile {
    explicit CriticalFile(std::string dosPath);
    ~CriticalFile();
    CriticalFile(const CriticalFile&) = delete;
    CriticalFile& operator=(const CriticalFile&) = delete;
    std::string previous;
};

// A resolved path as DOS names it: "C:\DATA\ADD1.DAT".
std::string dosPathOf(const ResolvedPath& r);

// The host folder of a drive when a disk is in it; empty otherwise.
std::string driveRoot(int drive);
bool hostWritable(const std::filesystem::path& p);

// Per-user mode (dos_layers.cpp): drive C: is the per-user folder over the installed data.
bool layeredDrive(int drive);
// Installed files the user deleted or renamed away: hidden from then on (a list kept in the
// per-user folder, under a name DOS cannot see).
bool hiddenInLower(const std::string& dosKey);
bool setHiddenInLower(const std::string& dosKey, bool hidden);  // false: could not be saved
void loadHiddenList();
// Makes the per-user folders of a resolved path; false (errno set) when they cannot be made.
bool makeUpperFolder(const ResolvedPath& r);
// Copies an installed file into the per-user folder as `to` (a file of the user's own); false
// with errno set when it could not.
bool copyFromLower(const std::filesystem::path& from, const std::filesystem::path& to);

// Remote drives (remote_drive.cpp): a folder on a web server, mirrored in a scratch folder
// that is the drive's root. Every path resolved on the drive first brings the mirror of its
// folders up to date; files written are sent whole at their commit or close.
bool remoteDrive(int drive);
bool isRemoteAddress(std::string_view text);
// Maps the drive to the folder at `url`, with a new scratch mirror.
void mapRemoteDrive(int drive, const std::string& url);
void removeRemoteMirrors();
// 0, or kNotReady when the server did not answer and the handler gave up.
int syncRemoteFolders(int drive, const std::filesystem::path& root,
                      const std::vector<std::string>& dosDirs);
// The address of a resolved path's file on its remote drive.
std::string remoteUrlOf(const ResolvedPath& r);
// Sends the file behind a handle whole when it was written since; 0 or a DOS error.
int sendRemoteFile(DosHandle& h);
// The server's side of a rename, a replace and a delete; 0 or a DOS error.
int moveRemoteFile(const ResolvedPath& from, const ResolvedPath& to, bool replace);
int deleteRemoteFile(const ResolvedPath& r);

// The error code the test fault hook answers for a DOS service (0: none).
int injectedFault(std::string_view call);

// Tells the backend, when it leaves scope, that files of the drives may have changed (the
// browser then saves its storage).
struct FilesChangedNotice {
    explicit FilesChangedNotice(bool changing = true) : changing(changing) {}
    ~FilesChangedNotice();
    FilesChangedNotice(const FilesChangedNotice&) = delete;
    FilesChangedNotice& operator=(const FilesChangedNotice&) = delete;
    bool changing;
};

}  // namespace plat::detail
