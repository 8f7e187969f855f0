// Building blocks of the results, record and drill dialogs: framed push buttons, number
// fields, the double frame of a dialog, and linking controls into a list.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "wiz/wiz.h"

namespace dialog_parts {

using FrameShape = WizFrame;

// A framed push button: inverted while pressed, a second frame around it while focused.
struct Button {
    FrameShape frame;
    FrameShape focusFrame;
    WizLabel label;
    WizKeys keys;
    WizControl control;
    // Ends the dialog when activated unless `behaviour` says otherwise.
    void build(int16_t id, int x, int y, int width, int height, const char* text, uint16_t keyMask,
               uint8_t behaviour = wiz_behaviour::kEndsDialog | wiz_behaviour::kTakesFocus);
    void setHotKey(uint8_t code, bool extended);
    void setFocus(bool on);
};

// A numeric text field in a frame.
struct NumberField {
    FrameShape frame;
    WizTextField field;
    WizKeys keys;
    WizControl control;
    char text[16];
    void build(int16_t id, int x, int y, int width, int height, int maxChars);
    void setNumber(long value);
    long number() const;
};

// The dialog's double black frame: on its edge and two pixels inside.
struct DialogFrame {
    FrameShape outer;
    FrameShape inner;
    WizShape* build(int width, int height);
};

// A dialog with save-under in the highlight colour that zooms from and to the screen's centre;
// the caller adds its controls, labels and shapes.
WizDialog zoomingDialog(int16_t id, int width, int height);

// Sets the next and previous links in list order; answers the first control.
WizControl* linkControls(std::initializer_list<WizControl*> controls);

// Key masks of the buttons.
constexpr uint16_t kButtonKeys = wiz_key::kTab | wiz_key::kLeft | wiz_key::kRight | wiz_key::kUp |
                                 wiz_key::kDown | wiz_key::kEnter | wiz_key::kSpace;

}  // namespace dialog_parts
