// SPDX-License-Identifier: GPL-3.0-or-later
// Sprites made of solid or shaped pixel rectangles, and the patterned background the sprite
// tests and the benchmark draw them over.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "core/settings.h"
#include "platform/platform.h"
#include "platform/runner.h"
#include "toolkit/resources/art_format.h"
#include "toolkit/sprites/sprites.h"
#include "toolkit/toolkit.h"

namespace sprite_test {

inline uint8_t pixel(int x, int y) {
    return plat::videoPlane()[y * plat::kPlaneWidth + x];
}
inline void setPixel(int x, int y, uint8_t v) {
    plat::videoPlane()[y * plat::kPlaneWidth + x] = v;
}
// The background every test starts from: never 0 and never a sprite colour (9 and above).
inline uint8_t backgroundAt(int x, int y) {
    return static_cast<uint8_t>(1 + (x + 3 * y) % 7);
}

inline int countPixels(uint8_t value, int x0 = 0, int y0 = 0, int x1 = 320, int y1 = 200) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pixel(x, y) == value;
    return n;
}

// Packs colours into rows of the display's depth, leftmost pixel in the top bits.
inline std::vector<uint8_t> pack(const PixelImage& image, PixelDepth depth) {
    const int perByte = depth == PixelDepth::Ega ? 2 : 4;
    const int bits = 8 / perByte;
    const int rowBytes = imageRowBytes(image.width, depth);
    std::vector<uint8_t> out(static_cast<size_t>(rowBytes) * image.height, 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int shift = 8 - bits * (x % perByte + 1);
            out[static_cast<size_t>(y) * rowBytes + x / perByte] |=
                static_cast<uint8_t>(image.at(x, y) << shift);
        }
    }
    return out;
}

// A sprite whose colour 0 pixels are transparent.
struct TestSprite {
    SpriteContext ctx{};
    TkBitmap image{};
    TkBitmap mask{};
    std::vector<uint8_t> imagePixels, maskPixels;

    TestSprite(const PixelImage& shape, PixelDepth depth, int16_t left, int16_t right, int16_t top,
               int16_t bottom, uint8_t spriteDepth) {
        const uint8_t opaque = 0, clear = depth == PixelDepth::Ega ? 15 : 3;
        PixelImage maskShape(shape.width, shape.height);
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < shape.width; ++x)
                maskShape.set(x, y, shape.at(x, y) ? opaque : clear);
        imagePixels = pack(shape, depth);
        maskPixels = pack(maskShape, depth);
        image.width = mask.width = static_cast<int16_t>(shape.width);
        image.height = mask.height = static_cast<int16_t>(shape.height);
        spriteInit(&ctx, &image, &mask, left, right, top, bottom, spriteDepth);
        spriteSetPixels(&ctx, imagePixels, maskPixels);
    }
};

inline std::unique_ptr<TestSprite> solidSprite(int w, int h, uint8_t colour, uint8_t depth = 10,
                                               int16_t l = 0, int16_t r = 0, int16_t t = 0,
                                               int16_t b = 0, PixelDepth bits = PixelDepth::Ega) {
    return std::make_unique<TestSprite>(PixelImage(w, h, colour), bits, l, r, t, b, depth);
}

}  // namespace sprite_test
