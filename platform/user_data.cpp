// Where the game's drive C: is, and the user's configuration.
//
// Portable mode: the working directory holds a game folder ("grafinfo"): it is drive C:.
// Per-user mode (an installed program started elsewhere, or --data-dir): drive C: is the
// user's data folder laid over the installed data (dos_layers.cpp). The configuration file
// keeps drive mappings ("drive N = /srv/class"), one a line.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/dos/host_files.h"
#include "platform/dos/host_save.h"
#include "platform/platform_state.h"

#ifndef QUORBIX_DATA_FROM_PROGRAM
#define QUORBIX_DATA_FROM_PROGRAM "../share/games/quorbix"
#endif

namespace fs = std::filesystem;

namespace plat {
namespace {

constexpr size_t kMaxConfigBytes = 64 * 1024;
constexpr const char* kConfigName = "quorbix.conf";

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
    constexpr size_t kWidth = 34;
    return path.size() <= kWidth ? path : "..." + path.substr(path.size() - (kWidth - 3));
}

fs::path homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_dir ? fs::path(pw->pw_dir) : fs::path{};
}

// An XDG base folder: the variable when it holds an absolute path, else HOME/fallback.
fs::path xdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && *value == '/') return value;
    const fs::path home = homeFolder();
    return home.empty() ? fs::path{} : home / fallback;
}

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

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

void makeUserFolder(const fs::path& user, Notices& notices) {
    std::error_code ec;
    fs::create_directories(user, ec);
    if (!fs::is_directory(user, ec)) {
        notices.add("cannot create the data folder " + user.string() +
                        "; nothing the game saves can be kept",
                    {"The data folder cannot be created:", shortPath(user.string()),
                     "Nothing you save can be kept."});
    } else if (::access(user.c_str(), W_OK | X_OK) != 0) {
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
        const fs::path base = xdgFolder("XDG_DATA_HOME", ".local/share");
        if (base.empty()) return;
        user = base / "quorbix";
        if (holdsGameFolder(cwd) && !sameFolder(cwd, user)) return;  // portable mode
    }
    makeUserFolder(user, notices);
    o.driveC = user.string();
    o.installedData = installed.string();
}

// ---- the configuration file

struct Config {
    std::vector<std::pair<char, std::string>> drives;
    bool damaged = false;
};

std::string trimmed(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return std::string(s.substr(a, b - a + 1));
}

// "drive N = /folder": the letter and the folder, or false.
bool parseDriveLine(const std::string& line, char& letter, std::string& folder) {
    if (line.rfind("drive", 0) != 0) return false;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = trimmed(std::string_view(line).substr(5, eq - 5));
    folder = trimmed(std::string_view(line).substr(eq + 1));
    if (name.size() != 1 && !(name.size() == 2 && name[1] == ':')) return false;
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (isClassFolderAddress(folder)) return letter > 'C' && letter <= 'Z';
    return letter >= 'A' && letter <= 'Z' && letter != 'C' && !folder.empty() && folder[0] == '/';
}

Config readConfig(const fs::path& path, Notices& notices) {
    Config config;
    // Never more than a configuration can be is read, and a FIFO or device is not waited for.
    std::string bytes;
    const detail::HostRead read = detail::readRegularFile(path, kMaxConfigBytes, bytes);
    if (read == detail::HostRead::kMissing) return config;
    if (read != detail::HostRead::kRead || bytes.find('\0') != std::string::npos) {
        config.damaged = true;
        notices.add("the configuration file " + path.string() + " cannot be read; it is ignored",
                    {"The configuration file is damaged:", shortPath(path.string()),
                     "It is ignored and left as it is."});
        return config;
    }
    std::istringstream lines(bytes);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        char letter = 0;
        std::string folder;
        if (parseDriveLine(line, letter, folder) && isClassFolderAddress(folder) &&
            classFolderAddressFault(folder)) {
            // A password in the clear is never used; the line is left for the user to mend.
            config.damaged = true;
            notices.add(path.string() + ":" + std::to_string(number) + ": " +
                            classFolderAddressFault(folder),
                        {"The configuration file names a class", "folder with a password;",
                         "put it in ~/.netrc instead."});
            continue;
        }
        if (parseDriveLine(line, letter, folder)) {
            std::erase_if(config.drives, [&](const auto& d) { return d.first == letter; });
            config.drives.emplace_back(letter, folder);
            continue;
        }
        config.damaged = true;
        notices.add(path.string() + ":" + std::to_string(number) + ": not understood (" + line +
                        "); the line is ignored",
                    {"The configuration file is damaged:", shortPath(path.string()),
                     "Line " + std::to_string(number) + " is ignored."});
    }
    return config;
}

// Saved whole and committed (saveHostFile); a link in the file's place stays a link. False when
// the file still holds what it held.
bool writeConfig(const fs::path& path, const Config& config) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::string text =
        "# Quorbix: drive letters for folders (one \"drive LETTER = /folder\" a line)\n";
    for (const auto& [letter, folder] : config.drives)
        text += "drive " + std::string(1, letter) + " = " + folder + "\n";
    return detail::saveHostFile(path, text);
}

fs::path configPath(const Options& o) {
    if (!o.configFile.empty()) return o.configFile;
    const fs::path base = xdgFolder("XDG_CONFIG_HOME", ".config");
    return base.empty() ? fs::path{} : base / "quorbix" / kConfigName;
}

// The saved mappings with the command line's applied; the command line's are saved.
void applyConfig(Options& o, Notices& notices) {
    const bool useFile = !o.headless || !o.configFile.empty();
    const fs::path path = useFile ? configPath(o) : fs::path{};
    Config config = path.empty() ? Config{} : readConfig(path, notices);
    for (const auto& mapping : o.driveMappings) {
        // Not a structured binding: clang 14 (the fuzz build) cannot capture one.
        const auto& [letter, folder] = mapping;
        std::erase_if(config.drives, [&](const auto& d) { return d.first == mapping.first; });
        if (!folder.empty()) config.drives.emplace_back(letter, folder);
    }
    if (!o.driveMappings.empty() && !path.empty()) {
        if (config.damaged) {
            notices.add(
                "the drive mappings are not saved: " + path.string() +
                    " is damaged (mend or remove it)",
                {"The drive mappings are not saved:", "the configuration file", "is damaged."});
        } else if (!writeConfig(path, config)) {
            notices.add("cannot save the drive mappings in " + path.string(),
                        {"The drive mappings cannot be saved:", shortPath(path.string())});
        }
    }
    std::sort(config.drives.begin(), config.drives.end());
    o.driveMappings.clear();
    std::error_code ec;
    for (const auto& [letter, folder] : config.drives) {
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

}  // namespace

void prepareInstallation(Options& options) {
    Notices notices{options};
    applyConfig(options, notices);
    chooseDriveC(options, notices);
}

const std::vector<std::vector<std::string>>& startupNotices() {
    return detail::state().options.startupNotices;
}

}  // namespace plat
