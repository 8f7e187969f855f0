// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog loop: DoDialog, dispatching one event, keys, focus movement and hot keys.
#include "core/keys.h"
#include "toolkit/input/events.h"
#include "wiz/wiz.h"
#include "wiz/wiz_internal.h"

using namespace wiz_detail;

namespace {

// An index of kWizStackDepth or beyond reads as no open dialog, which also keeps the lookup inside
// the array.
WizDialog* topDialog() {
    return wizStackIndex < kWizStackDepth ? wizStack[wizStackIndex] : nullptr;
}

// Changing the kind is how handlers tell later code that the event is used up; the Tab branch of
// handleAsciiKey tests for it.
void consume(WizEvent* event) {
    event->kind = kEventNone;
}

// Wraps at both ends: forward from the last control gives wizState.first, backward from the first
// gives wizState.last. Going backward needs the prev links that linkControls makes.
WizControl* nextInRing(WizControl* c, bool forward) {
    if (forward) return c->next ? c->next : wizState.first;
    return c->prev ? c->prev : wizState.last;
}

// Moves the focus to the next control (forward or backward, wrapping) that may take the focus
// and whose key mask shares a bit with `mask`.
void moveFocus(WizEvent* event, bool forward, uint16_t mask) {
    WizControl* focus = wizState.focus;
    WizDialog* d = wizState.dialog;
    // With a single control there is nowhere to go, and the event stays unconsumed.
    if (!focus || !d || wizState.first == wizState.last) return;
    WizControl* c = nextInRing(focus, forward);
    // Coming back round to the focus ends the search with nothing changed. The step limit covers a
    // looping chain that never returns to it.
    for (int steps = 0; c && c != focus && steps < kMaxChain; ++steps) {
        if (!isDisabled(c) && !(c->look & wiz_look::kNoFocus) && (keyMask(c) & mask)) {
            moveFocusTo(c, d);
            consume(event);
            return;
        }
        c = nextInRing(c, forward);
    }
}

// The code and the extended flag must both match, so an ASCII code and a scan code with the same
// number stay apart: 13 with flag 0 does not fire a slot holding 13 with flag 1.
bool matchesHotKey(const WizControl* c, uint8_t code, uint8_t extended) {
    const WizKeys* k = c->keys;
    if (!k || !(k->mask & wiz_key::kHotKeys)) return false;
    return (k->hotKey1 == code && k->hotKey1Extended == extended) ||
           (k->hotKey2 == code && k->hotKey2Extended == extended);
}

// `none` means the event was left alone and the caller may try another use for it.
enum class HotKey { none, handled, end };

// The first enabled match in chain order wins, so when two controls share a hot key the later one
// is reached only while the earlier is disabled.
HotKey hotKey(WizEvent* event, uint8_t code, uint8_t extended) {
    int steps = 0;
    for (WizControl* c = wizState.first; c && steps < kMaxChain; c = c->next, ++steps) {
        if (isDisabled(c) || !matchesHotKey(c, code, extended)) continue;
        consume(event);
        if (activateControl(c, wizState.dialog, true)) {
            // The key handlers answer with a bool, so the control itself travels to
            // dispatchWizEvent through wizState.ending.
            wizState.ending = c;
            return HotKey::end;
        }
        return HotKey::handled;
    }
    return HotKey::none;
}

enum class Activated { no, handled, end };

// Enter or Space on the focused control, when its key mask takes that key.
Activated activateFocus(WizEvent* event, uint16_t bit) {
    WizControl* c = wizState.focus;
    if (!c || isDisabled(c) || !(keyMask(c) & bit)) return Activated::no;
    consume(event);
    if (activateControl(c, wizState.dialog, false)) {
        wizState.ending = c;
        return Activated::end;
    }
    return Activated::handled;
}

// Takes the wiz_field editing codes as well as characters. Without an enabled focused field the
// event passes through unconsumed.
void typeToField(WizEvent* event, uint8_t character) {
    WizControl* field = focusedField();
    if (!field) return;
    consume(event);
    typeIntoField(field, wizState.dialog, character);
}

// Enter is offered to the focused field first, then to hot keys, then to the focused control. A
// field that does not end the dialog on Enter therefore still lets a default button with an Enter
// hot key fire.
bool enterKey(WizEvent* event) {
    if (WizControl* field = focusedField()) {
        if (fieldEnter(field, wizState.dialog)) {
            consume(event);
            wizState.ending = field;
            return true;
        }
    }
    const HotKey hot = hotKey(event, ascii::kEnter, 0);
    if (hot != HotKey::none) return hot == HotKey::end;
    return activateFocus(event, wiz_key::kEnter) == Activated::end;
}

// Typing comes last: a field whose key mask held wiz_key::kSpace would be activated by the space
// bar and never receive a space.
bool spaceKey(WizEvent* event) {
    const HotKey hot = hotKey(event, ascii::kSpace, 0);
    if (hot != HotKey::none) return hot == HotKey::end;
    const Activated activated = activateFocus(event, wiz_key::kSpace);
    if (activated == Activated::no) typeToField(event, ascii::kSpace);
    return activated == Activated::end;
}

// Left and Right move the caret of a focused field, else the focus.
void sideways(WizEvent* event, bool right) {
    if (WizControl* field = focusedField()) {
        consume(event);
        if (right) {
            caretRight(field, wizState.dialog);
        } else {
            caretLeft(field, wizState.dialog);
        }
        return;
    }
    moveFocus(event, right, right ? wiz_key::kRight : wiz_key::kLeft);
}

// A press picks the control, and later drags and the release go to that same control even when the
// pointer has left it.
WizControl* pointerEvent(WizEvent* event) {
    WizDialog* d = wizState.dialog;
    WizControl* pressed = wizState.pressed;
    bool ends = false;
    if (event->kind == kEventButtonDown) {
        pressed = nullptr;
        int steps = 0;
        for (WizControl* c = wizState.first; c && steps < kMaxChain; c = c->next, ++steps) {
            // Edges are inclusive, so a control at x 10 with width 20 and a neighbour starting at
            // x 30 share column 30; the earlier one in the chain gets the press.
            if (!isDisabled(c) && pointInControl(c, d, event->x, event->y)) {
                pressed = c;
                break;
            }
        }
        // Stored even when null, so that after a press on empty space the following drag and
        // release reach no control.
        wizState.pressed = pressed;
        if (pressed) {
            consume(event);
            ends = pressControl(pressed, d);
        }
    } else if (pressed && event->kind == kEventButtonUp) {
        consume(event);
        ends = releaseControl(pressed, d);
    } else if (pressed && event->kind == kEventDrag) {
        consume(event);
        dragControl(pressed, d);
    }
    // An ending control takes precedence over an error raised along the way.
    if (ends) return pressed;
    return wizError != 0 ? kWizFailed : nullptr;
}

}  // namespace

