// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the player's language and where its message catalog is. Only the
// messages change with it: the program never sets a locale, so numbers, files and parsing stay
// as they are in every language.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
struct Options;
}

namespace plat::detail {

// An environment variable's value, or nullptr (std::getenv, or a test's table).
using Environment = std::function<const char*(const char* name)>;

// The languages to look for, the most wanted first ("fr_FR", "fr"); none means English.
// `chosen` (--lang or the configuration's "lang") comes first; otherwise, unless the run is
// headless, the locale as gettext reads it: LANGUAGE (a colon list) when the locale that
// LC_ALL, LC_MESSAGES or LANG names (the first one set) is not "C"/"POSIX", else that locale.
// A name loses its codeset ("fr_FR.UTF-8" -> "fr_FR"), then its territory and modifier in turn
// (fr_FR@euro, fr_FR, fr@euro, fr); an English one ("en", "en_GB") ends the list.
std::vector<std::string> wantedLanguages(const std::string& chosen, bool headless,
                                         const Environment& environment);

// The folders that may hold "LANG/LC_MESSAGES/quorbix.mo", the first the most important: the
// portable game's "locale" (the working directory's, when it is drive C:), the installed
// data's (the browser's preloaded game), and the installed program's share/locale.
std::vector<std::filesystem::path> catalogFolders(const Options& options);

struct FoundCatalog {
    std::string language;  // empty: none found, English
    std::filesystem::path path;
};
// The catalog of the first wanted language that has one in any of the folders.
FoundCatalog findCatalog(const std::vector<std::string>& wanted,
                         const std::vector<std::filesystem::path>& folders);

// Reads the player's catalog (chosen from options and the process's environment) and hands its
// bytes to `take`; when it is taken, that language is plat::language() and a `language` trace
// line says so. Nothing is read without `take`, and English needs no file.
void loadPlayersCatalog(const Options& options,
                        const std::function<bool(std::span<const uint8_t>)>& take);

}  // namespace plat::detail
