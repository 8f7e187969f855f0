// SPDX-License-Identifier: GPL-3.0-or-later
// Colour tables of the art tools.
#include "tools/art/palette.h"

#include <algorithm>

namespace {

// Keeps the art's colour tables and converts between their numberings. A logical colour is an
// index into kVgaVariant0; paletteIndex and logicalColour go to a variant's index and back by
// looking up the RGB value in the other table. egaPaletteBytes runs a variant's table through
// egaRegisterFor, which egaRegisterColour undoes.
constexpr Rgb rgb(uint32_t v) {
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

constexpr std::array<const char*, 16> kNames = {
    "black",    "blue",         "green",    "cyan",      "red",        "magenta",
    "brown",    "lightgray",    "darkgray", "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmagenta", "yellow",   "white"};

// Splits one component into its two register bits: 0xAA sets the primary, 0x55 the secondary, 0xFF
// both and 0x00 neither.
uint8_t componentBits(uint8_t c, uint8_t primary, uint8_t secondary) {
    return static_cast<uint8_t>(((c & 0xAA) == 0xAA ? primary : 0) |
                                ((c & 0x55) == 0x55 ? secondary : 0));
}

}  // namespace

const std::array<Rgb, 16> kVgaVariant0 = {
    rgb(0x000000), rgb(0x0000AA), rgb(0x00AA00), rgb(0x00AAAA), rgb(0xAA0000), rgb(0xAA00AA),
    rgb(0xAA5500), rgb(0xAAAAAA), rgb(0x555555), rgb(0x5555FF), rgb(0x55FF55), rgb(0x55FFFF),
    rgb(0xFF5555), rgb(0xFF55FF), rgb(0xFFFF55), rgb(0xFFFFFF)};

// Must hold the same 16 distinct colours as kVgaVariant0 in another order; a colour found in one
// table only would make the lookups below return 16.
const std::array<Rgb, 16> kVgaVariant1 = {
    rgb(0x000000), rgb(0xAA00AA), rgb(0xFF5555), rgb(0x00AA00), rgb(0x0000AA), rgb(0x55FFFF),
    rgb(0xAA0000), rgb(0x5555FF), rgb(0xAAAAAA), rgb(0x555555), rgb(0xFFFF55), rgb(0xAA5500),
    rgb(0xFF55FF), rgb(0x55FF55), rgb(0x00AAAA), rgb(0xFFFFFF)};

const std::array<Rgb, 4> kCgaColours = {rgb(0x000000), rgb(0x55FFFF), rgb(0xFF55FF), rgb(0xFFFFFF)};

const std::array<Rgb, 16>& vgaTable(PaletteVariant variant) {
    return variant == PaletteVariant::Variant1 ? kVgaVariant1 : kVgaVariant0;
}

Rgb egaRegisterColour(uint8_t value) {
    auto level = [value](int primaryBit, int secondaryBit) {
        return static_cast<uint8_t>(((value >> primaryBit) & 1) * 0xAA +
                                    ((value >> secondaryBit) & 1) * 0x55);
    };
    // Bits 2, 1, 0 are the primary red, green, blue and bits 5, 4, 3 the secondary ones: 0x14 has
    // bits 2 and 4, giving AA5500, brown.
    return {level(2, 5), level(1, 4), level(0, 3)};
}

uint8_t egaRegisterFor(Rgb colour) {
    return static_cast<uint8_t>(componentBits(colour.r, 0x04, 0x20) |
                                componentBits(colour.g, 0x02, 0x10) |
                                componentBits(colour.b, 0x01, 0x08));
}

PicturePalette egaPaletteBytes(PaletteVariant variant) {
    PicturePalette bytes{};
    const auto& table = vgaTable(variant);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = egaRegisterFor(table[i]);
    return bytes;
}

// Finds the logical colour's RGB in the variant's table: red (4) is AA0000, which Variant1 holds
// at index 6. Only the low four bits of `logical` count.
uint8_t paletteIndex(PaletteVariant variant, uint8_t logical) {
    const auto& table = vgaTable(variant);
    const auto at = std::find(table.begin(), table.end(), kVgaVariant0[logical & 15]);
    return static_cast<uint8_t>(at - table.begin());
}

uint8_t logicalColour(PaletteVariant variant, uint8_t index) {
    const Rgb colour = vgaTable(variant)[index & 15];
    const auto at = std::find(kVgaVariant0.begin(), kVgaVariant0.end(), colour);
    return static_cast<uint8_t>(at - kVgaVariant0.begin());
}

// The position in kNames is the logical colour, so the names must stay in the order of
// kVgaVariant0. The match is exact, case included.
std::optional<uint8_t> colourByName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) return static_cast<uint8_t>(i);
    }
    return std::nullopt;
}

const char* colourName(uint8_t logical) {
    return kNames[logical & 15];
}
