// SPDX-License-Identifier: GPL-3.0-or-later
// The art source language: text files in assets/art/ that describe pixel grids with a palette
// legend, drawings made of shapes, and the pictures, image collections and number fonts built
// from them. assets/README.md describes the language; this header holds what the parser makes
// of it.
#pragma once

#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/art/palette.h"

struct SourcePos {
    std::string file;
    int line = 0;
    std::string where() const { return file + ":" + std::to_string(line); }
};

// A mistake in a source, reported with its place.
struct ArtSourceError : std::runtime_error {
    ArtSourceError(const SourcePos& pos, const std::string& message)
        : std::runtime_error(pos.where() + ": " + message) {}
};

// One line: the verb and its words (quoted words without their quotes).
struct Statement {
    SourcePos pos;
    std::vector<std::string> words;
};

struct LegendDef {
    SourcePos pos;
    std::string base;                 // a legend whose entries this one starts from, or empty
    std::map<char, uint8_t> colours;  // kClear for transparent
};

struct GridDef {
    SourcePos pos;
    std::string legend;
    std::vector<std::string> rows;
};

// A bitmap font for text in drawings: per character (a Unicode one: texts are UTF-8), rows of
// '.' (clear) and any other mark (ink); all rows of the font have the same count.
struct FontDef {
    SourcePos pos;
    int height = 0;
    std::map<char32_t, std::vector<std::string>> glyphs;
};

// A surface and the shape commands drawn on it in order (later ones cover earlier ones).
struct DrawingDef {
    SourcePos pos;
    int width = 0;  // 0: the size of the first part put on it
    int height = 0;
    std::vector<Statement> commands;
};

// A picture an image is drawn over: its transparent pixels take the picture's pixels there.
struct Backdrop {
    std::string picture;
    int x = 0;
    int y = 0;
    bool empty() const { return picture.empty(); }
};

struct ImageDef {
    DrawingDef drawing;
    Backdrop backdrop;
};

// How a built file turns logical colours into palette indices and CGA colours.
struct OutputStyle {
    PaletteVariant palette = PaletteVariant::Standard;
    // CGA art is EGA index & 3 (what the program's own conversion gives), else the map below.
    bool cgaConvert = false;
    std::array<int, 16> cgaOverride{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // "ega" or "cga": the file is written into that folder only (art the program asks for by a
    // name of its own on each display class); empty: both.
    std::string onlyDir;
};

struct PictureDef {
    SourcePos pos;
    std::string file;
    std::string cgaFile;  // the name of the "cga\" variant when it differs, or empty
    OutputStyle style;
    DrawingDef drawing;
    size_t limit = 0;  // the block the program reads it into; 0: the usual picture block
};

struct CollectionDef {
    SourcePos pos;
    std::string file;
    size_t limit = 0;
    std::string maskFile;  // a mask collection built from the same images, or empty
    std::string cgaFile;   // the name of the "cga\" variant when it differs, or empty
    // Not a file in "ega\": the EGA variant (and its mask, NAME + "Mask") is compiled into the
    // program under this name.
    std::string embedAs;
    OutputStyle style;
    int background = -1;  // the colour of transparent pixels in an unmasked collection
    Backdrop backdrop;
    std::vector<ImageDef> images;
};

struct NumberFontDef {
    SourcePos pos;
    std::string file;
    std::vector<std::string> glyphGrids;  // grid names of glyphs 0 .. 20
};

// Numbered sets of colour replacements ("red=blue lightred=lightblue"), one line each.
struct VariantsDef {
    SourcePos pos;
    std::vector<std::vector<std::string>> remaps;
};

struct ArtSource {
    std::map<std::string, LegendDef> legends;
    std::map<std::string, GridDef> grids;
    std::map<std::string, DrawingDef> canvases;
    std::map<std::string, FontDef> fonts;
    std::map<std::string, VariantsDef> variants;
    std::vector<PictureDef> pictures;
    std::vector<CollectionDef> collections;
    std::vector<NumberFontDef> numberFonts;
};

// Reads one source file into `into`; throws ArtSourceError.
void parseArtFile(const std::string& path, ArtSource& into);

// Colour words: a name, a number 0..15, or "none" (kClear).
uint8_t parseColourWord(const SourcePos& pos, const std::string& word);
int parseIntWord(const SourcePos& pos, const std::string& word);

// The characters of UTF-8 text; throws ArtSourceError on malformed UTF-8.
std::u32string utf8Characters(const SourcePos& pos, const std::string& text);
