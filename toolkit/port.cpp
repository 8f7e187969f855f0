// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing state: the current and default ports, pen and pattern.
#include <algorithm>

#include "toolkit/toolkit_internal.h"

namespace tk {

// Keeps the one shared drawing state and the routines that change it between drawing calls. Each
// routine takes an untyped argument record, and those that read one do nothing when it is null.
// Values land in `state`, mostly in its current port, and the line, rectangle and picture code
// reads them from there on its next call. So port, pen, pattern and buffers must be set before the
// drawing that relies on them.
State state{};

namespace {

// The cast is unchecked: the caller must pass the record type the routine expects. Null passes
// through, so callers test the result.
template <typename T>
const T* argsAs(const void* args) {
    return static_cast<const T*>(args);
}

}  // namespace

void setPort(const void* args, uint16_t&) {
    if (const auto* port = argsAs<TkPort>(args)) state.port = *port;
}

void getPort(const void* args, uint16_t&) {
    // The argument block is the caller's record, written through.
    if (args) *const_cast<TkPort*>(argsAs<TkPort>(args)) = state.port;
}

void getDefaultPort(const void* args, uint16_t&) {
    if (args) *const_cast<TkPort*>(argsAs<TkPort>(args)) = state.defaultPort;
}

// Replaces only the geometry; pen, pattern and text colour carry over. rowBytes also picks the
// target: kTkScreenRowBytes means the screen, any other value the bitmapDest memory. The clip
// edges are relative to the origin, which currentClip adds.
void setPortFrame(const void* args, uint16_t&) {
    const auto* frame = argsAs<TkPortFrame>(args);
    if (!frame) return;
    TkPort& p = state.port;
    p.originX = frame->originX;
    p.originY = frame->originY;
    p.pixelBase = frame->pixelBase;
    p.rowBytes = frame->rowBytes;
    p.clipLeft = frame->clipLeft;
    p.clipTop = frame->clipTop;
    p.clipRight = frame->clipRight;
    p.clipBottom = frame->clipBottom;
}

void penMode(const void* args, uint16_t&) {
    if (const auto* a = argsAs<TkCodeArgs>(args)) state.port.penMode = a->value & 7;
}

void penPattern(const void* args, uint16_t&) {
    const auto* a = argsAs<TkConstBufferArgs>(args);
    // A shorter buffer leaves the old pattern whole. CGA-class drawing uses all eight rows, other
    // displays the first four.
    if (a && a->buffer.size() >= 8) std::copy_n(a->buffer.begin(), 8, state.port.pattern.begin());
}

// The pen extends right and down from its position: a vertical line at x = 10 with width 3 covers
// x 10 to 12. A zero in either size makes lines and frames draw nothing.
void penSize(const void* args, uint16_t&) {
    if (const auto* a = argsAs<TkPenSizeArgs>(args)) {
        state.port.penWidth = a->width;
        state.port.penHeight = a->height;
    }
}

void setPortSpare(const void* args, uint16_t&) {
    if (const auto* a = argsAs<TkWordArgs>(args)) state.spareWord = a->value;
}

void textColor(const void* args, uint16_t&) {
    if (const auto* a = argsAs<TkCodeArgs>(args)) state.port.textColor = a->value;
}

void move(const void* args, uint16_t&) {
    if (const auto* a = argsAs<TkPointArgs>(args)) {
        state.port.penX = static_cast<int16_t>(state.port.penX + a->x);
        state.port.penY = static_cast<int16_t>(state.port.penY + a->y);
    }
}

// The origin is added here, so the stored pen position is in target coordinates; move() therefore
// adds its offset alone.
void moveTo(const void* args, uint16_t&) {
    if (const auto* a = argsAs<TkPointArgs>(args)) {
        state.port.penX = static_cast<int16_t>(a->x + state.port.originX);
        state.port.penY = static_cast<int16_t>(a->y + state.port.originY);
    }
}

void penInRect(const void* args, uint16_t& result) {
    const auto* r = argsAs<TkRect>(args);
    if (!r) return;
    const TkPort& p = state.port;
    // All four edges count as inside, whereas paintRect leaves out the bottom row.
    result = (p.penX >= r->left && p.penX <= r->right && p.penY >= r->top && p.penY <= r->bottom)
                 ? 1
                 : 0;
}

void setSparePointer(const void* args, uint16_t&) {
    if (const auto* a = argsAs<TkPointerArgs>(args)) state.sparePointer = a->pointer;
}

void setBitmapSource(const void* args, uint16_t&) {
    if (const auto* a = argsAs<TkConstBufferArgs>(args)) state.bitmapSource = a->buffer;
}

void setBitmapDest(const void* args, uint16_t&) {
    if (const auto* a = argsAs<TkBufferArgs>(args)) state.bitmapDest = a->buffer;
}

void setSaveBuffer(const void* args, uint16_t&) {
    if (const auto* a = argsAs<TkBufferArgs>(args)) state.saveBuffer = a->buffer;
}

void setRestoreBuffer(const void* args, uint16_t&) {
    if (const auto* a = argsAs<TkConstBufferArgs>(args)) state.restoreBuffer = a->buffer;
}

void setWorkBuffer(const void* args, uint16_t&) {
    // showPictureFile reads into this buffer, so its size limits how much of a file is shown.
    if (const auto* a = argsAs<TkBufferArgs>(args)) state.workBuffer = a->buffer;
}

void setKeyColor(const void* args, uint16_t&) {
    if (const auto* a = argsAs<TkCodeArgs>(args)) state.keyColor = a->value & 15;
}

void nop(const void*, uint16_t&) {}

}  // namespace tk

// Fills only the caller's record; the current port changes once that record goes through setPort.
void initPort(TkPort* port) {
    if (port) *port = tk::makeDefaultPort();
}

TkBitmap tkFrameAsBitmap(const TkPortFrame& frame) {
    return TkBitmap{frame.originX,  frame.originY, frame.pixelBase, frame.rowBytes,
                    frame.clipLeft, frame.clipTop, frame.clipRight, frame.clipBottom};
}

uint8_t tkDrawingCode() {
    return tk::state.drawingCode;
}
bool tkCgaClass() {
    return tk::cgaClass();
}
