// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels, transfer modes, the pattern colour model, lines and rectangles.
#include <algorithm>
#include <cstdlib>

#include "platform/platform.h"
#include "toolkit/toolkit_internal.h"

namespace tk {

uint8_t combine(uint8_t destination, uint8_t source, uint8_t mode) {
    const uint8_t mask = colourMask();
    const uint8_t inverted = static_cast<uint8_t>(~source & mask);
    switch (mode & 7) {
        case kTkCopy:
            return source & mask;
        case kTkOr:
            return (destination | source) & mask;
        case kTkXor:
            return (destination ^ source) & mask;
        case kTkBic:
            return destination & inverted;
        case kTkNotCopy:
            return inverted;
        case kTkNotOr:
            return (destination | inverted) & mask;
        case kTkNotXor:
            return (destination ^ inverted) & mask;
        default:  // kTkAnd
            return destination & source & mask;
    }
}

uint8_t packedPixel(uint8_t byte, int x, int perByte) {
    const int bits = 8 / perByte;
    const int shift = 8 - bits * (x % perByte + 1);
    return static_cast<uint8_t>((byte >> shift) & ((1 << bits) - 1));
}

uint8_t withPackedPixel(uint8_t byte, int x, int perByte, uint8_t value) {
    const int bits = 8 / perByte;
    const int shift = 8 - bits * (x % perByte + 1);
    const int mask = ((1 << bits) - 1) << shift;
    return static_cast<uint8_t>((byte & ~mask) | ((value << shift) & mask));
}

bool targetIsScreen() {
    return state.port.rowBytes == kTkScreenRowBytes;
}

namespace {

// The byte of an off-screen port holding pixel (x, y), or null outside the port's memory.
uint8_t* offScreenByte(int x, int y) {
    const TkPort& p = state.port;
    const int perByte = pixelsPerByte();
    if (x < 0 || y < 0 || x >= p.rowBytes * perByte) return nullptr;
    const size_t at = size_t{p.pixelBase} + size_t(y) * p.rowBytes + size_t(x / perByte);
    return at < state.bitmapDest.size() ? &state.bitmapDest[at] : nullptr;
}

bool onPlane(int x, int y) {
    return x >= 0 && y >= 0 && x < plat::kPlaneWidth && y < plat::kPlaneHeight;
}

}  // namespace

bool readTarget(int x, int y, uint8_t& value) {
    if (targetIsScreen()) {
        if (!onPlane(x, y)) return false;
        value = plat::videoPlane()[y * plat::kPlaneWidth + x];
        return true;
    }
    const uint8_t* byte = offScreenByte(x, y);
    if (!byte) return false;
    value = packedPixel(*byte, x, pixelsPerByte());
    return true;
}

void writeTarget(int x, int y, uint8_t value) {
    if (targetIsScreen()) {
        if (!onPlane(x, y)) return;
        plat::videoPlane()[y * plat::kPlaneWidth + x] = value & colourMask();
        plat::markPlaneRowsChanged(y, y);
        return;
    }
    if (uint8_t* byte = offScreenByte(x, y))
        *byte = withPackedPixel(*byte, x, pixelsPerByte(), value);
}

namespace {

// The pixels the target can hold: the plane, or the rows of the port's memory that lie inside
// the destination segment.
Clip targetBounds() {
    if (targetIsScreen()) return Clip{0, 0, plat::kPlaneWidth - 1, plat::kPlaneHeight - 1};
    const TkPort& p = state.port;
    const size_t size = state.bitmapDest.size();
    if (p.rowBytes == 0 || p.pixelBase >= size) return Clip{0, 0, -1, -1};
    const int rows = static_cast<int>((size - p.pixelBase + p.rowBytes - 1) / p.rowBytes);
    return Clip{0, 0, p.rowBytes * pixelsPerByte() - 1, rows - 1};
}

}  // namespace

Clip currentClip() {
    const TkPort& p = state.port;
    const Clip bounds = targetBounds();
    return Clip{std::max(p.clipLeft + p.originX, bounds.left),
                std::max(p.clipTop + p.originY, bounds.top),
                std::min(p.clipRight + p.originX, bounds.right),
                std::min(p.clipBottom + p.originY, bounds.bottom)};
}

void plot(const Clip& clip, int x, int y, uint8_t source) {
    if (!clip.contains(x, y)) return;
    uint8_t destination = 0;
    if (!readTarget(x, y, destination)) return;
    writeTarget(x, y, combine(destination, source, state.port.penMode));
}

uint8_t patternColour(int x, int y) {
    const auto& pattern = state.port.pattern;
    if (cgaClass()) return packedPixel(pattern[y & 7], x & 3, 4);
    const uint8_t byte = pattern[y & 3];
    return (x & 1) ? (byte & 15) : (byte >> 4);
}

namespace {

void plotPenBlock(const Clip& clip, int x, int y) {
    for (int by = 0; by < state.port.penHeight; ++by) {
        for (int bx = 0; bx < state.port.penWidth; ++bx) {
            plot(clip, x + bx, y + by, patternColour(x + bx, y + by));
        }
    }
}

// Fills the pixels x0..x1, y0..y1 (inclusive) with the pattern, each pixel once.
void fillArea(const Clip& clip, int x0, int y0, int x1, int y1, bool solid) {
    const uint8_t solidColour = state.port.pattern[0] >> 4;
    const int left = std::max(x0, clip.left), right = std::min(x1, clip.right);
    const int top = std::max(y0, clip.top), bottom = std::min(y1, clip.bottom);
    if (targetIsScreen()) {
        // The clip lies inside the plane here, so the pixels can be combined in place.
        const uint8_t mode = state.port.penMode;
        for (int y = top; y <= bottom; ++y) {
            uint8_t* line = plat::videoPlane() + y * plat::kPlaneWidth;
            for (int x = left; x <= right; ++x) {
                line[x] = combine(line[x], solid ? solidColour : patternColour(x, y), mode);
            }
        }
        plat::markPlaneRowsChanged(top, bottom);
        return;
    }
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x)
            plot(clip, x, y, solid ? solidColour : patternColour(x, y));
    }
}

