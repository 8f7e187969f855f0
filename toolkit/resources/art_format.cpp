// SPDX-License-Identifier: GPL-3.0-or-later
// Encoders and bounds-checked decoders of the art file formats.
#include "toolkit/resources/art_format.h"

#include <algorithm>

#include "core/little_endian.h"

namespace {

// Converts between planes of one-byte colours and the packed bytes of pictures, image collections
// and number fonts. Pixels pass through packRow on the way out and unpackPixel on the way in, both
// using the pixels per byte worked out here. pictureMemoryFromPlane and encodePicture are the two
// steps of writing a picture; decodePicture and planeFromPictureMemory undo them in reverse order.
// For collections, findImage locates and checks one record, decodeCollection repeats that over the
// table, and unpackImage turns a record into colours. No state is kept between calls.
int pixelsPerByte(PixelDepth depth) {
    return 8 / static_cast<int>(depth);
}

// Packs one row of colours: the leftmost pixel in the top bits of each byte.
void packRow(const PixelImage& image, int y, PixelDepth depth, uint8_t* out) {
    const int bits = static_cast<int>(depth);
    const int perByte = pixelsPerByte(depth);
    for (int x = 0; x < image.width; ++x) {
        // At 2 bits a pixel, x = 5 is the second pixel of byte 1, so the shift is 8 - 2 * 2 = 4.
        const int shift = 8 - bits * (x % perByte + 1);
        // The bits are ORed in, so the output must start as zeros, and a colour too large for the
        // depth would spill into its neighbour. Callers clear the buffer and run pixelsFit first.
        out[x / perByte] = static_cast<uint8_t>(out[x / perByte] | (image.at(x, y) << shift));
    }
}

// Reverses packRow's shift and masks off the neighbours: at 4 bits, the byte 0xA3 gives 10 for x =
// 0 and 3 for x = 1.
uint8_t unpackPixel(const uint8_t* row, int x, PixelDepth depth) {
    const int bits = static_cast<int>(depth);
    const int perByte = pixelsPerByte(depth);
    const int shift = 8 - bits * (x % perByte + 1);
    return static_cast<uint8_t>((row[x / perByte] >> shift) & ((1 << bits) - 1));
}

bool pixelsFit(const PixelImage& image, PixelDepth depth) {
    const int limit = 1 << static_cast<int>(depth);
    return std::all_of(image.pixels.begin(), image.pixels.end(),
                       [limit](uint8_t p) { return p < limit; });
}

// The sides are tested first so that the product below is taken from positive numbers. The pixel
// count must match exactly, because packRow reads through image.at, which has no bounds check.
ArtError checkEncodable(const PixelImage& image, PixelDepth depth, int maxSide) {
    if (image.width <= 0 || image.height <= 0) return ArtError::ZeroSize;
    if (image.width > maxSide || image.height > maxSide) return ArtError::TooLarge;
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        return ArtError::BadSize;
    }
    if (!pixelsFit(image, depth)) return ArtError::BadPixel;
    return ArtError::None;
}

// Header and pixel rows of one image.
std::vector<uint8_t> imageRecordBytes(const PixelImage& image, PixelDepth depth) {
    const int rowBytes = imageRowBytes(image.width, depth);
    // Zero filling serves both parts: header bytes not written below stay 0, and packRow needs
    // cleared rows.
    std::vector<uint8_t> bytes(kImageHeaderSize + static_cast<size_t>(rowBytes) * image.height, 0);
    writeLe16(bytes, 4,
              static_cast<uint16_t>(kImageHeaderSize));  // pixelOffset: the rows follow the header
    bytes[kImageRowBytesAt] = static_cast<uint8_t>(rowBytes);
    writeLe16(bytes, kImageWidthAt, static_cast<uint16_t>(image.width));
    writeLe16(bytes, kImageHeightAt, static_cast<uint16_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        packRow(image, y, depth,
                bytes.data() + kImageHeaderSize + static_cast<size_t>(y) * rowBytes);
    }
    return bytes;
}

// Even and odd rows lie in separate halves, so y / 2 counts rows within a half: row 2 starts at 80
// and row 3 at 8192 + 80 = 8272.
size_t cgaRowOffset(int y) {
    return (y % 2 == 0 ? 0 : kCgaOddRowsOffset) + static_cast<size_t>(y / 2) * kCgaPictureRowBytes;
}

}  // namespace

