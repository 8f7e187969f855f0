// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of gettext's PO files (po/LANG.po, the art's sample catalogs): entries of
// msgctxt, msgid, msgid_plural and msgstr or msgstr[N], each a run of quoted strings with C
// escapes, after their "#." comments for translators and "#," flags. Obsolete "#~" entries and
// the other comments are left out. A catalog is read as UTF-8, which its header must not deny.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace po {

struct Entry {
    std::string comments;            // the "#." lines, joined by newlines
    std::vector<std::string> flags;  // the "#," words: "fuzzy", "c-format", ...
    bool hasContext = false;
    std::string context;
    std::string id;
    std::string idPlural;                   // empty without msgid_plural
    std::vector<std::string> translations;  // msgstr, or msgstr[0..n]
    int line = 0;                           // where its msgid stands

    bool hasFlag(std::string_view flag) const;
    bool fuzzy() const { return hasFlag("fuzzy"); }
    // Every form translated (an untranslated message has only empty msgstr).
    bool translated() const;
};

struct Catalog {
    std::string header;          // the msgstr of the entry with an empty msgid, if any
    std::vector<Entry> entries;  // every other entry, in the file's order
};

// What a PO file holds that the reader cannot take: "NAME:LINE: what".
struct PoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The catalog of a PO file's text (`name` says where it came from in errors); throws PoError.
Catalog parsePo(std::string_view text, const std::string& name);
// The same from a file; throws PoError naming the file.
Catalog readPoFile(const std::string& path);

// A text as a PO file writes it between its quotes (\", \\, \n, \t, other control codes
// in octal).
std::string poQuoted(std::string_view text);

}  // namespace po
