// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll bar: thumb geometry, paging and dragging the thumb (vertical bars only react to
// the pointer).
#include <algorithm>

#include "toolkit/toolkit.h"
#include "wiz/wiz.h"
#include "wiz/wiz_internal.h"

using namespace wiz_detail;

namespace {

// Turns total, first and visible counts into a thumb rectangle, and turns presses and drags back
// into a new first item. The rectangle is kept in the WizScrollBar, so painting, erasing and hit
// testing all work from the thumb as last placed. A press off the thumb pages at once; a press on
// it starts a drag, held in wizControlState until the release. onActivate runs after a page step
// or at the release, not while the thumb moves.
constexpr int kMinThumbHeight = 3;
constexpr int kMinThumbWidth = 4;

struct Inner {
    int left, top, width, height;
};

// The control less its 1-pixel border.
Inner innerArea(const WizControl* c, const WizDialog* d) {
    return {controlLeft(c, d) + 1, controlTop(c, d) + 1, c->width - 2, c->height - 2};
}

bool isVertical(const WizScrollBar& s) {
    return (s.flags & wiz_scroll::kVertical) != 0;
}

struct Span {
    int start, size;
};

// Thumb position and size along one axis.
Span thumbSpan(int total, int first, int visible, int innerStart, int innerSize, int minimum) {
    if (visible >= total) return {innerStart, innerSize};
    // The size rounds up and the start rounds down: 5 of 20 items in 50 pixels give (250 - 1) / 20
    // + 1 = 13, and first item 10 starts at 25.
    int size = static_cast<int>((static_cast<int64_t>(visible) * innerSize - 1) / total + 1);
    int start = innerStart + static_cast<int>(static_cast<int64_t>(first) * innerSize / total);
    size = std::max(size, minimum);
    // A thumb grown to the minimum could run past the end, so it is pulled back; the next line
    // keeps it from leaving the start when the area is smaller than the minimum.
    start = std::min(start, innerStart + innerSize - size);
    start = std::max(start, innerStart);
    return {start, size};
}

TkRect thumbRect(const WizScrollBar& s) {
    return {s.thumbX, s.thumbY, i16(s.thumbX + s.thumbWidth - 1), i16(s.thumbY + s.thumbHeight)};
}

bool hasThumb(const WizScrollBar& s) {
    return s.thumbWidth > 0 && s.thumbHeight > 0;
}

// Sets the thumb rectangle for the current first item; answers whether there is a thumb.
bool placeThumb(WizScrollBar& s, const Inner& in) {
    // Cleared first, so that every early return leaves a bar for which hasThumb is false.
    s.thumbWidth = s.thumbHeight = 0;
    if (in.width < 1 || in.height < 1) return false;
    if (isVertical(s)) {
        if (s.totalY <= 0) return false;
        const Span t =
            thumbSpan(s.totalY, s.firstY, s.visibleY, in.top, in.height, kMinThumbHeight);
        s.thumbX = i16(in.left);
        s.thumbWidth = i16(in.width);
        s.thumbY = i16(t.start);
        s.thumbHeight = i16(std::min(t.size, in.height));
    } else {
        if (s.totalX <= 0) return false;
        const Span t = thumbSpan(s.totalX, s.firstX, s.visibleX, in.left, in.width, kMinThumbWidth);
        s.thumbY = i16(in.top);
        s.thumbHeight = i16(in.height);
        s.thumbX = i16(t.start);
        s.thumbWidth = i16(std::min(t.size, in.width));
    }
    return true;
}

void paintThumb(const WizScrollBar& s) {
    if (hasThumb(s)) fillRect(thumbRect(s), s.colour, kTkCopy);
}

void eraseThumb(const WizScrollBar& s, const WizDialog* d) {
    if (hasThumb(s)) fillRect(thumbRect(s), d->colour, kTkCopy);
}

int pageStep(const WizScrollBar& s) {
    return std::max(1, s.visibleY - 1);
}

}  // namespace

void redrawScrollBar(WizControl* control, WizDialog* dialog) {
    if (!isScrollBar(control) || !dialog) return;
    // The erase needs the old rectangle, which drawThumb overwrites.
    eraseThumb(*control->kindData.scrollBar, dialog);
    drawThumb(control, dialog);
}

namespace wiz_detail {

void drawThumb(WizControl* c, WizDialog* d) {
    WizScrollBar& s = *c->kindData.scrollBar;
    if (placeThumb(s, innerArea(c, d))) paintThumb(s);
}

bool scrollBarPress(WizControl* c, WizDialog* d, int, int y) {
    WizScrollBar& s = *c->kindData.scrollBar;
    if (!isVertical(s) || s.totalY <= 0 || s.visibleY >= s.totalY) return false;
    if (y >= s.thumbY && y < s.thumbY + s.thumbHeight) {
        invertRect(thumbRect(s));
        wizControlState.thumbDrag = true;
        wizControlState.lastDragY = i16(y);
        return false;
    }
    if (y < s.thumbY) {
        s.firstY = i16(std::max(0, s.firstY - pageStep(s)));
    } else {
        // A page keeps one item of the previous view: with 30 items and 10 visible, first goes 0,
        // 9, 18 and then stops at 20.
        s.firstY = i16(std::min(s.firstY + pageStep(s), s.totalY - s.visibleY));
    }
    redrawScrollBar(c, d);
    if (c->keys && c->keys->onActivate) c->keys->onActivate(c, d);
    return false;
}

void scrollBarDrag(WizControl* c, WizDialog* d, int y) {
    if (!wizControlState.thumbDrag) return;
    WizScrollBar& s = *c->kindData.scrollBar;
    const Inner in = innerArea(c, d);
    const int lowest = in.top + in.height - s.thumbHeight;
    int top = s.thumbY + (y - wizControlState.lastDragY);
    const bool clamped = top < in.top || top > lowest;
    top = std::clamp(top, in.top, std::max(in.top, lowest));
    int first = 0;
    // The bottom stop is set outright because rounding can miss it: with 20 items, 5 visible,
    // height 50 and thumb 13, offset 37 would give 740 / 50 = 14 instead of 15.
    if (top >= lowest) {
        first = s.totalY - s.visibleY;
    } else if (top > in.top) {
        first = static_cast<int>(static_cast<int64_t>(s.totalY) * (top - in.top) / in.height);
    }
    if (first != s.firstY || top != s.thumbY) {
        eraseThumb(s, d);
        // The thumb keeps the pointer's pixel position; placing it again from firstY would make it
        // jump in item steps.
        s.thumbY = i16(top);
        s.firstY = i16(first);
        paintThumb(s);
        invertRect(thumbRect(s));
    }
    if (!clamped) wizControlState.lastDragY = i16(y);
}

void scrollBarRelease(WizControl* c, WizDialog* d) {
    if (!wizControlState.thumbDrag) return;
    // Painting in the plain colour removes the inversion that marked the thumb as held.
    paintThumb(*c->kindData.scrollBar);
    if (c->keys && c->keys->onActivate) c->keys->onActivate(c, d);
    wizControlState.thumbDrag = false;
}

}  // namespace wiz_detail
