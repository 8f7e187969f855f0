// SPDX-License-Identifier: GPL-3.0-or-later
// DOS drives, current directories and path resolution onto the host folders.
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/dos/dos_internal.h"
#include "platform/platform_state.h"

namespace fs = std::filesystem;

namespace plat::detail {
namespace {

// Turns a DOS path into a place on the host. resolvePath picks the drive, joins the path to that
// drive's current directory as a list of 8.3 names, then walks the list down from the drive's host
// folder, matching names against the entries found there; drive C: over installed data takes the
// layered walk instead. Drives, roots and current directories sit in the one DosState, which
// resetDos has to fill before paths are resolved. Current directories are kept as DOS names rather
// than host paths, so they are matched against the host afresh at each resolve.
constexpr std::string_view kIllegalNameChars = " \"*+,/:;<=>?[\\]|";

// A dot passes here, so callers that split at the dot must refuse further dots themselves.
// Wildcards are tested first because the illegal list holds them too. Bytes above 0x7E are
// refused, which hides host names with non-ASCII letters.
bool legalNameChar(char c, bool wildcards) {
    const auto u = static_cast<unsigned char>(c);
    if (wildcards && (c == '*' || c == '?')) return true;
    return u > 0x20 && u < 0x7F && kIllegalNameChars.find(c) == std::string_view::npos;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// An empty name stays empty and stands for no folder. Links are resolved in the part of the path
// that exists, because isInside compares resolved paths with this root by their text.
std::string absoluteFolder(const std::string& dir) {
    if (dir.empty()) return {};
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    return ec ? fs::absolute(dir).lexically_normal().string() : p.string();
}

// Resolves the links in p, then compares by name, so root must already be resolved. With root
// /srv/c, a link there to /etc gives the relative path ../../etc and is refused; root itself gives
// "." and counts as inside.
bool isInside(const fs::path& root, const fs::path& p) {
    std::error_code ec;
    // A dangling link could lead anywhere once written through.
    if (fs::is_symlink(fs::symlink_status(p, ec)) && !fs::exists(p, ec)) return false;
    const fs::path real = fs::weakly_canonical(p, ec);
    if (ec) return false;
    const fs::path rel = real.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

// The result has at least one part, even for an empty path, so a caller may take back() unchecked.
// "DATA\" gives "DATA" and "", the empty last part meaning that the path names a folder. The parts
// are views and last only as long as the text of p.
std::vector<std::string_view> splitPath(std::string_view p) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '\\' || p[i] == '/') {
            parts.push_back(p.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The entry of folder dir whose 8.3 name is want (the first in name order when the host
// folder holds several that differ only in case).
bool findEntry(const fs::path& dir, const DosName& want, fs::path& found) {
    std::error_code ec;
    std::string best;
    // A folder that cannot be opened sets ec, which ends the loop at once and reads as "not
    // found". Host order is unspecified, so the smallest name is kept to make the choice
    // repeatable: "ADD1.DAT" wins over "add1.dat".
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        DosName dn;
        if (!hostNameIs83(name, &dn) || dn.base != want.base || dn.ext != want.ext) continue;
        if (best.empty() || name < best) best = name;
    }
    if (best.empty()) return false;
    found = dir / best;
    return true;
}

// Applies the folder components of a path to the DOS folder list.
int applyFolders(const std::vector<std::string_view>& parts, size_t count,
                 std::vector<std::string>& dirs) {
    for (size_t i = 0; i < count; ++i) {
        const std::string_view c = parts[i];
        // Doubled separators leave empty parts, which are skipped like ".".
        if (c.empty() || c == ".") continue;
        if (c == "..") {
            if (dirs.empty()) return dos_error::kPathNotFound;  // above the root
            dirs.pop_back();
            continue;
        }
        DosName n;
        if (!parseDosComponent(c, false, n)) return dos_error::kPathNotFound;
        // Names are stored cut and in upper case: "database1" becomes "DATABASE". Since ".." has
        // just removed names from this same list, it follows the DOS path and not the target of a
        // host link.
        dirs.push_back(n.text());
    }
    return 0;
}

// Checks each step against root, so a folder link that leads out of the drive ends the walk as a
// path not found. On failure hostDir is left at the last folder that matched.
int walkFolders(const fs::path& root, const std::vector<std::string>& dirs, fs::path& hostDir) {
    hostDir = root;
    for (const std::string& d : dirs) {
        DosName n;
        fs::path next;
        std::error_code ec;
        if (!parseDosComponent(d, false, n) || !findEntry(hostDir, n, next) ||
            !fs::is_directory(next, ec) || !isInside(root, next))
            return dos_error::kPathNotFound;
        hostDir = next;
    }
    return 0;
}

// The folders of a layered drive: the per-user folder (upper) may lack a folder the installed
// data (lower) has; it is then named as in the installed data and made when first written to.
int walkLayers(const fs::path& upperRoot, const fs::path& lowerRoot,
               const std::vector<std::string>& dirs, ResolvedPath& out) {
    fs::path upper = upperRoot, lower = lowerRoot;
    bool upperThere = true, lowerThere = true;
    for (const std::string& d : dirs) {
        DosName n;
        if (!parseDosComponent(d, false, n)) return dos_error::kPathNotFound;
        std::error_code ec;
        fs::path next;
        // Once a layer lacks a folder its flag stays false for all deeper ones, since nothing
        // below a missing folder can exist.
        lowerThere = lowerThere && findEntry(lower, n, next) && fs::is_directory(next, ec) &&
                     isInside(lowerRoot, next);
        lower = lowerThere ? next : fs::path{};
        // Taken now because the search of the upper layer reuses next.
        const std::string spelling = lowerThere ? next.filename().string() : d;
        upperThere = upperThere && findEntry(upper, n, next) && fs::is_directory(next, ec) &&
                     isInside(upperRoot, next);
        // The upper path keeps growing even when its folder is missing. If the user has only
        // "Data" and the installed data has "data/save", DATA\SAVE gives "Data/save" under the
        // user's root.
        upper = upperThere ? next : upper / spelling;
        if (!upperThere && !lowerThere) return dos_error::kPathNotFound;
    }
    out.hostDir = upper;
    out.lowerDir = lower;
    return 0;
}

// The last component on a layered drive: the user's copy first, then the installed one
// unless the user deleted or renamed it away.
void findInLayers(const fs::path& upperRoot, const fs::path& lowerRoot, const DosName& name,
                  ResolvedPath& out) {
    std::error_code ec;
    fs::path found;
    // The hidden list is looked up by dosKey, so the caller must have filled that in first.
    // lowerHost is recorded even when the user's own copy wins below.
    if (!out.lowerDir.empty() && findEntry(out.lowerDir, name, found) &&
        isInside(lowerRoot, found) && !hiddenInLower(out.dosKey)) {
        out.lowerHost = found;
    }
    if (fs::is_directory(out.hostDir, ec) && findEntry(out.hostDir, name, found) &&
        isInside(upperRoot, found)) {
        out.host = found;
        out.exists = true;
    } else if (!out.lowerHost.empty()) {
        out.host = out.lowerHost;
        out.exists = out.fromLower = true;
    }
    if (out.exists) out.isDirectory = fs::is_directory(out.host, ec);
}

// A new file takes the name as the program spelt it, cut to 8.3.
std::string newFileName(std::string_view last, const DosName& name) {
    // "Savegame1.data" gives "Savegame.dat". "Readme." gives "Readme": a trailing dot would make a
    // host name that hostNameIs83 refuses, and the new file could not be found again.
    const size_t dot = last.find('.');
    std::string given(last.substr(0, std::min<size_t>(dot, 8)));
    if (!name.ext.empty()) given.append(".").append(last.substr(dot + 1, 3));
    return given;
}

int resolveInLayers(const fs::path& upperRoot, const std::vector<std::string>& dirs,
                    std::string_view last, ResolvedPath& out) {
    const fs::path lowerRoot = state().dos.lowerRoot;
    if (const int e = walkLayers(upperRoot, lowerRoot, dirs, out)) return e;
    std::error_code ec;
    if (last.empty()) {
        // While the user's folder is not yet made, the installed one stands in; walkLayers has
        // ensured that at least one of them exists.
        out.host = fs::is_directory(out.hostDir, ec) ? out.hostDir : out.lowerDir;
        out.exists = out.isDirectory = true;
        return 0;
    }
    DosName name;
    // A wildcard or malformed name still succeeds, with host empty and exists false; the caller
    // has to look at lastComponent itself.
    if (last.find_first_of("*?") != std::string_view::npos || !parseDosComponent(last, false, name))
        return 0;
    for (const std::string& d : dirs) out.dosKey.append(d).push_back('\\');
    out.dosKey += name.text();
    findInLayers(upperRoot, lowerRoot, name, out);
    if (!out.exists) out.host = out.hostDir / newFileName(last, name);
    return 0;
}

// The host folder of a drive, asking the critical-error handler while no disk is in it.
int readyRoot(int drive, fs::path& root) {
    // Counted across the whole loop, so askRetry's limit ends it. The root is read again on each
    // pass, so a folder set while the handler runs is noticed.
    int tries = 0;
    for (;;) {
        const std::string r = driveRoot(drive);
        if (!r.empty()) {
            root = r;
            return 0;
        }
        if (!askRetry(dos_error::kNotReady, false, tries)) return dos_error::kNotReady;
    }
}

}  // namespace

// Refuses what does not fit instead of cutting it: "ADD1.DATA" is no match here, while
// parseDosComponent makes ADD1.DAT of it. Names that start or end with a dot, or hold two, are
// refused, and out is written only on success.
bool hostNameIs83(std::string_view name, DosName* out) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;
    for (char c : base) {
        if (!legalNameChar(c, false) || c == '.') return false;
    }
    for (char c : ext) {
        if (!legalNameChar(c, false) || c == '.') return false;
    }
    if (out) *out = DosName{upper(base), upper(ext)};
    return true;
}

// Characters are checked before the cut, so an illegal one in the dropped tail still fails.
// "readme.text" gives README and TEX. "." and ".." fail for their empty base, so callers must deal
// with them first.
bool parseDosComponent(std::string_view c, bool wildcards, DosName& out) {
    const size_t dot = c.find('.');
    std::string_view base = c.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? "" : c.substr(dot + 1);
    if (base.empty() || ext.find('.') != std::string_view::npos) return false;
    for (char ch : base) {
        if (!legalNameChar(ch, wildcards)) return false;
    }
    for (char ch : ext) {
        if (!legalNameChar(ch, wildcards)) return false;
    }
    out = DosName{upper(base.substr(0, 8)), upper(ext.substr(0, 3))};
    return true;
}

bool askRetry(int errorCode, bool characterDevice, int& tries) {
    const CriticalErrorHandler handler = state().dos.criticalHandler;  // may replace itself
    if (!handler || tries >= 100) return false;
    // Counted before the call, so the handler is called at most 100 times per counter. Its true
    // answer means try again.
    ++tries;
    return handler(errorCode, characterDevice);
}

// Keeps the outer operation's path and puts it back on destruction, so nested objects must end in
// reverse order of their creation.
CriticalFile::CriticalFile(std::string dosPath) : previous(std::move(state().dos.criticalPath)) {
    state().dos.criticalPath = std::move(dosPath);
}

CriticalFile::~CriticalFile() {
    state().dos.criticalPath = std::move(previous);
}

std::string dosPathOf(const ResolvedPath& r) {
    std::string path = std::string(1, static_cast<char>('A' + r.drive)) + ":\\";
    for (const std::string& d : r.dosDirs) path.append(d).push_back('\\');
    DosName n;
    // A wildcard such as "*.DAT" does not parse here and is kept as given. An empty last component
    // leaves a trailing backslash, as in "C:\DATA\".
    return path + (parseDosComponent(r.lastComponent, false, n) ? n.text() : r.lastComponent);
}

std::string driveRoot(int drive) {
    if (drive < 0 || drive >= 26) return {};
    const std::string& r = state().dos.roots[drive];
    std::error_code ec;
    // A layered drive is there with its installed data, also while the user's folder is not.
    if (layeredDrive(drive) && fs::is_directory(state().dos.lowerRoot, ec)) return r;
    if (r.empty() || !fs::is_directory(r, ec)) return {};
    return r;
}

bool layeredDrive(int drive) {
    return drive == 2 && !state().dos.lowerRoot.empty();
}

bool hostWritable(const fs::path& p) {
    std::error_code ec;
    const fs::perms perms = fs::status(p, ec).permissions();
    if (ec) return false;
    // access alone would pass for the superuser on a file marked read-only, so the owner's write
    // bit must be set as well.
    return (perms & fs::perms::owner_write) != fs::perms::none && ::access(p.c_str(), W_OK) == 0;
}

int resolvePath(std::string_view path, ResolvedPath& out) {
    DosState& dos = state().dos;
    int drive = dos.currentDrive;
    // Only the prefix is removed: "C:ADD1.DAT" stays relative to the current directory of C:,
    // whichever drive is current.
    if (path.size() >= 2 && path[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(path[0]))) return dos_error::kInvalidDrive;
        drive = std::toupper(static_cast<unsigned char>(path[0])) - 'A';
        path.remove_prefix(2);
    }
    if (!dosDriveExists(drive)) return dos_error::kInvalidDrive;
    fs::path root;
    if (const int e = readyRoot(drive, root)) return e;

    const bool absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
    std::vector<std::string> dirs;
    // These names skip applyFolders. The empty test matters because splitting an empty directory
    // would add one empty name, which the walk refuses.
    if (!absolute && !dos.currentDirs[drive].empty()) {
        for (std::string_view d : splitPath(dos.currentDirs[drive])) dirs.emplace_back(d);
    }
    std::vector<std::string_view> parts = splitPath(absolute ? path.substr(1) : path);
    std::string_view last = parts.back();
    size_t folders = parts.size() - 1;
    // A final dot name is a folder step, not a file: from DATA\SAVE, ".." must resolve to the
    // folder DATA with no last component.
    if (last == "." || last == "..") {
        folders = parts.size();
        last = {};
    }
    if (const int e = applyFolders(parts, folders, dirs)) return e;
    // Must come before the walk, which looks for the folders in the local mirror.
    if (remoteDrive(drive)) {
        if (const int e = syncRemoteFolders(drive, root, dirs)) return e;
    }

    // Errors up to here leave the caller's result untouched; later ones may leave it partly
    // filled.
    out = ResolvedPath{};
    out.drive = drive;
    out.dosDirs = dirs;
    out.lastComponent = std::string(last);
    if (layeredDrive(drive)) return resolveInLayers(root, dirs, last, out);
    if (const int e = walkFolders(root, dirs, out.hostDir)) return e;
    if (last.empty()) {
        out.host = out.hostDir;
        out.exists = out.isDirectory = true;
        return 0;
    }
    DosName name;
    // A name with wildcards or one that does not parse skips this block and still answers 0, with
    // host empty and exists false.
    if (last.find_first_of("*?") == std::string_view::npos &&
        parseDosComponent(last, false, name)) {
        fs::path found;
        if (findEntry(out.hostDir, name, found)) {
            // A host link that leads out of the drive is neither opened nor replaced.
            if (!isInside(root, found)) return dos_error::kAccessDenied;
            std::error_code ec;
            out.host = found;
            out.exists = true;
            out.isDirectory = fs::is_directory(found, ec);
        } else {
            out.host = out.hostDir / newFileName(last, name);
        }
    }
    return 0;
}

void resetDos(const Options& options) {
    DosState& dos = state().dos;
    // Has to run while the old handles are still in the state, as the next line drops them.
    closeDos();
    dos = DosState{};
    std::error_code ec;
    dos.roots[2] =
        absoluteFolder(options.driveC.empty() ? fs::current_path(ec).string() : options.driveC);
    dos.roots[0] = absoluteFolder(options.driveA);
    dos.roots[1] = absoluteFolder(options.driveB);
    // The larger of the count asked for and what the folders need: a folder for B: alone makes
    // two, since B: is the second drive. A counted drive without a folder exists but is not ready.
    dos.floppyCount = std::max(options.floppyCount, !options.driveB.empty()   ? 2
                                                    : !options.driveA.empty() ? 1
                                                                              : 0);
    dos.driveMapped[0] = dos.floppyCount >= 1;
    dos.driveMapped[1] = dos.floppyCount >= 2;
    dos.driveMapped[2] = true;
    dos.currentDrive = 2;
    // Both this and the root of C: must be set before the hidden list is loaded: it is read from
    // the user's folder, and only when there is installed data.
    dos.lowerRoot = absoluteFolder(options.installedData);
    loadHiddenList();
    // Drives D: to Z: exist while mapped; a folder that is not there is a drive not ready.
    for (const auto& [letter, folder] : options.driveMappings) {
        const int drive = std::toupper(static_cast<unsigned char>(letter)) - 'A';
        if (drive < 3 || drive >= 26 || folder.empty()) continue;
        if (isRemoteAddress(folder))
            mapRemoteDrive(drive, folder);
        else
            dos.roots[drive] = absoluteFolder(folder);
        dos.driveMapped[drive] = true;
    }
}

void setFloppyFolder(int drive, const std::string& hostFolder) {
    if (drive != 0 && drive != 1) return;
    DosState& dos = state().dos;
    dos.roots[drive] = absoluteFolder(hostFolder);
    // The count only grows, so giving B: a folder also makes A: exist. An empty hostFolder leaves
    // the drive in place with no disk in it.
    dos.floppyCount = std::max(dos.floppyCount, drive + 1);
    dos.driveMapped[0] = true;
    dos.driveMapped[1] = dos.floppyCount >= 2;
}

}  // namespace plat::detail

namespace plat {

int dosCurrentDrive() {
    return detail::state().dos.currentDrive;
}

void dosSetCurrentDrive(int drive) {
    if (dosDriveExists(drive)) detail::state().dos.currentDrive = drive;
}

// Says that the drive is mapped, not that its folder can be reached; driveRoot tells that.
bool dosDriveExists(int drive) {
    return drive >= 0 && drive < 26 && detail::state().dos.driveMapped[drive];
}

std::string dosCurrentDirectory(int drive) {
    if (!dosDriveExists(drive)) return {};
    return detail::state().dos.currentDirs[drive];
}

DosResult dosChangeDirectory(std::string_view path) {
    if (path.empty()) return {0, dos_error::kPathNotFound};
    detail::ResolvedPath r;
    if (const int e = detail::resolvePath(path, r)) return {0, e};
    std::vector<std::string> dirs = r.dosDirs;
    if (!r.lastComponent.empty()) {
        detail::DosName n;
        // The name is parsed again to store it cut and in upper case, as the folders before it
        // are.
        if (!r.exists || !r.isDirectory || !detail::parseDosComponent(r.lastComponent, false, n))
            return {0, dos_error::kPathNotFound};
        dirs.push_back(n.text());
    }
    std::string joined;
    for (const std::string& d : dirs) joined += (joined.empty() ? "" : "\\") + d;
    // Sets the directory of the drive named in the path and leaves the current drive alone. The
    // form is "DATA\SAVE" without a leading backslash, and empty at the root, as resolvePath
    // expects it.
    detail::state().dos.currentDirs[r.drive] = joined;
    return {0, 0};
}

void setCriticalErrorHandler(CriticalErrorHandler handler) {
    detail::state().dos.criticalHandler = std::move(handler);
}

std::string dosCriticalErrorPath() {
    return detail::state().dos.criticalPath;
}

}  // namespace plat
