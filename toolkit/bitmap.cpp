// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmaps (from memory or the screen, into the screen or an off-screen port), keyed drawing,
// saving and restoring screen areas, and the 4-bpp to 2-bpp converter.
#include <algorithm>
#include <cstring>

#include "core/little_endian.h"
#include "platform/platform.h"
#include "toolkit/toolkit_internal.h"

namespace tk {

namespace {

// A copy of the plane, so that a screen-to-screen copy reads the pixels as they were before it
// started, whatever the overlap.
std::array<uint8_t, plat::kPlaneWidth * plat::kPlaneHeight> screenSnapshot;

struct Source {
    bool screen;
    const TkBitmap& bitmap;

    bool pixel(int x, int y, uint8_t& value) const {
        if (x < 0 || y < 0) return false;
        if (screen) {
            if (x >= plat::kPlaneWidth || y >= plat::kPlaneHeight) return false;
            value = screenSnapshot[y * plat::kPlaneWidth + x];
            return true;
        }
        const int perByte = pixelsPerByte();
        if (x >= bitmap.rowBytes * perByte) return false;
        const size_t at =
            size_t{bitmap.pixelOffset} + size_t(y) * bitmap.rowBytes + size_t(x / perByte);
        if (at >= state.bitmapSource.size()) return false;
        value = packedPixel(state.bitmapSource[at], x, perByte);
        return true;
    }
};

// The source area is offsetX <= sx < width, offsetY <= sy < height (for a screen source the
// left, top, right and bottom of the area; for an image with zero offsets its width x height
// pixels). Its top-left pixel lands at (x, y) relative to the port's origin.
void blit(const TkBitmap& b, bool keyed) {
    const Source source{b.rowBytes == kTkScreenRowBytes, b};
    if (source.screen)
        std::memcpy(screenSnapshot.data(), plat::videoPlane(), screenSnapshot.size());
    const Clip clip = currentClip();
    const int shiftX = b.x + state.port.originX - b.offsetX;
    const int shiftY = b.y + state.port.originY - b.offsetY;
    const int sxFirst = std::max<int>(b.offsetX, clip.left - shiftX);
    const int sxEnd = std::min<int>(b.width, clip.right - shiftX + 1);
    const int syFirst = std::max<int>(b.offsetY, clip.top - shiftY);
    const int syEnd = std::min<int>(b.height, clip.bottom - shiftY + 1);
    const bool useKey = keyed && !cgaClass();
    ScreenTouch touch;
    for (int sy = syFirst; sy < syEnd; ++sy) {
        for (int sx = sxFirst; sx < sxEnd; ++sx) {
            uint8_t value = 0;
            if (!source.pixel(sx, sy, value)) continue;
            if (useKey && value == state.keyColor) continue;
            plot(clip, sx + shiftX, sy + shiftY, value);
        }
    }
}

// The widened screen area of tkSaveRect and tkRestoreRect.
struct SavedArea {
    int left, right;  // right exclusive, both multiples of 8
    int top, bottom;  // bottom inclusive
    int rowBytes;

    explicit SavedArea(const TkRect& r)
        : left(r.left & ~7),
          right((r.right + 8) & ~7),
          top(r.top),
          bottom(std::min<int>(r.bottom, plat::kPlaneHeight - 1)),
          rowBytes((right - left) / pixelsPerByte()) {}

