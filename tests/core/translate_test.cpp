// SPDX-License-Identifier: GPL-3.0-or-later
// The message catalog reader against catalogs that msgfmt made (both byte orders), damaged
// copies of them, and the catalogs the game ships.
#include "core/translate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Loads compiled message catalogs from bytes and checks the texts that the lookups then hand out.
// A catalog goes through loadMessageCatalog, after which tr, trc and trn answer from it, while
// catalogFaults examines bytes passed to it directly. The catalog in effect is shared state, so
// the fixture loads an empty one after each test to restore English. Damaged input is made by
// cutting a good catalog or overwriting one word of it.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes testCatalog(const std::string& name) {
    Bytes bytes = readFile(std::filesystem::path(QUORBIX_TEST_CATALOGS) / (name + ".mo"));
    // Without this check a missing file would pass as a refused catalog, since empty bytes are
    // refused too.
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

uint32_t wordAt(const Bytes& b, size_t at) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would run
    // into the sign bit. The caller must leave four bytes from the offset on.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

void putWord(Bytes& b, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
}

class MessageCatalog : public ::testing::Test {
protected:
    void TearDown() override { loadMessageCatalog({}); }
};

struct CountCase {
    const char* catalog;
    unsigned long count;
    const char* text;
};

TEST_F(MessageCatalog, CountsTakeTheFormOfTheLanguagesRuleInBothByteOrders) {
    // French counts 0 as singular while Spanish does not. Polish takes 22 with 3 but 12 and 112
    // with 5, so the rule must look at the last two digits. The byte 0x8A is the PC set's e with a
    // grave accent, so texts come out already converted from UTF-8.
    const CountCase cases[] = {
        {"fr", 0, "%d probl\x8Ame"}, {"fr", 1, "%d probl\x8Ame"}, {"fr", 2, "%d probl\x8Ames"},
        {"es", 0, "%d problemas"},   {"es", 1, "%d problema"},    {"es", 7, "%d problemas"},
        {"de", 1, "%d Aufgabe"},     {"de", 2, "%d Aufgaben"},    {"pl", 1, "%d zadanie"},
        {"pl", 3, "%d zadania"},     {"pl", 5, "%d zadan"},       {"pl", 12, "%d zadan"},
        {"pl", 22, "%d zadania"},    {"pl", 112, "%d zadan"},
    };
    for (const char* order : {"", "-be"}) {
        for (const CountCase& c : cases) {
            ASSERT_TRUE(loadMessageCatalog(testCatalog(std::string(c.catalog) + order)));
            EXPECT_STREQ(trn("%d problem", "%d problems", c.count), c.text)
                << c.catalog << order << " n=" << c.count;
        }
    }
}

TEST_F(MessageCatalog, ContextsAndPlainTextsAreApart) {
    ASSERT_TRUE(loadMessageCatalog(testCatalog("fr")));
    EXPECT_STREQ(trc("month", "May"), "mai");
    EXPECT_STREQ(tr("May"), "Peut");
    EXPECT_STREQ(tr("Level %d"), "Niveau %d");
    EXPECT_EQ(formatMessage(tr("Level %d"), 3), "Niveau 3");
    ASSERT_TRUE(loadMessageCatalog(testCatalog("de-be")));
    EXPECT_STREQ(trc("month", "May"), "Mai");
    EXPECT_STREQ(tr("May"), "May");
}

TEST_F(MessageCatalog, AMissingOrFuzzyTextIsTheEnglishItself) {
    ASSERT_TRUE(loadMessageCatalog(testCatalog("fr")));
    const char* missing = "Not in any catalog";
    const char* fuzzy = "Not yet";
    // This compares pointers, not characters: a text without a usable translation must come back
    // as the very pointer passed in.
    EXPECT_EQ(tr(missing), missing);
    EXPECT_EQ(tr(fuzzy), fuzzy);
    // An unknown context falls back to the English, not to the "month" entry or the plain one.
    EXPECT_STREQ(trc("weekday", "May"), "May");
    EXPECT_STREQ(trn("%d apple", "%d apples", 1), "%d apple");
    // A missing plural follows English's rule, not the loaded catalog's: French would give 0 the
    // singular.
    EXPECT_STREQ(trn("%d apple", "%d apples", 0), "%d apples");
}

TEST_F(MessageCatalog, TranslationsThatAskForOtherArgumentsStayEnglish) {
    ASSERT_TRUE(loadMessageCatalog(testCatalog("fr")));
    EXPECT_STREQ(tr("Score %d"), "Score %d");
    EXPECT_STREQ(tr("Name %d"), "Name %d");  // "%\u015b" would be "%s" in the PC set
    // The translation names its arguments by position, so 3 and 5 print in the opposite order.
    EXPECT_EQ(formatMessage(tr("%d of %d"), 3, 5), "5 sur 3");
}

