// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: its lines, where the machine's and the user's files are, and drive lines
// rewritten in a file that keeps everything else it holds.
#include "platform/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/dos/host_files.h"
#include "platform/printer/paper.h"
#include "platform/runner.h"

namespace fs = std::filesystem;

namespace plat::detail {
namespace {

constexpr size_t kMaxSettingsBytes = 64 * 1024;
constexpr const char* kSettingsName = "quorbix/quorbix.conf";
constexpr const char* kNewFileHeader =
    "# Quorbix settings, one \"key = value\" a line: drive LETTER = /folder, print = lp|pdf,\n"
    "# lp-dest = PRINTER, paper = a4|letter|..., lang = fr (see quorbix(6))\n";

// The set includes the carriage return, so a file with CRLF line ends reads the same as one with
// plain newlines. A string of nothing but blanks gives an empty one.
std::string trimmed(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return std::string(s.substr(a, b - a + 1));
}

std::string lowered(std::string s) {
    // The cast through unsigned char is needed because std::tolower is undefined for negative
    // values, which bytes above 127 are where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "drive N" or "drive N:": the letter, or 0.
char driveLetter(const std::string& key) {
    // Expects a key already in lower case, as both callers pass it; the letter comes back in upper
    // case. So "drive n:" leaves "n:", then "n", and gives 'N'.
    if (key.rfind("drive", 0) != 0) return 0;
    std::string name = trimmed(std::string_view(key).substr(5));
    if (name.size() == 2 && name[1] == ':') name.pop_back();
    if (name.size() != 1) return 0;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // C is refused like a non-letter, so a mapping for it ends up as a line not understood.
    return letter >= 'A' && letter <= 'Z' && letter != 'C' ? letter : 0;
}

// A printer's name as CUPS allows it: printable, no blanks, "/" or "#", not taken for an option.
bool printerName(const std::string& v) {
    if (v.empty() || v.size() > 127 || v[0] == '-') return false;
    // Bytes above 127 fail here whether char is signed (they are below the blank) or unsigned
    // (they are above 0x7F).
    return std::all_of(v.begin(), v.end(),
                       [](char c) { return c > ' ' && c < 0x7F && c != '/' && c != '#'; });
}

// One "key = value" line into the settings; false when it is not understood.
bool takeLine(const std::string& line, Settings& s) {
    // The split is at the first "=", so a folder may hold more of them: "drive n = /a=b" gives the
    // value "/a=b". Only the key is lowered here, since the case of a folder matters.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = lowered(trimmed(std::string_view(line).substr(0, eq)));
    const std::string value = trimmed(std::string_view(line).substr(eq + 1));
    if (const char letter = driveLetter(key)) {
        // A class folder on a web server: its address, never one that carries a password.
        if (isClassFolderAddress(value)) {
            // Letters A and B sort before 'D' and can't take a class folder's address, though they
            // can take a local folder.
            if (classFolderAddressFault(value) || letter < 'D') return false;
        } else if (!value.empty() && value[0] != '/') {
            // A relative folder is refused. An empty value passes and is stored as "not mapped".
            return false;
        }
        setDrive(s, letter, value);
        return true;
    }
    if (key == "print") {
        const std::string mode = lowered(value);
        if (!mode.empty() && mode != "lp" && mode != "pdf") return false;
        // An empty value is stored as a present but empty optional, not left unset;
        // overlaySettings relies on the difference to let "print =" undo an earlier file's choice.
        s.print = mode;
    } else if (key == "lp-dest") {
        if (!value.empty() && !printerName(value)) return false;
        s.lpDestination = value;
    } else if (key == "paper") {
        Paper paper;
        if (!value.empty() && !paperFromName(value, paper)) return false;
        // Stores the name paperFromName filled in rather than what the user typed.
        s.paper = value.empty() ? std::string() : std::string(paper.name);
    } else if (key == "lang") {
        if (!value.empty() && !isLanguageName(value)) return false;
        s.language = value;
    } else {
        return false;
    }
    return true;
}

// The file's lines, each without its line end.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // A last line without a newline gives npos, clamped here to the end of the text. "a\n\nb"
        // yields "a", "" and "b": empty lines are kept so that line numbers stay right, while a
        // final newline adds no extra line.
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The drive letter a line of a settings file maps, or 0 for any other line.
char driveOfLine(const std::string& raw) {
    // The value isn't checked, so a drive line that takeLine refuses for its folder still counts
    // as that letter's line and withDrives replaces it. A commented-out one gives 0 and is kept.
    const std::string line = trimmed(raw);
    if (line.empty() || line[0] == '#') return 0;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return 0;
    return driveLetter(lowered(trimmed(std::string_view(line).substr(0, eq))));
}

}  // namespace

bool isLanguageName(const std::string& v) {
    // Without a separator the length is the whole string, so "fr" is accepted just below. "pt_BR"
    // gives 2 letters and the region "BR"; "fr_" fails on its empty region, and "pt_BR.UTF-8" on
    // the dot.
    const size_t letters = std::min(v.find_first_of("_-"), v.size());
    const auto alpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    if (letters < 2 || letters > 3 || !std::all_of(v.begin(), v.begin() + long(letters), alpha))
        return false;
    if (letters == v.size()) return true;
    const std::string_view region = std::string_view(v).substr(letters + 1);
    return region.size() >= 2 && region.size() <= 8 &&
           std::all_of(region.begin(), region.end(), alnum);
}

void setDrive(Settings& settings, char letter, const std::string& folder) {
    // Erasing before appending keeps at most one entry a letter, so the last of several lines for
    // a letter wins.
    std::erase_if(settings.drives, [letter](const auto& d) { return d.first == letter; });
    settings.drives.emplace_back(letter, folder);
}

void overlaySettings(Settings& base, const Settings& over) {
    for (const auto& [letter, folder] : over.drives) setDrive(base, letter, folder);
    // Tests whether the key was set, not whether its value is empty: an empty value replaces the
    // one in base.
    if (over.print) base.print = over.print;
    if (over.lpDestination) base.lpDestination = over.lpDestination;
    if (over.paper) base.paper = over.paper;
    if (over.language) base.language = over.language;
}

Settings parseSettings(std::string_view text, std::vector<std::pair<int, std::string>>& badLines) {
    Settings settings;
    int number = 0;
    for (const std::string& raw : linesOf(text)) {
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++number;
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        if (!takeLine(line, settings)) badLines.emplace_back(number, line);
    }
    return settings;
}

SettingsFile readSettingsFile(const fs::path& path) {
    SettingsFile file;
    // Never more than a settings file can be is read, and a FIFO or device is not waited for.
    const HostRead read = readRegularFile(path, kMaxSettingsBytes, file.text);
    // Returns with unreadable still false, so a missing file doesn't count as damaged.
    if (read == HostRead::kMissing) return file;
    if (read != HostRead::kRead || file.text.find('\0') != std::string::npos) {
        file.text.clear();
        file.unreadable = true;
        return file;
    }
    file.settings = parseSettings(file.text, file.badLines);
    return file;
}

fs::path homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* pw = ::getpwuid(::getuid());
    // The record belongs to the C library and a later call may overwrite it; the path returned
    // holds its own copy.
    return pw && pw->pw_dir ? fs::path(pw->pw_dir) : fs::path{};
}

fs::path xdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && *value == '/') return value;
    const fs::path home = homeFolder();
    return home.empty() ? fs::path{} : home / fallback;
}

