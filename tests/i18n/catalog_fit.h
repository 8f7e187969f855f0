// SPDX-License-Identifier: GPL-3.0-or-later
// The fit of a catalog's translations, measured in the built-in font: every line of every
// translated message no wider than the screen, no wider and no longer than the limit its
// translators' comment states, and only of characters the font draws.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/po/po_file.h"

namespace catalog_fit {

// What the comments for translators of one message allow:
//   "at most N pixels", "fit(s) N pixels", "fit(s) about N pixels", "fit(s) in N pixels",
//   "N pixels wide at most"                                     -> pixels
//   "button N pixels wide" (and no pixel limit of its own)      -> pixels N - 2, the inside
//   "at most N letters", "at most N characters", "in N characters", "in the N characters"
//                                                               -> characters
//   "printed", "printout", "class report", "paper", "not on (the) screen", "standard error",
//   "command line" in every comment                             -> not on the screen
// A number and its unit may be split over comment lines. Several comments (one message used
// in several places) give the smallest of each.
struct Limits {
    std::optional<int> pixels;
    std::optional<int> characters;
    bool screen = true;  // drawn on the 320-pixel screen
};
Limits limitsOf(std::string_view comments);

// A translated message's text in the PC character set, with each printf directive replaced by
// a stand-in (%c an arrow glyph, a number one digit, %s nothing); characters the set lacks are
// 0x7F, and `missing` lists them in UTF-8.
std::string pcTextOf(std::string_view utf8, std::string_view english, std::string& missing);

// Every fault of one catalog: "LANG: "TEXT" (msgid "ENGLISH") is 230 pixels wide, 15 more
// than the 215 its comment allows". Untranslated and fuzzy messages are English, and fit.
std::vector<std::string> faultsOf(const std::vector<po::Entry>& entries, std::string_view language);

}  // namespace catalog_fit