TEST_F(MessageCatalog, LostCharactersAndRefusedPlaceholdersAreNamed) {
    const Bytes fr = testCatalog("fr");
    ASSERT_TRUE(loadMessageCatalog(fr));
    // A character that cannot be converted becomes a question mark and the translation is still
    // used, unlike one with refused placeholders.
    EXPECT_STREQ(tr("Price"), "Prix en zloty ou en ?");
    EXPECT_EQ(catalogFaults(fr),
              (std::vector<std::string>{
                  "\"Name %d\": placeholders the English does not give (left English)",
                  "\"Price\": a character the PC character set lacks",
                  "\"Score %d\": placeholders the English does not give (left English)"}));
    EXPECT_EQ(catalogFaults(testCatalog("es")), std::vector<std::string>{});
}

TEST_F(MessageCatalog, TextsHandedOutOutliveTheNextCatalog) {
    ASSERT_TRUE(loadMessageCatalog(testCatalog("fr")));
    const char* french = tr("Level %d");
    ASSERT_TRUE(loadMessageCatalog(testCatalog("es")));
    EXPECT_FALSE(loadMessageCatalog({}));
    // The pointer comes from the first of three loads, so neither a replacement nor a refused load
    // may free or overwrite its text.
    EXPECT_STREQ(french, "Niveau %d");
    EXPECT_STREQ(tr("Level %d"), "Level %d");
}

// Every fault puts English in effect, even over a catalog that was good.
void expectRefused(const Bytes& bytes, const std::string& what) {
    // French goes in first so that any leftover of it would show below. A count of 0 tests the
    // plural rule as well, since French would pick the singular.
    ASSERT_TRUE(loadMessageCatalog(testCatalog("fr")));
    EXPECT_FALSE(loadMessageCatalog(bytes)) << what;
    EXPECT_STREQ(tr("Level %d"), "Level %d") << what;
    EXPECT_STREQ(trn("%d problem", "%d problems", 0), "%d problems") << what;
    // No value means the bytes are no readable catalog; a readable one without faults gives an
    // empty list.
    EXPECT_FALSE(catalogFaults(bytes).has_value()) << what;
}

TEST_F(MessageCatalog, EveryCutBeforeTheLastTextIsRefused) {
    const Bytes fr = testCatalog("fr");
    // The last byte is the last text's NUL, which the reader does not need.
    for (size_t size = 0; size + 1 < fr.size(); ++size)
        expectRefused(Bytes(fr.begin(), fr.begin() + long(size)), "cut at " + std::to_string(size));
}

TEST_F(MessageCatalog, DamagedHeadersAndTablesAreRefused) {
    const Bytes fr = testCatalog("fr");
    // The header words at 12 and 16 hold the offsets of the two string tables. Their entries are
    // eight bytes, a length and then an offset, so adding 8 reaches the second entry's length and
    // adding 12 its offset.
    const uint32_t originals = wordAt(fr, 12), translations = wordAt(fr, 16);
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Size / 8 entries would fill nearly the whole file, so a table that starts after the header
    // must overrun it. The values near 4 GiB would wrap a 32-bit sum of offset and length to a
    // small number that seems to fit.
    const Damage damages[] = {
        {"magic", 0, 0x12345678},
        {"major revision", 4, 0x00020000},
        {"count too big", 8, 0xFFFFFFFF},
        {"count past the tables", 8, uint32_t(fr.size() / 8)},
        {"originals' table past the end", 12, uint32_t(fr.size() - 4)},
        {"translations' table past the end", 16, 0xFFFFFFF0},
        {"a length past the end", originals + 8, uint32_t(fr.size())},
        {"an offset past the end", originals + 12, uint32_t(fr.size() + 1)},
        {"an offset near 4 GiB", translations + 4, 0xFFFFFFFF},
        {"a length near 4 GiB", translations + 8, 0xFFFFFFFE},
    };
    for (const Damage& d : damages) {
        // A fresh copy for each case keeps one damage from hiding another.
        Bytes damaged = fr;
        putWord(damaged, d.at, d.value);
        expectRefused(damaged, d.what);
    }
    expectRefused(testCatalog("latin1"), "a charset other than UTF-8");
}

TEST_F(MessageCatalog, TheGamesCatalogsLoadWhole) {
    const std::filesystem::path locale = std::filesystem::path(QUORBIX_GAME_DIR) / "locale";
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(locale)) {
        const Bytes mo = readFile(entry.path() / "LC_MESSAGES" / "quorbix.mo");
        const std::string language = entry.path().filename().string();
        ++found;
        EXPECT_TRUE(loadMessageCatalog(mo)) << language;
        // A refused catalog has no list to walk, so the test stops here before the loop
        // dereferences it.
        const auto faults = catalogFaults(mo);
        ASSERT_TRUE(faults.has_value()) << language;
        for (const std::string& fault : *faults) ADD_FAILURE() << language << ": " << fault;
    }
    // An empty folder would otherwise pass with nothing checked.
    EXPECT_GE(found, 3);
}

}  // namespace
