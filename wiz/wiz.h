// SPDX-License-Identifier: GPL-3.0-or-later
// Wizard dialogs, their controls, message and input boxes, and the helpers every screen uses.
//
// Dialogs and controls are statically initialised templates: callers patch sizes, texts and
// flags and then open them. A dialog is drawn over the current screen (optionally saving what
// was under it), runs its own event loop over the input queue (DoDialog) and answers the
// control that ended it. The templates are built from the parts of wiz/wiz_parts.h.
#pragma once

#include <cstdint>
#include <span>

#include "core/program.h"  // fatalError, waitTicks, wizError
#include "toolkit/input/events.h"
#include "toolkit/resources/resources.h"
#include "toolkit/toolkit.h"

struct WizDialog;
struct WizControl;

using WizDialogHook = void (*)(WizDialog* dialog);
using WizControlHook = void (*)(WizControl* control, WizDialog* dialog);
using WizCharHook = void (*)(WizControl* control, WizDialog* dialog, uint8_t character);
using WizEventHook = void (*)(WizEvent* event);

// ---------------------------------------------------------------------------------------------
// Colours

// A colour code byte, resolved before every fill: 0 the normal colour, 0x44 the disabled
// colour, 0xFF the highlight colour; any other value is used as it is. On CGA-class displays the
// low four bits then pick one of the four solid CGA pattern bytes.
using WizColourCode = uint8_t;

constexpr WizColourCode kWizNormalColour = 0x00;
constexpr WizColourCode kWizDisabledColour = 0x44;
constexpr WizColourCode kWizHighlightColour = 0xFF;

struct WizColours {
    uint8_t normal = 0x00;
    uint8_t disabled = 0x44;
    uint8_t highlight = 0xFF;
    uint8_t inversion = 0xFF;    // exclusive-or pattern of the invert looks
    uint8_t messageText = 0x0F;  // text colour of message-box lines: black on white
};
extern WizColours wizColours;

// The pattern byte a colour code stands for on the display in effect.
uint8_t resolveWizColour(WizColourCode code);
// tkPenPattern with the resolved colour repeated eight times.
void setWizColour(WizColourCode code);

// ---------------------------------------------------------------------------------------------
// Labels, shapes and pictures

// A text. The colour byte is what tkTextColor takes; y is the text baseline.
struct WizLabel {
    uint8_t flags;
    uint8_t colour;
    uint8_t mode;
    int16_t x;
    int16_t y;
    const char* text;
    WizLabel* next;
};

struct WizPoint {
    int16_t x;
    int16_t y;
};

// A polyline: pen size, transfer mode and colour, then lines from the first point through the
// others, all relative to the origin.
struct WizShape {
    int16_t x;
    int16_t y;
    WizColourCode colour;
    uint8_t spare;
    uint8_t mode;
    uint8_t count;
    const WizPoint* points;
    WizShape* next;
    uint8_t penWidth;
    uint8_t penHeight;
};

// A bitmap drawn at the owner's position plus (x, y). The pixels are the bitmap source; the
// descriptor's pixelOffset counts from their start.
struct WizPicture {
    TkBitmap* bitmap;
    std::span<const uint8_t> pixels;
    uint8_t mode;
    int16_t x;
    int16_t y;
    WizPicture* next;
};

// Chains are drawn relative to (x, y); count -1 draws the whole chain.
void drawWizLabels(const WizLabel* labels, int x, int y, int count = -1);
void drawWizShapes(const WizShape* shapes, int x, int y, int count = -1);
void drawWizPictures(const WizPicture* pictures, int x, int y, int count = -1);

// ---------------------------------------------------------------------------------------------
// Controls

// A look is a shape chain or a picture chain (the control's look bits tell templates which to
// fill in); whichever chain is present is drawn.
struct WizLook {
    WizShape* shapes = nullptr;
    WizPicture* pictures = nullptr;
};

struct WizKeys {
    uint16_t mask;
    uint8_t hotKey1;
    uint8_t hotKey1Extended;  // 0 an ASCII code, 1 a scan code
    uint8_t hotKey2;
    uint8_t hotKey2Extended;
    WizControlHook onActivate;
    WizControlHook onDoubleClick;
};

namespace wiz_key {
constexpr uint16_t kTab = 0x01, kLeft = 0x02, kRight = 0x04, kUp = 0x08, kDown = 0x10,
                   kAutoRepeat = 0x20, kEnter = 0x40, kSpace = 0x80, kHotKeys = 0x100;
}

