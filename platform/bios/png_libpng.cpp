// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files written by libpng: screenshots and printed pages.
#include <png.h>

#include <cstdio>

#include "platform/platform_state.h"

namespace plat::detail {
namespace {

// Writes an image of 8-bit grey or RGB samples to a PNG file. writePng owns the file and closes it
// whatever writeRows answers, while PngWriter frees libpng's structures on each return from
// writeRows.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

bool writeRows(std::FILE* file, const PngImage& image) {
    PngWriter w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!w.png) return false;
    w.info = png_create_info_struct(w.png);
    if (!w.info) return false;
    // A libpng error in the calls below jumps back here and ends in false. Both pointers in w are
    // set before this point and not changed after it, so the destructor still sees them intact.
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_init_io(w.png, file);
    png_set_IHDR(w.png, w.info, image.width, image.height, 8,
                 image.channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.dpi > 0) {
        // The physical size, so that a viewer prints it as large as it was meant to be.
        const auto perMetre = static_cast<png_uint_32>(image.dpi / 0.0254 + 0.5);
        // At 300 dpi this is 11811 dots per metre, rounded to nearest.
        png_set_pHYs(w.png, w.info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(w.png, w.info);
    const size_t rowBytes = static_cast<size_t>(image.width) * image.channels;
    for (int y = 0; y < image.height; ++y) {
        png_write_row(w.png, image.pixels + static_cast<size_t>(y) * rowBytes);
    }
    png_write_end(w.png, nullptr);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const PngImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = writeRows(file, image);
    // The close comes first so that it runs even after a failed write; it can itself fail when the
    // last buffered bytes do not reach the disk.
    return std::fclose(file) == 0 && ok;
}

}  // namespace plat::detail
