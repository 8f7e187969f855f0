// SPDX-License-Identifier: GPL-3.0-or-later
// PNG output through libpng.
#include "tools/art/png_file.h"

#include <png.h>

#include <cstdio>

namespace {

// Writes an RgbImage as an 8-bit PNG, with an alpha channel when one is given. writePng checks the
// sizes and owns the file, while writeRows feeds libpng the header, the rows from top to bottom
// and the end, in that order. The destructor here frees the libpng structures on the early returns
// too, when info may still be null.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

bool writeRows(std::FILE* file, const RgbImage& image, const std::vector<uint8_t>* alpha) {
    PngWriter w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!w.png) return false;
    w.info = png_create_info_struct(w.png);
    if (!w.info) return false;
    // libpng reports an error by jumping back to this point, so it must be set before the output
    // calls below.
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_init_io(w.png, file);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    const size_t channels = alpha ? 4 : 3;
    std::vector<png_byte> row(static_cast<size_t>(image.width) * channels);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.at(x, y);
            png_byte* px = &row[size_t(x) * channels];
            px[0] = c.r;
            px[1] = c.g;
            px[2] = c.b;
            if (alpha) px[3] = (*alpha)[size_t(y) * image.width + x];
        }
        png_write_row(w.png, row.data());
    }
    png_write_end(w.png, nullptr);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const RgbImage& image, const std::vector<uint8_t>* alpha) {
    if (image.width <= 0 || image.height <= 0) return false;
    // writeRows indexes alpha like the pixels, so it needs exactly one byte for each.
    if (alpha && alpha->size() != image.pixels.size()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = writeRows(file, image, alpha);
    // The file is closed first, whatever writeRows returned; a failed close can mean buffered data
    // was not written, so it counts as failure.
    return std::fclose(file) == 0 && ok;
}
