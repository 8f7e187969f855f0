// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the settings file "quorbix.conf", one "key = value" a line, "#" starting a
// comment line. The machine's files (a technician's, in each folder of XDG_CONFIG_DIRS) come
// first, the user's own over them, the command line over both.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::detail {

// What one file sets. A key given with an empty value sets it back to the program's choice;
// a key the file does not name leaves what an earlier file set.
struct Settings {
    // "drive N = /folder"; an empty folder: the letter is not mapped.
    std::vector<std::pair<char, std::string>> drives;
    std::optional<std::string> print;  // "lp" or "pdf"
    std::optional<std::string> lpDestination;
    std::optional<std::string> paper;     // a paper's name (paper.h), as paperFromName spells it
    std::optional<std::string> language;  // "fr", "pt_BR"
};

// A language as locales name it: "fr", "fr_CA", "pt-BR".
bool isLanguageName(const std::string& name);

// Sets the drive's mapping (an empty folder: not mapped) in place of any the settings had.
void setDrive(Settings& settings, char letter, const std::string& folder);
// What `over` sets, put over `base`.
void overlaySettings(Settings& base, const Settings& over);

// A settings file as read: what it sets, and what was wrong with it.
struct SettingsFile {
    std::string text;  // the file's bytes (empty for a missing or unreadable file)
    Settings settings;
    bool unreadable = false;  // not a regular file, too long, or not text: nothing taken from it
    std::vector<std::pair<int, std::string>> badLines;  // line number and line, not understood
    bool damaged() const { return unreadable || !badLines.empty(); }
};
// Reads a settings file; a missing one is an empty one.
SettingsFile readSettingsFile(const std::filesystem::path& path);
// The settings of a text: what each line understood sets; badLines gets the rest.
Settings parseSettings(std::string_view text, std::vector<std::pair<int, std::string>>& badLines);

// The machine's files and then the user's (none when userFile is empty), each put over the
// ones before; `machine` receives the machine's files' alone. `report` hears of each file read.
using SettingsReport = std::function<void(const std::filesystem::path&, const SettingsFile&)>;
Settings readSettings(const std::filesystem::path& userFile, Settings& machine,
                      const SettingsReport& report);
// The paper printouts take without --paper: the settings', else the system's (paper.h); empty
// when neither names one (the locale's is then taken).
std::string defaultPaper(const Settings& settings);

// The machine's settings files, the least important first: "quorbix/quorbix.conf" in each
// folder of XDG_CONFIG_DIRS (its absolute entries, the first the most important; /etc/xdg when
// it has none).
std::vector<std::filesystem::path> systemSettingsFiles();
// The user's: `chosen` (--config) when given, else "quorbix/quorbix.conf" in XDG_CONFIG_HOME
// (else ~/.config); empty when there is no home folder.
std::filesystem::path userSettingsFile(const std::string& chosen);
// The folder XDG names by `variable` when it holds an absolute path, else `fallback` in the
// home folder (empty without a home folder).
std::filesystem::path xdgFolder(const char* variable, const char* fallback);
std::filesystem::path homeFolder();

// The text of a settings file with drive lines changed: each letter's first line takes the new
// mapping and its other lines go; a letter the file lacks is added at the end; an empty folder
// removes the letter's lines, or writes "drive N =" when `keepUnmapped` (the machine's files map
// it). Comments and every other line stay as they were.
std::string withDrives(std::string_view text, char letter, const std::string& folder,
                       bool keepUnmapped);

}  // namespace plat::detail
