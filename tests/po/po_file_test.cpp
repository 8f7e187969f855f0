// SPDX-License-Identifier: GPL-3.0-or-later
// The PO reader: entries with their comments, flags, contexts, plural forms, continued strings
// and escapes; what it refuses, by line; and the quoting it writes, read back.
#include "tools/po/po_file.h"

#include <gtest/gtest.h>

namespace {

// One catalog holds all the forms together, so the checks also show that nothing leaks from one
// entry into the next: a comment line after a finished msgstr starts a new entry even without a
// blank line between, as between "May" and "%d problem".
TEST(PoReading, EntriesWithCommentsFlagsContextsPluralsAndContinuedStrings) {
    const std::string text =
        "# a translator's note\n"
        "#, fuzzy\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\n"
        "#. TRANSLATORS: button 45 pixels wide\n"
        "#. and a second line\n"
        "#: wiz/wiz_msgbox.cpp:10\n"
        "msgid \"Cancel\"\n"
        "msgstr \"Annuler\"\n"
        "\n"
        "#, fuzzy, c-format\n"
        "msgctxt \"month\"\n"
        "msgid \"May\"\n"
        "msgstr \"Mai\"\n"
        "#, c-format\n"
        "msgid \"%d problem\"\n"
        "msgid_plural \"%d problems\"\n"
        "msgstr[0] \"%d probl\xC3\xA8me\"\n"
        "msgstr[1] \"%d \"\n"
        "\"probl\xC3\xA8mes\\n\\\"\\\\\\t\"\n"
        "\n"
        "#, fuzzy\n"
        "#~ msgid \"Gone\"\n"
        "#~ msgstr \"Parti\"\n"
        "\n"
        "  msgctxt \"art\"\r\n"
        "msgid \"\"\n"
        "\"Game\\n\"\n"
        "\"over\"\n"
        "msgstr \"\"\n";
    const po::Catalog catalog = po::parsePo(text, "t.po");
    // The entry with an empty msgid and no context becomes the header and is not listed among the
    // entries. Its text is the empty first string joined to the line after it.
    EXPECT_EQ(catalog.header, "Content-Type: text/plain; charset=UTF-8\n");
    // Cancel, May, the problems and "Game\nover"; the header and the obsolete "Gone" are not
    // counted.
    ASSERT_EQ(catalog.entries.size(), 4u);
    const po::Entry& cancel = catalog.entries[0];
    // Only the "#." lines are kept, joined by a newline with none at the end; the "#:" reference
    // between them and the msgid is left out.
    EXPECT_EQ(cancel.comments, "TRANSLATORS: button 45 pixels wide\nand a second line");
    EXPECT_EQ(cancel.id, "Cancel");
    EXPECT_EQ(cancel.translations, std::vector<std::string>{"Annuler"});
    EXPECT_EQ(cancel.line, 10);
    EXPECT_FALSE(cancel.hasContext);
    EXPECT_TRUE(cancel.flags.empty());
    EXPECT_TRUE(cancel.translated());

    const po::Entry& may = catalog.entries[1];
    // The flag line is split at the commas, the spaces dropped and the order of the file kept.
    EXPECT_EQ(may.flags, (std::vector<std::string>{"fuzzy", "c-format"}));
    EXPECT_TRUE(may.fuzzy());
    EXPECT_TRUE(may.hasContext);
    EXPECT_EQ(may.context, "month");
    EXPECT_EQ(may.comments, "");

    const po::Entry& problems = catalog.entries[2];
    EXPECT_EQ(problems.idPlural, "%d problems");
    EXPECT_TRUE(problems.hasFlag("c-format"));
    EXPECT_FALSE(problems.fuzzy());
    // Two levels of escapes: the C++ literal gives the PO text \n\"\\\t, which the reader turns
    // into a newline, a quote, a backslash and a tab. The continued string is joined straight on
    // to "%d ", without a separator.
    EXPECT_EQ(problems.translations,
              (std::vector<std::string>{"%d probl\xC3\xA8me", "%d probl\xC3\xA8mes\n\"\\\t"}));

    // The obsolete entry is left out, and its flag with it.
    const po::Entry& gameOver = catalog.entries[3];
    // This msgctxt line is indented and ends in CR LF; neither may end up in the value or stop the
    // parse.
    EXPECT_EQ(gameOver.context, "art");
    // The msgid begins with an empty string, as the header's does, so an entry can be told from
    // the header only once its continued strings are joined.
    EXPECT_EQ(gameOver.id, "Game\nover");
    EXPECT_FALSE(gameOver.fuzzy());
    EXPECT_FALSE(gameOver.translated());
}

// A template's header names no character set yet; its texts are the sources' UTF-8.
TEST(PoReading, ATemplateIsReadAsUtf8) {
    // The placeholder CHARSET has to pass the check that refuses ISO-8859-1 in the refusal cases
    // below.
    const po::Catalog pot = po::parsePo(
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CHARSET\\n\"\n\n"
        "msgid \"Cancel\"\nmsgstr \"\"\n",
        "t.pot");
    ASSERT_EQ(pot.entries.size(), 1u);
    EXPECT_FALSE(pot.entries[0].translated());
}

TEST(PoReading, Escapes) {
    // The left side is raw, so its backslashes reach the reader as they stand. In \0102 the octal
    // escape stops after 010, a backspace, and the 2 stays a character; \x4AB is J followed by B.
    const std::pair<const char*, const char*> cases[] = {
        {R"(\n\t\r\"\\)", "\n\t\r\"\\"},
        {R"(\a\b\f\v\?)", "\a\b\f\v?"},
        {R"(\101\0102)", "A\b2"},                       // octal: at most three digits
        {R"(\x41\x4a\x4AB)", "AJJB"},                   // hex: at most two digits
        {R"(\303\251t\xC3\xA9)", "\xC3\xA9t\xC3\xA9"},  // UTF-8 bytes
    };
    for (const auto& [quoted, meant] : cases) {
        const std::string text = std::string("msgid \"x\"\nmsgstr \"") + quoted + "\"\n";
        EXPECT_EQ(po::parsePo(text, "t.po").entries.at(0).translations.at(0), meant) << quoted;
    }
}

TEST(PoReading, RefusesWhatItCannotReadNamingTheLine) {
    // The line named is not always where the trouble is noticed: an entry without msgstr is
    // reported at its msgid, and a wrong character set at the header's msgid, one line above the
    // charset itself. \777 is refused because octal 777 is 511, more than a byte holds.
    const std::pair<const char*, const char*> cases[] = {
        {"msgid \"a\"\nmsgstr \"b\nmsgid \"c\"\n", "t.po:2: expected a quoted string"},
        {"msgid \"a\"\nmsgstr \"a\"b\"\n", "t.po:2: a quote inside a string"},
        {"msgid \"a\"\nmsgstr \"b\\\"\n", "t.po:2: a backslash at the end of a string"},
        {"msgid \"a\"\nmsgstr \"\\q\"\n", "t.po:2: a bad escape \\q"},
        {"msgid \"a\"\nmsgstr \"\\777\"\n", "t.po:2: a bad escape \\7"},
        {"msgid \"a\"\nmsgstr \"\\x\"\n", "t.po:2: a bad escape \\x"},
        {"msgid\nmsgstr \"b\"\n", "t.po:1: expected a keyword and a quoted string"},
        {"msgid \"a\"\nmsgfoo \"b\"\n", "t.po:2: unknown keyword msgfoo"},
        {"\"b\"\n", "t.po:1: a string outside an entry"},
        {"msgstr \"b\"\n", "t.po:1: msgstr before msgid"},
        {"msgctxt \"c\"\nmsgstr \"b\"\n", "t.po:2: msgstr before msgid"},
        {"\nmsgid \"a\"\n\n", "t.po:2: an entry without msgstr"},
        {"msgid \"a\"\nmsgid \"b\"\nmsgstr \"\"\n", "t.po:2: msgid inside an entry"},
        {"msgid \"a\"\nmsgctxt \"b\"\n", "t.po:2: msgctxt inside an entry"},
        {"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", "t.po:3: msgstr twice"},
        {"msgid \"a\"\n#. note\nmsgstr \"b\"\n", "t.po:2: a comment inside an entry"},
        {"msgid \"a\"\nmsgstr[0] \"b\"\n", "t.po:2: msgstr[N] without msgid_plural"},
        {"msgid_plural \"a\"\n", "t.po:1: msgid_plural without its msgid"},
        {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr \"b\"\n",
         "t.po:3: msgstr without [N] after msgid_plural"},
        {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[1] \"b\"\n", "t.po:3: msgstr[1] out of order"},
        {"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\nmsgstr[0] \"c\"\n",
         "t.po:4: msgstr[0] out of order"},
        {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
         "t.po:1: the catalog is in ISO-8859-1, not UTF-8"},
    };
    for (const auto& [text, message] : cases) {
        try {
            po::parsePo(text, "t.po");
            // Without this a text that parses would pass unnoticed; being non-fatal, it lets the
            // remaining cases run.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const po::PoError& e) {
            EXPECT_EQ(std::string(e.what()), message) << text;
        }
    }
}

TEST(PoReading, AFileThatIsNotThereIsNamed) {
    EXPECT_THROW(
        {
            try {
                po::readPoFile("/nonexistent/xx.po");
            } catch (const po::PoError& e) {
                EXPECT_EQ(std::string(e.what()), "/nonexistent/xx.po: cannot open");
                // Thrown again so that EXPECT_THROW sees the exception; the inner catch is there
                // only to compare the message.
                throw;
            }
        },
        po::PoError);
}

// What poQuoted writes between a PO file's quotes reads back as the text.
TEST(PoQuoting, ReadsBackAsTheText) {
    // The control character is written with all three octal digits, so a digit following it in the
    // text cannot be read as part of the escape.
    EXPECT_EQ(po::poQuoted("A \"b\"\\\n\t\x07"), "A \\\"b\\\"\\\\\\n\\t\\007");
    for (const std::string text :
         {"plain", "A \"b\"", "back\\slash", "Game\nover\ttab", " File \x07\x01", ""}) {
        const std::string po = "msgid \"" + po::poQuoted(text) + "\"\nmsgstr \"x\"\n";
        const po::Catalog catalog = po::parsePo(po, "t.po");
        if (text.empty()) {
            // An empty msgid makes the entry the header, so the "x" arrives there and there is no
            // entry to compare.
            EXPECT_EQ(catalog.header, "x");
        } else {
            ASSERT_EQ(catalog.entries.size(), 1u);
            EXPECT_EQ(catalog.entries[0].id, text);
        }
    }
}

}  // namespace
