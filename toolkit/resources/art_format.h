// SPDX-License-Identifier: GPL-3.0-or-later
// The art file formats: full-screen pictures, image collections and number fonts. Each has a
// pure encoder (used by the art tools) and a bounds-checked decoder (used by the game's
// loaders and by the tests). Decoders never read outside the span they are given; every
// failure comes back as an ArtError the caller tests.
//
// Full-screen picture ("*.pak"): 16 palette bytes (one EGA palette register value per colour
// index), then (count 1..255, value) run pairs. The runs expand to the display's memory image:
// EGA 32,000 bytes (160 a row, two 4-bit pixels a byte, the left one in the high nibble), CGA
// 16,384 bytes (the even rows in the first 8,192 bytes, the odd rows in the second, 80 bytes a
// row, four 2-bit pixels a byte, the leftmost in the top bits).
//
// Image collection ("*.cmb"): a table of 16-bit offsets from the start of the file; entry i is
// where image i begins (images count from 1; our files keep the number of images in entry 0,
// which the program never reads). Each image record is a 16-byte header in the layout of a
// TkBitmap (byte 6 row bytes, byte 12 width, byte 14 height; only the low bytes of width and
// height count) followed by the pixel rows: 4 bits a pixel in the EGA art, 2 in the CGA art.
//
// Number font ("playnum.pak", "graynum.pak"): 2 unused bytes, 22 offsets (entry g is where
// glyph g begins, entry 21 the end of the last glyph), then 21 glyphs, each a 16-byte header
// (16-bit width at +12, height at +14) and 4-bit pixel rows of (width + 1) / 2 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr int kArtPlaneWidth = 320;
constexpr int kArtPlaneHeight = 200;

constexpr size_t kPicturePaletteSize = 16;
constexpr size_t kEgaPictureMemory = 32000;
constexpr size_t kCgaPictureMemory = 16384;
constexpr size_t kCgaOddRowsOffset = 8192;
constexpr int kEgaPictureRowBytes = 160;
constexpr int kCgaPictureRowBytes = 80;
constexpr size_t kPictureBlockSize = 18000;  // the block every picture file is read into

constexpr size_t kImageHeaderSize = 16;
constexpr size_t kImageRowBytesAt = 6;
constexpr size_t kImageWidthAt = 12;
constexpr size_t kImageHeightAt = 14;
constexpr int kMaxImageSide = 255;  // only the low bytes of width and height are read

constexpr int kNumberFontGlyphs = 21;
constexpr size_t kNumberFontSize = 2508;
constexpr size_t kNumberFontTableAt = 2;
constexpr size_t kNumberFontFirstGlyph = kNumberFontTableAt + 2 * (kNumberFontGlyphs + 1);

using PicturePalette = std::array<uint8_t, kPicturePaletteSize>;

// Bits per pixel of an art variant: "ega\" art has 4, "cga\" art 2.
enum class PixelDepth : uint8_t { Cga = 2, Ega = 4 };

enum class ArtError : uint8_t {
    None,
    Truncated,  // the data ends before the structure it describes is complete
    Overrun,    // a run writes past the end of the picture's memory image
    ZeroRun,    // a run pair with a count of 0
    BadOffset,  // an offset that points outside the block or back into its own table
    Oversize,   // a header that claims more pixels than the block holds
    ZeroSize,   // an image or glyph of width or height 0
    BadIndex,   // an image number below 1, or a glyph number outside 0..20
    TooLarge,   // encoding: an image or file larger than the format can describe
    BadPixel,   // encoding: a colour value that does not fit the pixel depth
    BadSize,    // encoding: input of the wrong dimensions (a picture that is not 320 x 200)
};

const char* artErrorText(ArtError error);

// A rectangle of colour values (0..15, or 0..3 for CGA art), one byte a pixel, row by row.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    PixelImage() = default;
    PixelImage(int w, int h, uint8_t fill = 0);
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void set(int x, int y, uint8_t value) { pixels[static_cast<size_t>(y) * width + x] = value; }
};

