// SPDX-License-Identifier: GPL-3.0-or-later
// The art's words per language: the art's entries of a catalog, the texts painted from a catalog
// (only there, and within their box), the language folders artc writes, the template fragment, and
// the sample catalogs over the game's own art.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "toolkit/resources/art_format.h"
#include "tools/art/art_build.h"
#include "tools/art/art_text.h"

namespace {

namespace fs = std::filesystem;

// ----- the art's entries of a catalog

ArtCatalog catalogOf(const std::string& po, const std::string& language = "fr") {
    // Parses the catalog from a string, so a test needs no file. The language is passed separately
    // and is the name that later appears in build errors.
    return artCatalogOf(po::parsePo(po, "test.po"), language);
}

// The catalog text, the English to look up and the result wanted. The name becomes part of the
// test's own name, so it must be unique and made of letters and digits.
struct ArtEntryCase {
    const char* name;
    const char* po;
    const char* english;
    const char* expect;  // the translation, or null for none
};

class ArtEntries : public ::testing::TestWithParam<ArtEntryCase> {};

TEST_P(ArtEntries, TakesTranslatedArtEntriesOnly) {
    const ArtEntryCase& c = GetParam();
    const ArtCatalog catalog = catalogOf(c.po);
    // A null pointer means there is no usable translation, which is how the painter knows to keep
    // the English. It is checked before the text is read, as a missing entry would otherwise crash
    // the test.
    const std::string* found = catalog.find(c.english);
    if (c.expect) {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, c.expect);
    } else {
        EXPECT_EQ(found, nullptr);
    }
}

// An entry counts only with the context "art", a nonempty translation, no fuzzy mark and no plural
// forms. The carry-over case puts a fuzzy entry before a good one, because the mark belongs to a
// single entry and must be forgotten at the next.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArtEntries,
    ::testing::Values(
        ArtEntryCase{"Plain", "msgctxt \"art\"\nmsgid \"Round\"\nmsgstr \"Tour\"\n", "Round",
                     "Tour"},
        ArtEntryCase{"ProgramTextIsNotArt", "msgid \"Round\"\nmsgstr \"Manche\"\n", "Round",
                     nullptr},
        ArtEntryCase{"OtherContext", "msgctxt \"month\"\nmsgid \"Round\"\nmsgstr \"x\"\n", "Round",
                     nullptr},
        ArtEntryCase{"Fuzzy", "#, fuzzy\nmsgctxt \"art\"\nmsgid \"Round\"\nmsgstr \"Tour\"\n",
                     "Round", nullptr},
        ArtEntryCase{"FuzzyDoesNotCarryOver",
                     "#, fuzzy\nmsgctxt \"art\"\nmsgid \"Zap\"\nmsgstr \"Z\"\n\n#. a note\n"
                     "msgctxt \"art\"\nmsgid \"Round\"\nmsgstr \"Tour\"\n",
                     "Round", "Tour"},
        ArtEntryCase{"Untranslated", "msgctxt \"art\"\nmsgid \"Round\"\nmsgstr \"\"\n", "Round",
                     nullptr},
        ArtEntryCase{"Plural",
                     "msgctxt \"art\"\nmsgid \"Round\"\nmsgid_plural \"Rounds\"\n"
                     "msgstr[0] \"Tour\"\nmsgstr[1] \"Tours\"\n",
                     "Round", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ----- painting from a catalog

fs::path scratchFolder(const std::string& name) {
    // The folder is emptied first, so files left by an earlier run cannot satisfy or upset a
    // check. Tests need different names, or one would delete the files of another.
    const fs::path dir = fs::path(testing::TempDir()) / ("art_translation_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void writeText(const fs::path& path, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a parser or artc opens it. Binary mode keeps the line ends as written.
    std::ofstream(path, std::ios::binary) << text;
}

// A small source: the game's font, a picture with a word to translate and a title that stays,
// and a collection without words.
const char* const kSource = R"(
picture Box.pak palette standard
  fill blue
  text 160 20 white "Quorbix" center
  text 10 100 yellow "Round" translate fit 8 98 60 110
  text 100 150 white "Game\nover" center linestep 12 translate fit 60 140 140 180
end

collection Plain.cmb limit 2000 background black
  image size 8 8
    rect 0 0 7 7 red
  end
end
)";

ArtSource smallSource(const fs::path& dir) {
    writeText(dir / "box.art", kSource);
    ArtSource source;
    // The font goes into the same source as the pictures, since texts are painted and measured
    // with its letters.
    parseArtFile(QUORBIX_SOURCE_DIR "/assets/art/font.art", source);
    parseArtFile((dir / "box.art").string(), source);
    return source;
}

// The result refers into the build, which must outlive it. A file that was not built raises an
// exception with its name, so a test cannot go on with the wrong bytes.
const BuiltFile& fileOf(const ArtBuild& build, const std::string& dir, const std::string& name) {
    for (const auto& f : build.files) {
        if (f.dir == dir && f.name == name) return f;
    }
    throw std::runtime_error("not built: " + dir + "/" + name);
}

PixelImage planeOf(const ArtBuild& build, const std::string& dir) {
    const PictureFormat format = dir == "ega" ? PictureFormat::Ega : PictureFormat::Cga;
    // The file is decoded before any comparison, since a position in the run-coded bytes says
    // nothing about where a pixel lies.
    const DecodedPicture picture = decodePicture(fileOf(build, dir, "Box.pak").bytes, format);
    // EXPECT is used because the ASSERT forms can only return from functions without a result.
    EXPECT_TRUE(picture.ok());
    return planeFromPictureMemory(picture.memory, format);
}

// The rows and columns where two planes differ.
ArtRect differences(const PixelImage& a, const PixelImage& b) {
    // Grows an empty rectangle by each differing pixel, with both edges inclusive. The result
    // encloses all the differences, though pixels inside it may be equal. Both planes must have
    // the same size.
    ArtRect r;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.pixels[y * a.width + x] != b.pixels[y * b.width + x]) r.add({x, y, x, y});
        }
    }
    return r;
}

