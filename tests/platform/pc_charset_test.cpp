// SPDX-License-Identifier: GPL-3.0-or-later
// The PC character set: typed UTF-8 as its codes (the letters it has, the plain letters of
// those it lacks, nothing for the rest), and its codes as UTF-8 for the host.
#include "platform/pc_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Typed {
    const char* utf8;
    std::vector<uint8_t> codes;  // 0 for a character that types nothing
};

TEST(PcCharset, TypedCharactersBecomeTheirCodesPlainLettersOrNothing) {
    const Typed table[] = {
        // The letters and signs of the set, at their own codes.
        {"Zoë Müller", {'Z', 'o', 0x89, ' ', 'M', 0x81, 'l', 'l', 'e', 'r'}},
        {"éèêë àâäåç", {0x82, 0x8A, 0x88, 0x89, ' ', 0x85, 0x83, 0x84, 0x86, 0x87}},
        {"ïîì ôöò ûüùÿ ñ",
         {0x8B, 0x8C, 0x8D, ' ', 0x93, 0x94, 0x95, ' ', 0x96, 0x81, 0x97, 0x98, ' ', 0xA4}},
        {"áíóú ÉÄÅÇÑÖÜ", {0xA0, 0xA1, 0xA2, 0xA3, ' ', 0x90, 0x8E, 0x8F, 0x80, 0xA5, 0x99, 0x9A}},
        {"ßæÆ¿¡ £¥¢ƒµ°", {0xE1, 0x91, 0x92, 0xA8, 0xAD, ' ', 0x9C, 0x9D, 0x9B, 0x9F, 0xE6, 0xF8}},
        {"«»±÷²·ªº¬", {0xAE, 0xAF, 0xF1, 0xF6, 0xFD, 0xFA, 0xA6, 0xA7, 0xAA}},
        // Letters the set lacks: their plain letters; typographic quotes and dashes the keys'.
        {"łŁőŐ șȘțş čžğıİ",
         {'l', 'L', 'o', 'O', ' ', 's', 'S', 't', 's', ' ', 'c', 'z', 'g', 'i', 'I'}},
        {"ãõøØýÐŸ", {'a', 'o', 'o', 'O', 'y', 'D', 'Y'}},
        {"O’Neil “Jo” –", {'O', '\'', 'N', 'e', 'i', 'l', ' ', '"', 'J', 'o', '"', ' ', '-'}},
        {"a\u00a0b", {'a', ' ', 'b'}},  // a no-break space
        // Nothing: no letter of the set, no plain letter, and what typing has no use for.
        {"œŒĳþ×", {0, 0, 0, 0, 0}},
        {"αж日😀€", {0, 0, 0, 0, 0}},
        {"─░₧½", {0, 0, 0, 0}},  // in the set, but for drawing
        {"\t\x7f\u0085", {0, 0, 0}},
        // A combining accent joins the letter before it.
        {"Zoe\u0308", {'Z', 'o', 0x89}},
        {"e\u0301E\u0301c\u0327", {0x82, 0x90, 0x87}},  // é É ç
        {"a\u0303s\u030c", {'a', 's'}},                 // ã š: the plain letters
        {"x\u0301", {'x'}},                             // no such letter: the x alone
        {"\u0301a", {0, 'a'}},                          // an accent on nothing
        // Malformed UTF-8 types nothing, a byte at a time.
        {"\xc3", {0}},
        {"\xe9t\xe9", {0, 't', 0}},          // Latin-1 bytes
        {"\xc0\xaf", {0, 0}},                // an overlong '/'
        {"\xed\xa0\x80", {0, 0, 0}},         // a surrogate
        {"\xf4\x90\x80\x80", {0, 0, 0, 0}},  // beyond U+10FFFF
        {"", {}},
    };
    for (const Typed& t : table) EXPECT_EQ(plat::pcCodesForUtf8(t.utf8), t.codes) << t.utf8;
}

// Every code typing gives comes back from its own character; the text of every code is the
// one UTF-8 character the set has there (control codes a blank).
TEST(PcCharset, CodesAndCharactersGoBothWays) {
    int typedAbove127 = 0;
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<uint8_t>(code);
        const char32_t unicode = plat::unicodeOfPcCode(c);
        if (plat::pcCodeIsTyped(c)) {
            EXPECT_EQ(plat::pcCodeForCharacter(unicode), c) << code;
            typedAbove127 += code >= 0x80;
        }
        const std::string utf8 = plat::pcTextToUtf8(std::string(1, static_cast<char>(c)));
        size_t at = 0;
        EXPECT_EQ(plat::nextUtf8Character(utf8, at), unicode == 0 ? U' ' : unicode) << code;
        EXPECT_EQ(at, utf8.size()) << code;
    }
    EXPECT_EQ(typedAbove127, 51);
    EXPECT_EQ(plat::pcTextToUtf8("Zo\x89 M\x81ller\x01\x7f"), "Zoë Müller  ");
    EXPECT_EQ(plat::pcTextToUtf8("\xC4\xDB\xE0\xFE"), "─█α■");
}

// Characters of each UTF-8 length, at the edges of the lengths, read back as written.
TEST(PcCharset, Utf8OfACharacterReadsBack) {
    const std::pair<char32_t, const char*> cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x201E, "\xE2\x80\x9E"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [c, utf8] : cases) {
        EXPECT_EQ(plat::utf8OfCharacter(c), utf8) << std::hex << uint32_t(c);
        size_t at = 0;
        EXPECT_EQ(plat::nextUtf8Character(utf8, at), c) << std::hex << uint32_t(c);
        EXPECT_EQ(at, std::string(utf8).size());
    }
}

TEST(PcCharset, CatalogTextsTakeEveryCodeOfTheSetAndNameWhatItLacks) {
    struct Case {
        const char* utf8;
        const char* pc;
        size_t lacking;
    };
    const Case cases[] = {
        {"Level %d\n", "Level %d\n", 0},
        {"Écris ton prénom, Ångström, ¿Qué?",
         "\x90"
         "cris ton pr\x82nom, \x8Fngstr\x94m, \xA8Qu\x82?",
         0},
        {"Größe ½ ─█ α ≤",
         "Gr\x94\xE1"
         "e \xAB \xC4\xDB \xE0 \xF3",
         0},
        {"złoty Œuvre €", "zloty ?uvre ?", 3},
        {"\xC3(", "?(", 1},
    };
    for (const Case& c : cases) {
        size_t lacking = 99;
        EXPECT_EQ(plat::pcTextForUtf8(c.utf8, lacking), c.pc) << c.utf8;
        EXPECT_EQ(lacking, c.lacking) << c.utf8;
    }
    // Every code of the set comes back from its own character.
    for (int code = 0x80; code < 0x100; ++code) {
        size_t lacking = 0;
        const std::string pc(1, static_cast<char>(code));
        EXPECT_EQ(plat::pcTextForUtf8(plat::pcTextToUtf8(pc), lacking), pc) << code;
        EXPECT_EQ(lacking, 0u) << code;
    }
}

}  // namespace
