// SPDX-License-Identifier: GPL-3.0-or-later
// The art codecs: round trips of pictures, collections and number fonts, and the refusal of
// damaged files.
#include "toolkit/resources/art_format.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Stores the low 16 bits of a value with the low byte first, the order of the words in the offset
// tables and image headers. Both bytes must already exist in the block, since nothing here grows
// it.
void putWord(std::vector<uint8_t>& b, size_t at, int value) {
    b[at] = static_cast<uint8_t>(value & 0xFF);
    b[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// With 4 or 16 colours, a step to the right changes the colour by 7 and a step down by 3, modulo
// the colour count. Neighbours therefore always differ, so a swapped or shifted pixel shows up in
// a comparison.
PixelImage pattern(int w, int h, int colours) {
    PixelImage image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.set(x, y, static_cast<uint8_t>((x * 7 + y * 3) % colours));
    }
    return image;
}

// The depth's numeric value serves as bits per pixel, so 1 shifted by it is the number of colours.
// Odd widths of 5 and 9 leave the last byte of each row partly filled.
std::vector<uint8_t> twoImageCollection(PixelDepth depth) {
    const std::vector<PixelImage> images = {pattern(5, 3, 1 << static_cast<int>(depth)),
                                            pattern(9, 4, 1 << static_cast<int>(depth))};
    return encodeCollection(images, depth).bytes;
}

// ---------------------------------------------------------------------------------------------
// Pictures

TEST(PictureFormat, MemoryLayoutOfBothDisplays) {
    // The EGA image holds two pixels a byte, row after row. Pixel 2 of row 1 is therefore the high
    // nibble of that row's second byte, giving 0x30.
    PixelImage plane(kArtPlaneWidth, kArtPlaneHeight);
    plane.set(0, 0, 0xA);
    plane.set(1, 0, 0x5);
    plane.set(2, 1, 0x3);
    const EncodedArt ega = pictureMemoryFromPlane(plane, PictureFormat::Ega);
    ASSERT_TRUE(ega.ok());
    ASSERT_EQ(ega.bytes.size(), kEgaPictureMemory);
    EXPECT_EQ(ega.bytes[0], 0xA5);  // the left pixel in the high nibble
    EXPECT_EQ(ega.bytes[kEgaPictureRowBytes + 1], 0x30);

    // CGA packs four pixels a byte, the leftmost in the top two bits. Colours 3, 0, 0, 1 make 11
    // 00 00 01, or 0xC1. Even rows follow each other in the first bank, so row 2 starts one row
    // length in, and its pixel 4 gives 0x40 in the second byte.
    PixelImage cgaPlane(kArtPlaneWidth, kArtPlaneHeight);
    cgaPlane.set(0, 0, 3);
    cgaPlane.set(3, 0, 1);
    cgaPlane.set(5, 1, 2);  // an odd row: in the second bank
    cgaPlane.set(4, 2, 1);
    const EncodedArt cga = pictureMemoryFromPlane(cgaPlane, PictureFormat::Cga);
    ASSERT_TRUE(cga.ok());
    ASSERT_EQ(cga.bytes.size(), kCgaPictureMemory);
    EXPECT_EQ(cga.bytes[0], 0xC1);
    EXPECT_EQ(cga.bytes[kCgaOddRowsOffset + 1], 0x20);
    EXPECT_EQ(cga.bytes[kCgaPictureRowBytes + 1], 0x40);
}

TEST(PictureFormat, EncodeThenDecodeGivesThePlaneBack) {
    for (const PictureFormat format : {PictureFormat::Ega, PictureFormat::Cga}) {
        const int colours = format == PictureFormat::Ega ? 16 : 4;
        PixelImage plane(kArtPlaneWidth, kArtPlaneHeight);
        for (int y = 0; y < kArtPlaneHeight; ++y) {
            for (int x = 0; x < kArtPlaneWidth; ++x) {
                // The 100 equal pixels at the left of each row give long runs, while the rest
                // changes colour every three pixels and gives short ones, so both kinds of run are
                // exercised.
                plane.set(x, y, static_cast<uint8_t>(x < 100 ? 1 : (x / 3 + y) % colours));
            }
        }
        const EncodedArt memory = pictureMemoryFromPlane(plane, format);
        ASSERT_TRUE(memory.ok());
        PicturePalette palette{};
        // A single nonzero entry is enough to notice a palette that is dropped or shifted on its
        // way through the file.
        palette[3] = 0x3F;
        const std::vector<uint8_t> file = encodePicture(palette, memory.bytes);
        const DecodedPicture decoded = decodePicture(file, format);
        ASSERT_TRUE(decoded.ok()) << artErrorText(decoded.error);
        EXPECT_EQ(decoded.palette, palette);
        // The memory image is compared whole before the pixels, so a fault in the run coding is
        // told apart from one in the plane conversion.
        EXPECT_EQ(decoded.memory, memory.bytes);
        EXPECT_EQ(planeFromPictureMemory(decoded.memory, format).pixels, plane.pixels);
    }
}

// After the palette the file is a list of byte pairs, a count and then the value to repeat. A
// count must fit one byte, which is why a long stretch of equal bytes is split at 255.
TEST(PictureFormat, RunsStayWithinTheirLimits) {
    const std::vector<uint8_t> memory(kEgaPictureMemory, 0x77);
    const std::vector<uint8_t> file = encodePicture({}, memory);
    // 32,000 equal bytes: 125 full runs of 255 and one of 125.
    ASSERT_EQ(file.size(), kPicturePaletteSize + 2 * 126);
    // The loop steps by pairs, so file[i] is a count and file[i + 1] its value. A count of zero is
    // something the decoder rejects, so the encoder must not write one.
    for (size_t i = kPicturePaletteSize; i < file.size(); i += 2) {
        EXPECT_GE(file[i], 1);
        EXPECT_EQ(file[i + 1], 0x77);
    }
    EXPECT_EQ(file[file.size() - 2], 125);
}

TEST(PictureFormat, WrongPlanesAreRefused) {
    // One row short of the full plane is enough for a refusal, as the size must match exactly.
    EXPECT_EQ(pictureMemoryFromPlane(PixelImage(320, 199), PictureFormat::Ega).error,
              ArtError::BadSize);
    PixelImage plane(kArtPlaneWidth, kArtPlaneHeight);
    // Colour 4 is the first one that two bits cannot hold, and one such pixel makes the whole
    // plane unusable for CGA.
    plane.set(10, 10, 4);
    EXPECT_EQ(pictureMemoryFromPlane(plane, PictureFormat::Cga).error, ArtError::BadPixel);
    // Converting back returns a plain image with no error field, so an empty pixel list is how a
    // memory image of the wrong size is reported.
    EXPECT_TRUE(
        planeFromPictureMemory(std::vector<uint8_t>(100), PictureFormat::Ega).pixels.empty());
}

// One way to spoil a well-formed picture file. The damage function edits the bytes in place, and
// the text identifies the case when its expectation fails.
struct DamagedPicture {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    ArtError expected;
};

TEST(PictureFormat, DamagedFilesAreRefused) {
    // The good file ends in a run of 125 after 125 runs of 255. Raising that last count to 126
    // would give 31,875 + 126 = 32,001 bytes, one more than the image holds, hence Overrun.
    // Dropping it leaves the image 125 bytes short, hence Truncated.
    const std::vector<uint8_t> good =
        encodePicture({}, std::vector<uint8_t>(kEgaPictureMemory, 0x12));
    const std::vector<DamagedPicture> cases = {
        {"palette cut short", [](auto& f) { f.resize(10); }, ArtError::Truncated},
        {"no runs at all", [](auto& f) { f.resize(kPicturePaletteSize); }, ArtError::Truncated},
        {"last run missing", [](auto& f) { f.resize(f.size() - 2); }, ArtError::Truncated},
        {"run cut in half", [](auto& f) { f.resize(f.size() - 1); }, ArtError::Truncated},
        {"run of zero", [](auto& f) { f[kPicturePaletteSize] = 0; }, ArtError::ZeroRun},
        {"last run too long", [](auto& f) { f[f.size() - 2] = 126; }, ArtError::Overrun},
        {"zero-filled block after a short file",
         [](auto& f) {
             // Ten bytes are five runs, so the image is still incomplete when the decoder reaches
             // the filling. It reads the first zero there as a count and reports ZeroRun, not
             // Truncated.
             f.resize(f.size() - 10);
             f.resize(kPictureBlockSize, 0);
         },
         ArtError::ZeroRun},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so one kind of damage cannot hide or cause the error
        // of the next.
        std::vector<uint8_t> file = good;
        c.damage(file);
        EXPECT_EQ(decodePicture(file, PictureFormat::Ega).error, c.expected) << c.what;
    }
}

// Decoding ends when the memory image is full, not when the file does. A file padded to the block
// size must therefore give the same picture, and the filling must not be taken for further runs.
TEST(PictureFormat, BytesAfterTheLastRunAreIgnored) {
    std::vector<uint8_t> file = encodePicture({}, std::vector<uint8_t>(kCgaPictureMemory, 0x55));
    file.resize(kPictureBlockSize, 0xEE);
    const DecodedPicture decoded = decodePicture(file, PictureFormat::Cga);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.memory.size(), kCgaPictureMemory);
    // The same runs are too short for the EGA memory image.
    EXPECT_FALSE(decodePicture(file, PictureFormat::Ega).ok());
}