const char* artErrorText(ArtError error) {
    switch (error) {
        case ArtError::None:
            return "no error";
        case ArtError::Truncated:
            return "the data ends early";
        case ArtError::Overrun:
            return "a run writes past the end of the picture";
        case ArtError::ZeroRun:
            return "a run of length 0";
        case ArtError::BadOffset:
            return "an offset outside the block";
        case ArtError::Oversize:
            return "a header claims more pixels than the block holds";
        case ArtError::ZeroSize:
            return "a width or height of 0";
        case ArtError::BadIndex:
            return "no such image";
        case ArtError::TooLarge:
            return "too large for the format";
        case ArtError::BadPixel:
            return "a colour that does not fit the pixel depth";
        case ArtError::BadSize:
            return "wrong dimensions";
    }
    return "unknown error";
}

// Negative sides count as 0 for the pixel buffer, which keeps the size_t product from becoming
// huge; width and height still keep the values given.
PixelImage::PixelImage(int w, int h, uint8_t fill)
    : width(w), height(h), pixels(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), fill) {}

int imageRowBytes(int width, PixelDepth depth) {
    const int perByte = pixelsPerByte(depth);
    // Rounds up to whole bytes: 5 pixels at 2 bits take (5 + 3) / 4 = 2 bytes.
    return (width + perByte - 1) / perByte;
}

// ---------------------------------------------------------------------------------------------
// Pictures

size_t pictureMemorySize(PictureFormat format) {
    return format == PictureFormat::Ega ? kEgaPictureMemory : kCgaPictureMemory;
}

EncodedArt pictureMemoryFromPlane(const PixelImage& plane, PictureFormat format) {
    EncodedArt out;
    if (plane.width != kArtPlaneWidth || plane.height != kArtPlaneHeight ||
        plane.pixels.size() != static_cast<size_t>(kArtPlaneWidth) * kArtPlaneHeight) {
        out.error = ArtError::BadSize;
        return out;
    }
    const PixelDepth depth = format == PictureFormat::Ega ? PixelDepth::Ega : PixelDepth::Cga;
    if (!pixelsFit(plane, depth)) {
        out.error = ArtError::BadPixel;
        return out;
    }
    // Cleared because packRow ORs into it. In CGA memory the 100 rows of each half fill 8,000 of
    // its 8,192 bytes, and the rest stays 0.
    out.bytes.assign(pictureMemorySize(format), 0);
    for (int y = 0; y < kArtPlaneHeight; ++y) {
        const size_t row = format == PictureFormat::Ega
                               ? static_cast<size_t>(y) * kEgaPictureRowBytes
                               : cgaRowOffset(y);
        packRow(plane, y, depth, out.bytes.data() + row);
    }
    return out;
}

PixelImage planeFromPictureMemory(std::span<const uint8_t> memory, PictureFormat format) {
    // The exact size guarantees that each row offset computed below lies inside the memory.
    if (memory.size() != pictureMemorySize(format)) return {};
    const PixelDepth depth = format == PictureFormat::Ega ? PixelDepth::Ega : PixelDepth::Cga;
    PixelImage plane(kArtPlaneWidth, kArtPlaneHeight);
    for (int y = 0; y < kArtPlaneHeight; ++y) {
        const size_t row = format == PictureFormat::Ega
                               ? static_cast<size_t>(y) * kEgaPictureRowBytes
                               : cgaRowOffset(y);
        for (int x = 0; x < kArtPlaneWidth; ++x) {
            plane.set(x, y, unpackPixel(memory.data() + row, x, depth));
        }
    }
    return plane;
}

std::vector<uint8_t> encodePicture(const PicturePalette& palette, std::span<const uint8_t> memory) {
    std::vector<uint8_t> file(palette.begin(), palette.end());
    size_t i = 0;
    while (i < memory.size()) {
        // Starting at 1 means no run of 0 is written, and the limit of 255 keeps the count in one
        // byte. 600 equal bytes become runs of 255, 255 and 90.
        size_t run = 1;
        while (run < 255 && i + run < memory.size() && memory[i + run] == memory[i]) ++run;
        file.push_back(static_cast<uint8_t>(run));
        file.push_back(memory[i]);
        i += run;
    }
    return file;
}