struct WizTextField {
    uint8_t flags;
    char* text;  // NUL-terminated; room for maxChars characters and the NUL
    uint8_t colour;
    uint8_t mode;
    int16_t caretX;  // pixels from the text start
    int16_t caret;   // characters
    int16_t maxChars;
    int16_t maxWidth;
    int16_t length;
    int16_t textX;  // screen position of the text (y is the baseline), set when drawn
    int16_t textY;
    int32_t value;
    WizControlHook onEnter;
    WizCharHook keyFilter;   // when set, every typed character goes here instead
    WizCharHook onOverflow;  // a character that does not fit; 0xCB / 0xCD for Left / Right
};

namespace wiz_field {
constexpr uint8_t kFitWidth = 0x01;    // maxWidth := control width - 4 whenever drawn
constexpr uint8_t kCaretToEnd = 0x02;  // caret after the text whenever drawn
constexpr uint8_t kNumeric = 0x04;
constexpr uint8_t kEnterEnds = 0x10;
constexpr uint8_t kCaretVisible = 0x20;  // state
// The keys a field takes beside characters: each key's scan code with bit 7 set, codes of the
// PC character set's box drawing, which no one types (0x80..0x82 are the letters Ç, ü, é).
constexpr uint8_t kDelete = 0xD3, kEnd = 0xCF, kHome = 0xC7;
constexpr uint8_t kOverflowLeft = 0xCB, kOverflowRight = 0xCD;
constexpr int kNumericMaxChars = 10;
}  // namespace wiz_field

struct WizScrollBar {
    uint16_t flags;
    int16_t totalX;
    int16_t totalY;
    int16_t firstX;
    int16_t firstY;
    int16_t visibleX;
    int16_t visibleY;
    WizColourCode colour;
    int16_t thumbWidth;
    int16_t thumbHeight;
    int16_t thumbX;
    int16_t thumbY;
};

namespace wiz_scroll {
constexpr uint16_t kVertical = 0x02;
}

struct WizKindData {
    WizTextField* textField = nullptr;
    WizScrollBar* scrollBar = nullptr;
};

struct WizControl {
    WizControl* next;
    WizControl* prev;
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
    uint16_t look;
    uint8_t behaviour;
    uint8_t toggle;
    uint16_t kind;
    WizLook normalLook;
    WizLook pressedLook;
    WizLook focusLook;
    WizLabel* label;
    uint32_t group;
    WizKindData kindData;
    int16_t id;
    WizKeys* keys;
};

namespace wiz_look {
// Pressed look: the low three bits.
constexpr uint16_t kPressedMask = 0x07, kPressedInvert = 0, kPressedShapes = 1,
                   kPressedPictures = 2, kPressedNone = 3;
constexpr uint16_t kNormalPictures = 0x04;
// Focus look.
constexpr uint16_t kFocusInvert = 0x08, kFocusShapes = 0x10, kFocusPictures = 0x20, kNoFocus = 0x40;
// State.
constexpr uint16_t kFocused = 0x80, kPressed = 0x100, kDisabled = 0x200;
// Label alignment, bits 12-14.
constexpr int kAlignShift = 12;
constexpr uint16_t kAlignMask = 0x7000;
constexpr uint16_t kAlignNone = 0x0000, kAlignCentre = 0x1000, kAlignLeft = 0x2000,
                   kAlignRight = 0x3000, kAlignAllLeft = 0x4000, kAlignAllRight = 0x5000,
                   kAlignAllCentre = 0x6000, kAlignAllOwn = 0x7000;
}  // namespace wiz_look

namespace wiz_behaviour {
constexpr uint8_t kActOnPress = 0x02, kEndsDialog = 0x04, kTakesFocus = 0x08;
}

namespace wiz_kind {
constexpr uint16_t kPlain = 1, kScrollBar = 2, kTextField = 4;
}

void drawWizControls(WizControl* first, WizDialog* dialog, int count = -1);
void showPressedLook(WizControl* control, WizDialog* dialog);
void hidePressedLook(WizControl* control, WizDialog* dialog);
void showFocusLook(WizControl* control, WizDialog* dialog);
void hideFocusLook(WizControl* control, WizDialog* dialog);
// Moves the top dialog's focus to the control (a callback sending the user back to a field).
void focusWizControl(WizControl* control);
void enableWizControl(WizControl* control, bool on);
void clearWizControl(WizControl* control, WizDialog* dialog, WizColourCode colour);
void redrawScrollBar(WizControl* control, WizDialog* dialog);

// The text of a field as a number: an optional '-' and digits, clamped to 32 bits.
int32_t wizFieldNumber(const char* text);

// ---------------------------------------------------------------------------------------------
// Dialogs

struct WizDialog {
    uint16_t flags;
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
    WizColourCode colour;
    WizPicture* pictures;
    WizControl* controls;
    WizLabel* labels;
    WizShape* shapes;
    WizDialogHook beforeDraw;
    WizDialogHook afterDraw;
    WizDialogHook onClose;
    int16_t id;
    BlockHolder saveBuffer;  // what the dialog covers, while it is open
    int16_t zoomX;
    int16_t zoomY;
    WizControl* savedLast;
    WizControl* savedFocus;
    WizControl* savedPressed;
    WizEvent* savedEvent;
};

