// Building blocks of the results, record and drill dialogs.
#include "results/dialog_parts.h"

#include <cstdio>

namespace dialog_parts {

namespace {

// Narrows to the 16-bit fields of the controls; a value outside -32768..32767 would not survive.
int16_t i16(int value) {
    return static_cast<int16_t>(value);
}

}  // namespace

// The control points at the frames, label and keys of this same Button, so build it where it will
// stay: a copy or a move would leave the control pointing into the old object.
void Button::build(int16_t id, int x, int y, int width, int height, const char* text,
                   uint16_t keyMask, uint8_t behaviour) {
    frame.set(0, 0, width, height - 1);
    // The focus frame starts one pixel further up and left: a 40 by 12 button passes (0, 0, 40,
    // 11) for the frame and (-1, -1, 41, 12) here.
    focusFrame.set(-1, -1, width + 1, height);
    label = WizLabel{0, wizColours.messageText, kTkCopy, 0, 0, text, nullptr};
    keys = WizKeys{keyMask, 0, 0, 0, 0, nullptr, nullptr};
    // Clears links, focus and anything else set earlier, so linkControls and setFocus have to come
    // after build.
    control = WizControl{};
    control.x = i16(x);
    control.y = i16(y);
    control.width = i16(width);
    control.height = i16(height);
    control.look = wiz_look::kPressedInvert | wiz_look::kFocusShapes | wiz_look::kAlignCentre;
    control.behaviour = behaviour;
    control.kind = wiz_kind::kPlain;
    control.normalLook.shapes = &frame.shape;
    control.focusLook.shapes = &focusFrame.shape;
    control.label = &label;
    control.id = id;
    control.keys = &keys;
}

// Adds to the mask that build stored, so call it after build, which would wipe the hot key again.
void Button::setHotKey(uint8_t code, bool extended) {
    keys.mask |= wiz_key::kHotKeys;
    keys.hotKey1 = code;
    keys.hotKey1Extended = extended ? 1 : 0;
}

void Button::setFocus(bool on) {
    if (on) {
        control.look |= wiz_look::kFocused;
    } else {
        control.look &= static_cast<uint16_t>(~wiz_look::kFocused);
    }
}

// Empties the text, so setNumber has to follow. As with Button, the control points into this
// object, which must not be moved afterwards.
void NumberField::build(int16_t id, int x, int y, int width, int height, int maxChars) {
    frame.set(0, 0, width, height - 1);
    text[0] = '\0';
    field = WizTextField{};
    field.flags = wiz_field::kFitWidth | wiz_field::kCaretToEnd | wiz_field::kNumeric;
    field.text = text;
    field.colour = wizColours.messageText;
    field.mode = kTkCopy;
    // Takes the smaller of the two limits, so a caller cannot ask for more digits than a numeric
    // field allows.
    field.maxChars =
        i16(maxChars < wiz_field::kNumericMaxChars ? maxChars : wiz_field::kNumericMaxChars);
    keys = WizKeys{wiz_key::kTab, 0, 0, 0, 0, nullptr, nullptr};
    control = WizControl{};
    control.x = i16(x);
    control.y = i16(y);
    control.width = i16(width);
    control.height = i16(height);
    control.look = wiz_look::kPressedNone | wiz_look::kFocusShapes;
    control.behaviour = wiz_behaviour::kTakesFocus;
    control.kind = wiz_kind::kTextField;
    control.normalLook.shapes = &frame.shape;
    control.kindData.textField = &field;
    control.id = id;
    control.keys = &keys;
}

// Sets the value and the text together so that they agree. A 32-bit value needs at most 11
// characters, well within the buffer.
void NumberField::setNumber(long value) {
    field.value = static_cast<int32_t>(value);
    std::snprintf(text, sizeof text, "%ld", value);
}

// Reads the text rather than field.value, so the answer follows what the buffer holds now.
long NumberField::number() const {
    return wizFieldNumber(text);
}

WizShape* DialogFrame::build(int width, int height) {
    return setWizDoubleFrame(outer, inner, width, height);
}

WizDialog zoomingDialog(int16_t id, int width, int height) {
    WizDialog d{};
    d.flags = wiz_dialog::kSaveUnder;
    d.width = static_cast<int16_t>(width);
    d.height = static_cast<int16_t>(height);
    d.colour = kWizHighlightColour;
    d.id = id;
    d.zoomX = 160;
    d.zoomY = 100;
    return d;
}

// Overwrites old links at both ends, so controls can be linked again in another order. An empty
// list gives null; a null entry is not allowed.
WizControl* linkControls(std::initializer_list<WizControl*> controls) {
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

}  // namespace dialog_parts
