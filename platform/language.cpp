// SPDX-License-Identifier: GPL-3.0-or-later
// The player's language: the command line or configuration, else the locale as gettext reads
// it (never through setlocale, so a language works whether or not the system has its locale),
// and its catalog in the game folder or the installation.
#include "platform/language.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/dos/host_files.h"
#include "platform/runner.h"

#ifndef QUORBIX_LOCALE_FROM_PROGRAM
// Taken relative to the folder of the running program, so a program in /usr/bin looks in
// /usr/share/locale. A build can define another path.
#define QUORBIX_LOCALE_FROM_PROGRAM "../share/locale"
#endif

namespace fs = std::filesystem;

namespace plat {
namespace {

constexpr const char* kCatalogName = "quorbix.mo";
// Far more than a catalog of this program's few hundred messages can be.
constexpr size_t kMaxCatalogBytes = 4 * 1024 * 1024;

// Empty means English. loadPlayersCatalog clears it at the start and sets it only once a catalog
// has been taken.
std::string languageInEffect;

// Digits pass as well as letters, so a territory such as 419 is accepted; an empty string is not.
bool isLetters(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0;
    });
}

// "fr_FR.UTF-8@euro" (or "pt-BR") as its names from the most to the least particular:
// fr_FR@euro, fr_FR, fr@euro, fr; none for a name that is not a language's.
std::vector<std::string> namesOf(std::string_view locale) {
    const size_t at = locale.find('@');
    const std::string_view modifier = at == std::string_view::npos ? "" : locale.substr(at);
    std::string_view name = locale.substr(0, at);
    name = name.substr(0, name.find('.'));
    // min turns "not found" into the full length, so a name without a territory is all language.
    const size_t split = std::min(name.find_first_of("_-"), name.size());
    std::string language(name.substr(0, split));
    std::string territory(split < name.size() ? name.substr(split + 1) : "");
    // These names become folder names in findCatalog, so anything but letters and digits, such as
    // a slash or dot, is refused. A separator with nothing after it, as in "fr_", is refused too.
    if (language.size() < 2 || language.size() > 3 || !isLetters(language) ||
        (split < name.size() && !isLetters(territory)) ||
        (!modifier.empty() && !isLetters(modifier.substr(1))))
        return {};
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only a two-character territory is put in upper case; a longer one such as Hant keeps its
    // spelling.
    if (territory.size() == 2) {
        for (char& c : territory)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::vector<std::string> names;
    const auto add = [&](std::string n) {
        // Without a modifier the paired calls below build the same name, and this keeps it from
        // being listed twice.
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    };
    if (!territory.empty()) {
        add(language + "_" + territory + std::string(modifier));
        add(language + "_" + territory);
    }
    add(language + std::string(modifier));
    add(language);
    return names;
}

// The third character must not be a letter, so en_GB and en.UTF-8 count but a three-letter code
// such as enm does not.
bool isEnglish(std::string_view name) {
    return name.size() >= 2 && std::tolower(static_cast<unsigned char>(name[0])) == 'e' &&
           std::tolower(static_cast<unsigned char>(name[1])) == 'n' &&
           (name.size() == 2 || !std::isalpha(static_cast<unsigned char>(name[2])));
}

bool isCLocale(std::string_view name) {
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// The names of a list of locales, in order, up to the first English one.
std::vector<std::string> namesOfList(std::string_view list) {
    std::vector<std::string> wanted;
    while (!list.empty()) {
        const std::string_view entry = list.substr(0, list.find(':'));
        // The extra one drops the colon; min covers the last entry, which has none.
        list.remove_prefix(std::min(list.size(), entry.size() + 1));
        if (isEnglish(entry) || isCLocale(entry)) {
            // English needs no catalog, so whatever follows it is not wanted: fr_CA:en:de gives
            // fr_CA and fr. An empty entry also passes isCLocale, but it is skipped and the list
            // goes on.
            if (!entry.empty()) break;
            continue;
        }
        for (std::string& name : namesOf(entry)) {
            if (std::find(wanted.begin(), wanted.end(), name) == wanted.end())
                wanted.push_back(std::move(name));
        }
    }
    return wanted;
}

// The program's own folder (none in the browser).
fs::path programFolder() {
    // Where the link cannot be read the path is empty, and catalogFolders then leaves this folder
    // out.
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : program.parent_path();
}

}  // namespace

namespace detail {

std::vector<std::string> wantedLanguages(const std::string& chosen, bool headless,
                                         const Environment& environment) {
    // A chosen language counts in headless runs too. Without one, a headless run returns before
    // the environment is read, so its messages do not depend on the machine's locale.
    if (!chosen.empty()) return namesOfList(chosen);
    if (headless) return {};
    const auto value = [&](const char* name) {
        const char* v = environment(name);
        return std::string_view(v ? v : "");
    };
    std::string_view locale = value("LC_ALL");
    if (locale.empty()) locale = value("LC_MESSAGES");
    if (locale.empty()) locale = value("LANG");
    if (isCLocale(locale)) return {};
    if (!value("LANGUAGE").empty()) return namesOfList(value("LANGUAGE"));
    return namesOfList(locale);
}

std::vector<fs::path> catalogFolders(const Options& options) {
    std::vector<fs::path> folders;
    std::error_code ec;
    if (options.driveC.empty()) folders.push_back(fs::current_path(ec) / "locale");
    if (!options.installedData.empty())
        folders.push_back(fs::path(options.installedData) / "locale");
    const fs::path program = programFolder();
    if (!program.empty())
        folders.push_back((program / QUORBIX_LOCALE_FROM_PROGRAM).lexically_normal());
    return folders;
}

FoundCatalog findCatalog(const std::vector<std::string>& wanted,
                         const std::vector<fs::path>& folders) {
    std::error_code ec;
    // Language comes before folder: with fr_CA and fr wanted, fr_CA in the last folder beats fr in
    // the first. A path that cannot be examined counts as not there.
    for (const std::string& language : wanted) {
        for (const fs::path& folder : folders) {
            const fs::path path = folder / language / "LC_MESSAGES" / kCatalogName;
            if (fs::is_regular_file(path, ec)) return {language, path};
        }
    }
    return {};
}

void loadPlayersCatalog(const Options& options,
                        const std::function<bool(std::span<const uint8_t>)>& take) {
    // Cleared before the early returns, so that no catalog, an unreadable one or a refused one all
    // leave English in effect, even after an earlier successful call.
    languageInEffect.clear();
    if (!take) return;
    const std::vector<std::string> wanted = wantedLanguages(
        options.language, options.headless, [](const char* n) { return std::getenv(n); });
    if (wanted.empty()) return;
    const FoundCatalog found = findCatalog(wanted, catalogFolders(options));
    if (found.language.empty()) return;
    std::string bytes;
    if (readRegularFile(found.path, kMaxCatalogBytes, bytes) != HostRead::kRead) {
        writeStderr("quorbix: cannot read the catalog " + found.path.string() +
                    "; English it is\n");
        return;
    }
    if (!take({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()})) {
        writeStderr("quorbix: " + found.path.string() + " is damaged; English it is\n");
        return;
    }
    languageInEffect = found.language;
    TraceEvent("language").str("lang", found.language).emit();
}

}  // namespace detail

const std::string& language() {
    return languageInEffect;
}

}  // namespace plat