namespace wiz_dialog {
constexpr uint16_t kSaveUnder = 0x01, kZoomOpen = 0x02, kZoomClose = 0x04, kNoShapes = 0x08,
                   kNoFill = 0x10, kCentreX = 0x20, kCentreY = 0x40;
}

constexpr int kWizStackDepth = 8;

// The dialog stack: index kWizStackDepth means empty; the top entry is the current dialog.
extern WizDialog* wizStack[kWizStackDepth];
extern int wizStackIndex;

// The dialog system's state for the top dialog.
struct WizDialogState {
    WizDialog* dialog;
    WizControl* first;
    WizControl* last;
    WizControl* focus;
    WizControl* pressed;  // the control under the pointer at the last press
    WizEvent* event;      // the event being processed
    WizControl* ending;   // the control that ended the dialog by a key
};
extern WizDialogState wizState;

// The controls' timers and pointer state.
struct WizControlState {
    bool repeatArmed;
    uint32_t repeatStart;
    bool repeating;
    bool pointerInside;
    WizControl* doubleClickCandidate;
    uint32_t doubleClickTime;
    bool doubleClickArmed;
    bool thumbDrag;
    int16_t lastDragY;
    uint32_t caretBlinkTime;
};
extern WizControlState wizControlState;

// Ticks of the auto-repeat delay, the double-click time and the caret blink.
constexpr uint32_t kWizRepeatDelay = 6;
constexpr uint32_t kWizDoubleClickTime = 6;
constexpr uint32_t kWizCaretBlink = 4;

// wizError, the error code of the last dialog operation, is core/'s (core/program.h).

// What DoDialog and the dispatchers answer on failure; its id is -1.
extern WizControl wizFailedControl;
inline WizControl* const kWizFailed = &wizFailedControl;

// Pushes and draws the dialog: 0, or -1 with wizError 1 (stack full) or 2 (no memory for the
// save buffer).
int openWizDialog(WizDialog* dialog, int x, int y);
// Pops and undraws the top dialog and makes its parent current again: 0, or -1 with wizError 3.
int closeWizDialog();
// Runs the top dialog until a control ends it; answers that control or kWizFailed. The
// callback, when given, sees (and may change or clear) every event before it is dispatched.
WizControl* DoDialog(WizEventHook callback = nullptr);
// Fetches one event into the caller's record and dispatches it: null, the ending control or
// kWizFailed.
WizControl* runWizDialogOnce(WizEvent* event);
WizControl* dispatchWizEvent(WizEvent* event);
// Opens the built-in full-screen dialog and makes it current without running it.
int openScreenDialog(WizControl* controls, WizPicture* pictures, WizShape* shapes, WizLabel* labels,
                     WizColourCode colour, uint16_t flags);

// ---------------------------------------------------------------------------------------------
// Message and input boxes

// Alignment codes of message lines.
namespace wiz_align {
constexpr uint16_t kLeft = 0x2000, kLeft2 = 0x4000, kRight = 0x3000, kRight2 = 0x5000,
                   kCentre = 0x6000;
}

// 0 the left button ended the box, 1 the right one, -1 failure (no lines, no right label, the
// dialog could not be opened or run).
int showMessageBox(int x, int y, const char* const* lines, const uint16_t* aligns, int count,
                   const char* leftLabel, const char* rightLabel, int leftIsDefault,
                   WizPicture* pictures);
// The message box with a text field for buffer (at most maxChars characters; the buffer holds
// maxChars + 1 bytes). Enter in the field answers 1.
int showInputBox(int x, int y, const char* const* lines, const uint16_t* aligns, int count,
                 char* buffer, int maxChars, const char* leftLabel, const char* rightLabel,
                 WizPicture* pictures);
// As showInputBox with a numeric field of at most 10 characters; the number goes to out (which
// also gives the number shown at first).
int showNumberBox(int x, int y, const char* const* lines, const uint16_t* aligns, int count,
                  int32_t* out, int maxChars, const char* leftLabel, const char* rightLabel,
                  WizPicture* pictures);
// Called after a message box has drawn its lines, with the box's frame (the hall of fame
// draws its scores so); null removes it.
using WizBoxDrawHook = void (*)(const TkRect& frame);
void setMessageBoxDrawHook(WizBoxDrawHook hook);
// The dialog flags of the message and input boxes (default 7: save under, zoom both ways).
void setMessageBoxFlags(uint16_t flags);
uint16_t getMessageBoxFlags();
// Hands the resource services (lookup prompts, critical errors, "no memory") their message
// boxes; start-up does it first of all.
void installResourceBoxes();
