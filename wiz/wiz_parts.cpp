// SPDX-License-Identifier: GPL-3.0-or-later
// The parts dialog templates are built from: frames, push buttons, fields, the arrow pictures,
// the dialog record and the control list.
#include "wiz/wiz_parts.h"

#include <cstdio>

namespace {

// Plain narrowing without a range check: 40000 would become -25536, so coordinates have to fit 16
// bits.
int16_t i16(int value) {
    return static_cast<int16_t>(value);
}

// A control of the given kind at (x, y) of its dialog, unlinked.
WizControl placedControl(int16_t id, int x, int y, int width, int height, uint16_t kind) {
    WizControl c{};
    c.x = i16(x);
    c.y = i16(y);
    c.width = i16(width);
    c.height = i16(height);
    c.kind = kind;
    c.id = id;
    return c;
}

}  // namespace

// The fifth point repeats the first to close the outline. The shape refers to this object's own
// points, so the frame must stay where it is while a dialog uses it.
WizShape* WizFrame::set(int left, int top, int right, int bottom, WizShape* next) {
    points[0] = {i16(left), i16(top)};
    points[1] = {i16(right), i16(top)};
    points[2] = {i16(right), i16(bottom)};
    points[3] = {i16(left), i16(bottom)};
    points[4] = points[0];
    shape = WizShape{0, 0, kWizNormalColour, 0, kTkCopy, 5, points, next, 1, 1};
    return &shape;
}

// For 100 by 50 the outer frame runs from (0, 0) to (100, 49) and the inner from (2, 2) to (98,
// 47). The chain goes outer, inner, then `next`.
WizShape* WizDoubleFrame::build(int width, int height, WizShape* next) {
    WizShape* in = inner.set(2, 2, width - 2, height - 3, next);
    return outer.set(0, 0, width, height - 1, in);
}

void WizButton::build(int16_t id, int x, int y, int width, int height, const char* text,
                      uint16_t keyMask, uint8_t behaviour) {
    frame.set(0, 0, width, height - 1);
    // One pixel outside the normal frame on all sides, so the focus outline surrounds it and does
    // not overdraw it.
    focusFrame.set(-1, -1, width + 1, height);
    label = WizLabel{0, wizColours.messageText, kTkCopy, 0, 0, text, nullptr};
    // Both hot key slots are cleared and the control below is reset, links included, so setHotKey,
    // setFocus and linkWizControls have to come after build.
    keys = WizKeys{keyMask, 0, 0, 0, 0, nullptr, nullptr};
    control = placedControl(id, x, y, width, height, wiz_kind::kPlain);
    control.look = kWizButtonLook;
    control.behaviour = behaviour;
    control.normalLook.shapes = &frame.shape;
    control.focusLook.shapes = &focusFrame.shape;
    control.label = &label;
    control.keys = &keys;
}

void WizButton::setHotKey(uint8_t code, bool extended) {
    // Without this bit matchesHotKey ignores the slots altogether.
    keys.mask |= wiz_key::kHotKeys;
    keys.hotKey1 = code;
    keys.hotKey1Extended = extended ? 1 : 0;
}

// Changes the flag only: nothing is drawn, and no other control loses its own flag.
void WizButton::setFocus(bool on) {
    if (on) {
        control.look |= wiz_look::kFocused;
    } else {
        control.look &= static_cast<uint16_t>(~wiz_look::kFocused);
    }
}

void WizField::build(int16_t id, int x, int y, int width, int height, char* text, int maxChars,
                     uint8_t flags) {
    frame.set(0, 0, width, height - 1);
    field = WizTextField{};
    field.flags = flags;
    // The caller's buffer is used directly, so it must outlive the dialog.
    field.text = text;
    field.colour = wizColours.messageText;
    field.mode = kTkCopy;
    field.maxChars = i16(maxChars);
    // Only Tab is in the mask. Arrow keys therefore skip the field when moving the focus, and a
    // space is typed into it instead of activating it.
    keys = WizKeys{wiz_key::kTab, 0, 0, 0, 0, nullptr, nullptr};
    control = placedControl(id, x, y, width, height, wiz_kind::kTextField);
    control.look = wiz_look::kPressedNone;
    control.behaviour = wiz_behaviour::kTakesFocus;
    control.normalLook.shapes = &frame.shape;
    control.kindData.textField = &field;
    control.keys = &keys;
}

