// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog stack, opening (save-under, zoom, drawing) and closing.
#include <algorithm>
#include <string>

#include "platform/platform.h"
#include "toolkit/input/events.h"
#include "toolkit/resources/resources.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"
#include "wiz/wiz_internal.h"

using namespace wiz_detail;

// Keeps the stack of open dialogs and opens and closes them, with wizState always describing the
// one being worked on. Opening parks the parent's list end, focus, pressed control and event in
// the parent itself, saves the screen beneath if asked, then links the controls and draws. Closing
// pops the stack, puts the screen back and restores the parked state. Dialogs must therefore close
// in the reverse order of opening, and a dialog object has to stay alive while it is on the stack,
// which stores only its pointer.
WizDialog* wizStack[kWizStackDepth] = {};
// The stack grows downwards: kWizStackDepth means empty, 0 means full, and otherwise the index is
// that of the top dialog.
int wizStackIndex = kWizStackDepth;
WizDialogState wizState{};
// Being disabled, it is passed over by drawWizControls and pressControl returns false for it.
WizControl wizFailedControl{.next = nullptr,
                            .prev = nullptr,
                            .x = 0,
                            .y = 0,
                            .width = 0,
                            .height = 0,
                            .look = wiz_look::kDisabled,
                            .behaviour = 0,
                            .toggle = 0,
                            .kind = 0,
                            .normalLook = {},
                            .pressedLook = {},
                            .focusLook = {},
                            .label = nullptr,
                            .group = 0,
                            .kindData = {},
                            .id = -1,
                            .keys = nullptr};

