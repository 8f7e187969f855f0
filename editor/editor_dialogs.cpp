// Parts shared by the editor's small dialogs: outlines and push buttons.
#include "editor/editor_internal.h"
#include "toolkit/toolkit.h"

namespace editor {

namespace {

// Fills in toolkit structures that the caller owns, for the push buttons and double outline of a
// small dialog.
constexpr uint8_t kTextColour = 0x0F;  // black on white
constexpr int kButtonHeight = 11;

int16_t i16(int value) {
    return static_cast<int16_t>(value);
}

}  // namespace

// The control points at the label, keys and frames inside the same object, so a built button must
// stay where it is while in use; a copy would still point into the original.
void DialogButton::build(int x, int y, int width, const char* text, int16_t id, uint16_t keyMask,
                         uint8_t hotKey, WizControl* next) {
    label = WizLabel{0, kTextColour, kTkCopy, 0, 0, text, nullptr};
    keys = WizKeys{keyMask, hotKey, 0, 0, 0, nullptr, nullptr};
    control = WizControl{};
    control.next = next;
    control.x = i16(x);
    control.y = i16(y);
    control.width = i16(width);
    control.height = kButtonHeight;
    control.look = wiz_look::kPressedInvert | wiz_look::kFocusShapes | wiz_look::kAlignCentre;
    control.behaviour = wiz_behaviour::kEndsDialog;
    control.kind = wiz_kind::kPlain;
    control.normalLook.shapes = frame.set(0, 0, width, kButtonHeight - 1);
    // One pixel outside the normal frame on each side: width 30 gives 0,0 to 30,10 and here -1,-1
    // to 31,11.
    control.focusLook.shapes = focusFrame.set(-1, -1, width + 1, kButtonHeight);
    control.label = &label;
    control.id = id;
    control.keys = &keys;
}

WizShape* dialogOutline(DialogFrame& outer, DialogFrame& inner, int width, int height,
                        WizShape* next) {
    return setWizDoubleFrame(outer, inner, width, height, next);
}

}  // namespace editor