DecodedPicture decodePicture(std::span<const uint8_t> file, PictureFormat format) {
    DecodedPicture out;
    if (file.size() < kPicturePaletteSize) {
        out.error = ArtError::Truncated;
        return out;
    }
    std::copy_n(file.begin(), kPicturePaletteSize, out.palette.begin());
    const size_t size = pictureMemorySize(format);
    std::vector<uint8_t> memory;
    memory.reserve(size);
    size_t at = kPicturePaletteSize;
    // The memory size, not the end of the file, stops the loop, so each pair must be complete
    // before it is read.
    while (memory.size() < size) {
        if (at + 2 > file.size()) {
            out.error = ArtError::Truncated;
            return out;
        }
        const uint8_t count = file[at];
        const uint8_t value = file[at + 1];
        at += 2;
        if (count == 0) {
            out.error = ArtError::ZeroRun;
            return out;
        }
        // Tested before the insert, so the memory ends at exactly the picture's size and a run
        // crossing the end is refused, not cut short.
        if (memory.size() + count > size) {
            out.error = ArtError::Overrun;
            return out;
        }
        memory.insert(memory.end(), count, value);
    }
    // Handed over only on success. After a failed run pair the palette is already filled but the
    // memory is empty.
    out.memory = std::move(memory);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Image collections

ImageLookup findImage(std::span<const uint8_t> block, int index, PixelDepth depth) {
    ImageLookup out;
    if (index < 1) {
        out.error = ArtError::BadIndex;
        return out;
    }
    // Entry 0 is not an image offset, so image 3 has its entry at byte 6 and the block must hold
    // at least 8 bytes.
    const size_t entry = 2 * static_cast<size_t>(index);
    if (entry + 2 > block.size()) {
        out.error = ArtError::BadOffset;
        return out;
    }
    const size_t offset = readLe16(block, entry);
    // The record cannot start inside the part of the table that leads to it.
    if (offset < entry + 2 || offset >= block.size()) {
        out.error = ArtError::BadOffset;
        return out;
    }
    // The whole header has to fit before its fields are read; this also keeps the subtraction for
    // the available bytes from wrapping.
    if (offset + kImageHeaderSize > block.size()) {
        out.error = ArtError::Truncated;
        return out;
    }
    // The record is filled in before the last checks, so after ZeroSize or Oversize it holds the
    // refused values. Test ok() before using it.
    ImageRecord& r = out.record;
    r.offset = offset;
    r.pixelOffset = offset + kImageHeaderSize;
    r.rowBytes = block[offset + kImageRowBytesAt];
    r.width = block[offset + kImageWidthAt];
    r.height = block[offset + kImageHeightAt];
    if (r.width == 0 || r.height == 0) {
        out.error = ArtError::ZeroSize;
        return out;
    }
    const size_t available = block.size() - r.pixelOffset;
    // Rows may be longer than the width needs, and unpackImage steps over the extra bytes; only
    // rows that are too short are refused.
    if (r.rowBytes < imageRowBytes(r.width, depth) ||
        static_cast<size_t>(r.rowBytes) * r.height > available) {
        out.error = ArtError::Oversize;
    }
    return out;
}

DecodedCollection decodeCollection(std::span<const uint8_t> block, PixelDepth depth) {
    DecodedCollection out;
    if (block.size() < 2) {
        out.error = ArtError::Truncated;
        return out;
    }
    // This count is what bounds the loop, so the block must come from a writer that stores it in
    // entry 0.
    const int count = readLe16(block, 0);
    if (count == 0) {
        out.error = ArtError::BadIndex;
        return out;
    }
    for (int i = 1; i <= count; ++i) {
        const ImageLookup image = findImage(block, i, depth);
        if (!image.ok()) {
            out.error = image.error;
            // All or nothing: one bad image drops the records already collected.
            out.images.clear();
            return out;
        }
        out.images.push_back(image.record);
    }
    return out;
}

PixelImage unpackImage(std::span<const uint8_t> block, const ImageRecord& record,
                       PixelDepth depth) {
    // The record is checked again because it is only a set of numbers and need not belong to this
    // block. A mismatch gives an empty image.
    const size_t end = record.pixelOffset + static_cast<size_t>(record.rowBytes) * record.height;
    if (record.width <= 0 || record.height <= 0 ||
        record.rowBytes < imageRowBytes(record.width, depth) || end > block.size()) {
        return {};
    }
    PixelImage image(record.width, record.height);
    for (int y = 0; y < record.height; ++y) {
        const uint8_t* row =
            block.data() + record.pixelOffset + static_cast<size_t>(y) * record.rowBytes;
        for (int x = 0; x < record.width; ++x) image.set(x, y, unpackPixel(row, x, depth));
    }
    return image;
}

EncodedArt encodeCollection(std::span<const PixelImage> images, PixelDepth depth) {
    EncodedArt out;
    if (images.empty()) {
        out.error = ArtError::BadIndex;
        return out;
    }
    // One entry for the count and one for each image: three images make a table of 8 bytes, so the
    // first record starts at 8.
    const size_t table = 2 * (images.size() + 1);
    out.bytes.assign(table, 0);
    writeLe16(out.bytes, 0, static_cast<uint16_t>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        const ArtError error = checkEncodable(images[i], depth, kMaxImageSide);
        if (error != ArtError::None) {
            out.error = error;
            out.bytes.clear();
            return out;
        }
        // The current size is where the next record will start, and it must fit a 16-bit entry.
        // Only the start is limited; the last record may run on beyond it.
        if (out.bytes.size() > 0xFFFF) {
            out.error = ArtError::TooLarge;
            out.bytes.clear();
            return out;
        }
        writeLe16(out.bytes, 2 * (i + 1), static_cast<uint16_t>(out.bytes.size()));
        const std::vector<uint8_t> record = imageRecordBytes(images[i], depth);
        out.bytes.insert(out.bytes.end(), record.begin(), record.end());
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Number fonts

DecodedNumberFont decodeNumberFont(std::span<const uint8_t> file) {
    DecodedNumberFont out;
    // A file this long holds the whole offset table, so the reads in the loop need no further
    // check.
    if (file.size() < kNumberFontFirstGlyph) {
        out.error = ArtError::Truncated;
        return out;
    }
    for (int g = 0; g < kNumberFontGlyphs; ++g) {
        const size_t start = readLe16(file, kNumberFontTableAt + 2 * g);
        // The next entry serves as this glyph's end; for glyph 20 that is the closing entry, 21.
        const size_t end = readLe16(file, kNumberFontTableAt + 2 * (g + 1));
        if (start < kNumberFontFirstGlyph || end > file.size() || end < start) {
            out.error = ArtError::BadOffset;
            return out;
        }
        // Room for the header is needed both to read the width and height and to keep end -
        // r.pixelOffset from wrapping below.
        if (end - start < kImageHeaderSize) {
            out.error = ArtError::Truncated;
            return out;
        }
        ImageRecord& r = out.glyphs[g];
        r.offset = start;
        r.pixelOffset = start + kImageHeaderSize;
        r.width = readLe16(file, start + kImageWidthAt);
        r.height = readLe16(file, start + kImageHeightAt);
        // Worked out from the width; the header's own row byte count is not consulted, unlike in
        // findImage.
        r.rowBytes = imageRowBytes(r.width, PixelDepth::Ega);
        if (r.width == 0 || r.height == 0) {
            out.error = ArtError::ZeroSize;
            return out;
        }
        // The limit is the next glyph's start, not the end of the file, so a glyph cannot read
        // into its neighbour.
        if (static_cast<size_t>(r.rowBytes) * r.height > end - r.pixelOffset) {
            out.error = ArtError::Oversize;
            return out;
        }
    }
    return out;
}

EncodedArt encodeNumberFont(std::span<const PixelImage> glyphs) {
    EncodedArt out;
    if (glyphs.size() != kNumberFontGlyphs) {
        out.error = ArtError::BadIndex;
        return out;
    }
    // Reserves the table, whose entries are filled in as the position of each glyph becomes known.
    out.bytes.assign(kNumberFontFirstGlyph, 0);
    for (int g = 0; g < kNumberFontGlyphs; ++g) {
        const ArtError error = checkEncodable(glyphs[g], PixelDepth::Ega, kMaxImageSide);
        if (error != ArtError::None) {
            out.error = error;
            out.bytes.clear();
            return out;
        }
        writeLe16(out.bytes, kNumberFontTableAt + 2 * g, static_cast<uint16_t>(out.bytes.size()));
        const std::vector<uint8_t> record = imageRecordBytes(glyphs[g], PixelDepth::Ega);
        out.bytes.insert(out.bytes.end(), record.begin(), record.end());
    }
    // Written before the padding, so it marks the end of the last glyph and not the end of the
    // file. decodeNumberFont needs it to measure glyph 20.
    writeLe16(out.bytes, kNumberFontTableAt + 2 * kNumberFontGlyphs,
              static_cast<uint16_t>(out.bytes.size()));
    if (out.bytes.size() > kNumberFontSize) {
        out.error = ArtError::TooLarge;
        out.bytes.clear();
        return out;
    }
    out.bytes.resize(kNumberFontSize, 0);
    return out;
}
