// SPDX-License-Identifier: GPL-3.0-or-later
// Colours, label/shape/picture chains, drawing a control list and the three looks.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"
#include "wiz/wiz_internal.h"

using namespace wiz_detail;

// Draws labels, shapes, pictures and controls through the toolkit, and switches the pressed and
// focus looks of a control on and off. The chain functions take an origin and walk the next
// pointers; drawWizControls builds a whole control from them, with the looks its flags call for.
// The show and hide functions change a flag and the screen together, so the flag must always tell
// what is on the screen. Inversion is an exclusive-or and is taken off by repeating it, which
// makes the order and pairing of these calls matter.
WizColours wizColours;

namespace {

// CGA-class displays: code 0 black, odd codes colour 1, even codes colour 2, 15 colour 3.
constexpr uint8_t kCgaColourPatterns[16] = {0x00, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55,
                                            0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0xFF};

constexpr int kFontHeight = 8;

// Baseline that centres one text line in a band starting at top.
int centredBaseline(int top, int height) {
    // For a band from 20 of height 12 this gives 4 + 6 + 20 = 30: the text covers 22 to 30, around
    // the middle at 26.
    return kFontHeight / 2 + height / 2 + top;
}

// A label that runs beyond its dialog's frame (its columns, spacing included).
void reportBeyondDialog(const char* text, int x, int width, const WizDialog* d) {
    // The right edge counts as inside. In a dialog at 10 of width 100, a text 16 wide at 100 ends
    // on 115, beyond 110, and is reported with a room of 11.
    const int left = d->x, right = d->x + d->width;
    if (width == 0 || (x >= left && x + width - 1 <= right)) return;
    tkReportOverflow("dialog", text, width, std::max(right - std::max(x, left) + 1, 0));
}

// A label centred in its control (a push button, a date picker's field) keeps a column clear
// on each side inside the frame.
void reportBeyondButton(const WizControl* c, const char* text, int width) {
    const int room = c->width - 2;
    if (width > room) tkReportOverflow("button", text, width, room);
}

void drawLabelAt(const WizLabel* label, uint8_t colour, uint8_t mode, int x, int baseline) {
    if (!label->text) return;
    tkTextColor(colour);
    tkPenMode(mode);
    tkMoveTo(i16(x), i16(baseline));
    tkDrawText(label->text);
}

void drawSingleLabel(const WizControl* c, const WizDialog* d, int alignment) {
    const WizLabel* label = c->label;
    if (!label->text) return;
    const int left = controlLeft(c, d), top = controlTop(c, d);
    const int width = tkTextWidth(label->text);
    const int baseline = centredBaseline(top, c->height);
    // Alignment 2 keeps this left position. Only the first label is drawn, and its own x and y are
    // ignored because the height is centred too.
    int x = left + 2;
    if (alignment == 1) x = left + (c->width - width) / 2;
    if (alignment == 3) x = left + c->width - 2 - width;
    if (plat::overflowTraceOn()) {
        if (alignment == 1) reportBeyondButton(c, label->text, width);
        reportBeyondDialog(label->text, x, width, d);
    }
    drawLabelAt(label, label->colour, label->mode, x, baseline);
}

void drawEveryLabel(const WizControl* c, const WizDialog* d, int alignment) {
    const WizLabel* first = c->label;
    const int left = controlLeft(c, d), top = controlTop(c, d);
    int steps = 0;
    for (const WizLabel* l = first; l && steps < kMaxChain; l = l->next, ++steps) {
        if (!l->text) continue;
        const int width = tkTextWidth(l->text);
        // Alignment 4 keeps this left position and 7 uses the label's own x. The row comes from
        // the label's y in each case, and the colour and mode from the first label even if that
        // one has no text.
        int x = left + 2;
        if (alignment == 5) x = left + c->width - 2 - width;
        if (alignment == 6) x = left + (c->width - width) / 2;
        if (alignment == 7) x = left + l->x;
        if (plat::overflowTraceOn()) reportBeyondDialog(l->text, x, width, d);
        drawLabelAt(l, first->colour, first->mode, x, top + l->y + kFontHeight);
    }
}

void drawPressed(const WizControl* c, const WizDialog* d) {
    const int left = controlLeft(c, d);
    const int top = controlTop(c, d);
    // The pressed look is a single choice taken from the masked bits, whereas drawFocus tests each
    // bit by itself and can combine its looks.
    switch (c->look & wiz_look::kPressedMask) {
        case wiz_look::kPressedInvert:
            invertRect(controlRect(c, d));
            break;
        case wiz_look::kPressedShapes:
            drawWizShapes(c->pressedLook.shapes, left, top);
            break;
        case wiz_look::kPressedPictures:
            drawWizPictures(c->pressedLook.pictures, left, top);
            break;
        default:
            break;
    }
}

void drawFocus(const WizControl* c, const WizDialog* d) {
    const int left = controlLeft(c, d);
    const int top = controlTop(c, d);
    if (c->look & wiz_look::kFocusInvert) invertRect(controlRect(c, d));
    if (c->look & wiz_look::kFocusShapes) drawWizShapes(c->focusLook.shapes, left, top);
    if (c->look & wiz_look::kFocusPictures) drawWizPictures(c->focusLook.pictures, left, top);
}

// Takes a shape or picture look off: shapes are erased, then the normal look is drawn again.
void undrawLook(const WizControl* c, const WizDialog* d, const WizLook& look) {
    const int left = controlLeft(c, d);
    const int top = controlTop(c, d);
    // Only shapes are erased in the dialog's colour. A picture look disappears where the normal
    // look is drawn over it.
    if (look.shapes) eraseShapes(look.shapes, left, top, d->colour);
    drawLook(c->normalLook, left, top);
}

void drawOneControl(WizControl* c, WizDialog* d) {
    drawLook(c->normalLook, controlLeft(c, d), controlTop(c, d));
    drawControlLabel(c, d);
    if (isTextField(c)) drawField(c, d);
    if (isScrollBar(c)) drawThumb(c, d);
    if (isFocused(c)) drawFocus(c, d);
    // Comes last so that an inverted pressed look covers label, field, thumb and focus alike;
    // hidePressedLook can then uncover them with one more inversion.
    if (isPressed(c)) drawPressed(c, d);
}

}  // namespace

