// SPDX-License-Identifier: GPL-3.0-or-later
// Full-screen pictures and the screen print.
#include <algorithm>

#include "core/dos_file.h"
#include "platform/platform.h"
#include "toolkit/toolkit_internal.h"

namespace tk {

namespace {

constexpr int kPlanePixels = plat::kPlaneWidth * plat::kPlaneHeight;
constexpr int kCgaBankBytes = 8192;
constexpr int kCgaRowBytes = 80;

std::span<const uint8_t> runsOf(std::span<const uint8_t> picture) {
    return picture.size() > size_t{kTkPicturePaletteBytes} ? picture.subspan(kTkPicturePaletteBytes)
                                                           : std::span<const uint8_t>{};
}

// EGA format: each run byte is two pixels, high nibble first, until the plane is full.
void paintEga(std::span<const uint8_t> runs, uint8_t mask) {
    uint8_t* plane = plat::videoPlane();
    int written = 0;
    expandRuns(runs, [&](uint8_t value) {
        plane[written++] = (value >> 4) & mask;
        plane[written++] = value & 15 & mask;
        return written < kPlanePixels;
    });
}

// CGA format: the 16,384-byte memory image, even rows in the first bank, odd rows in the
// second; the bytes past row 99 of a bank are not shown.
void paintCga(std::span<const uint8_t> runs) {
    uint8_t* plane = plat::videoPlane();
    int at = 0;
    expandRuns(runs, [&](uint8_t value) {
        const int bank = at / kCgaBankBytes, offset = at % kCgaBankBytes;
        const int y = 2 * (offset / kCgaRowBytes) + bank;
        const int x = 4 * (offset % kCgaRowBytes);
        if (y < plat::kPlaneHeight) {
            for (int i = 0; i < 4; ++i)
                plane[y * plat::kPlaneWidth + x + i] = packedPixel(value, i, 4);
        }
        return ++at < kTkCgaPictureBytes;
    });
}

void paintPicture(std::span<const uint8_t> picture) {
    ScreenTouch touch;
    plat::markPlaneChanged();
    if (cgaClass()) {
        paintCga(runsOf(picture));
    } else {
        paintEga(runsOf(picture), 15);
    }
}

}  // namespace

void showPicture(const void* args, uint16_t&) {
    if (const auto* a = static_cast<const TkConstBufferArgs*>(args)) paintPicture(a->buffer);
}

// Reads until the file ends or the work buffer is full; the caller keeps the handle.
void showPictureFile(const void* args, uint16_t& result) {
    const auto* a = static_cast<const TkFileArgs*>(args);
    if (!a) return;
    const std::span<uint8_t> buffer = state.workBuffer;
    paintPicture(buffer.first(readToEnd(a->handle, buffer).size));
    result = 0;
}

// An EGA-format picture shown on a CGA-class display: every pixel keeps its low two bits.
void showPictureCga(const void* args, uint16_t&) {
    const auto* a = static_cast<const TkConstBufferArgs*>(args);
    if (!a) return;
    ScreenTouch touch;
    plat::markPlaneChanged();
    paintEga(runsOf(a->buffer), colourMask());
}

// ---------------------------------------------------------------------------------------------
// Screen print: bands of four rows as ESC/P double-density graphics, every column sent three
// times so that the print keeps the screen's proportions.

namespace {

constexpr uint8_t kCommandEscape = 0x1B;  // ESC: the start of every ESC/P command
constexpr int kBandRows = 4;

struct PrinterStream {
    bool failed = false;

    void send(uint8_t byte) {
        if (failed) return;
        failed = (plat::printerWrite(byte) & plat::printer_status::kErrorMask) != 0;
    }
    void lineFeed() {
        for (const uint8_t b : {kCommandEscape, uint8_t{'J'}, uint8_t{23}}) send(b);
    }
};

uint8_t bandColumn(const uint8_t* plane, int band, int x) {
    uint8_t byte = 0;
    for (int row = 0; row < kBandRows; ++row) {
        const int y = band * kBandRows + row;
        if (plane[y * plat::kPlaneWidth + x] != 0) byte |= static_cast<uint8_t>(3 << (6 - 2 * row));
    }
    return byte;
}

void printPlane(PrinterStream& out, bool hercules) {
    const uint8_t* plane = plat::videoPlane();
    out.lineFeed();
    if (hercules) {
        for (const uint8_t b : {kCommandEscape, uint8_t{0x35}, uint8_t{0}}) out.send(b);
    }
    for (int band = 0; band < plat::kPlaneHeight / kBandRows && !out.failed; ++band) {
        for (const uint8_t b : {kCommandEscape, uint8_t{'L'}, uint8_t{0xC0}, uint8_t{0x03}})
            out.send(b);
        for (int x = 0; x < plat::kPlaneWidth && !out.failed; ++x) {
            const uint8_t column = bandColumn(plane, band, x);
            for (int i = 0; i < 3; ++i) out.send(column);
        }
        out.lineFeed();
    }
}

}  // namespace

void printScreen(const void*, uint16_t& result) {
    const bool hercules = state.drawingCode == 1;
    PrinterStream out;
    if (!hercules) plat::mouseHideCursor();
    printPlane(out, hercules);
    if (!hercules) plat::mouseShowCursor();
    // The printout goes on: the caller's form feed ends it.
    result = out.failed ? 1 : 0;
}

}  // namespace tk
