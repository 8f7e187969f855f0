// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering of built art files to RGB images for the viewer: a picture, every image of a
// collection, the glyphs of a number font, and a contact sheet of a whole game directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/art/art_build.h"
#include "tools/art/png_file.h"

// The colours a file is shown in.
enum class ShowColours {
    Natural,  // pictures: their own palette bytes; images: the manifest's palette (EGA colours)
    Ega,      // EGA palette registers (the picture's bytes, or the standard ones)
    Vga0,     // the VGA variant-0 table
    Vga1,     // the VGA variant-1 table
    Cga,      // CGA palette 1, high intensity (4-bit art as the program converts it: colour & 3)
};

struct RenderRequest {
    std::string path;
    std::string kind;  // picture, collection, font; empty: from the name
    PixelDepth depth = PixelDepth::Ega;
    ShowColours colours = ShowColours::Natural;
    PaletteVariant palette = PaletteVariant::Standard;  // of images, for Natural
    std::string maskPath;  // collections: draw each image through this mask over a checkerboard
    int scale = 1;
};

// The rendering, or nothing with `error` set when the file cannot be read or decoded.
std::optional<RgbImage> renderArtFile(const RenderRequest& request, std::string& error);

// Image `number` (from 1) of a collection alone, without label or mask.
std::optional<RgbImage> renderCollectionImage(const RenderRequest& request, int number,
                                              std::string& error);

// Every file of the manifest, first the "ega" then the "cga" variant, with names.
std::optional<RgbImage> renderContactSheet(const std::string& gameDir,
                                           const std::vector<ManifestEntry>& manifest,
                                           std::string& error);

// Small labels for the viewer's sheets (digits, letters, ".", "-", "%").
void drawLabel(RgbImage& image, int x, int y, const std::string& text, Rgb colour);