namespace {

constexpr char kSaveBufferName[] = "WizDialog";
constexpr int kSaveBufferSpare = 320;
// Serves both as the number of frames and as the divisor of each step in towards.
constexpr int kZoomSteps = 3;

TkRect dialogRect(const WizDialog* d) {
    // Right and bottom are x + width and y + height, so a full-screen dialog of 319 by 199 at 0, 0
    // ends on column 319 and row 199.
    return {d->x, d->y, i16(d->x + d->width), i16(d->y + d->height)};
}

// Halving as an unsigned word; a dialog larger than the screen starts at the edge.
int centred(int screenSpan, int size) {
    // A dialog 200 wide in a span of 319 starts at 59, the odd column being dropped by the
    // division.
    return size >= screenSpan ? 0 : (screenSpan - size) / 2;
}

// Screen saving copies whole byte columns: 8-pixel columns of two pixels a byte on EGA-class
// displays, 4-pixel columns of four pixels a byte on CGA-class ones.
int saveBufferBytes(const WizDialog* d) {
    const int column = tkCgaClass() ? 4 : 8;
    const int perByte = tkCgaClass() ? 4 : 2;
    // Adding 8 before rounding down takes in the column that holds the right edge. On an EGA-class
    // display, x 10, width 100 and height 50 give 8 to 112, so 104 * 51 / 2 = 2652 bytes plus the
    // spare 320.
    const int right = (d->x + d->width + 8) / column * column;
    const int left = d->x / column * column;
    const int bytes = (right - left) * (d->height + 1) / perByte + kSaveBufferSpare;
    return std::max(bytes, tkSaveBufferSize(dialogRect(d)) + kSaveBufferSpare);
}

bool saveUnder(WizDialog* d) {
    // The size and rectangle depend on d->x and d->y, so the final position must be set first, and
    // nothing of the dialog may be drawn yet. False means that no buffer was obtained.
    d->saveBuffer = allocNamed(kSaveBufferName, static_cast<size_t>(saveBufferBytes(d)));
    if (!d->saveBuffer) return false;
    const TkRect r = dialogRect(d);
    tkSetSaveBuffer(d->saveBuffer->span());
    tkSaveRect(&r);
    return true;
}

void restoreUnder(WizDialog* d) {
    if (!d->saveBuffer) return;
    const TkRect r = dialogRect(d);
    tkSetRestoreBuffer(d->saveBuffer->span());
    tkRestoreRect(&r);
    d->saveBuffer.reset();
}

void frame(const TkRect& r) {
    tkFrameRect(&r);
    plat::idle();  // lets a window show the step
}

int towards(int from, int to) {
    // Each step covers a third of the remaining way, so the frames never arrive at the target:
    // from 157 towards 0 they stand at 157, 105 and 70.
    return from + (to - from) / kZoomSteps;
}

// Three exclusive-or frames, each erased again, stepping from `from` towards `to`.
void zoom(TkRect from, const TkRect& to) {
    tkPenMode(kTkXor);
    setWizColour(kWizHighlightColour);
    tkPenSize(1, 1);
    tkHideCursor();
    for (int i = 0; i < kZoomSteps; ++i) {
        frame(from);
        const TkRect previous = from;
        from = {i16(towards(from.left, to.left)), i16(towards(from.top, to.top)),
                i16(towards(from.right, to.right)), i16(towards(from.bottom, to.bottom))};
        // The second exclusive-or drawing of the same rectangle removes it, which needs the pen
        // mode, colour and size unchanged since the first. It skips plat::idle, so only the
        // visible frame is given time on screen.
        tkFrameRect(&previous);
    }
    tkShowCursor();
}

TkRect zoomPoint(const WizDialog* d) {
    return {i16(d->zoomX - 3), i16(d->zoomY - 3), i16(d->zoomX + 3), i16(d->zoomY + 3)};
}

// The controls in screen coordinates with their (first) label, so that a script can find a
// control by what it reads.
std::string controlsJson(const WizDialog* d) {
    std::string out = "[";
    int steps = 0;
    for (const WizControl* c = d->controls; c && steps < kMaxChain; c = c->next, ++steps) {
        if (steps) out += ',';
        const char* label = c->label ? c->label->text : nullptr;
        out += "{\"id\":" + std::to_string(c->id) + ",\"x\":" + std::to_string(controlLeft(c, d)) +
               ",\"y\":" + std::to_string(controlTop(c, d)) + ",\"w\":" + std::to_string(c->width) +
               ",\"h\":" + std::to_string(c->height) +
               ",\"label\":" + (label ? plat::traceString(label) : std::string("null")) + "}";
    }
    return out + "]";
}

void traceDialog(const char* ev, const WizDialog* d, bool withControls) {
    plat::TraceEvent line(ev);
    line.num("id", d->id).num("x", d->x).num("y", d->y).num("w", d->width).num("h", d->height);
    // The JSON text is built only while a trace is active, which spares an ordinary open the work.
    if (withControls && plat::traceActive()) line.json("controls", controlsJson(d));
    line.emit();
}

void parkState(WizDialog* parent) {
    // The first control is not saved, since unparkState takes it again from parent->controls. A
    // field added to WizDialogState that must survive a nested dialog needs saving here and
    // restoring there.
    parent->savedLast = wizState.last;
    parent->savedFocus = wizState.focus;
    parent->savedPressed = wizState.pressed;
    parent->savedEvent = wizState.event;
}

void unparkState(WizDialog* parent) {
    wizState.dialog = parent;
    wizState.first = parent->controls;
    wizState.last = parent->savedLast;
    wizState.focus = parent->savedFocus;
    wizState.pressed = parent->savedPressed;
    wizState.event = parent->savedEvent;
    wizState.ending = nullptr;
}

void makeCurrent(WizDialog* d) {
    wizState.dialog = d;
    wizState.first = d->controls;
    // Rebuilds the prev pointers from next, so a control list has to be joined only through next
    // before its dialog opens.
    wizState.last = linkControls(d);
    wizState.focus = firstFocusFlagged(d);
    wizState.pressed = nullptr;
    wizState.event = nullptr;
    wizState.ending = nullptr;
}

void drawDialog(WizDialog* d) {
    tkPenMode(kTkCopy);
    setWizColour(d->colour);
    if (!(d->flags & wiz_dialog::kNoFill)) {
        const TkRect r = dialogRect(d);
        tkPaintRect(&r);
    }
    // Later layers cover earlier ones: fill, labels, shapes, controls, then pictures.
    drawWizLabels(d->labels, d->x, d->y);
    reportLabelsBeyondDialog(d);
    if (!(d->flags & wiz_dialog::kNoShapes)) drawWizShapes(d->shapes, d->x, d->y);
    drawWizControls(d->controls, d);
    drawWizPictures(d->pictures, d->x, d->y);
}

WizDialog* topDialog() {
    return wizStackIndex < kWizStackDepth ? wizStack[wizStackIndex] : nullptr;
}

WizDialog screenDialog{};

// The dialog whose opening flushed the input, until DoDialog first runs on it.
WizDialog* flushedAtOpen = nullptr;

}  // namespace

