// SPDX-License-Identifier: GPL-3.0-or-later
// The translations of the art's texts, read from a language's gettext catalog (po/LANG.po).
// The art's texts carry the context kArtContext, so a word painted in a picture, whose room is
// counted in pixels, is translated apart from the same word in the program's messages.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <utility>

inline constexpr const char* kArtContext = "art";

struct ArtCatalog {
    std::string language;  // "fr", as the folders "ega\fr\" and "cga\fr\" name it
    // (context, English) -> translation, UTF-8; only entries translated and not fuzzy.
    std::map<std::pair<std::string, std::string>, std::string> texts;

    // The translation of an art text, or null when it has none.
    const std::string* find(const std::string& english) const;
};

struct CatalogError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a PO file; throws CatalogError naming the file and line of what it cannot read.
ArtCatalog readPoFile(const std::string& path, const std::string& language);
// The same from the file's text (`name` says where it came from in errors).
ArtCatalog parsePoText(const std::string& text, const std::string& name,
                       const std::string& language);

// A text as a PO file writes it between its quotes (\", \\, \n, \t).
std::string poQuoted(const std::string& text);