// The accented letter is written as its two UTF-8 bytes. The string is split after the second
// because the following "e" is a hexadecimal digit and would be read as part of the escape.
const char* const kFrench =
    "msgctxt \"art\"\nmsgid \"Round\"\nmsgstr \"Tour\"\n\n"
    "msgctxt \"art\"\nmsgid \"Game\\nover\"\nmsgstr \"Partie\\ntermin\xC3\xA9"
    "e\"\n";

TEST(ArtTranslation, TheVariantDiffersOnlyWhereItsWordsAre) {
    const ArtSource source = smallSource(scratchFolder("variant"));
    const ArtBuild english = buildArt(source);
    const ArtCatalog french = catalogOf(kFrench);
    const ArtBuild translated = buildArt(source, &french);
    for (const char* dir : {"ega", "cga"}) {
        const ArtRect changed = differences(planeOf(english, dir), planeOf(translated, dir));
        // This rectangle encloses the boxes of both words, (8,98)-(60,110) and (60,140)-(140,180).
        // An empty difference has to be excluded separately, or a build that ignored the catalog
        // could pass.
        EXPECT_TRUE((ArtRect{8, 98, 140, 180}).contains(changed)) << dir << changed.text();
        EXPECT_FALSE(changed.empty()) << dir;
        // The title above and everything left of the first word are untouched.
        EXPECT_GE(changed.top, 98) << dir;
        EXPECT_GE(changed.left, 8) << dir;
    }
    // The collection has no words, so its bytes must be identical, not merely its pixels. This is
    // what lets artc leave it out of a language folder.
    EXPECT_EQ(fileOf(english, "ega", "Plain.cmb").bytes,
              fileOf(translated, "ega", "Plain.cmb").bytes);
}

TEST(ArtTranslation, AnUntranslatedTextKeepsTheEnglish) {
    const ArtSource source = smallSource(scratchFolder("untranslated"));
    // The catalog is valid but its only entry is for a text this art does not have. Falling back
    // to English must give exactly the file built without a catalog.
    const ArtCatalog none = catalogOf("msgctxt \"art\"\nmsgid \"Zap\"\nmsgstr \"Zapper\"\n");
    EXPECT_EQ(fileOf(buildArt(source), "ega", "Box.pak").bytes,
              fileOf(buildArt(source, &none), "ega", "Box.pak").bytes);
}

