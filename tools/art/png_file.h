// SPDX-License-Identifier: GPL-3.0-or-later
// RGB images for the art viewer, written as PNG with libpng.
#pragma once

#include <string>
#include <vector>

#include "tools/art/palette.h"

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    RgbImage() = default;
    RgbImage(int w, int h, Rgb fill = {}) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    void set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = c;
    }
    Rgb at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// With alpha (one byte a pixel, row by row) the PNG is RGBA.
bool writePng(const std::string& path, const RgbImage& image,
              const std::vector<uint8_t>* alpha = nullptr);
