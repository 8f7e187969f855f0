// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/art/art_catalog.h"

// Reduces a PO catalog to the art's finished translations and finds them by exact English text;
// the pointer returned aims into texts, so it lasts only as long as that entry.
const std::string* ArtCatalog::find(const std::string& english) const {
    const auto found = texts.find(english);
    return found == texts.end() ? nullptr : &found->second;
}

ArtCatalog artCatalogOf(const po::Catalog& catalog, const std::string& language) {
    ArtCatalog art{language, {}};
    for (const po::Entry& e : catalog.entries) {
        const bool artText = e.hasContext && e.context == kArtContext && e.idPlural.empty();
        // If two entries share an id, the later one wins.
        if (artText && e.translated() && !e.fuzzy()) art.texts[e.id] = e.translations.front();
    }
    return art;
}

ArtCatalog readArtCatalog(const std::string& path, const std::string& language) {
    return artCatalogOf(po::readPoFile(path), language);
}
