// SPDX-License-Identifier: GPL-3.0-or-later
// The player's language: the option or configuration over the locale's variables, read as
// gettext reads them; where its catalog is found; and the catalogs' folder kept out of the
// game's own DOS listings.
#include "platform/language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"
#include "tests/support/game_copy.h"

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// One call of wantedLanguages and the list it must return. The map holds just the variables that
// are set, so a name missing from it reads as unset. The wanted names are in the order they are to
// be tried, the more specific spelling first; an empty list means no catalog is looked for and the
// texts stay English.
struct LanguageCase {
    const char* chosen;  // --lang or the configuration's "lang"
    bool headless;
    std::map<std::string, std::string> environment;
    Names wanted;
};

// LC_ALL outranks LC_MESSAGES, which outranks LANG, and the codeset after the dot is dropped. A
// territory or modifier is peeled off step by step: de_DE@euro gives de_DE@euro, de_DE, de@euro,
// de. In LANGUAGE, empty and malformed entries are skipped, but an English entry ends the list,
// since English needs no catalog: es::en_US:fr gives es alone and fr is not reached.
TEST(Language, TheOptionOrElseTheLocaleNamesTheLanguagesToLookFor) {
    const LanguageCase cases[] = {
        {"", false, {}, {}},
        {"", false, {{"LANG", "fr_FR.UTF-8"}}, {"fr_FR", "fr"}},
        {"", false, {{"LANG", "de_DE@euro"}}, {"de_DE@euro", "de_DE", "de@euro", "de"}},
        {"", false, {{"LANG", "es"}}, {"es"}},
        {"", false, {{"LANG", "C"}}, {}},
        {"", false, {{"LANG", "C.UTF-8"}}, {}},
        {"", false, {{"LANG", "POSIX"}}, {}},
        {"", false, {{"LANG", "en_GB.UTF-8"}}, {}},
        {"", false, {{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, {"de_DE", "de"}},
        {"", false, {{"LC_MESSAGES", "de_DE"}, {"LC_ALL", "es_ES.UTF-8"}}, {"es_ES", "es"}},
        {"", false, {{"LC_ALL", "C"}, {"LANG", "fr_FR.UTF-8"}}, {}},
        // LANGUAGE: a list, in order; heeded only when the locale is not C.
        {"", false, {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr_CA:es"}}, {"fr_CA", "fr", "es"}},
        {"", false, {{"LANGUAGE", "fr"}}, {}},
        {"", false, {{"LANG", "C"}, {"LANGUAGE", "fr"}}, {}},
        {"", false, {{"LANG", "de_DE"}, {"LANGUAGE", "es::en_US:fr"}}, {"es"}},
        {"", false, {{"LANG", "de_DE"}, {"LANGUAGE", "x:fr"}}, {"fr"}},
        {"", false, {{"LANG", "nonsense!"}}, {}},
        // The option, in any spelling a locale has; English is English.
        {"fr", false, {{"LANG", "de_DE.UTF-8"}}, {"fr"}},
        {"pt-br", false, {}, {"pt_BR", "pt"}},
        {"en", false, {{"LANG", "de_DE.UTF-8"}}, {}},
        // A headless run takes no language from the machine, only the one it is given.
        {"", true, {{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "fr"}}, {}},
        {"de", true, {{"LANG", "fr_FR.UTF-8"}}, {"de"}},
    };
    for (const LanguageCase& c : cases) {
        // Stands in for getenv, so the locale of the machine running the test cannot change a
        // result. The pointer returned belongs to the string in the case's map, which stays
        // unchanged during the call.
        const auto environment = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        // The failure message shows the first variable in the map's order, which is by name; the
        // empty check keeps begin() from being dereferenced on an empty map.
        EXPECT_EQ(plat::detail::wantedLanguages(c.chosen, c.headless, environment), c.wanted)
            << "chosen \"" << c.chosen << "\", " << c.environment.size() << " variables"
            << (c.environment.empty() ? ""
                                      : ", first " + c.environment.begin()->first + "=" +
                                            c.environment.begin()->second);
    }
}

// The order of languages counts before the order of folders, and within one language the earlier
// folder wins.
TEST(Language, TheFirstWantedLanguageWithACatalogInAnyFolderIsTaken) {
    test_support::ScratchFolder scratch("quorbix-language");
    scratch.write("game/locale/fr/LC_MESSAGES/quorbix.mo", "game fr");
    scratch.write("share/locale/fr/LC_MESSAGES/quorbix.mo", "installed fr");
    scratch.write("share/locale/de/LC_MESSAGES/quorbix.mo", "installed de");
    // A language folder alone is not enough: es exists here but lacks this program's catalog, so
    // the search for es, de goes on to de.
    scratch.write("share/locale/es/LC_MESSAGES/other.mo", "another program's");
    // French is in both folders, so this order decides that the game's own copy is found.
    const std::vector<fs::path> folders = {scratch.path("game/locale"),
                                           scratch.path("share/locale")};
    struct Case {
        Names wanted;
        const char* language;
        const char* file;
    };
    const Case cases[] = {
        {{"fr_FR", "fr"}, "fr", "game/locale/fr/LC_MESSAGES/quorbix.mo"},
        {{"de_AT", "de"}, "de", "share/locale/de/LC_MESSAGES/quorbix.mo"},
        {{"es", "de"}, "de", "share/locale/de/LC_MESSAGES/quorbix.mo"},
        {{"es"}, "", ""},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        const plat::detail::FoundCatalog found = plat::detail::findCatalog(c.wanted, folders);
        EXPECT_EQ(found.language, c.language) << c.wanted.size();
        EXPECT_EQ(found.path, *c.file ? scratch.path(c.file) : fs::path{}) << c.language;
    }
}

// The loader finds the file, passes its bytes to the callback and keeps the language only if the
// callback accepts them.
TEST(Language, TheCatalogIsReadAndHandedOver) {
    test_support::ScratchFolder scratch("quorbix-language");
    scratch.write("locale/de/LC_MESSAGES/quorbix.mo", "catalog bytes");
    plat::Options options;
    options.headless = true;
    // Only a de folder exists, so de_CH falls back to de, and language() names the catalog found
    // rather than the one asked for.
    options.language = "de_CH";
    options.installedData = scratch.root.string();
    options.driveC = scratch.root.string();
    std::string handed;
    // The bytes are copied out because the span is only a view of them; the return value is the
    // verdict on the catalog.
    const auto take = [&](std::span<const uint8_t> bytes) {
        handed.assign(bytes.begin(), bytes.end());
        return handed == "catalog bytes";
    };
    plat::detail::loadPlayersCatalog(options, take);
    EXPECT_EQ(handed, "catalog bytes");
    EXPECT_EQ(plat::language(), "de");
    // The same path now holds bytes the callback refuses, so the second load must also undo the
    // "de" left by the first.
    scratch.write("locale/de/LC_MESSAGES/quorbix.mo", "damaged");
    plat::detail::loadPlayersCatalog(options, take);
    EXPECT_EQ(plat::language(), "");  // refused: English
    options.language = "";
    // Still holds "damaged" from the load before; cleared so that any bytes handed over by the
    // next load would show.
    handed.clear();
    plat::detail::loadPlayersCatalog(options, take);
    EXPECT_EQ(handed, "");  // English reads no file
}

TEST(Language, DosNeverListsTheCatalogsFolderAtTheGamesRoot) {
    test_support::ScratchFolder game("quorbix-language");
    game.write("grafinfo", "\x04");
    game.write("locale/fr/LC_MESSAGES/quorbix.mo", "catalog");
    game.write("data/locale/x.dat", "a folder of the teacher's own");
    plat::Options options;
    options.driveC = game.root.string();
    plat::HeadlessSession session(options);
    // Collects the names a DOS search gives, in its order. The directory attribute adds folders to
    // the ordinary files, which is why GRAFINFO appears beside DATA.
    const auto folders = [](std::string_view pattern) {
        Names names;
        plat::DosFindState state;
        plat::DosFindData d;
        // The find state carries the search from one call to the next, and the first result that
        // is not ok ends the list.
        for (plat::DosResult r = plat::dosFindFirst(pattern, plat::attr::kDirectory, state, d);
             r.ok(); r = plat::dosFindNext(state, d))
            names.push_back(d.name);
        return names;
    };
    // LOCALE exists on the host but is missing here.
    EXPECT_EQ(folders("*.*"), (Names{"DATA", "GRAFINFO"}));
    // A folder of the same name one level down is listed, so the hiding goes by place and not by
    // name alone.
    EXPECT_EQ(folders("DATA\\*.*"), (Names{".", "..", "LOCALE"}));
}

}  // namespace