    bool empty() const { return rowBytes <= 0 || bottom < top; }
    size_t bytes() const { return empty() ? 0 : size_t(bottom - top + 1) * size_t(rowBytes); }
};

bool onPlane(int x, int y) {
    return x >= 0 && y >= 0 && x < plat::kPlaneWidth && y < plat::kPlaneHeight;
}

// Visits every pixel of the area with its buffer index, stopping where the buffer ends.
template <typename Visit>
void forEachSaved(const SavedArea& area, size_t bufferSize, Visit&& visit) {
    if (area.empty()) return;
    const int perByte = pixelsPerByte();
    for (int y = area.top; y <= area.bottom; ++y) {
        const size_t rowStart = size_t(y - area.top) * size_t(area.rowBytes);
        if (rowStart >= bufferSize) return;
        for (int x = area.left; x < area.right; ++x) {
            const size_t at = rowStart + size_t((x - area.left) / perByte);
            if (at >= bufferSize) break;
            visit(x, y, at);
        }
    }
}

}  // namespace

void drawBitmap(const void* args, uint16_t&) {
    if (const auto* b = static_cast<const TkBitmap*>(args)) blit(*b, false);
}

void drawBitmapKeyed(const void* args, uint16_t&) {
    if (const auto* b = static_cast<const TkBitmap*>(args)) blit(*b, true);
}

void saveRect(const void* args, uint16_t&) {
    const auto* r = static_cast<const TkRect*>(args);
    if (!r) return;
    const SavedArea area(*r);
    const int perByte = pixelsPerByte();
    const uint8_t* plane = plat::videoPlane();
    std::span<uint8_t> buffer = state.saveBuffer;
    forEachSaved(area, buffer.size(), [&](int x, int y, size_t at) {
        const uint8_t value = onPlane(x, y) ? plane[y * plat::kPlaneWidth + x] : 0;
        buffer[at] = withPackedPixel(buffer[at], x - area.left, perByte, value);
    });
}

void restoreRect(const void* args, uint16_t&) {
    const auto* r = static_cast<const TkRect*>(args);
    if (!r) return;
    const SavedArea area(*r);
    const int perByte = pixelsPerByte();
    uint8_t* plane = plat::videoPlane();
    std::span<const uint8_t> buffer = state.restoreBuffer;
    ScreenTouch touch;
    forEachSaved(area, buffer.size(), [&](int x, int y, size_t at) {
        if (!onPlane(x, y)) return;
        plane[y * plat::kPlaneWidth + x] =
            packedPixel(buffer[at], x - area.left, perByte) & colourMask();
    });
    plat::markPlaneRowsChanged(area.top, area.bottom);
}

// Source: width at byte 12, height at 14 (low byte is the row count), row bytes at 6, 4-bpp
// pixels from byte 46. Destination: the same header fields with row bytes ceil(width / 4),
// 2-bpp pixels from byte 16. Rows stop where either block ends.
void convertToCga(const void* args, uint16_t&) {
    const auto* a = static_cast<const TkConvertArgs*>(args);
    if (!a || a->source.size() < size_t{kTkConvertSourcePixels} ||
        a->destination.size() < size_t{kTkConvertDestPixels})
        return;
    const std::span<const uint8_t> src = a->source;
    const std::span<uint8_t> dst = a->destination;
    const int width = readLe16(src, 12);
    const int rows = src[14];
    const int srcRowBytes = src[6];
    const int dstRowBytes = (width + 3) / 4;
    writeLe16(dst, 12, static_cast<uint16_t>(width));
    writeLe16(dst, 14, readLe16(src, 14));
    dst[6] = static_cast<uint8_t>(dstRowBytes);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t from = kTkConvertSourcePixels + size_t(y) * srcRowBytes + size_t(x / 2);
            const size_t to = kTkConvertDestPixels + size_t(y) * dstRowBytes + size_t(x / 4);
            if (from >= src.size() || to >= dst.size()) return;
            if (x % 4 == 0) dst[to] = 0;
            dst[to] = withPackedPixel(dst[to], x, 4, packedPixel(src[from], x, 2) & 3);
        }
    }
}

void unpackBitmap(const void* args, uint16_t&) {
    const auto* a = static_cast<const TkUnpackArgs*>(args);
    if (!a) return;
    const size_t limit = std::min<size_t>(a->length, a->destination.size());
    size_t written = 0;
    expandRuns(a->source, [&](uint8_t value) {
        if (written >= limit) return false;
        a->destination[written++] = value;
        return true;
    });
}

}  // namespace tk

int tkSaveBufferSize(const TkRect& rect) {
    return static_cast<int>(tk::SavedArea(rect).bytes());
}
