// SPDX-License-Identifier: GPL-3.0-or-later
// The parts every dialog template is built from: frames, push buttons, text fields, the arrow
// pictures, the dialog record and the control list. A part owns the records its control points
// at, so it lives as long as the dialog does (a static or the caller's dialog record).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "wiz/wiz.h"

// ---------------------------------------------------------------------------------------------
// Frames

// A closed one-pixel polyline around (left, top)-(right, bottom) in the normal colour.
struct WizFrame {
    WizPoint points[5];
    WizShape shape;
    WizShape* set(int left, int top, int right, int bottom, WizShape* next = nullptr);
};

// A dialog's double black frame: one on its edge, one two pixels inside.
struct WizDoubleFrame {
    WizFrame outer;
    WizFrame inner;
    // Answers the chain (outer, inner, then next).
    WizShape* build(int width, int height, WizShape* next = nullptr);
};

// ---------------------------------------------------------------------------------------------
// Controls

constexpr int kWizButtonHeight = 11;
constexpr uint16_t kWizButtonLook =
    wiz_look::kPressedInvert | wiz_look::kFocusShapes | wiz_look::kAlignCentre;
// The keys of a button among buttons: Tab and the arrows move the focus, Enter and Space press.
constexpr uint16_t kWizButtonKeys = wiz_key::kTab | wiz_key::kLeft | wiz_key::kRight |
                                    wiz_key::kUp | wiz_key::kDown | wiz_key::kEnter |
                                    wiz_key::kSpace;

// A framed push button: inverted while pressed, a second frame around it while focused, its
// label centred in black.
struct WizButton {
    WizFrame frame;
    WizFrame focusFrame;
    WizLabel label;
    WizKeys keys;
    WizControl control;
    // keyMask says which keys reach and press it. It ends the dialog when pressed unless
    // `behaviour` says otherwise. The control is built unlinked (next is null).
    void build(int16_t id, int x, int y, int width, int height, const char* text, uint16_t keyMask,
               uint8_t behaviour = wiz_behaviour::kEndsDialog | wiz_behaviour::kTakesFocus);
    // The first hot key: an ASCII code, or a scan code when extended.
    void setHotKey(uint8_t code, bool extended = false);
    void setFocus(bool on);
};

// A text field in a frame (0, 0)-(width, height - 1), black ink, reached by Tab. The text holds
// maxChars characters and the NUL; `flags` are the field's wiz_field flags.
struct WizField {
    WizFrame frame;
    WizTextField field;
    WizKeys keys;
    WizControl control;
    void build(int16_t id, int x, int y, int width, int height, char* text, int maxChars,
               uint8_t flags);
};

// A numeric field of at most 10 characters holding its own text.
struct WizNumberField : WizField {
    char text[16];
    void build(int16_t id, int x, int y, int width, int height, int maxChars);
    void setNumber(long value);
    long number() const;
};

// The 7 x 6 up or down arrow of the arrow buttons: ink 0 on white, packed for the display class,
// shown at (3, 2) of its button.
struct WizArrowPicture {
    std::array<uint8_t, 24> pixels{};
    TkBitmap bitmap{};
    WizPicture picture{};
    void build(bool pointsUp, bool cga);
};

// Sets the next and previous links in list order; answers the first control.
WizControl* linkWizControls(std::initializer_list<WizControl*> controls);

// ---------------------------------------------------------------------------------------------
// Dialogs

// A dialog record of the given size on the highlight colour, zooming from and to the screen's
// centre when `flags` ask for it; the caller adds its controls, labels and shapes.
WizDialog makeWizDialog(int16_t id, int width, int height, uint16_t flags);
