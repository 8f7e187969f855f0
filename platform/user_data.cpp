// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game's drive C: is, and the user's configuration.
//
// Portable mode: the working directory holds a game folder ("grafinfo"): it is drive C:.
// Per-user mode (an installed program started elsewhere, or --data-dir): drive C: is the
// user's data folder laid over the installed data (dos_layers.cpp). The settings files
// (settings.h) give drive mappings, printing, the paper and the language; the command line's
// drive mappings are saved in the user's.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/dos/host_save.h"
#include "platform/platform_state.h"
#include "platform/settings.h"

#ifndef QUORBIX_DATA_FROM_PROGRAM
// Relative to the folder of the program, not the working directory: a program in /usr/bin finds
// /usr/share/games/quorbix. The build may define another path.
#define QUORBIX_DATA_FROM_PROGRAM "../share/games/quorbix"
#endif

namespace fs = std::filesystem;

namespace plat {
namespace {

// Holds a reference, so it must not outlive the options whose startupNotices it fills.
struct Notices {
    Options& options;
    // Standard error has the whole text; the message box the short lines.
    void add(const std::string& full, std::vector<std::string> lines) {
        writeStderr("quorbix: " + full + "\n");
        options.startupNotices.push_back(std::move(lines));
    }
};

// A path for a message box line: its end, when it is too long for one.
std::string shortPath(const std::string& path) {
    // The three dots count towards the width: a path of 40 bytes keeps its last 31, making 34 in
    // all.
    constexpr size_t kWidth = 34;
    return path.size() <= kWidth ? path : "..." + path.substr(path.size() - (kWidth - 3));
}

// A headless run reads the settings only when told which file is the user's, so that scripts
// and tests never depend on the machine.
bool readsSettings(const Options& o) {
    return !o.headless || !o.configFile.empty();
}

// True when the folder has an entry named grafinfo, in upper, lower or mixed case, that is not
// itself a directory. A folder that is missing or cannot be listed answers false, because the
// error code ends the loop instead of throwing.
bool holdsGameFolder(const fs::path& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "grafinfo" && !it->is_directory(ec)) return true;
    }
    return false;
}

// The installed data, found from the program's own place so that the installed tree can be
// moved as a whole; empty when the program is not installed.
fs::path installedDataFolder() {
#ifdef QUORBIX_FIXED_DATA_FOLDER
    // The browser's build: the game directory is preloaded there.
    return holdsGameFolder(QUORBIX_FIXED_DATA_FOLDER) ? fs::path(QUORBIX_FIXED_DATA_FOLDER)
                                                      : fs::path{};
#endif
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path data = (program.parent_path() / QUORBIX_DATA_FROM_PROGRAM).lexically_normal();
    return holdsGameFolder(data) ? data : fs::path{};
}

// Compares the folders themselves rather than their spelling, so a symbolic link to a folder
// equals it. A folder that does not exist gives false.
bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Failure only adds a notice: chooseDriveC goes on to use the folder as drive C: either way.
void makeUserFolder(const fs::path& user, Notices& notices) {
    std::error_code ec;
    // The error is not looked at here; the test below covers both a failed creation and a path
    // taken by something that is no folder.
    fs::create_directories(user, ec);
    if (!fs::is_directory(user, ec)) {
        notices.add("cannot create the data folder " + user.string() +
                        "; nothing the game saves can be kept",
                    {"The data folder cannot be created:", shortPath(user.string()),
                     "Nothing you save can be kept."});
    } else if (::access(user.c_str(), W_OK | X_OK) != 0) {
        // Making a file in a folder needs both rights, write for the new entry and search to reach
        // it.
        notices.add("the data folder " + user.string() +
                        " cannot be written; nothing the game saves can be kept",
                    {"The data folder cannot be written:", shortPath(user.string()),
                     "Nothing you save can be kept."});
    }
}

void chooseDriveC(Options& o, Notices& notices) {
    if (!o.driveC.empty()) return;
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    const fs::path installed = installedDataFolder();
    fs::path user;
    if (!o.dataDir.empty()) {
        user = fs::absolute(o.dataDir, ec).lexically_normal();
    } else {
        if (installed.empty()) return;  // not installed: the working directory, as ever
        const fs::path base = detail::xdgFolder("XDG_DATA_HOME", ".local/share");
        if (base.empty()) return;
        user = base / "quorbix";
        if (holdsGameFolder(cwd) && !sameFolder(cwd, user)) return;  // portable mode
    }
    makeUserFolder(user, notices);
    o.driveC = user.string();
    o.installedData = installed.string();
    // An installed game prints as a desktop program does (a headless run when it reads the
    // settings, as a desktop run would).
    o.desktopPrinting = readsSettings(o);
}

// ---- the settings files