namespace wiz_detail {

bool handleAsciiKey(WizEvent* event) {
    const uint8_t code = event->ascii;
    switch (code) {
        case ascii::kTab:
            if (hotKey(event, ascii::kTab, 0) == HotKey::end) return true;
            // A hot key that was handled without ending the dialog has consumed the event; without
            // this test the same Tab would also move the focus.
            if (event->kind != kEventNone) moveFocus(event, true, wiz_key::kTab);
            return false;
        case ascii::kEnter:
            return enterKey(event);
        case ascii::kSpace:
            return spaceKey(event);
        default: {
            const HotKey hot = hotKey(event, code, 0);
            if (hot == HotKey::none) typeToField(event, code);
            return hot == HotKey::end;
        }
    }
}

// Hot keys are tried before the built-in meanings, so a control can claim an arrow or Home for
// itself.
bool handleScanKey(WizEvent* event) {
    const uint8_t scan = event->scan;
    const HotKey hot = hotKey(event, scan, 1);
    if (hot != HotKey::none) return hot == HotKey::end;
    switch (scan) {
        case plat::scan::kTab:
            // Tab arriving as a scan code steps backward, while the ASCII Tab steps forward.
            moveFocus(event, false, wiz_key::kTab);
            break;
        case plat::scan::kHome:
            typeToField(event, wiz_field::kHome);
            break;
        case plat::scan::kEnd:
            typeToField(event, wiz_field::kEnd);
            break;
        case plat::scan::kDelete:
            typeToField(event, wiz_field::kDelete);
            break;
        case plat::scan::kUp:
            // Up and Down move the focus even out of a text field, unlike Left and Right.
            moveFocus(event, false, wiz_key::kUp);
            break;
        case plat::scan::kDown:
            moveFocus(event, true, wiz_key::kDown);
            break;
        case plat::scan::kLeft:
            sideways(event, false);
            break;
        case plat::scan::kRight:
            sideways(event, true);
            break;
        default:
            break;
    }
    return false;
}

}  // namespace wiz_detail

// Null means carry on; otherwise the answer is the control that ended the dialog, or kWizFailed.
WizControl* dispatchWizEvent(WizEvent* event) {
    if (!event) return nullptr;
    PortKeeper port;
    wizState.event = event;
    WizDialog* d = wizState.dialog;
    if (!topDialog() || !d) return nullptr;
    // Runs whatever the event's kind, kEventNone included, and before the event is acted on.
    runControlTimers(d);
    switch (event->kind) {
        case kEventButtonDown:
        case kEventButtonUp:
        case kEventDrag:
            return pointerEvent(event);
        case kEventKey:
            // Cleared first so that a control left by an earlier event cannot be taken for this
            // one's answer.
            wizState.ending = nullptr;
            return handleAsciiKey(event) ? wizState.ending : nullptr;
        case kEventExtKey:
            wizState.ending = nullptr;
            return handleScanKey(event) ? wizState.ending : nullptr;
        case kEventWheel:
            wizState.ending = nullptr;
            return wheelScroll(event, d) ? wizState.ending : nullptr;
        default:
            return nullptr;
    }
}

// Does none of DoDialog's setup: wizState must already describe the open dialog, and with no
// dialog set the event is fetched and then ignored.
WizControl* runWizDialogOnce(WizEvent* event) {
    if (!event) return nullptr;
    getEvent(event);
    return dispatchWizEvent(event);
}

// Blocks until a control ends the dialog or wizError is set. Error 3 means no dialog is open,
// error 4 that no control is flagged for the focus.
WizControl* DoDialog(WizEventHook callback) {
    WizEvent event{};
    wizControlState.repeatArmed = false;
    wizError = 0;
    WizDialog* d = topDialog();
    if (!d) {
        wizError = 3;
        return kWizFailed;
    }
    wizState.dialog = d;
    wizState.first = d->controls;
    // Must precede the loop, since templates need only supply the next chain and backward focus
    // movement follows prev.
    wizState.last = linkControls(d);
    wizState.focus = firstFocusFlagged(d);
    if (!wizState.focus) {
        wizError = 4;
        return kWizFailed;
    }
    // Drops input queued before the dialog appeared. If opening already flushed, whatever is
    // waiting was meant for this dialog and is kept.
    if (!takeFlushAtOpen(d)) flushEvents();
    for (;;) {
        getEvent(&event);
        // The callback sees the event before the controls do, so it can alter or consume it, or
        // set wizError to stop the dialog.
        if (callback) callback(&event);
        if (wizError != 0) return kWizFailed;
        if (WizControl* result = dispatchWizEvent(&event)) return result;
    }
}
