// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the art files from parsed sources: pictures, image collections (with their masks) and
// number fonts, each in the "ega\" and the "cga\" variant.
#pragma once

#include <string>
#include <vector>

#include "tools/art/art_catalog.h"
#include "tools/art/art_source.h"
#include "tools/art/canvas.h"

struct BuiltFile {
    std::string dir;  // "ega" or "cga"
    std::string name;
    std::vector<uint8_t> bytes;
};

// What the viewer needs to know about a file that the file itself does not say.
struct ManifestEntry {
    std::string name;
    std::string kind;  // picture, collection, mask, font
    PaletteVariant palette = PaletteVariant::Standard;
    size_t limit = 0;
    std::string imagesOf;  // for a mask: the collection it masks
};

struct ArtBuild {
    std::vector<BuiltFile> files;
    std::vector<ManifestEntry> manifest;
};

// Throws ArtSourceError for a mistake in the sources, a file over its limit or a text that does
// not fit its box. With a catalog, the texts marked "translate" are painted in its language
// where it translates them.
ArtBuild buildArt(const ArtSource& source, const ArtCatalog* catalog = nullptr);

// The CGA colour (0..3) a logical colour becomes in a file of this style.
int cgaColourOf(const OutputStyle& style, uint8_t logical);

std::string manifestText(const std::vector<ManifestEntry>& manifest);
std::vector<ManifestEntry> parseManifest(const std::string& text);