void WizNumberField::build(int16_t id, int x, int y, int width, int height, int maxChars) {
    text[0] = '\0';
    // This resets the whole field record, so a starting number has to be set after build.
    WizField::build(id, x, y, width, height, text,
                    maxChars < wiz_field::kNumericMaxChars ? maxChars : wiz_field::kNumericMaxChars,
                    wiz_field::kFitWidth | wiz_field::kCaretToEnd | wiz_field::kNumeric);
    // Losing the focus redraws the frame.
    control.look |= wiz_look::kFocusShapes;
}

// The number is kept twice, as a value and as text, and both are set here so they agree. It should
// fit 32 bits, as the stored value is narrowed.
void WizNumberField::setNumber(long value) {
    field.value = static_cast<int32_t>(value);
    std::snprintf(text, sizeof text, "%ld", value);
}

// Parsed from the text, which is what typing changes, and not from field.value.
long WizNumberField::number() const {
    return wizFieldNumber(text);
}

void WizArrowPicture::build(bool pointsUp, bool cga) {
    static const char* const kRowsUp[] = {"...#...", "..###..", ".#####.",
                                          "#######", "..###..", "..###.."};
    // Four pixels of 2 bits or two of 4 bits fill a byte, so a row of 8 pixels takes 2 or 4 bytes.
    // Paper is the value with all of a pixel's bits set.
    const int perByte = cga ? 4 : 2;
    const int bits = 8 / perByte;
    const int rowBytes = 8 / perByte;
    const uint8_t paper = cga ? 3 : 15;
    pixels.fill(0);
    for (int y = 0; y < 6; ++y) {
        // The down arrow is the same picture read from the bottom row up.
        const char* row = kRowsUp[pointsUp ? y : 5 - y];
        for (int x = 0; x < 8; ++x) {
            // The eighth pixel only pads the row to whole bytes and is always paper.
            const uint8_t value = (x < 7 && row[x] == '#') ? 0 : paper;
            // The leftmost pixel takes the highest bits. With x = 5 and four pixels to a byte, the
            // shift is 8 - 2 * 2 = 4 in the row's second byte.
            const int shift = 8 - bits * (x % perByte + 1);
            pixels[static_cast<size_t>(y * rowBytes + x / perByte)] |=
                static_cast<uint8_t>(value << shift);
        }
    }
    bitmap = TkBitmap{0, 0, 0, static_cast<uint8_t>(rowBytes), 0, 0, 7, 6};
    picture = WizPicture{
        &bitmap, std::span<const uint8_t>(pixels.data(), 6 * rowBytes), kTkCopy, 3, 2, nullptr};
}

// List order becomes chain order, which decides Tab order and which control wins a shared hot key
// or an overlapping press. Old links are overwritten. Entries must be non-null and distinct, since
// one listed twice running would become its own next; an empty list gives null.
WizControl* linkWizControls(std::initializer_list<WizControl*> controls) {
    WizControl* previous = nullptr;
    WizControl* first = nullptr;
    for (WizControl* c : controls) {
        c->prev = previous;
        c->next = nullptr;
        if (previous) previous->next = c;
        if (!first) first = c;
        previous = c;
    }
    return first;
}

// Controls, shapes and pictures start out null for the caller to attach, as buildBox does.
WizDialog makeWizDialog(int16_t id, int width, int height, uint16_t flags) {
    WizDialog d{};
    d.flags = flags;
    d.width = i16(width);
    d.height = i16(height);
    d.colour = kWizHighlightColour;
    d.id = id;
    d.zoomX = 160;
    d.zoomY = 100;
    return d;
}
