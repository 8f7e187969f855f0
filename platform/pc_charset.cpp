// SPDX-License-Identifier: GPL-3.0-or-later
// The PC character set's codes as Unicode characters, and typed characters as its codes.
#include "platform/pc_charset.h"

#include <algorithm>
#include <array>

namespace plat {
namespace {

constexpr std::array<char16_t, 128> kHighCodes = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The codes above 127 that typing gives (the font draws each): the Latin letters and signs of
// 0x80..0xAF without the peseta, ⌐, ½ and ¼, then ß, µ, ±, ÷, °, · and ². The box drawing,
// the Greek letters and the other mathematical signs are for drawing, not for names.
bool typedHighCode(uint8_t code) {
    if (code >= 0x80 && code <= 0xAF) {
        return code != 0x9E && code != 0xA9 && code != 0xAB && code != 0xAC;
    }
    switch (code) {
        case 0xE1:
        case 0xE6:
        case 0xF1:
        case 0xF6:
        case 0xF8:
        case 0xFA:
        case 0xFD:
            return true;
        default:
            return false;
    }
}

// U+00C0..U+017F: each letter's plain letter ('.' where there is none: Æ, Œ, Ĳ, Þ, ×, ÷), and
// for U+00C0..U+00FF the accent it carries (` grave, ' acute, ^ circumflex, ~ tilde,
// : diaeresis, o ring, , cedilla), by which a letter and a combining accent join.
constexpr char32_t kFirstLatin = 0xC0;
constexpr std::string_view kPlainLetters =
    "AAAAAA.CEEEEIIIIDNOOOOO.OUUUUY..aaaaaa.ceeeeiiiidnooooo.ouuuuy.y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi..JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOo..RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
constexpr std::string_view kLatinAccents =
    "`'^~:o.,`'^:`'^:.~`'^~:..`'^:'..`'^~:o.,`'^:`'^:.~`'^~:..`'^:'.:";

struct Substitute {
    char32_t character;
    char plain;
};
// Signs a PC keyboard types otherwise: typographic quotes and dashes, the no-break space, and
// the letters with a comma below.
constexpr Substitute kSubstitutes[] = {
    {0x00A0, ' '}, {0x2018, '\''}, {0x2019, '\''}, {0x201C, '"'}, {0x201D, '"'}, {0x2013, '-'},
    {0x2014, '-'}, {0x0218, 'S'},  {0x0219, 's'},  {0x021A, 'T'}, {0x021B, 't'},
};

struct CombiningAccent {
    char32_t mark;
    char accent;
};
constexpr CombiningAccent kCombiningAccents[] = {
    {0x0300, '`'}, {0x0301, '\''}, {0x0302, '^'}, {0x0303, '~'},
    {0x0308, ':'}, {0x030A, 'o'},  {0x0327, ','},
};

bool isCombining(char32_t c) {
    return c >= 0x0300 && c <= 0x036F;
}

char plainLetter(char32_t c) {
    if (c >= kFirstLatin && c - kFirstLatin < kPlainLetters.size()) {
        const char plain = kPlainLetters[c - kFirstLatin];
        return plain == '.' ? 0 : plain;
    }
    for (const Substitute& s : kSubstitutes) {
        if (s.character == c) return s.plain;
    }
    return 0;
}

// The one Latin-1 letter that is `base` with the combining `mark`, or 0.
char32_t joined(char32_t base, char32_t mark) {
    char accent = 0;
    for (const CombiningAccent& a : kCombiningAccents) {
        if (a.mark == mark) accent = a.accent;
    }
    if (accent == 0 || base >= 0x80) return 0;
    for (size_t i = 0; i < kLatinAccents.size(); ++i) {
        if (kLatinAccents[i] == accent && kPlainLetters[i] == static_cast<char>(base))
            return kFirstLatin + static_cast<char32_t>(i);
    }
    return 0;
}

}  // namespace

char32_t unicodeOfPcCode(uint8_t code) {
    if (code >= 0x80) return kHighCodes[code - 0x80];
    return code >= 0x20 && code < 0x7F ? code : 0;
}

std::string utf8OfCharacter(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string pcTextToUtf8(std::string_view pcText) {
    std::string out;
    for (const char byte : pcText) {
        const char32_t c = unicodeOfPcCode(static_cast<uint8_t>(byte));
        out += c == 0 ? std::string(" ") : utf8OfCharacter(c);
    }
    return out;
}

bool pcCodeIsTyped(uint8_t code) {
    return (code >= 0x20 && code < 0x7F) || typedHighCode(code);
}

uint8_t pcCodeForCharacter(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
    for (int code = 0x80; code <= 0xFF; ++code) {
        if (kHighCodes[code - 0x80] == c && typedHighCode(static_cast<uint8_t>(code)))
            return static_cast<uint8_t>(code);
    }
    return static_cast<uint8_t>(plainLetter(c));
}

char32_t nextUtf8Character(std::string_view text, size_t& at) {
    const auto lead = static_cast<uint8_t>(text[at++]);
    if (lead < 0x80) return lead;
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    constexpr char32_t kBad = 0xFFFD;
    if (length == 0 || lead > 0xF4 || at + length - 1 > text.size()) return kBad;
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(text[at + i - 1]);
        if ((next & 0xC0) != 0x80) return kBad;
        c = c << 6 | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kBad;
    at += length - 1;
    return c;
}

std::string pcTextForUtf8(std::string_view utf8, size_t& lacking) {
    std::string text;
    lacking = 0;
    for (size_t at = 0; at < utf8.size();) {
        const char32_t c = nextUtf8Character(utf8, at);
        if (c < 0x80) {
            text += static_cast<char>(c);
            continue;
        }
        const auto own = std::find(kHighCodes.begin(), kHighCodes.end(), c);
        if (own != kHighCodes.end()) {
            text += static_cast<char>(0x80 + (own - kHighCodes.begin()));
            continue;
        }
        ++lacking;
        const char plain = plainLetter(c);
        text += plain ? plain : '?';
    }
    return text;
}

std::vector<uint8_t> pcCodesForUtf8(std::string_view utf8) {
    std::vector<uint8_t> codes;
    char32_t previous = 0;  // the character the last code came from
    for (size_t at = 0; at < utf8.size();) {
        const char32_t c = nextUtf8Character(utf8, at);
        if (isCombining(c) && !codes.empty()) {
            if (const char32_t letter = joined(previous, c)) {
                codes.back() = pcCodeForCharacter(letter);
                previous = letter;
            }
            continue;
        }
        codes.push_back(pcCodeForCharacter(c));
        previous = c;
    }
    return codes;
}

}  // namespace plat