std::vector<fs::path> systemSettingsFiles() {
    std::vector<fs::path> files;
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    const std::string dirs = value ? value : "";
    size_t start = 0;
    // With "/a:/b" the entries end at 2 and 5, and start then becomes 6, past the size, which
    // stops the loop. An unset variable gives one empty entry, which is skipped, so the default
    // below applies.
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/') files.push_back(fs::path(dir) / kSettingsName);
        start = end + 1;
    }
    if (files.empty()) files.push_back(fs::path("/etc/xdg") / kSettingsName);
    // The variable lists the most important folder first, but readSettings lays each file over the
    // ones before, so the most important must come last.
    std::reverse(files.begin(), files.end());
    return files;
}

fs::path userSettingsFile(const std::string& chosen) {
    if (!chosen.empty()) return chosen;
    const fs::path base = xdgFolder("XDG_CONFIG_HOME", ".config");
    return base.empty() ? fs::path{} : base / kSettingsName;
}

Settings readSettings(const fs::path& userFile, Settings& machine, const SettingsReport& report) {
    Settings settings;
    for (const fs::path& path : systemSettingsFiles()) {
        const SettingsFile file = readSettingsFile(path);
        if (report) report(path, file);
        overlaySettings(settings, file.settings);
    }
    // Must be copied before the user's file is laid over, or the machine's settings would include
    // the user's.
    machine = settings;
    if (userFile.empty()) return settings;
    const SettingsFile file = readSettingsFile(userFile);
    if (report) report(userFile, file);
    overlaySettings(settings, file.settings);
    return settings;
}

std::string defaultPaper(const Settings& settings) {
    if (settings.paper && !settings.paper->empty()) return *settings.paper;
    Paper paper;
    return systemPaper(paper) ? std::string(paper.name) : std::string();
}

std::string withDrives(std::string_view text, char letter, const std::string& folder,
                       bool keepUnmapped) {
    const bool written = !folder.empty() || keepUnmapped;
    const std::string line =
        std::string("drive ") + letter + " =" + (folder.empty() ? "" : " " + folder);
    std::string out;
    bool placed = false;
    for (const std::string& raw : linesOf(text)) {
        // The letter must be passed in upper case, as driveOfLine returns it; a lower-case one
        // would match no line and be added at the end.
        if (driveOfLine(raw) != letter) {
            // The untrimmed line is written back, so its spacing survives; a last line that had no
            // newline gains one.
            out += raw + "\n";
        } else if (!placed) {
            placed = true;
            if (written) out += line + "\n";
        }
    }
    if (!placed && written) out += line + "\n";
    // The header goes only into a file that was empty and now gets a line; removing a letter from
    // an empty text leaves it empty.
    return text.empty() && !out.empty() ? kNewFileHeader + out : out;
}

}  // namespace plat::detail