namespace wiz_detail {

bool takeFlushAtOpen(const WizDialog* dialog) {
    const bool fresh = dialog == flushedAtOpen;
    // The mark is good for one question: it is cleared whether or not the dialog matches, so a
    // second call returns false.
    flushedAtOpen = nullptr;
    return fresh;
}

WizControl* linkControls(WizDialog* dialog) {
    WizControl* previous = nullptr;
    int steps = 0;
    for (WizControl* c = dialog->controls; c && steps < kMaxChain; c = c->next, ++steps) {
        c->prev = previous;
        previous = c;
    }
    // A list that loops is cut where the walk stopped.
    if (previous && steps >= kMaxChain) previous->next = nullptr;
    return previous;
}

WizControl* firstFocusFlagged(WizDialog* dialog) {
    int steps = 0;
    for (WizControl* c = dialog->controls; c && steps < kMaxChain; c = c->next, ++steps) {
        if (isFocused(c)) return c;
    }
    return nullptr;
}

}  // namespace wiz_detail

int openWizDialog(WizDialog* dialog, int x, int y) {
    // Failure returns -1 with the reason in wizError: 1 for a full stack, 2 for no save buffer. A
    // null dialog returns -1 and leaves wizError at 0.
    wizError = 0;
    if (!dialog) return -1;
    if (wizStackIndex <= 0) {
        wizError = 1;
        return -1;
    }
    // Input made before the dialog was asked for must not act on it; what comes while it zooms
    // open is meant for it and is kept for DoDialog.
    flushEvents();
    flushedAtOpen = dialog;
    // Must come before the push, while topDialog still finds the parent and wizState still holds
    // its values.
    if (WizDialog* parent = topDialog()) parkState(parent);
    wizStack[--wizStackIndex] = dialog;

    if (dialog->flags & wiz_dialog::kCentreX) x = centred(319, dialog->width);
    if (dialog->flags & wiz_dialog::kCentreY) y = centred(199, dialog->height);
    dialog->x = i16(x);
    dialog->y = i16(y);
    dialog->saveBuffer.reset();
    if ((dialog->flags & wiz_dialog::kSaveUnder) && !saveUnder(dialog)) {
        // Only the push needs undoing, because makeCurrent has not run and wizState still
        // describes the parent.
        wizStack[wizStackIndex++] = nullptr;
        wizError = 2;
        return -1;
    }

    PortKeeper port;
    // Made current before the callbacks, so that beforeDraw and afterDraw already find this
    // dialog's list and focus in wizState.
    makeCurrent(dialog);
    resetControlState();
    if (dialog->beforeDraw) dialog->beforeDraw(dialog);
    traceDialog("dialog-open", dialog, true);
    if (dialog->flags & wiz_dialog::kZoomOpen) zoom(zoomPoint(dialog), dialogRect(dialog));
    drawDialog(dialog);
    if (dialog->afterDraw) dialog->afterDraw(dialog);
    return 0;
}

int closeWizDialog() {
    WizDialog* dialog = topDialog();
    if (!dialog) {
        wizError = 3;
        return -1;
    }
    // Popped first, so that topDialog gives the parent from here on, while wizState goes on
    // describing the closing dialog until onClose has returned.
    wizStack[wizStackIndex++] = nullptr;
    takeFlushAtOpen(dialog);
    if (dialog->flags & wiz_dialog::kSaveUnder) restoreUnder(dialog);
    PortKeeper port;
    if (dialog->flags & wiz_dialog::kZoomClose) zoom(dialogRect(dialog), zoomPoint(dialog));
    traceDialog("dialog-close", dialog, false);
    if (dialog->onClose) dialog->onClose(dialog);
    resetControlState();
    if (WizDialog* parent = topDialog()) {
        unparkState(parent);
    } else {
        // With the last dialog gone, no pointers to its controls are left in wizState.
        wizState = WizDialogState{};
    }
    return 0;
}

int openScreenDialog(WizControl* controls, WizPicture* pictures, WizShape* shapes, WizLabel* labels,
                     WizColourCode colour, uint16_t flags) {
    // One static object serves every call, so a screen dialog must be closed before another is
    // opened through here.
    screenDialog = WizDialog{};
    screenDialog.flags = flags;
    screenDialog.width = 319;
    screenDialog.height = 199;
    screenDialog.colour = colour;
    screenDialog.pictures = pictures;
    screenDialog.controls = controls;
    screenDialog.labels = labels;
    screenDialog.shapes = shapes;
    screenDialog.zoomX = 160;
    screenDialog.zoomY = 100;
    if (openWizDialog(&screenDialog, 0, 0) != 0) return -1;
    makeCurrent(&screenDialog);
    // Unlike a plain openWizDialog, this also drops the input that arrived during opening.
    flushEvents();
    // A screen dialog needs a control flagged as focused in its list; without one it is closed
    // again and wizError becomes 4.
    if (!wizState.focus) {
        closeWizDialog();
        wizError = 4;
        return -1;
    }
    return 0;
}
