// SPDX-License-Identifier: GPL-3.0-or-later
// Sliding strips: a screen rectangle moved a few pixels at a time, its uncovered edge filled.
// The rectangle covers left <= x < right and top <= y < bottom.
#include <array>

#include "core/display.h"
#include "toolkit/resources/resources.h"

namespace {

// The first four move what the screen already shows, while inFromRight brings in a picture that
// the caller has put in the buffer.
enum class Slide { right, left, up, down, inFromRight };

// A band whose left is not below its right, or whose top is not below its bottom, means there is
// nothing to fill.
struct Placement {
    int x, y;                                      // where the captured rectangle is drawn
    int bandLeft, bandTop, bandRight, bandBottom;  // the uncovered edge, right and bottom exclusive
};

int pixelsPerByte(const SlideStrip* s) {
    return cgaClassDisplay(s->displayCode) ? 4 : 2;
}
// Rounds up to whole bytes: 10 pixels at 4 a byte give 9 / 4 + 1 = 3. The width must be at least
// 1, which runSlide and slideBufferSize check first.
int stripRowBytes(const SlideStrip* s) {
    return (s->right - s->left - 1) / pixelsPerByte(s) + 1;
}

// total is the distance from the start, this step included, so the band is only the part uncovered
// since the previous step. Sliding right from left = 100 with step 4 and total 8, the strip is
// drawn at 108 and the band covers 104 to 107; columns 100 to 103 were filled one step earlier.
Placement placementAfter(Slide slide, const SlideStrip* s, int total) {
    const int step = s->step;
    switch (slide) {
        case Slide::right:
            return {s->left + total, s->top,          s->left + total - step,
                    s->top,          s->left + total, s->bottom};
        case Slide::left:
            return {s->left - total,         s->top,   s->right - total, s->top,
                    s->right - total + step, s->bottom};
        case Slide::up:
            return {s->left,           s->top - total, s->left,
                    s->bottom - total, s->right,       s->bottom - total + step};
        case Slide::down:
            return {s->left,  s->top + total, s->left, s->top + total - step,
                    s->right, s->top + total};
        case Slide::inFromRight:
            break;
    }
    // The strip's left edge starts at the rectangle's right edge and moves left by total; the
    // empty band leaves nothing to fill.
    return {s->right - total, s->top, 0, 0, 0, 0};
}

std::array<uint8_t, 8> fillPattern(const SlideStrip* s) {
    if (!cgaClassDisplay(s->displayCode)) return tkSolidPattern(s->fillColour);
    static constexpr uint8_t kCgaColours[16] = {0,   85, 170, 85, 170, 85, 170, 85,
                                                170, 85, 170, 85, 170, 85, 170, 255};
    std::array<uint8_t, 8> pattern;
    // The mask keeps the index inside the 16 entries, so colour 17 uses entry 1. All eight pattern
    // bytes are the same.
    pattern.fill(kCgaColours[s->fillColour & 15]);
    return pattern;
}

// Read from a newly initialised port, so the caller's own origin and clip do not shift or cut the
// strip.
TkPortFrame screenFrame() {
    TkPort p;
    initPort(&p);
    return TkPortFrame{p.originX,  p.originY, p.pixelBase, p.rowBytes,
                       p.clipLeft, p.clipTop, p.clipRight, p.clipBottom};
}

// Copies the rectangle from the screen to the buffer's top-left corner. The port is left aimed at
// the buffer, so runSlide must set the screen frame before it draws.
void capture(std::span<uint8_t> buffer, const SlideStrip* s) {
    const int width = s->right - s->left, height = s->bottom - s->top;
    const TkPortFrame into{0,
                           0,
                           0,
                           static_cast<uint8_t>(stripRowBytes(s)),
                           0,
                           0,
                           static_cast<int16_t>(width - 1),
                           static_cast<int16_t>(height - 1)};
    tkSetBitmapDest(buffer);
    tkSetPortFrame(&into);
    const TkBitmap screen{0, 0, 0, kTkScreenRowBytes, s->left, s->top, s->right, s->bottom};
    tkDrawBitmap(&screen);
}

// Each step draws the whole strip again from the unchanged buffer instead of moving screen pixels,
// so nothing painted by a step or a callback is carried along.
void drawStep(std::span<uint8_t> buffer, const SlideStrip* s, const Placement& at, bool fill) {
    tkPenMode(kTkCopy);
    tkSetBitmapSource(buffer);
    const TkBitmap moved{static_cast<int16_t>(at.x),
                         static_cast<int16_t>(at.y),
                         0,
                         static_cast<uint8_t>(stripRowBytes(s)),
                         0,
                         0,
                         static_cast<int16_t>(s->right - s->left),
                         static_cast<int16_t>(s->bottom - s->top)};
    tkDrawBitmap(&moved);
    if (!fill || at.bandLeft >= at.bandRight || at.bandTop >= at.bandBottom) return;
    tkPenPattern(fillPattern(s));
    const TkRect band{static_cast<int16_t>(at.bandLeft), static_cast<int16_t>(at.bandTop),
                      static_cast<int16_t>(at.bandRight - 1), static_cast<int16_t>(at.bandBottom)};
    tkPaintRect(&band);
}

void runSlide(Slide slide, std::span<uint8_t> buffer, const SlideStrip* s) {
    if (!s || s->step == 0 || s->right <= s->left || s->bottom <= s->top) return;
    // Checked before the port or the cursor is touched, so a refused slide leaves both as they
    // were.
    if (buffer.size() < slideBufferSize(s)) return;
    TkPort caller;
    tkGetPort(&caller);
    tkPenMode(kTkCopy);
    tkHideCursor();
    TkPortFrame screen = screenFrame();
    // With right = 140 and total = 8, a 40 pixel strip is drawn at 132 and would reach 171; the
    // clip stops it at 139, so 8 columns show.
    if (slide == Slide::inFromRight) {
        // The entering strip shows only inside the rectangle.
        screen.clipLeft = s->left;
        screen.clipTop = s->top;
        screen.clipRight = static_cast<int16_t>(s->right - 1);
        screen.clipBottom = static_cast<int16_t>(s->bottom - 1);
    } else {
        // Captured once, before the first step draws over the rectangle.
        capture(buffer, s);
    }
    tkSetPortFrame(&screen);
    // With fillMode 1 the uncovered edge keeps the pixels the strip left there.
    const bool fill = slide != Slide::inFromRight && s->fillMode != 1;
    int total = 0;
    for (int i = 0; i < s->steps; ++i) {
        total += s->step;
        drawStep(buffer, s, placementAfter(slide, s, total), fill);
        // The callback runs with the caller's port, then the slide's port returns for the next
        // step. The cursor stays hidden meanwhile.
        if (s->onStep) {
            TkPort ours;
            tkGetPort(&ours);
            tkSetPort(&caller);
            s->onStep();
            tkSetPort(&ours);
        }
    }
    tkSetPort(&caller);
    tkShowCursor();
}

}  // namespace

// A strip of 40 by 10 pixels at 2 a byte needs 20 * 10 = 200 bytes. Null or an empty rectangle
// gives 0.
size_t slideBufferSize(const SlideStrip* s) {
    if (!s || s->right <= s->left || s->bottom <= s->top) return 0;
    return static_cast<size_t>(stripRowBytes(s)) * static_cast<size_t>(s->bottom - s->top);
}

void slideRight(std::span<uint8_t> buffer, const SlideStrip* s) {
    runSlide(Slide::right, buffer, s);
}
void slideLeft(std::span<uint8_t> buffer, const SlideStrip* s) {
    runSlide(Slide::left, buffer, s);
}
void slideUp(std::span<uint8_t> buffer, const SlideStrip* s) {
    runSlide(Slide::up, buffer, s);
}
void slideDown(std::span<uint8_t> buffer, const SlideStrip* s) {
    runSlide(Slide::down, buffer, s);
}
// The buffer must already hold the entering picture, in rows of the length stripRowBytes gives; it
// is only read here, whereas the other slides overwrite it.
void slideInFromRight(std::span<uint8_t> buffer, const SlideStrip* s) {
    runSlide(Slide::inFromRight, buffer, s);
}
