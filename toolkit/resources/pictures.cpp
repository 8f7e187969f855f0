// SPDX-License-Identifier: GPL-3.0-or-later
// Full-screen pictures with their palette variants, and the images of image collections.
#include <algorithm>
#include <vector>

#include "core/display.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "toolkit/resources/resources.h"

// Puts full-screen pictures and single images of a collection on the screen. A picture is checked
// by a trial decode, given its palette and then painted; an image is looked up in its block as a
// record, which becomes a bitmap drawn through a port. CGA-class displays can also show EGA art by
// converting it, either while a picture is painted or, for an image, through a temporary block.
// lastPaletteVariant links successive pictures: colours are set, and the screen blanked, only when
// the variant differs from that of the last picture shown.
int16_t lastPaletteVariant = 0;

// Red, green, blue per colour; the bytes 0x00, 0x55, 0xAA and 0xFF stand for the intensities 0,
// 21, 42 and 63 (their low six bits).
const uint8_t kVgaVariantColours[2][48] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0x00, 0xAA, 0xAA,
     0xAA, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0xAA, 0x55, 0x00, 0xAA, 0xAA, 0xAA,
     0x55, 0x55, 0x55, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0x55, 0xFF, 0xFF,
     0xFF, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF},
    {0x00, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0xFF, 0x55, 0x55, 0x00, 0xAA, 0x00,
     0x00, 0x00, 0xAA, 0x55, 0xFF, 0xFF, 0xAA, 0x00, 0x00, 0x55, 0x55, 0xFF,
     0xAA, 0xAA, 0xAA, 0x55, 0x55, 0x55, 0xFF, 0xFF, 0x55, 0xAA, 0x55, 0x00,
     0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0x00, 0xAA, 0xAA, 0xFF, 0xFF, 0xFF},
};

namespace {

constexpr const char* kConvertName = "CGA Convert";
PixelDepth displayDepth() {
    return cgaClassDisplay(shellState.displayCode) ? PixelDepth::Cga : PixelDepth::Ega;
}

// Paints the whole screen black through a port with the full screen as its clip.
void clearScreen() {
    // The caller's port is saved and put back, so its pen and clip survive the blanking.
    TkPort saved, full;
    tkGetPort(&saved);
    initPort(&full);
    tkSetPort(&full);
    tkPenMode(kTkCopy);
    tkPenPattern(tkSolidPattern(0));
    const TkRect screen{0, 0, 320, 200};
    tkPaintRect(&screen);
    tkSetPort(&saved);
}

// The screen goes black before new colours are set, so the old picture is not seen in them. A
// display with neither code keeps its colours. The variant is compared here but stored by
// showPicture after this returns.
void applyPalette(std::span<const uint8_t> picture, int variant) {
    if (variant == lastPaletteVariant) return;
    const int16_t code = shellState.displayCode;
    if (code == kEgaDisplayCode) {
        clearScreen();
        tkSetPalette(picture.first<16>());
    } else if (code == kVgaDisplayCode) {
        clearScreen();
        // Any variant other than 0 takes the second table; the EGA branch instead reads the
        // registers from the picture's first 16 bytes.
        tkSetVgaColors(std::span<const uint8_t, 48>(kVgaVariantColours[variant ? 1 : 0], 48));
    }
}

// Draws a record of `block` at (x, y) through the current port's clip.
void drawRecordHere(std::span<const uint8_t> block, const ImageRecord& record, int16_t x,
                    int16_t y) {
    tkSetBitmapSource(block);
    const TkBitmap image{
        x, y, static_cast<uint16_t>(record.pixelOffset), static_cast<uint8_t>(record.rowBytes),
        0, 0, static_cast<int16_t>(record.width),        static_cast<int16_t>(record.height)};
    tkDrawBitmap(&image);
}

// Draws a record of `block` in copy mode, clipped to the full screen.
void drawRecord(std::span<const uint8_t> block, const ImageRecord& record, int16_t x, int16_t y) {
    // A fresh port stands in for the caller's, whose clip could otherwise cut the image.
    TkPort saved, scratch;
    tkGetPort(&saved);
    initPort(&scratch);
    tkSetPort(&scratch);
    drawRecordHere(block, record, x, y);
    tkSetPort(&saved);
}

// The record of a block made by convertImage.
ImageRecord convertedRecord(const NamedBlock* block) {
    // The block starts with its header, hence offset 0. Width and height are read as single bytes,
    // matching convertImage, which clears their high bytes in the header it converts.
    const auto bytes = block->span();
    return ImageRecord{0, kImageHeaderSize, bytes[kImageRowBytesAt], bytes[kImageWidthAt],
                       bytes[kImageHeightAt]};
}

}  // namespace

