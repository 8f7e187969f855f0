// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing surface of logical colours for the art compiler, with the shapes the art sources
// use. kClear marks a pixel nothing has been drawn on (transparent in sprites).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr uint8_t kClear = 255;

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Canvas() = default;
    Canvas(int w, int h, uint8_t fill = kClear);
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void set(int x, int y, uint8_t c) {
        if (inside(x, y)) pixels[static_cast<size_t>(y) * width + x] = c;
    }
};

// Every shape takes inclusive corner coordinates and clips to the canvas.
void fillRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour);
void frameRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour, int thickness);
void fillEllipse(Canvas& c, int cx, int cy, int rx, int ry, uint8_t colour);
void ringEllipse(Canvas& c, int cx, int cy, int rx, int ry, uint8_t colour);
void drawLine(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour, int width);
void fillPolygon(Canvas& c, const std::vector<std::pair<int, int>>& points, uint8_t colour);
// A 50% checkerboard of two colours (cheap in the run-length format: every byte repeats).
void checker(Canvas& c, int x0, int y0, int x1, int y1, uint8_t a, uint8_t b);
// Scattered single pixels from a fixed seed; with onColour set, only over that colour.
void starField(Canvas& c, uint32_t seed, int count, int x0, int y0, int x1, int y1,
               const std::vector<uint8_t>& colours, int onColour);
void replaceColour(Canvas& c, uint8_t from, uint8_t to, int x0, int y0, int x1, int y1);
// Draws an outline of `colour` around everything drawn (non-clear) in the area.
void outlineShapes(Canvas& c, uint8_t colour, int x0, int y0, int x1, int y1);

struct BlitOptions {
    int cropLeft = 0;
    int cropTop = 0;
    int cropWidth = -1;  // -1: to the source's edge
    int cropHeight = -1;
    bool flipX = false;
    bool flipY = false;
    std::array<uint8_t, 256> remap = identityRemap();

    static std::array<uint8_t, 256> identityRemap();
};

// The part of `source` the options select (cropped, flipped, recoloured).
Canvas selectPart(const Canvas& source, const BlitOptions& options);
// Draws the non-clear pixels of `source` at (x, y).
void blit(Canvas& target, const Canvas& source, int x, int y);

// Pixel-art magnification: 2 and 4 (twice) smooth diagonals with Scale2x, 3 with Scale3x; other
// factors repeat pixels.
Canvas magnify(const Canvas& source, int factor, bool smooth);
