// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the dialog system's own sources only.
#pragma once

#include <cstdint>

#include "wiz/wiz.h"

namespace wiz_detail {

inline int16_t i16(int value) {
    return static_cast<int16_t>(value);
}

inline int controlLeft(const WizControl* c, const WizDialog* d) {
    return d->x + c->x;
}
inline int controlTop(const WizControl* c, const WizDialog* d) {
    return d->y + c->y;
}

// The control's rectangle on the screen (the fills of the invert looks cover it).
inline TkRect controlRect(const WizControl* c, const WizDialog* d) {
    const int left = controlLeft(c, d);
    const int top = controlTop(c, d);
    return {i16(left), i16(top), i16(left + c->width), i16(top + c->height)};
}

// Inclusive on all four edges, as tkPenInRect is.
inline bool pointInControl(const WizControl* c, const WizDialog* d, int x, int y) {
    const TkRect r = controlRect(c, d);
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

inline bool isDisabled(const WizControl* c) {
    return (c->look & wiz_look::kDisabled) != 0;
}
inline bool isFocused(const WizControl* c) {
    return (c->look & wiz_look::kFocused) != 0;
}
inline bool isPressed(const WizControl* c) {
    return (c->look & wiz_look::kPressed) != 0;
}
inline bool isTextField(const WizControl* c) {
    return c && c->kind == wiz_kind::kTextField && c->kindData.textField;
}
inline bool isScrollBar(const WizControl* c) {
    return c && c->kind == wiz_kind::kScrollBar && c->kindData.scrollBar;
}
inline bool isToggle(const WizControl* c) {
    return (c->toggle & 1) != 0;
}
inline bool actsOnPress(const WizControl* c) {
    return (c->behaviour & wiz_behaviour::kActOnPress) != 0;
}
inline bool endsDialog(const WizControl* c) {
    return (c->behaviour & wiz_behaviour::kEndsDialog) != 0;
}
inline uint16_t keyMask(const WizControl* c) {
    return c->keys ? c->keys->mask : 0;
}
// The focused control when it is an enabled text field, else null.
inline WizControl* focusedField() {
    WizControl* f = wizState.focus;
    return isTextField(f) && !isDisabled(f) ? f : nullptr;
}

// Fills with a colour code in the given transfer mode.
void fillRect(const TkRect& rect, WizColourCode colour, uint8_t mode);
// Exclusive-or with the inversion colour.
void invertRect(const TkRect& rect);
// Draws a look's chains at (x, y).
void drawLook(const WizLook& look, int x, int y);
// Takes a shape chain off the screen: overdrawn in the colour (exclusive-or chains are drawn
// once more, which removes them).
void eraseShapes(const WizShape* shapes, int x, int y, WizColourCode colour);
// With the trace's overflow lines on: the dialog's own labels that run beyond its frame.
void reportLabelsBeyondDialog(const WizDialog* d);
void drawControlLabel(const WizControl* c, const WizDialog* d);

// Text fields.
void drawField(WizControl* c, WizDialog* d);
void showCaret(WizControl* c, WizDialog* d);
void hideCaret(WizControl* c, WizDialog* d);
void toggleCaret(WizControl* c, WizDialog* d);
void typeIntoField(WizControl* c, WizDialog* d, uint8_t character);
void caretLeft(WizControl* c, WizDialog* d);
void caretRight(WizControl* c, WizDialog* d);
void placeCaretAt(WizControl* c, WizDialog* d, int x);
void storeFieldValue(WizControl* c);
// Enter in the focused field; answers whether it ends the dialog.
bool fieldEnter(WizControl* c, WizDialog* d);

// Scroll bars.
void drawThumb(WizControl* c, WizDialog* d);
bool scrollBarPress(WizControl* c, WizDialog* d, int x, int y);
void scrollBarDrag(WizControl* c, WizDialog* d, int y);
void scrollBarRelease(WizControl* c, WizDialog* d);
// A wheel event: the arrows of the list under the pointer, as many times as it rolled; answers
// whether that ended the dialog (with the control in wizState.ending).
bool wheelScroll(WizEvent* event, WizDialog* d);

// Control behaviour; the answers say whether the dialog ends.
bool activateControl(WizControl* c, WizDialog* d, bool focusStep);
void moveFocusTo(WizControl* c, WizDialog* d);
bool pressControl(WizControl* c, WizDialog* d);
bool releaseControl(WizControl* c, WizDialog* d);
void dragControl(WizControl* c, WizDialog* d);
void runControlTimers(WizDialog* d);
void resetControlState();

// Keys; the answer says whether the dialog ends (the ending control is in wizState.ending).
bool handleAsciiKey(WizEvent* event);
bool handleScanKey(WizEvent* event);

// The controls of the dialog: links the prev pointers from the next chain and answers the last
// control (null for an empty list).
WizControl* linkControls(WizDialog* dialog);
WizControl* firstFocusFlagged(WizDialog* dialog);

// Whether opening this dialog flushed the input and DoDialog has not run on it since (then the
// input is what came after it was asked for); forgets it either way.
bool takeFlushAtOpen(const WizDialog* dialog);

// A list is walked at most this far, so that a template whose chain loops cannot hang.
constexpr int kMaxChain = 1024;

}  // namespace wiz_detail
