// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files and image collections built with the art encoders, for the picture, image and
// holder tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/resources/art_format.h"
#include "toolkit/resources/resources.h"

namespace resource_test {

inline std::string asText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A full-screen picture file of a plane of colours.
inline std::string pictureFile(const PicturePalette& palette, const PixelImage& plane,
                               PictureFormat format) {
    const EncodedArt memory = pictureMemoryFromPlane(plane, format);
    EXPECT_TRUE(memory.ok());
    return asText(encodePicture(palette, memory.bytes));
}

// A plane whose colour at (x, y) is f(x, y).
template <typename F>
PixelImage planeOf(F&& f) {
    PixelImage plane(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) plane.set(x, y, static_cast<uint8_t>(f(x, y)));
    return plane;
}

inline PicturePalette paletteWith(uint8_t colourOne) {
    PicturePalette p{};
    for (int i = 0; i < 16; ++i) p[i] = static_cast<uint8_t>(i);
    p[1] = colourOne;
    return p;
}

inline std::vector<uint8_t> collection(const std::vector<PixelImage>& images, PixelDepth depth) {
    const EncodedArt encoded = encodeCollection(images, depth);
    EXPECT_TRUE(encoded.ok());
    return encoded.bytes;
}

// A w x h image of colours f(x, y).
template <typename F>
PixelImage imageOf(int w, int h, F&& f) {
    PixelImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.set(x, y, static_cast<uint8_t>(f(x, y)));
    return image;
}

// A named block holding the bytes, `size` bytes long (at least the bytes).
inline BlockHolder blockOf(const std::vector<uint8_t>& bytes, const char* name, size_t size = 0) {
    BlockHolder block = allocNamed(name, std::max(size, bytes.size()));
    std::copy(bytes.begin(), bytes.end(), block->bytes.begin());
    return block;
}

}  // namespace resource_test