bool showPicture(const NamedBlock* block, int variant) {
    if (!block) return false;
    // Variant 1 on a CGA-class display is EGA art: it is checked as Ega and painted by
    // tkShowPictureCga. Variant 0 there is checked as Cga and goes through tkShowPicture.
    const bool converted = variant == 1 && cgaClassDisplay(shellState.displayCode);
    const PictureFormat format = (cgaClassDisplay(shellState.displayCode) && !converted)
                                     ? PictureFormat::Cga
                                     : PictureFormat::Ega;
    // The decode serves only as a test and comes before the palette step, so a refused picture
    // leaves the screen, the colours and lastPaletteVariant alone.
    if (!decodePicture(block->span(), format).ok()) return false;

    applyPalette(block->span(), variant);
    lastPaletteVariant = static_cast<int16_t>(variant);
    if (converted) {
        tkShowPictureCga(block->span());
    } else {
        tkShowPicture(block->span());
    }
    plat::TraceEvent("picture").str("name", block->name).emit();
    return true;
}

bool showProgramPicture(const char* name, int variant) {
    // A failed load needs no test here: showPicture answers false for the null block.
    const BlockHolder block = loadProgramResource(name, kPictureBlockSize, variant != 0);
    return showPicture(block.get(), variant);
}

bool showDataPicture(const char* name, int variant) {
    const BlockHolder block = loadDataResource(name, kPictureBlockSize, variant != 0);
    return showPicture(block.get(), variant);
}

bool drawImage(const NamedBlock* collection, int index, int16_t x, int16_t y) {
    if (!collection) return false;
    const ImageLookup found = findImage(collection->span(), index, displayDepth());
    if (!found.ok()) return false;
    drawRecord(collection->span(), found.record, x, y);
    return true;
}

bool drawImageInPort(const NamedBlock* collection, int index, int16_t x, int16_t y) {
    if (!collection) return false;
    const PixelDepth depth = tkCgaClass() ? PixelDepth::Cga : PixelDepth::Ega;
    const ImageLookup found = findImage(collection->span(), index, depth);
    if (!found.ok()) return false;
    // Copy mode is set on the current port itself, so the port is saved first and put back after
    // drawing.
    TkPort saved;
    tkGetPort(&saved);
    tkPenMode(kTkCopy);
    drawRecordHere(collection->span(), found.record, x, y);
    tkSetPort(&saved);
    return true;
}

BlockHolder convertImage(const NamedBlock* collection, int index, size_t size) {
    if (!collection) return nullptr;
    // The source is looked up as EGA art whatever the display is.
    const ImageLookup found = findImage(collection->span(), index, PixelDepth::Ega);
    if (!found.ok()) return nullptr;
    const ImageRecord& r = found.record;
    const size_t needed =
        kTkConvertDestPixels + size_t(imageRowBytes(r.width, PixelDepth::Cga)) * size_t(r.height);
    // The caller's size must hold header and pixels together; the new block gets all of it, not
    // just the bytes needed.
    if (needed > size) return nullptr;

    // The converter takes the 4-bpp pixels from byte 46 of its source: lay the record out so,
    // with width and height reduced to the low bytes the image was checked with.
    const size_t pixelBytes = size_t(r.rowBytes) * size_t(r.height);
    std::vector<uint8_t> source(kTkConvertSourcePixels + pixelBytes, 0);
    const auto bytes = collection->span();
    std::copy_n(bytes.begin() + r.offset, kImageHeaderSize, source.begin());
    source[kImageWidthAt + 1] = 0;
    source[kImageHeightAt + 1] = 0;
    std::copy_n(bytes.begin() + r.pixelOffset, pixelBytes, source.begin() + kTkConvertSourcePixels);

    BlockHolder converted = allocNamed(kConvertName, size);
    if (!converted) return nullptr;
    tkConvertToCga(source, converted->span());
    return converted;
}

bool drawImageConverted(const NamedBlock* collection, int index, int16_t x, int16_t y,
                        size_t size) {
    if (!cgaClassDisplay(shellState.displayCode)) return drawImage(collection, index, x, y);
    const BlockHolder converted = convertImage(collection, index, size);
    if (!converted) return false;
    drawRecord(converted->span(), convertedRecord(converted.get()), x, y);
    return true;
}
