// SPDX-License-Identifier: GPL-3.0-or-later
// Colours of the art: the 16 logical colours by name, the two VGA tables the game loads, the EGA
// palette bytes that give the same colours, and the four colours of the CGA display.
//
// Art sources name colours ("lightcyan"); a logical colour is its number in the standard set
// (the VGA variant-0 table). A picture shown with palette variant 1 keeps each logical colour at
// the index where the variant-1 table holds it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "toolkit/resources/art_format.h"

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

enum class PaletteVariant : uint8_t { Standard = 0, Variant1 = 1 };

constexpr int kLogicalColours = 16;

extern const std::array<Rgb, 16> kVgaVariant0;
extern const std::array<Rgb, 16> kVgaVariant1;
// CGA palette 1, high intensity: black, light cyan, light magenta, white.
extern const std::array<Rgb, 4> kCgaColours;

const std::array<Rgb, 16>& vgaTable(PaletteVariant variant);

// The colour an EGA palette register value (rgbRGB, 6 bits) shows.
Rgb egaRegisterColour(uint8_t value);
// The register value that shows an RGB of 00/55/AA/FF components.
uint8_t egaRegisterFor(Rgb colour);
// The 16 palette bytes of a picture of this variant.
PicturePalette egaPaletteBytes(PaletteVariant variant);

// The palette index that holds a logical colour in a variant, and back.
uint8_t paletteIndex(PaletteVariant variant, uint8_t logical);
uint8_t logicalColour(PaletteVariant variant, uint8_t index);

std::optional<uint8_t> colourByName(std::string_view name);
const char* colourName(uint8_t logical);