// What the build says when a translation cannot be painted: the place, the English, the
// language and the translation, so the translator knows what to shorten.
std::string buildError(const ArtSource& source, const std::string& po,
                       const std::string& language = "fr") {
    // Returns the message of the failed build, or an empty string if it succeeds. The searches in
    // the callers then find nothing and fail, so an unexpected success is noticed. Other kinds of
    // exception pass through.
    const ArtCatalog catalog = catalogOf(po, language);
    try {
        buildArt(source, &catalog);
    } catch (const ArtSourceError& e) {
        return e.what();
    }
    return "";
}

TEST(ArtTranslation, ATranslationTooLongForItsBoxFailsNamingIt) {
    const fs::path dir = scratchFolder("too_long");
    const ArtSource source = smallSource(dir);
    const std::string error =
        buildError(source, "msgctxt \"art\"\nmsgid \"Round\"\nmsgstr \"Manche longue\"\n");
    // The place is the file and line of the text statement in the art source, not a line of the
    // catalog.
    EXPECT_NE(error.find((dir / "box.art").string() + ":5:"), std::string::npos) << error;
    EXPECT_NE(
        error.find("\"Round\" in fr (\"Manche longue\") does not fit its box (8,98)-(60,110)"),
        std::string::npos)
        << error;
    // Three lines where the box holds two.
    const std::string lines = buildError(
        source, "msgctxt \"art\"\nmsgid \"Game\\nover\"\nmsgstr \"Fin\\ndel\\njuego\\nya\"\n",
        "es");
    EXPECT_NE(lines.find("\"Game\\nover\" in es (\"Fin\\ndel\\njuego\\nya\")"), std::string::npos)
        << lines;
}

TEST(ArtTranslation, ALetterTheFontLacksFailsNamingTheLanguage) {
    const ArtSource source = smallSource(scratchFolder("no_glyph"));
    const std::string error =
        buildError(source, "msgctxt \"art\"\nmsgid \"Round\"\nmsgstr \"R\xC5\x91nd\"\n", "hu");
    // The message quotes the whole letter, which is two bytes in UTF-8, not a single byte of it. A
    // missing letter stops the build instead of falling back to the English.
    EXPECT_NE(error.find("has no '\xC5\x91' (in hu: \"R\xC5\x91nd\")"), std::string::npos) << error;
}

TEST(ArtTranslation, EnglishThatOverflowsItsBoxIsAMistakeInTheSource) {
    const fs::path dir = scratchFolder("english");
    writeText(dir / "wide.art",
              "picture W.pak\n  fill black\n  text 0 0 white \"Much too wide\" translate fit 0 0 "
              "20 10\nend\n");
    ArtSource source;
    parseArtFile(QUORBIX_SOURCE_DIR "/assets/art/font.art", source);
    parseArtFile((dir / "wide.art").string(), source);
    try {
        // No catalog is given, so the box is checked for the English as well. Parsing stays
        // outside the try block: the source itself is well formed, and only painting it can show
        // that the words are too wide.
        buildArt(source);
        // Without this line a build that raised nothing would pass the test.
        ADD_FAILURE() << "built";
    } catch (const ArtSourceError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Much too wide\" does not fit"), std::string::npos)
            << e.what();
    }
}

TEST(ArtTranslation, FewerLinesAreCentredOnTheEnglishLines) {
    const ArtSource source = smallSource(scratchFolder("centred"));
    // The statement is put together by hand, as the parser would split it, to test the placing of
    // lines without building a picture.
    Statement statement;
    statement.pos = {"t", 1};
    statement.words = {"text",   "100",      "150", "white",    "Game\\nover",
                       "center", "linestep", "12",  "translate"};
    const TextSpec spec = parseTextSpec(statement);
    const PlacedText two = placeText(source, spec, "Game\nover", "");
    // The spec still holds the two English lines, at 150 and 162. A single line is moved down by
    // half a step, 150 + 12 / 2 = 156, so that it sits midway between them.
    const PlacedText one = placeText(source, spec, "Bravo", "fr");
    EXPECT_EQ(two.pieces[0].y, 150);
    EXPECT_EQ(one.pieces[0].y, 156);
}

// ----- the template fragment