uint8_t resolveWizColour(WizColourCode code) {
    uint8_t colour = code;
    // Each test reads the code and not the result so far, so a configured colour that happens to
    // equal another special code is not translated twice.
    if (code == kWizNormalColour) colour = wizColours.normal;
    if (code == kWizDisabledColour) colour = wizColours.disabled;
    if (code == kWizHighlightColour) colour = wizColours.highlight;
    // Only the low four bits choose the pattern: 0x19 gives entry 9, which is 0x55.
    if (tkCgaClass()) colour = kCgaColourPatterns[colour & 0x0F];
    return colour;
}

void setWizColour(WizColourCode code) {
    const uint8_t b = resolveWizColour(code);
    const std::array<uint8_t, 8> pattern{b, b, b, b, b, b, b, b};
    tkPenPattern(pattern);
}

void drawWizLabels(const WizLabel* labels, int x, int y, int count) {
    // A count of 0 draws nothing, a negative one the whole chain and a positive one at most that
    // many. kMaxChain ends the walk on a chain that loops. The shape, picture and control chains
    // follow the same rule.
    for (int steps = 0; labels && count != 0 && steps < kMaxChain; ++steps) {
        drawLabelAt(labels, labels->colour, labels->mode, x + labels->x, y + labels->y);
        labels = labels->next;
        if (count > 0) --count;
    }
}

