// SPDX-License-Identifier: GPL-3.0-or-later
// Messages in the player's language. The English texts are the message ids of the catalogs
// (po/quorbix.pot, extracted by xgettext with the keywords below); a text with no translation,
// or no catalog at all, is the English itself, byte for byte. Translations come back in the PC
// character set, as every text inside the program is kept, and live until the program ends.
//
//   tr("Please choose another file.")            a text where it is used
//   trn("%d problem", "%d problems", count)      a text with a count (the language's plural rule)
//   trc("month", "May")                          a short text whose meaning needs a context
//   N_("Addition")                               a text in a table, translated with tr() at use
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#define N_(english) english

const char* tr(const char* english);
const char* trn(const char* english, const char* englishPlural, unsigned long count);
const char* trc(const char* context, const char* english);

// Puts a compiled catalog (the bytes of a GNU .mo file, either byte order, in UTF-8) in effect;
// an empty or damaged one puts English in effect. Returns whether the catalog was taken. The
// platform finds the player's catalog (plat::runMain hands it here once, before the program
// starts); texts handed out before stay valid.
bool loadMessageCatalog(std::span<const uint8_t> moFile);

// The language of the catalog in effect, as its folder under locale/ names it ("fr", "pt_BR"),
// or "" for English. Art with words on it is looked up in a folder of this name first.
const char* catalogLanguage();

// English again, and every catalog's memory freed: for tests and fuzzers that load many, once
// no text handed out is in use any more.
void forgetMessageCatalogs();

// What is wrong with the translations of a catalog, one line each naming the message's English
// (as UTF-8): a character the PC set lacks (shown as its plain letter or '?'), placeholders the
// English does not give (that message stays English); nullopt for a damaged catalog.
std::optional<std::vector<std::string>> catalogFaults(std::span<const uint8_t> moFile);

// printf for messages: the format is a catalog's text, whose placeholders a translation may
// reorder ("%2$s ... %1$d"). The result is in the PC character set as the format is.
std::string formatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