// Standard error and a box for what was wrong with a settings file.
void reportSettingsFile(const fs::path& path, const detail::SettingsFile& file, Notices& notices) {
    if (file.unreadable) {
        notices.add("the configuration file " + path.string() + " cannot be read; it is ignored",
                    {"The configuration file is damaged:", shortPath(path.string()),
                     "It is ignored and left as it is."});
    }
    for (const auto& [number, line] : file.badLines) {
        notices.add(path.string() + ":" + std::to_string(number) + ": not understood (" + line +
                        "); the line is ignored",
                    {"The configuration file is damaged:", shortPath(path.string()),
                     "Line " + std::to_string(number) + " is ignored."});
    }
}

bool mapsDrive(const detail::Settings& settings, char letter) {
    return std::any_of(settings.drives.begin(), settings.drives.end(),
                       [letter](const auto& d) { return d.first == letter && !d.second.empty(); });
}

// The command line's drive mappings written into the user's file (never the machine's), which
// keeps its other lines; a damaged file is left alone.
void saveDriveMappings(const Options& o, const fs::path& path, const detail::Settings& machine,
                       Notices& notices) {
    if (o.driveMappings.empty() || path.empty()) return;
    const detail::SettingsFile file = detail::readSettingsFile(path);
    if (file.damaged()) {
        notices.add("the drive mappings are not saved: " + path.string() +
                        " is damaged (mend or remove it)",
                    {"The drive mappings are not saved:", "the configuration file", "is damaged."});
        return;
    }
    std::string text = file.text;
    for (const auto& [letter, folder] : o.driveMappings)
        text = detail::withDrives(text, letter, folder, mapsDrive(machine, letter));
    if (text == file.text) return;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (!detail::saveHostFile(path, text)) {
        notices.add("cannot save the drive mappings in " + path.string(),
                    {"The drive mappings cannot be saved:", shortPath(path.string())});
    }
}

// The drives in effect: A: and B: unless the command line gave them, D: to Z: in order.
void applyDrives(Options& o, detail::Settings settings, Notices& notices) {
    std::sort(settings.drives.begin(), settings.drives.end());
    o.driveMappings.clear();
    std::error_code ec;
    for (const auto& [letter, folder] : settings.drives) {
        if (folder.empty()) continue;
        if (!isClassFolderAddress(folder) && !fs::is_directory(folder, ec)) {
            notices.add(std::string("drive ") + letter + ": is mapped to " + folder +
                            ", which is not there; the drive is not ready",
                        {std::string("Drive ") + letter + ": is not there:", shortPath(folder)});
        }
        if (letter == 'A' && o.driveA.empty())
            o.driveA = folder;
        else if (letter == 'B' && o.driveB.empty())
            o.driveB = folder;
        else if (letter > 'C')
            o.driveMappings.emplace_back(letter, folder);
    }
}

// What the command line left to the settings: how and where to print, the paper, the language.
void applyPrintingAndLanguage(Options& o, const detail::Settings& settings) {
    if (o.printMode.empty() && !o.hostPrinter) o.printMode = settings.print.value_or("");
    if (o.lpDestination.empty()) o.lpDestination = settings.lpDestination.value_or("");
    o.hostPrinter =
        o.hostPrinter || o.printMode == "lp" || (o.printMode.empty() && !o.lpDestination.empty());
    if (o.paper.empty()) o.paper = detail::defaultPaper(settings);
    if (o.language.empty()) o.language = settings.language.value_or("");
}

// The settings of the machine's and the user's files (not in a headless run unless configFile
// is given) with the command line's over them; the command line's drive mappings are saved.
void applySettings(Options& o, Notices& notices) {
    if (!readsSettings(o)) {
        detail::Settings none;
        for (const auto& [letter, folder] : o.driveMappings) detail::setDrive(none, letter, folder);
        applyDrives(o, none, notices);
        return;
    }
    const fs::path path = detail::userSettingsFile(o.configFile);
    detail::Settings machine;
    detail::Settings settings = detail::readSettings(
        path, machine,
        [&](const fs::path& file, const auto& read) { reportSettingsFile(file, read, notices); });
    for (const auto& [letter, folder] : o.driveMappings) detail::setDrive(settings, letter, folder);
    saveDriveMappings(o, path, machine, notices);
    applyDrives(o, settings, notices);
    applyPrintingAndLanguage(o, settings);
}

}  // namespace

void prepareInstallation(Options& options) {
    Notices notices{options};
    applySettings(options, notices);
    chooseDriveC(options, notices);
}

bool overflowTraceOn() {
    return detail::state().options.traceOverflow;
}

// Reads the options kept in the platform state, so notices appear here only once the prepared
// options are stored there.
const std::vector<std::vector<std::string>>& startupNotices() {
    return detail::state().options.startupNotices;
}

}  // namespace plat