void drawWizShapes(const WizShape* shapes, int x, int y, int count) {
    for (int steps = 0; shapes && count != 0 && steps < kMaxChain; ++steps) {
        const WizShape& s = *shapes;
        if (s.points && s.count > 0) {
            tkPenSize(s.penWidth ? s.penWidth : 1, s.penHeight ? s.penHeight : 1);
            tkPenMode(s.mode);
            setWizColour(s.colour);
            tkMoveTo(i16(x + s.x + s.points[0].x), i16(y + s.y + s.points[0].y));
            for (int i = 1; i < s.count; ++i) {
                // tkLine takes offsets from the current position, so each segment is the
                // difference of two points: (0,0), (10,0), (10,5) become a move, then lines by
                // (10,0) and (0,5). A shape with one point only moves the pen.
                tkLine(i16(s.points[i].x - s.points[i - 1].x),
                       i16(s.points[i].y - s.points[i - 1].y));
            }
        }
        shapes = s.next;
        if (count > 0) --count;
    }
}

void drawWizPictures(const WizPicture* pictures, int x, int y, int count) {
    for (int steps = 0; pictures && count != 0 && steps < kMaxChain; ++steps) {
        const WizPicture& p = *pictures;
        if (p.bitmap) {
            // The screen position is written into the bitmap itself just before drawing, so two
            // pictures sharing one bitmap still each land in their own place.
            p.bitmap->x = i16(x + p.x);
            p.bitmap->y = i16(y + p.y);
            tkPenMode(p.mode);
            tkSetBitmapSource(p.pixels);
            tkDrawBitmap(p.bitmap);
        }
        pictures = p.next;
        if (count > 0) --count;
    }
}

namespace wiz_detail {

void reportLabelsBeyondDialog(const WizDialog* d) {
    if (!plat::overflowTraceOn()) return;
    int steps = 0;
    for (const WizLabel* l = d->labels; l && steps < kMaxChain; l = l->next, ++steps) {
        if (l->text) reportBeyondDialog(l->text, d->x + l->x, tkTextWidth(l->text), d);
    }
}

void fillRect(const TkRect& rect, WizColourCode colour, uint8_t mode) {
    tkPenMode(mode);
    setWizColour(colour);
    tkPaintRect(&rect);
}

void invertRect(const TkRect& rect) {
    tkPenMode(kTkXor);
    // The byte goes into the pattern as it is, without resolveWizColour. It must not change
    // between putting an inversion on and taking it off, or the second pass would not restore the
    // first.
    const uint8_t b = wizColours.inversion;
    const std::array<uint8_t, 8> pattern{b, b, b, b, b, b, b, b};
    tkPenPattern(pattern);
    tkPaintRect(&rect);
}

void drawLook(const WizLook& look, int x, int y) {
    drawWizShapes(look.shapes, x, y);
    drawWizPictures(look.pictures, x, y);
}

void eraseShapes(const WizShape* shapes, int x, int y, WizColourCode colour) {
    for (int steps = 0; shapes && steps < kMaxChain; ++steps, shapes = shapes->next) {
        WizShape copy = *shapes;
        // Cutting the copy's chain makes drawWizShapes draw this shape alone. An exclusive-or
        // shape is drawn again in its own colour, which cancels it; any other is drawn over in the
        // given colour.
        copy.next = nullptr;
        if (copy.mode != kTkXor) {
            copy.mode = kTkCopy;
            copy.colour = colour;
        }
        drawWizShapes(&copy, x, y);
    }
}

// Label placement by the alignment bits; colours and mode come from the first label.
void drawControlLabel(const WizControl* c, const WizDialog* d) {
    if (!c->label) return;
    const int alignment = (c->look & wiz_look::kAlignMask) >> wiz_look::kAlignShift;
    // Alignment 0 draws no label at all, 1 to 3 draw the first one, and higher values draw the
    // whole chain.
    if (alignment == 0) return;
    if (alignment <= 3) {
        drawSingleLabel(c, d, alignment);
    } else {
        drawEveryLabel(c, d, alignment);
    }
}

}  // namespace wiz_detail

void drawWizControls(WizControl* first, WizDialog* dialog, int count) {
    if (!dialog) return;
    for (int steps = 0; first && count != 0 && steps < kMaxChain; ++steps) {
        // A disabled control is not drawn but still uses up one of the count.
        if (!isDisabled(first)) drawOneControl(first, dialog);
        first = first->next;
        if (count > 0) --count;
    }
}