// ---------------------------------------------------------------------------------------------
// Image collections

TEST(CollectionFormat, EncodeThenFindEveryImage) {
    // The sizes cover the smallest image and the widest one the format takes. At 255 pixels a row
    // needs 128 bytes in EGA and 64 in CGA, which still fits the single byte checked below.
    for (const PixelDepth depth : {PixelDepth::Ega, PixelDepth::Cga}) {
        const int colours = 1 << static_cast<int>(depth);
        const std::vector<PixelImage> images = {pattern(5, 3, colours), pattern(1, 1, colours),
                                                pattern(255, 2, colours)};
        const EncodedArt file = encodeCollection(images, depth);
        ASSERT_TRUE(file.ok());
        EXPECT_EQ(file.bytes[0], 3);  // entry 0: the number of images
        const DecodedCollection decoded = decodeCollection(file.bytes, depth);
        ASSERT_TRUE(decoded.ok());
        ASSERT_EQ(decoded.images.size(), images.size());
        for (size_t i = 0; i < images.size(); ++i) {
            // The decoded list counts from 0, while the offset table and findImage count from 1
            // because entry 0 holds the number of images. Here images[0] is image 1.
            const ImageRecord& r = decoded.images[i];
            EXPECT_EQ(r.pixelOffset, r.offset + kImageHeaderSize);
            EXPECT_EQ(r.rowBytes, imageRowBytes(images[i].width, depth));
            // The row length in the record must agree with the byte stored in the header, not just
            // with the value worked out from the width.
            EXPECT_EQ(file.bytes[r.offset + kImageRowBytesAt], r.rowBytes);
            EXPECT_EQ(unpackImage(file.bytes, r, depth).pixels, images[i].pixels);
        }
    }
}

