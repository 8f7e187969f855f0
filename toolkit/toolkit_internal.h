// SPDX-License-Identifier: GPL-3.0-or-later
// The Toolkit's own state and the routines behind the command slots. Only toolkit/*.cpp
// include this file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/display.h"
#include "toolkit/toolkit.h"

namespace tk {

constexpr TkPort makeDefaultPort() {
    TkPort p{};
    p.rowBytes = kTkScreenRowBytes;
    p.clipRight = 319;
    p.clipBottom = 199;
    p.pattern.fill(0xFF);
    p.penWidth = 1;
    p.penHeight = 1;
    p.textColor = 0xFF;
    return p;
}

struct State {
    TkPort port = makeDefaultPort();
    TkPort defaultPort = makeDefaultPort();  // copied into the current port by tkSetDisplay
    uint8_t displayCode = 4;
    uint8_t drawingCode = 4;
    uint8_t keyColor = 0;
    std::span<const uint8_t> bitmapSource;
    std::span<uint8_t> bitmapDest;
    std::span<uint8_t> saveBuffer;
    std::span<const uint8_t> restoreBuffer;
    std::span<uint8_t> workBuffer;
    uint16_t spareWord = 0;
    const void* sparePointer = nullptr;
    bool cursorFlag = false;
};
extern State state;

inline bool cgaClass() {
    return cgaClassDisplay(state.drawingCode);
}
inline int pixelsPerByte() {
    return cgaClass() ? 4 : 2;
}
inline uint8_t colourMask() {
    return cgaClass() ? 3 : 15;
}

// The result of one transfer mode for a destination and a source colour.
uint8_t combine(uint8_t destination, uint8_t source, uint8_t mode);

// A pixel of a packed bitmap (4 or 2 bits a pixel, leftmost pixel in the top bits).
uint8_t packedPixel(uint8_t byte, int x, int pixelsPerByte);
uint8_t withPackedPixel(uint8_t byte, int x, int pixelsPerByte, uint8_t value);

// Where drawing lands: the plane, or the destination segment of an off-screen port. Reads and
// writes outside the target are skipped (a read answers false).
bool readTarget(int x, int y, uint8_t& value);
void writeTarget(int x, int y, uint8_t value);
bool targetIsScreen();

// The clip rectangle of the current port shifted by its origin, inclusive.
struct Clip {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
Clip currentClip();

// Combines `source` into one pixel with the current pen mode, inside the clip.
void plot(const Clip& clip, int x, int y, uint8_t source);
// The pattern's colour at a pixel (lines and narrow fills).
uint8_t patternColour(int x, int y);

// Hides the mouse cursor while a command touches the screen; the writes mark the rows they draw
// on (plat::markPlaneRowsChanged), so that a present converts only those.
class ScreenTouch {
public:
    ScreenTouch();
    ~ScreenTouch();
    ScreenTouch(const ScreenTouch&) = delete;
    ScreenTouch& operator=(const ScreenTouch&) = delete;
};

// Run-length streams: (count, value) pairs. Calls emit(value) count times per pair until
// emit answers false or the stream ends; answers whether emit asked to stop.
template <typename Emit>
bool expandRuns(std::span<const uint8_t> stream, Emit&& emit) {
    for (size_t at = 0; at + 1 < stream.size(); at += 2) {
        const uint8_t count = stream[at];
        const uint8_t value = stream[at + 1];
        for (int i = 0; i < count; ++i) {
            if (!emit(value)) return true;
        }
    }
    return false;
}

// The font: cell width, glyph-data offset, glyph height, the widths and 8-row glyphs of codes
// 0..127 (the layout a font file has), then those of codes 128..255 at fixed places after them
// (a font file of the short layout leaves them as built).
constexpr int kFontWidthTable = 3;
constexpr int kFontGlyphOffset = 164;
constexpr int kFontHighWidths = kFontWidthTable + kFontGlyphOffset + 128 * 8;
constexpr int kFontHighGlyphs = kFontHighWidths + 128;
constexpr int kFontBytes = kFontHighGlyphs + 128 * 8;
extern std::array<uint8_t, kFontBytes> font;
void buildBuiltInFont(std::array<uint8_t, kFontBytes>& out);
// Whether the built-in font has a glyph of its own for the code (not the box of the others).
bool builtInGlyphDrawn(uint8_t code);

// Command routines.
void setDisplay(const void* args, uint16_t& result);
void getDefaultPort(const void* args, uint16_t& result);
void setPort(const void* args, uint16_t& result);
void setPortFrame(const void* args, uint16_t& result);
void penMode(const void* args, uint16_t& result);
void penPattern(const void* args, uint16_t& result);
void penSize(const void* args, uint16_t& result);
void setPortSpare(const void* args, uint16_t& result);
void textColor(const void* args, uint16_t& result);
void move(const void* args, uint16_t& result);
void moveTo(const void* args, uint16_t& result);
void line(const void* args, uint16_t& result);
void lineTo(const void* args, uint16_t& result);
void paintRect(const void* args, uint16_t& result);
void frameRect(const void* args, uint16_t& result);
void penInRect(const void* args, uint16_t& result);
void drawBitmap(const void* args, uint16_t& result);
void textWidth(const void* args, uint16_t& result);
void drawText(const void* args, uint16_t& result);
void loadFont(const void* args, uint16_t& result);
void open(const void* args, uint16_t& result);
void close(const void* args, uint16_t& result);
void nop(const void* args, uint16_t& result);
void showCursor(const void* args, uint16_t& result);
void hideCursor(const void* args, uint16_t& result);
void hideCursorFlag(const void* args, uint16_t& result);
void showPictureFile(const void* args, uint16_t& result);
void setSparePointer(const void* args, uint16_t& result);
void saveRect(const void* args, uint16_t& result);
void restoreRect(const void* args, uint16_t& result);
void setBitmapSource(const void* args, uint16_t& result);
void setSaveBuffer(const void* args, uint16_t& result);
void setRestoreBuffer(const void* args, uint16_t& result);
void getPort(const void* args, uint16_t& result);
void drawBitmapKeyed(const void* args, uint16_t& result);
void setWorkBuffer(const void* args, uint16_t& result);
void convertToCga(const void* args, uint16_t& result);
void unpackBitmap(const void* args, uint16_t& result);
void showPicture(const void* args, uint16_t& result);
void setBitmapDest(const void* args, uint16_t& result);
void setKeyColor(const void* args, uint16_t& result);
void setPalette(const void* args, uint16_t& result);
void showPictureCga(const void* args, uint16_t& result);
void blackPalette(const void* args, uint16_t& result);
void keyAvailable(const void* args, uint16_t& result);
void printScreen(const void* args, uint16_t& result);
void resetPalette(const void* args, uint16_t& result);
void setVgaColors(const void* args, uint16_t& result);
void detectHercules(const void* args, uint16_t& result);

}  // namespace tk