TEST(ArtTemplate, OneEntryATextWithItsPlacesAndRoom) {
    const fs::path dir = scratchFolder("pot");
    writeText(dir / "two.art",
              "canvas a 40 20\n  text 1 1 white \"Zap\" translate note \"a chamber\"\nend\n"
              "canvas b 60 20\n  text 1 1 white \"Zap\" scale 2 translate fit 0 0 50 19\n"
              "  text 1 1 white \"Quorbix\"\nend\n");
    // Both canvases use the same English, so they share one entry with a note and a place for
    // each. Without a box the room is the whole canvas, 40 x 20; the box 0 0 50 19 includes its
    // edges and gives 51 x 20. Scale 2 doubles the English from 15 x 9 to 30 x 18. "Quorbix" is
    // not marked for translation and must not appear.
    ArtSource source;
    parseArtFile(QUORBIX_SOURCE_DIR "/assets/art/font.art", source);
    parseArtFile((dir / "two.art").string(), source);
    const std::string pot = artPotText(source);
    const std::string where = (dir / "two.art").string();
    EXPECT_EQ(pot,
              "#. TRANSLATORS: painted in a, at most 40 x 20 pixels (the English takes 15 x 9); "
              "a chamber.\n"
              "#. TRANSLATORS: painted in b, at most 51 x 20 pixels (the English takes 30 x 18), "
              "letters 2 times big.\n"
              "#: " +
                  where + ":2\n#: " + where +
                  ":5\n"
                  "msgctxt \"art\"\nmsgid \"Zap\"\nmsgstr \"\"\n");
}

// ----- artc: the language folders

std::string artcCommand(const fs::path& out, const std::string& options, const fs::path& source) {
    // Error output goes to stderr.txt beside the output folder, not inside it, so it is not
    // mistaken for a product of the build. The parent folder must exist already, and each run
    // replaces the text of the one before.
    return std::string(QUORBIX_ARTC) + " --out " + out.string() + " " + options + " " +
           QUORBIX_SOURCE_DIR "/assets/art/font.art " + source.string() + " 2>" +
           (out.parent_path() / "stderr.txt").string();
}

std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    // A missing folder counts as an empty one, so a comparison of names fails with a readable
    // difference instead of an exception.
    if (!fs::is_directory(dir)) return names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Artc, WritesOnlyTheTranslatedFilesIntoTheLanguageFolders) {
    const fs::path dir = scratchFolder("artc");
    writeText(dir / "box.art", kSource);
    writeText(dir / "fr.po", kFrench);
    writeText(dir / "de.po", "");  // no translations yet: no German art
    const fs::path out = dir / "game";
    ASSERT_EQ(std::system(artcCommand(out,
                                      "--catalog fr=" + (dir / "fr.po").string() +
                                          " --catalog de=" + (dir / "de.po").string(),
                                      dir / "box.art")
                              .c_str()),
              0)
        << fileText(out.parent_path() / "stderr.txt");
    for (const char* display : {"ega", "cga"}) {
        // Plain.cmb is the same in both languages, so only the picture belongs here. The exact set
        // also catches files written without need.
        EXPECT_EQ(filesIn(out / display / "fr"), std::set<std::string>{"Box.pak"}) << display;
        EXPECT_FALSE(fs::exists(out / display / "de")) << display;
        EXPECT_NE(fileText(out / display / "fr" / "Box.pak"), fileText(out / display / "Box.pak"));
    }
    // A language dropped from the build takes its art away with it.
    ASSERT_EQ(std::system(artcCommand(out, "", dir / "box.art").c_str()), 0);
    EXPECT_FALSE(fs::exists(out / "ega" / "fr"));
    EXPECT_FALSE(fs::exists(out / "cga" / "fr"));
}