TEST(CollectionFormat, RowsArePackedLeftPixelFirst) {
    // A single image has a table of two words, so its header starts at byte 4 and its pixels at 4
    // + 16 = 20. Three EGA pixels need two bytes, and the unused low nibble of the second is zero.
    PixelImage image(3, 1);
    image.set(0, 0, 1);
    image.set(1, 0, 2);
    image.set(2, 0, 3);
    const EncodedArt ega = encodeCollection(std::vector<PixelImage>{image}, PixelDepth::Ega);
    ASSERT_TRUE(ega.ok());
    EXPECT_EQ(ega.bytes.size(), 4 + kImageHeaderSize + 2);
    EXPECT_EQ(ega.bytes[4 + 16], 0x12);
    EXPECT_EQ(ega.bytes[4 + 17], 0x30);
    const EncodedArt cga = encodeCollection(std::vector<PixelImage>{image}, PixelDepth::Cga);
    ASSERT_TRUE(cga.ok());
    EXPECT_EQ(cga.bytes[4 + 16], 0x6C);  // 01 10 11 00
}

// Each call breaks one rule. A width of 256 no longer fits the low byte that readers use, and the
// fill colours 16 and 4 are each the first value beyond their depth.
TEST(CollectionFormat, EncoderRefusesWhatTheFormatCannotHold) {
    EXPECT_EQ(encodeCollection(std::vector<PixelImage>{}, PixelDepth::Ega).error,
              ArtError::BadIndex);
    EXPECT_EQ(encodeCollection(std::vector<PixelImage>{PixelImage(256, 1)}, PixelDepth::Ega).error,
              ArtError::TooLarge);
    EXPECT_EQ(encodeCollection(std::vector<PixelImage>{PixelImage(0, 5)}, PixelDepth::Ega).error,
              ArtError::ZeroSize);
    EXPECT_EQ(
        encodeCollection(std::vector<PixelImage>{PixelImage(2, 2, 16)}, PixelDepth::Ega).error,
        ArtError::BadPixel);
    EXPECT_EQ(encodeCollection(std::vector<PixelImage>{PixelImage(2, 2, 4)}, PixelDepth::Cga).error,
              ArtError::BadPixel);
}

// Like the picture cases, with the number of the image to look up added, since some cases are
// wrong in the index alone and others only harm one of the two images.
struct DamagedCollection {
    const char* what;
    int index;
    std::function<void(std::vector<uint8_t>&)> damage;
    ArtError expected;
};

