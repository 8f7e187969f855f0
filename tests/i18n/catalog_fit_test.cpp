// SPDX-License-Identifier: GPL-3.0-or-later
// Every catalog's translations fit where they are drawn, in the built-in font's widths: the
// catalogs of po/ (or the files QUORBIX_FIT_CATALOGS lists, separated by ':'), then the
// reading of the translators' comments and the faults the check names.
#include "tests/i18n/catalog_fit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "toolkit/toolkit.h"

namespace catalog_fit {
namespace {

// Runs the same fit check over real catalogs and over small hand-built ones. The catalog test
// takes its paths from a list or a directory, parses each file and turns every fault string that
// comes back into a test failure of its own. The other tests read no files: they pass comment
// texts, entries or single strings straight to the functions under test and compare whole results,
// so a change in the wording of a fault message fails them too. No state passes from one test to
// another, so they may run in any order.
std::vector<std::filesystem::path> catalogs() {
    std::vector<std::filesystem::path> found;
    // Unset and empty both fall through to the source tree. A value of nothing but colons yields
    // an empty list, which ends in a skip.
    if (const char* listed = std::getenv("QUORBIX_FIT_CATALOGS"); listed && *listed) {
        std::stringstream list(listed);
        for (std::string path; std::getline(list, path, ':');)
            if (!path.empty()) found.emplace_back(path);
        return found;
    }
    const std::filesystem::path po = std::filesystem::path(QUORBIX_SOURCE_DIR) / "po";
    // With an error code, a directory that cannot be opened gives an empty range instead of an
    // exception, so the test skips.
    std::error_code ec;
    for (const auto& file : std::filesystem::directory_iterator(po, ec))
        if (file.path().extension() == ".po") found.push_back(file.path());
    // A directory is read in no specified order; sorting keeps the failures in the same order from
    // run to run.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(CatalogFit, EveryTranslationFitsItsPlace) {
    const auto files = catalogs();
    // This leaves the test at once and reports it as skipped, so a run that measured nothing does
    // not count as a pass.
    if (files.empty()) GTEST_SKIP() << "no catalogs in po/";
    for (const auto& file : files) {
        po::Catalog catalog;
        try {
            catalog = po::readPoFile(file.string());
        } catch (const po::PoError& e) {
            // A file that cannot be parsed fails on its own and the remaining catalogs are still
            // checked.
            ADD_FAILURE() << e.what();
            continue;
        }
        // No entries means no faults, so a catalog read as empty would otherwise pass unnoticed.
        EXPECT_FALSE(catalog.entries.empty()) << file;
        // The stem stands for the language: po/de.po gives messages that begin with "de". The
        // failures are not fatal, so one run lists all of them.
        for (const std::string& fault : faultsOf(catalog.entries, file.stem().string()))
            ADD_FAILURE() << fault;
    }
}

// The phrasings of the translators' comments the check understands.
TEST(TranslatorComments, LimitsTheyState) {
    struct Case {
        const char* comments;
        // An empty optional means that the comment states no such limit, which differs from a
        // limit of 0.
        std::optional<int> pixels, characters;
        bool screen;
    };
    // The near misses matter most. A button 45 pixels wide leaves 43, but one of 55 that also
    // states 51 gives 51, not 53. "48 pixels further on" is a distance and must not be taken for
    // the limit of 45. Where one of two comments speaks of print, the message still counts as
    // drawn on the screen.
    const Case cases[] = {
        {"", {}, {}, true},
        {"TRANSLATORS: the second line under 'The picture \"NAME\"'", {}, {}, true},
        {"TRANSLATORS: message box at x 60, each line at most 240 pixels; %s is a DOS file name",
         240,
         {},
         true},
        {"TRANSLATORS: fits 150 pixels", 150, {}, true},
        {"TRANSLATORS: Level menu; an item fits about 110 pixels", 110, {}, true},
        {"TRANSLATORS: menu title; the four titles together fit 200 pixels", 200, {}, true},
        {"TRANSLATORS: help box 300 pixels wide at most; %c is the up arrow key", 300, {}, true},
        {"TRANSLATORS: button, at most 6 letters", {}, 6, true},
        {"TRANSLATORS: button 55 pixels wide, at most 51 pixels of text", 51, {}, true},
        {"TRANSLATORS: button 45 pixels wide naming the Esc key", 43, {}, true},
        {"TRANSLATORS: the results dialog, before a number 48 pixels further on: at most 45\n"
         "pixels",
         45,
         {},
         true},
        {"TRANSLATORS: a label of the printed scoreboard, at most 15 characters", {}, 15, false},
        {"TRANSLATORS: the printed certificate, centred in 76 characters", {}, 76, false},
        {"TRANSLATORS: printed records, in the 40 characters from column 40", {}, 40, false},
        {"TRANSLATORS: a caption of the class report", {}, {}, false},
        {"TRANSLATORS: an error of the record tools on standard error", {}, {}, false},
        // One message in two places: the smaller limit, and the screen's.
        {"TRANSLATORS: message box at x 85, at most 215 pixels\n"
         "TRANSLATORS: printed records, at most 39 characters",
         215, 39, true},
        {"TRANSLATORS: at most 200 pixels\nTRANSLATORS: help box at x 18, at most 180 pixels",
         180,
         {},
         true},
    };
    for (const Case& c : cases) {
        const Limits limits = limitsOf(c.comments);
        EXPECT_EQ(limits.pixels, c.pixels) << c.comments;
        EXPECT_EQ(limits.characters, c.characters) << c.comments;
        EXPECT_EQ(limits.screen, c.screen) << c.comments;
    }
}

// Flags and plural id keep their defaults; a test that needs them sets them on the returned entry.
po::Entry entry(const char* comments, const char* english, std::vector<std::string> translations) {
    po::Entry e;
    e.comments = comments;
    e.id = english;
    e.translations = std::move(translations);
    return e;
}

TEST(CatalogFaults, TranslationsThatFitHaveNone) {
    // "Départ" is 6 letters but 7 bytes in UTF-8, so it passes only if characters are counted.
    const std::vector<po::Entry> entries = {
        entry("TRANSLATORS: button 45 pixels wide, at most 41 pixels of text", "Cancel",
              {"Annuler"}),
        entry("TRANSLATORS: at most 6 letters", "Start", {"D\xC3\xA9part"}),  // Départ
        entry("", "Level %d", {"Niveau %d"}),
        entry("", "Untranslated", {""}),
        entry("TRANSLATORS: fits 10 pixels", "Fuzzy", {"Much too wide for ten pixels"}),
    };
    // The last entry breaks its 10 pixels and is excused only by the flag set here, so it must
    // stay last in the list.
    std::vector<po::Entry> withFuzzy = entries;
    withFuzzy.back().flags.push_back("fuzzy");
    EXPECT_EQ(faultsOf(withFuzzy, "fr"), std::vector<std::string>{});
}

TEST(CatalogFaults, EachFaultNamesTheMessageTheLanguageAndByHowMuch) {
    // Each string breaks one screen limit alone: 54 characters stay under the 80 drawn, and 162
    // pixels stay under the 320 of the screen.
    const std::string tooWideForScreen(54, 'w');  // 54 x 8 pixels
    const std::string tooLong(81, 'i');           // 162 pixels, 81 characters
    struct Case {
        po::Entry entry;
        std::string fault;
    };
    const Case cases[] = {
        {entry("TRANSLATORS: button 45 pixels wide, at most 41 pixels of text", "Cancel",
               {"Abbrechen"}),
         "de: \"Abbrechen\" (msgid \"Cancel\") is 54 pixels wide, 13 more than the 41 its "
         "comment allows"},
        {entry("TRANSLATORS: button 40 pixels wide", "OK", {"Abbrechen"}),
         "de: \"Abbrechen\" (msgid \"OK\") is 54 pixels wide, 16 more than the 38 its comment "
         "allows"},
        {entry("TRANSLATORS: at most 6 letters", "Start", {"Anfangen"}),
         "de: \"Anfangen\" (msgid \"Start\") has 8 characters, 2 more than the 6 its comment "
         "allows"},
        {entry("", "Short", {tooWideForScreen}),
         "de: \"" + tooWideForScreen +
             "\" (msgid \"Short\") is 432 pixels wide, 112 more than "
             "the 320 of the screen"},
        {entry("", "Two\nlines", {"Zwei\n" + tooLong}),
         "de: \"Zwei\\n" + tooLong +
             "\" (msgid \"Two\\nlines\") has a line of 81 characters, "
             "of which only 80 are drawn"},
        // A placeholder for a number is a digit: "%d" measures as "0" (6 pixels).
        {entry("TRANSLATORS: at most 30 pixels", "Level %d", {"Stufe %d"}),
         "de: \"Stufe %d\" (msgid \"Level %d\") is 37 pixels wide, 7 more than the 30 its "
         "comment allows"},
        // A typographic quote is not in the PC set; a box-drawing sign is, but the font draws
        // only its box.
        {entry("", "\"Yes\"", {"\xE2\x80\x9EJa\xE2\x80\x9C \xE2\x95\x90"}),
         "de: \"\xE2\x80\x9EJa\xE2\x80\x9C \xE2\x95\x90\" (msgid \"\"Yes\"\") has characters "
         "the font does not draw: \xE2\x80\x9E\xE2\x80\x9C\xE2\x95\x90"},
        // Plural forms are each measured.
        {[] {
             // The first form fits, so a single fault is expected; it names the singular msgid
             // although the second form is at fault.
             po::Entry e = entry("TRANSLATORS: at most 60 pixels", "%d problem",
                                 {"%d Aufgabe", "%d Aufgabenbl\xC3\xA4tter"});
             e.idPlural = "%d problems";
             return e;
         }(),
         "de: \"%d Aufgabenbl\xC3\xA4tter\" (msgid \"%d problem\") is 91 pixels wide, 31 more "
         "than the 60 its comment allows"},
    };
    for (const Case& c : cases) {
        // Comparing with a list of one also fails a case that reports an additional fault.
        EXPECT_EQ(faultsOf({c.entry}, "de"), std::vector<std::string>{c.fault});
    }
}

// Printed texts are not drawn on the screen: only their own limit holds; and an English text
// already wider than the screen (a desktop file's comment) is no screen text.
TEST(CatalogFaults, TextsOffTheScreenKeepOnlyTheirOwnLimits) {
    // At 8 pixels a letter this is 480 pixels, too wide for the screen, yet its 60 characters are
    // within the 76 of the certificate.
    const std::string wide(60, 'w');
    EXPECT_TRUE(faultsOf({entry("TRANSLATORS: the printed certificate, centred in 76 characters",
                                "HAS SUCCESSFULLY COMPLETED", {wide})},
                         "de")
                    .empty());
    // The English is 50 x 8 = 400 pixels, already over 320, so the screen's limit is dropped. The
    // temporary string lives until the whole expression ends, so its pointer stays valid during
    // the call.
    EXPECT_TRUE(faultsOf({entry("", std::string(50, 'w').c_str(), {wide})}, "de").empty());
}

TEST(CatalogText, PlaceholdersAndLettersInThePcSet) {
    std::string missing;
    // Both %s directives vanish and leave their spaces side by side, %3d becomes one digit
    // whatever its field width, and %% becomes a single percent sign. The é is the one byte 0x82
    // in the PC set.
    EXPECT_EQ(pcTextOf("%c %s %3d %% %2$s \xC3\xA9", "", missing), std::string("\x01  0 %  \x82"));
    EXPECT_EQ(missing, "");
    // Symbol codes pass where the English has them.
    EXPECT_EQ(pcTextOf(" Datei \x07", " File \x07", missing), " Datei \x07");
    EXPECT_EQ(missing, "");
    // The tab is absent from the English, so it is replaced and listed, unlike the symbol code
    // above, which the English shares.
    EXPECT_EQ(pcTextOf("Tab\there", "Tab", missing), "Tab\x7Fhere");
    EXPECT_EQ(missing, "\t");
}

}  // namespace
}  // namespace catalog_fit