// Horizontal and vertical lines are runs covered by the pen once; other lines step along the
// longer axis with one pen block per step.
void drawLine(int x0, int y0, int x1, int y1) {
    const TkPort& p = state.port;
    if (p.penWidth == 0 || p.penHeight == 0) return;
    const Clip clip = currentClip();
    tk::ScreenTouch touch;
    if (x0 == x1 || y0 == y1) {
        fillArea(clip, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + p.penWidth - 1,
                 std::max(y0, y1) + p.penHeight - 1, false);
        return;
    }
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    const int steps = std::max(dx, dy);
    int error = steps / 2;
    int x = x0, y = y0;
    for (int i = 0; i <= steps; ++i) {
        plotPenBlock(clip, x, y);
        error -= std::min(dx, dy);
        if (dx >= dy) {
            x += sx;
            if (error < 0) y += sy, error += steps;
        } else {
            y += sy;
            if (error < 0) x += sx, error += steps;
        }
    }
}

void lineToPoint(int x, int y) {
    drawLine(state.port.penX, state.port.penY, x, y);
    state.port.penX = static_cast<int16_t>(x);
    state.port.penY = static_cast<int16_t>(y);
}

}  // namespace

void line(const void* args, uint16_t& result) {
    const auto* a = static_cast<const TkPointArgs*>(args);
    if (!a) return;
    lineToPoint(state.port.penX + a->x, state.port.penY + a->y);
    result = 0;
}

void lineTo(const void* args, uint16_t& result) {
    const auto* a = static_cast<const TkPointArgs*>(args);
    if (!a) return;
    lineToPoint(std::min<int>(a->x, plat::kPlaneWidth), std::min<int>(a->y, plat::kPlaneHeight));
    result = 0;
}

// Covers left <= x <= right, top <= y < bottom. EGA-class fills more than 8 pixels wide are
// painted in the high nibble of pattern[0] alone; narrower fills, and every CGA-class fill,
// show the full pattern.
void paintRect(const void* args, uint16_t&) {
    const auto* r = static_cast<const TkRect*>(args);
    if (!r || r->left > r->right || r->top >= r->bottom) return;
    const bool solid = !cgaClass() && r->right - r->left + 1 > 8;
    tk::ScreenTouch touch;
    fillArea(currentClip(), r->left, r->top, r->right, r->bottom - 1, solid);
}

// The four edges of pen size: the frame covers left .. right + penWidth - 1 and
// top .. bottom + penHeight - 1, and each of its pixels is drawn once (so an exclusive-or
// frame keeps its corners).
void frameRect(const void* args, uint16_t&) {
    const auto* r = static_cast<const TkRect*>(args);
    const TkPort& p = state.port;
    if (!r || p.penWidth == 0 || p.penHeight == 0) return;
    const int right = r->right + p.penWidth - 1, bottom = r->bottom + p.penHeight - 1;
    const auto onEdge = [&](int x, int y) {
        return y < r->top + p.penHeight || y >= r->bottom || x < r->left + p.penWidth ||
               x >= r->right;
    };
    const Clip clip = currentClip();
    tk::ScreenTouch touch;
    for (int y = std::max<int>(r->top, clip.top); y <= std::min(bottom, clip.bottom); ++y) {
        for (int x = std::max<int>(r->left, clip.left); x <= std::min(right, clip.right); ++x) {
            if (onEdge(x, y)) plot(clip, x, y, patternColour(x, y));
        }
    }
}

}  // namespace tk