TEST(CollectionFormat, DamagedBlocksAreRefused) {
    // Image 1 (5 x 3, rows of 3 bytes) at offset 6, image 2 (9 x 4, rows of 5 bytes) at 31.
    const std::vector<uint8_t> good = twoImageCollection(PixelDepth::Ega);
    // The cases below write to bytes 6 and 31 directly. If the layout ever moves, these checks
    // stop the test before the damage lands in the wrong field.
    ASSERT_EQ(good[2], 6);
    ASSERT_EQ(good[4], 31);
    const auto none = [](auto&) {};
    // The block is 67 bytes: image 2 has its header at 31, its pixels at 47 and 4 rows of 5 bytes.
    // A fifth row would end at 72, so that is Oversize. Cutting the block to 40 leaves the header
    // itself incomplete, which is Truncated. Entry 200 would lie at byte 400, outside the block.
    const std::vector<DamagedCollection> cases = {
        {"image 0", 0, none, ArtError::BadIndex},
        {"negative index", -3, none, ArtError::BadIndex},
        {"table entry beyond the block", 200, none, ArtError::BadOffset},
        {"offset beyond the block", 1, [](auto& b) { putWord(b, 2, 5000); }, ArtError::BadOffset},
        {"offset into the table", 2, [](auto& b) { putWord(b, 4, 2); }, ArtError::BadOffset},
        {"offset of zero", 1, [](auto& b) { putWord(b, 2, 0); }, ArtError::BadOffset},
        {"header past the end", 2, [](auto& b) { b.resize(40); }, ArtError::Truncated},
        {"zero width", 1, [](auto& b) { b[6 + kImageWidthAt] = 0; }, ArtError::ZeroSize},
        {"zero height", 1, [](auto& b) { b[6 + kImageHeightAt] = 0; }, ArtError::ZeroSize},
        {"rows too short for the width", 1, [](auto& b) { b[6 + kImageRowBytesAt] = 2; },
         ArtError::Oversize},
        {"height beyond the block", 2, [](auto& b) { b[31 + kImageHeightAt] = 5; },
         ArtError::Oversize},
        {"rows longer than the block", 2, [](auto& b) { b[31 + kImageRowBytesAt] = 200; },
         ArtError::Oversize},
        {"file cut in the pixels", 2, [](auto& b) { b.resize(b.size() - 1); }, ArtError::Oversize},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> block = good;
        c.damage(block);
        EXPECT_EQ(findImage(block, c.index, PixelDepth::Ega).error, c.expected) << c.what;
    }
}

TEST(CollectionFormat, OnlyTheLowBytesOfWidthAndHeightCount) {
    std::vector<uint8_t> block = twoImageCollection(PixelDepth::Ega);
    // Read as a whole word the width would be 0x1205, or 4613, and the image would be refused. It
    // must still be found as 5 pixels wide.
    block[6 + kImageWidthAt + 1] = 0x12;  // a high byte the program never reads
    const ImageLookup image = findImage(block, 1, PixelDepth::Ega);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.record.width, 5);
}

// Decoding a collection is all or nothing: it needs the count word, a count above zero, and a
// usable image behind each entry counted. The untouched block is decoded last to show that only
// the changed counts caused the refusals.
TEST(CollectionFormat, DecodeNeedsAnImageCountAndSoundImages) {
    EXPECT_EQ(decodeCollection(std::vector<uint8_t>{}, PixelDepth::Ega).error, ArtError::Truncated);
    std::vector<uint8_t> block = twoImageCollection(PixelDepth::Cga);
    std::vector<uint8_t> noCount = block;
    putWord(noCount, 0, 0);
    EXPECT_EQ(decodeCollection(noCount, PixelDepth::Cga).error, ArtError::BadIndex);
    std::vector<uint8_t> tooMany = block;
    putWord(tooMany, 0, 3);  // image 3's entry is the first header's bytes
    EXPECT_FALSE(decodeCollection(tooMany, PixelDepth::Cga).ok());
    EXPECT_TRUE(decodeCollection(block, PixelDepth::Cga).ok());
}

TEST(CollectionFormat, UnpackRefusesARecordOutsideItsBlock) {
    const std::vector<uint8_t> block = twoImageCollection(PixelDepth::Ega);
    ImageRecord r = findImage(block, 2, PixelDepth::Ega).record;
    // Fifty rows of 5 bytes need 250 bytes, far more than the block has. Unpacking must check the
    // record against the block again, since a caller can pass one that findImage did not produce,
    // and it answers with an empty image.
    r.height = 50;
    EXPECT_TRUE(unpackImage(block, r, PixelDepth::Ega).pixels.empty());
}

