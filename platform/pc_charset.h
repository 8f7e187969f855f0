// SPDX-License-Identifier: GPL-3.0-or-later
// The PC character set (code page 437), in which the game keeps every text: names, dates and
// file names in records, printouts, the font. This is the one place that knows how its codes
// stand for Unicode characters, both ways: texts leaving for the host (CSV, PDF, printouts, the
// trace) become UTF-8, and text typed on the host becomes the codes the keyboard delivers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The Unicode character of a code: printable ASCII as itself, 0x80..0xFF as the PC set has
// them; 0 for the control codes (0x00..0x1F, 0x7F), which the game uses for keys and symbols.
char32_t unicodeOfPcCode(uint8_t code);

// A text of the PC set as UTF-8; control codes become blanks.
std::string pcTextToUtf8(std::string_view pcText);

// Whether typing gives this code: printable ASCII, and the letters and signs above 127 that
// the font draws (the accented letters, ß, æ, ñ, ¿, ¡, £, ...).
bool pcCodeIsTyped(uint8_t code);

// The code typing a character gives: the PC set's own where it has the character, else its
// plain letter or sign (ł -> l, ő -> o, ș -> s, ’ -> '); 0 when there is neither.
uint8_t pcCodeForCharacter(char32_t c);

// UTF-8 text as the codes typing it gives, one a character; 0 for a character that gives
// none. A combining accent joins the letter before it (e + U+0301 is é) and is no character of
// its own; malformed UTF-8 is a character that gives none.
std::vector<uint8_t> pcCodesForUtf8(std::string_view utf8);

// UTF-8 text (a message catalog's) as PC codes: ASCII as itself, a character the set has as its
// code, else its plain letter or sign as pcCodeForCharacter gives it, else '?'. `lacking`
// counts the characters that were not the set's own.
std::string pcTextForUtf8(std::string_view utf8, size_t& lacking);

// A Unicode character in UTF-8 (one to four bytes).
std::string utf8OfCharacter(char32_t c);

// The character of UTF-8 text at `at` (which moves past it); U+FFFD for a malformed sequence,
// of which one byte is taken. `at` must be inside the text.
char32_t nextUtf8Character(std::string_view text, size_t& at);

}  // namespace plat