// Bytes an image row takes at a pixel depth.
int imageRowBytes(int width, PixelDepth depth);

struct EncodedArt {
    ArtError error = ArtError::None;
    std::vector<uint8_t> bytes;
    bool ok() const { return error == ArtError::None; }
};

// ---------------------------------------------------------------------------------------------
// Full-screen pictures

enum class PictureFormat : uint8_t { Ega, Cga };

size_t pictureMemorySize(PictureFormat format);

struct DecodedPicture {
    ArtError error = ArtError::None;
    PicturePalette palette{};
    std::vector<uint8_t> memory;  // the expanded memory image, when ok
    bool ok() const { return error == ArtError::None; }
};

// The memory image of a 320 x 200 plane of colours (0..15 for EGA, 0..3 for CGA).
EncodedArt pictureMemoryFromPlane(const PixelImage& plane, PictureFormat format);
// The plane a memory image shows; an image of the wrong size gives an empty PixelImage.
PixelImage planeFromPictureMemory(std::span<const uint8_t> memory, PictureFormat format);

// Palette bytes and the run pairs of a memory image (runs never cross the image's end).
std::vector<uint8_t> encodePicture(const PicturePalette& palette, std::span<const uint8_t> memory);
// Reads a picture file (or the block it was read into): refuses one that ends before its runs
// fill the memory image, a run of 0, and a run that writes past the end of the image. Bytes
// after the last run are ignored, as the painter ignores them.
DecodedPicture decodePicture(std::span<const uint8_t> file, PictureFormat format);

// ---------------------------------------------------------------------------------------------
// Image collections

// Where one image lies in its block.
struct ImageRecord {
    size_t offset = 0;       // the 16-byte header
    size_t pixelOffset = 0;  // the first pixel row (offset + 16)
    int rowBytes = 0;
    int width = 0;
    int height = 0;
};

struct ImageLookup {
    ArtError error = ArtError::None;
    ImageRecord record;
    bool ok() const { return error == ArtError::None; }
};

struct DecodedCollection {
    ArtError error = ArtError::None;
    std::vector<ImageRecord> images;  // images[0] is image 1
    bool ok() const { return error == ArtError::None; }
};

// Image `index` (from 1) of a collection block. Refuses an index whose table entry lies outside
// the block, an offset outside the block or inside the table up to that entry, a header that
// ends outside the block, a zero width or height, a row length too short for the width, and
// pixel rows that run past the end of the block.
ImageLookup findImage(std::span<const uint8_t> block, int index, PixelDepth depth);
// Every image of a collection written by encodeCollection (the count comes from entry 0).
DecodedCollection decodeCollection(std::span<const uint8_t> block, PixelDepth depth);
// The colours of one image found by findImage.
PixelImage unpackImage(std::span<const uint8_t> block, const ImageRecord& record, PixelDepth depth);

// Packs images 1..n into a collection (entry 0 holds n).
EncodedArt encodeCollection(std::span<const PixelImage> images, PixelDepth depth);

// ---------------------------------------------------------------------------------------------
// Number fonts

struct DecodedNumberFont {
    ArtError error = ArtError::None;
    std::array<ImageRecord, kNumberFontGlyphs> glyphs{};  // pixel rows are (width + 1) / 2 bytes
    bool ok() const { return error == ArtError::None; }
};

// Refuses a file shorter than its table, glyph offsets outside the file or overlapping each
// other, a glyph without room for its header, a zero width or height, and pixels that do not fit
// between a glyph's offset and the next.
DecodedNumberFont decodeNumberFont(std::span<const uint8_t> file);
// 21 glyphs in 4-bit colours, padded with zeros to the 2,508 bytes the game reads.
EncodedArt encodeNumberFont(std::span<const PixelImage> glyphs);
