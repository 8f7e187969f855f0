// SPDX-License-Identifier: GPL-3.0-or-later
// articon: the desktop icon, made from one image of a built collection.
//
//   articon COLLECTION IMAGE SIZE OUT.png [--manifest FILE]
//
// The image fills a SIZE x SIZE square (each output pixel the average of the source pixels
// under it, so pixel art stays sharp when enlarged and is not aliased when reduced); the
// square's corners are rounded off into transparency.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/art/art_render.h"

namespace fs = std::filesystem;

namespace {

// The average colour of the source area under output pixel (x, y) of a size x size square.
Rgb sampleArea(const RgbImage& src, int size, int x, int y) {
    const int x0 = x * src.width / size, x1 = std::max(x0 + 1, (x + 1) * src.width / size);
    const int y0 = y * src.height / size, y1 = std::max(y0 + 1, (y + 1) * src.height / size);
    int r = 0, g = 0, b = 0, n = 0;
    for (int sy = y0; sy < y1 && sy < src.height; ++sy) {
        for (int sx = x0; sx < x1 && sx < src.width; ++sx) {
            const Rgb c = src.at(sx, sy);
            r += c.r, g += c.g, b += c.b, ++n;
        }
    }
    if (n == 0) return {};
    return Rgb{uint8_t(r / n), uint8_t(g / n), uint8_t(b / n)};
}

// Opaque inside a square with corners of radius size / 8, transparent outside.
uint8_t cornerAlpha(int size, int x, int y) {
    const int radius = size / 8;
    const int cx = x < radius ? radius : x >= size - radius ? size - radius - 1 : x;
    const int cy = y < radius ? radius : y >= size - radius ? size - radius - 1 : y;
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius ? 255 : 0;
}

void applyManifestPalette(const std::string& manifestPath, RenderRequest& r) {
    std::ifstream in(manifestPath);
    std::stringstream text;
    text << in.rdbuf();
    const std::string name = fs::path(r.path).filename().string();
    for (const ManifestEntry& m : parseManifest(text.str())) {
        if (m.name == name) r.palette = m.palette;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && !(argc == 7 && std::string(argv[5]) == "--manifest")) {
        std::fprintf(stderr, "usage: articon COLLECTION IMAGE SIZE OUT.png [--manifest FILE]\n");
        return 2;
    }
    RenderRequest request;
    request.path = argv[1];
    if (fs::path(request.path).parent_path().filename() == "cga") request.depth = PixelDepth::Cga;
    if (argc == 7) applyManifestPalette(argv[6], request);
    const int number = std::atoi(argv[2]);
    const int size = std::atoi(argv[3]);
    if (size < 8 || size > 1024) {
        std::fprintf(stderr, "articon: the size must be 8..1024\n");
        return 2;
    }
    std::string error;
    const std::optional<RgbImage> image = renderCollectionImage(request, number, error);
    if (!image) {
        std::fprintf(stderr, "articon: %s\n", error.c_str());
        return 1;
    }
    RgbImage icon(size, size);
    std::vector<uint8_t> alpha(size_t(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            icon.set(x, y, sampleArea(*image, size, x, y));
            alpha[size_t(y) * size + x] = cornerAlpha(size, x, y);
        }
    }
    if (!writePng(argv[4], icon, &alpha)) {
        std::fprintf(stderr, "articon: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