// ---------------------------------------------------------------------------------------------
// Number fonts

std::vector<PixelImage> sampleGlyphs() {
    // Widths run from 1 to 12 and then start again, so neighbouring glyphs differ in size and a
    // glyph read through the wrong table entry does not match.
    std::vector<PixelImage> glyphs;
    for (int g = 0; g < kNumberFontGlyphs; ++g) glyphs.push_back(pattern(1 + g % 12, 14, 16));
    return glyphs;
}

TEST(NumberFontFormat, EncodeThenDecodeEveryGlyph) {
    const std::vector<PixelImage> glyphs = sampleGlyphs();
    const EncodedArt font = encodeNumberFont(glyphs);
    ASSERT_TRUE(font.ok());
    EXPECT_EQ(font.bytes.size(), kNumberFontSize);
    const DecodedNumberFont decoded = decodeNumberFont(font.bytes);
    ASSERT_TRUE(decoded.ok());
    // The first glyph has a fixed place, and the file as a whole a fixed size, however little of
    // it the glyphs fill.
    EXPECT_EQ(decoded.glyphs[0].offset, kNumberFontFirstGlyph);
    for (int g = 0; g < kNumberFontGlyphs; ++g) {
        EXPECT_EQ(unpackImage(font.bytes, decoded.glyphs[g], PixelDepth::Ega).pixels,
                  glyphs[g].pixels)
            << "glyph " << g;
    }
}

TEST(NumberFontFormat, EncoderRefusesAFontThatDoesNotFit) {
    std::vector<PixelImage> glyphs = sampleGlyphs();
    // Twenty glyphs are too few, as the count must be exact.
    EXPECT_EQ(encodeNumberFont(std::span(glyphs).first(20)).error, ArtError::BadIndex);
    // Sixty EGA pixels take 30 bytes a row, so this one glyph needs 2,100 bytes for its pixels
    // alone.
    glyphs[3] = PixelImage(60, 70);
    EXPECT_EQ(encodeNumberFont(glyphs).error, ArtError::TooLarge);
}

// There is no index here, unlike the collection cases: the font is decoded as a whole, and one bad
// glyph refuses it.
struct DamagedFont {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    ArtError expected;
};

TEST(NumberFontFormat, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = encodeNumberFont(sampleGlyphs()).bytes;
    // Reads a table entry as a low-first word. Entry 21 is not a glyph but the end of the last
    // one, so each glyph's room is the distance to the entry after it.
    const auto glyph = [](const std::vector<uint8_t>& b, int g) {
        return static_cast<size_t>(b[kNumberFontTableAt + 2 * g] |
                                   (b[kNumberFontTableAt + 2 * g + 1] << 8));
    };
    // A glyph is bounded by the next entry, not by the file. Glyph 7 is 8 pixels wide, so 40 rows
    // of 4 bytes need 160 bytes where its 14 rows take 56. Moving entry 1 to 8 bytes after entry 0
    // leaves glyph 0 half a header, and setting entry 5 just below entry 4 breaks the rising
    // order.
    const std::vector<DamagedFont> cases = {
        {"shorter than the table", [](auto& b) { b.resize(30); }, ArtError::Truncated},
        {"glyph inside the table", [](auto& b) { putWord(b, kNumberFontTableAt, 10); },
         ArtError::BadOffset},
        {"end beyond the file", [](auto& b) { putWord(b, kNumberFontTableAt + 42, 9000); },
         ArtError::BadOffset},
        {"glyphs out of order",
         [&](auto& b) { putWord(b, kNumberFontTableAt + 10, static_cast<int>(glyph(b, 4)) - 1); },
         ArtError::BadOffset},
        {"no room for a header",
         [&](auto& b) { putWord(b, kNumberFontTableAt + 2, static_cast<int>(glyph(b, 0)) + 8); },
         ArtError::Truncated},
        {"zero width", [&](auto& b) { putWord(b, glyph(b, 5) + kImageWidthAt, 0); },
         ArtError::ZeroSize},
        {"zero height", [&](auto& b) { putWord(b, glyph(b, 5) + kImageHeightAt, 0); },
         ArtError::ZeroSize},
        {"more rows than the glyph holds",
         [&](auto& b) { putWord(b, glyph(b, 7) + kImageHeightAt, 40); }, ArtError::Oversize},
        {"file cut before the last glyph ends", [&](auto& b) { b.resize(glyph(b, 21) - 1); },
         ArtError::BadOffset},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> file = good;
        c.damage(file);
        EXPECT_EQ(decodeNumberFont(file).error, c.expected) << c.what;
    }
}

}  // namespace
