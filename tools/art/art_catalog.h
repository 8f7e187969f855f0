// SPDX-License-Identifier: GPL-3.0-or-later
// The translations of the art's texts, taken from a language's gettext catalog (po/LANG.po).
// The art's texts carry the context kArtContext, so a word painted in a picture, whose room is
// counted in pixels, is translated apart from the same word in the program's messages.
#pragma once

#include <map>
#include <string>

#include "tools/po/po_file.h"

inline constexpr const char* kArtContext = "art";

struct ArtCatalog {
    std::string language;  // "fr", as the folders "ega\fr\" and "cga\fr\" name it
    // English -> translation, UTF-8; only the art's entries translated and not fuzzy.
    std::map<std::string, std::string> texts;

    // The translation of an art text, or null when it has none.
    const std::string* find(const std::string& english) const;
};

// The art's translations among a catalog's entries.
ArtCatalog artCatalogOf(const po::Catalog& catalog, const std::string& language);
// The art's translations in a PO file; throws po::PoError naming the file and line of what it
// cannot read.
ArtCatalog readArtCatalog(const std::string& path, const std::string& language);