TEST(Artc, ATranslationThatDoesNotFitStopsTheBuildNamingIt) {
    const fs::path dir = scratchFolder("artc_fit");
    writeText(dir / "box.art", kSource);
    writeText(dir / "es.po", "msgctxt \"art\"\nmsgid \"Round\"\nmsgstr \"Ronda muy larga\"\n");
    const fs::path out = dir / "game";
    const int status = std::system(
        artcCommand(out, "--catalog es=" + (dir / "es.po").string(), dir / "box.art").c_str());
    // Two things are needed from a failed run: a nonzero status, which stops the build that called
    // artc, and a message that names the line, the English and the translation.
    EXPECT_NE(status, 0);
    const std::string error = fileText(out.parent_path() / "stderr.txt");
    EXPECT_NE(error.find("box.art:5: \"Round\" in es (\"Ronda muy larga\") does not fit"),
              std::string::npos)
        << error;
    // A refused translation must not leave a language folder behind.
    EXPECT_FALSE(fs::exists(out / "ega" / "es"));
}

TEST(Artc, RefusesALanguageNameThatIsNoFolderName) {
    const fs::path dir = scratchFolder("artc_name");
    writeText(dir / "box.art", kSource);
    // The catalog itself is good, so the language name is the only reason left to refuse the run.
    writeText(dir / "x.po", kFrench);
    const fs::path out = dir / "game";
    fs::create_directories(out);
    EXPECT_NE(
        std::system(
            artcCommand(out, "--catalog ../x=" + (dir / "x.po").string(), dir / "box.art").c_str()),
        0);
    // From a display folder such as ega, the name "../x" would lead up to this path, outside the
    // place meant for languages.
    EXPECT_FALSE(fs::exists(out / "x"));
}

// ----- the game's art with the sample catalogs

std::vector<std::string> gameArtSources() {
    std::vector<std::string> paths;
    for (const auto& e : fs::directory_iterator(QUORBIX_SOURCE_DIR "/assets/art")) {
        if (e.path().extension() == ".art") paths.push_back(e.path().string());
    }
    // A directory is listed in no fixed order, so the paths are sorted to parse the sources in the
    // same order on each run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The parameter is a language code, used both as the name of the catalog file and as the catalog's
// language.
class SampleCatalog : public ::testing::TestWithParam<const char*> {};

// Every word of the game's art has its sample translation, and each fits its place.
TEST_P(SampleCatalog, TranslatesEveryWordOfTheArtAndFits) {
    ArtSource source;
    for (const auto& path : gameArtSources()) parseArtFile(path, source);
    const ArtCatalog catalog = readArtCatalog(
        std::string(QUORBIX_SOURCE_DIR "/tests/art/catalogs/") + GetParam() + ".po", GetParam());
    for (const auto& text : translatableTexts(source)) {
        // EXPECT lets the loop go on, so one run lists all the words still without a translation.
        EXPECT_NE(catalog.find(text.spec.text), nullptr)
            << GetParam() << ": " << text.spec.pos.where() << " \"" << text.spec.text << "\"";
    }
    const ArtBuild english = buildArt(source);
    ArtBuild translated;
    // The variable is declared before the macro, whose statement has a scope of its own, because
    // the files are needed afterwards. Here the exception would mean a translation that does not
    // fit or needs a letter the font lacks.
    ASSERT_NO_THROW(translated = buildArt(source, &catalog));
    std::set<std::string> changed;
    for (const auto& f : translated.files) {
        // Files are matched by folder and name, and any difference in bytes counts as a change.
        if (f.bytes != fileOf(english, f.dir, f.name).bytes) changed.insert(f.dir + "/" + f.name);
    }
    // The set must match exactly in both directions. Art that gains its first translated word has
    // to be added here, and art without words must not change. Some files have different names on
    // the two displays, so both are written out.
    const std::set<std::string> expected = {
        "ega/Main.pak",    "cga/Main.pak",    "ega/cert.pak",    "cga/cert.pak",
        "ega/master.cmb",  "cga/master.cmb",  "ega/act4scr.pak", "cga/a4scrcga.pak",
        "ega/act4ega.clp", "cga/act4cga.clp", "ega/bkgrd2.pak",  "cga/bkgrd2.pak",
        "ega/button.cmb",  "cga/button.cmb",  "ega/EGAGAME.PAK", "cga/CGAGAME.PAK"};
    EXPECT_EQ(changed, expected);
}

// The same list of changed files applies to each language. A further one needs a catalog of that
// name in the catalogs folder that covers all the words.
INSTANTIATE_TEST_SUITE_P(Languages, SampleCatalog, ::testing::Values("fr", "es", "de"));

}  // namespace