// The invert looks leave the label's colour byte as the template has it: an inverted control
// is always drawn label first and inverted after, which shows the swapped colours.
void showPressedLook(WizControl* control, WizDialog* dialog) {
    // The pressed test makes a repeated call harmless; without it a second inversion would wipe
    // out the first. dragControl relies on this, since it calls here for every move inside the
    // control.
    if (!control || !dialog || isPressed(control)) return;
    control->look |= wiz_look::kPressed;
    drawPressed(control, dialog);
}

void hidePressedLook(WizControl* control, WizDialog* dialog) {
    if (!control || !dialog || !isPressed(control)) return;
    // The flag is cleared but the style bits stay, so the switch can still tell how the look was
    // drawn.
    control->look &= ~wiz_look::kPressed;
    switch (control->look & wiz_look::kPressedMask) {
        case wiz_look::kPressedInvert:
            invertRect(controlRect(control, dialog));
            break;
        case wiz_look::kPressedShapes:
        case wiz_look::kPressedPictures:
            undrawLook(control, dialog, control->pressedLook);
            break;
        default:
            break;
    }
}

namespace {

// A focus change while the control shows an inverted pressed look (an activation callback
// moving the focus) is drawn on the plain control and the inversion put back over it, so that
// taking the pressed look off afterwards leaves the control as it should look.
struct PressedInversionLifted {
    const WizControl* control;
    const WizDialog* dialog;
    bool lifted;
    // Whether to lift is settled once, here, so the destructor inverts exactly when the
    // constructor did, even if the flags change in between.
    PressedInversionLifted(const WizControl* c, const WizDialog* d)
        : control(c),
          dialog(d),
          lifted(isPressed(c) && (c->look & wiz_look::kPressedMask) == wiz_look::kPressedInvert) {
        if (lifted) invertRect(controlRect(control, dialog));
    }
    ~PressedInversionLifted() {
        if (lifted) invertRect(controlRect(control, dialog));
    }
};

}  // namespace

void showFocusLook(WizControl* control, WizDialog* dialog) {
    if (!control || !dialog || isFocused(control)) return;
    control->look |= wiz_look::kFocused;
    // Lives to the end of the function, so drawFocus works on the plain control and the inversion
    // returns afterwards.
    PressedInversionLifted plain(control, dialog);
    drawFocus(control, dialog);
}

void hideFocusLook(WizControl* control, WizDialog* dialog) {
    if (!control || !dialog || !isFocused(control)) return;
    control->look &= ~wiz_look::kFocused;
    {
        // The inner block ends this object's life, and so puts the inversion back, before the
        // field's value is stored.
        PressedInversionLifted plain(control, dialog);
        if (control->look & wiz_look::kFocusInvert) invertRect(controlRect(control, dialog));
        if (control->look & (wiz_look::kFocusShapes | wiz_look::kFocusPictures)) {
            undrawLook(control, dialog, control->focusLook);
        }
    }
    if (isTextField(control)) storeFieldValue(control);
}

void enableWizControl(WizControl* control, bool on) {
    // Only the flag changes and nothing is drawn, so the caller has to redraw the control, or
    // clear its area with clearWizControl, for the change to show.
    if (!control) return;
    if (on) {
        control->look &= ~wiz_look::kDisabled;
    } else {
        control->look |= wiz_look::kDisabled;
    }
}

void clearWizControl(WizControl* control, WizDialog* dialog, WizColourCode colour) {
    if (!control || !dialog) return;
    const int left = controlLeft(control, dialog);
    const int top = controlTop(control, dialog);
    // Shrinks the area by one on each side so that a frame along the control's edge stays. The
    // control's flags are not touched.
    const TkRect inside{i16(left + 1), i16(top + 1), i16(left + control->width - 1),
                        i16(top + control->height - 1)};
    fillRect(inside, colour, kTkCopy);
}
