// SPDX-License-Identifier: GPL-3.0-or-later
// What presses, releases, drags, activation and the timers do to a control.
#include <algorithm>

#include "platform/platform.h"
#include "toolkit/input/events.h"
#include "wiz/wiz.h"
#include "wiz/wiz_internal.h"

using namespace wiz_detail;

// Turns presses, releases, drags and elapsed ticks into looks, focus moves and callbacks for the
// controls of the current dialog. A press acts at once on toggles, scroll bars and controls that
// act on press; on the others it shows the pressed look and leaves the activation to the release.
// wizControlState carries the double-click, auto-repeat and caret timing from one call to the
// next, and runControlTimers has to be called repeatedly to move it on. Where a press or release
// activates a control, the bool result hands endsDialog's answer to the caller.
WizControlState wizControlState{};

namespace {

// With no timer running, a window still looks again after about a second.
constexpr uint32_t kNothingDueTicks = 18;

bool hasGroup(const WizControl* c) {
    return c->group != 0;
}

void callActivate(WizControl* c, WizDialog* d) {
    if (c->keys && c->keys->onActivate) c->keys->onActivate(c, d);
}

// The focus step of an activation.
void takeFocusIfAsked(WizControl* c, WizDialog* d) {
    if ((c->behaviour & wiz_behaviour::kTakesFocus) && wizState.focus != c) moveFocusTo(c, d);
}

// Every other member of the control's radio group loses its pressed look.
void releaseGroup(WizControl* c, WizDialog* d) {
    if (!hasGroup(c)) return;
    int index = 0;
    // Bit n of the group mask stands for the n-th control of the dialog's list, counted from 0: a
    // mask of 6 names the second and third. Reordering the list therefore changes who belongs
    // together, and the limit of 32 keeps the shift within the mask.
    for (WizControl* other = wizState.first; other && index < 32; other = other->next, ++index) {
        if (other != c && (c->group & (1u << index))) hidePressedLook(other, d);
    }
}

void placeCaretOnClick(WizControl* c, WizDialog* d) {
    if (isTextField(c) && wizState.event) placeCaretAt(c, d, wizState.event->x);
}

bool pointerInside(WizControl* c, WizDialog* d) {
    return wizState.event && pointInControl(c, d, wizState.event->x, wizState.event->y);
}

// A press on the double-click candidate: the callback instead of the press.
bool doubleClick(WizControl* c, WizDialog* d) {
    WizControl* field = focusedField();
    if (field) hideCaret(field, d);
    if (c->keys && c->keys->onDoubleClick) c->keys->onDoubleClick(c, d);
    return endsDialog(c);
}

void noteDoubleClickCandidate(WizControl* c) {
    if (!c->keys || !c->keys->onDoubleClick) return;
    wizControlState.doubleClickCandidate = c;
    wizControlState.doubleClickTime = getTicks();
    wizControlState.doubleClickArmed = true;
}

// Does the whole activation on the press; the later release is ignored because
// isPlainReleaseControl rejects such a control. A group member keeps its pressed look as the sign
// of being selected.
bool pressActingControl(WizControl* c, WizDialog* d) {
    showPressedLook(c, d);
    takeFocusIfAsked(c, d);
    placeCaretOnClick(c, d);
    releaseGroup(c, d);
    callActivate(c, d);
    if (!hasGroup(c)) hidePressedLook(c, d);
    return endsDialog(c);
}

bool isPlainReleaseControl(const WizControl* c) {
    return !isDisabled(c) && !isToggle(c) && !actsOnPress(c) && !isScrollBar(c);
}

}  // namespace

namespace wiz_detail {

// Runs on every open that gets as far as drawing and on every close, so that no armed timer or
// candidate pointer carries over to another dialog's controls.
void resetControlState() {
    wizControlState.repeatArmed = false;
    wizControlState.repeating = false;
    wizControlState.pointerInside = false;
    wizControlState.doubleClickCandidate = nullptr;
    wizControlState.doubleClickArmed = false;
    wizControlState.thumbDrag = false;
}

void moveFocusTo(WizControl* c, WizDialog* d) {
    WizControl* old = wizState.focus;
    if (old == c) return;
    if (old) {
        // The old control's looks come off while wizState.focus still names it. For a text field,
        // hideFocusLook also stores the edited value, so changing the focus in any other way would
        // skip that.
        hideCaret(old, d);
        hideFocusLook(old, d);
    }
    wizState.focus = c;
    showFocusLook(c, d);
    showCaret(c, d);
}

}  // namespace wiz_detail

void focusWizControl(WizControl* control) {
    if (control && wizState.dialog && !isDisabled(control)) moveFocusTo(control, wizState.dialog);
}

namespace wiz_detail {

bool activateControl(WizControl* c, WizDialog* d, bool focusStep) {
    // A toggle flips its look before the callback runs, so the callback can read the new state
    // from the pressed flag.
    if (isToggle(c) && isPressed(c)) {
        hidePressedLook(c, d);
    } else {
        showPressedLook(c, d);
    }
    if (focusStep) takeFocusIfAsked(c, d);
    releaseGroup(c, d);
    callActivate(c, d);
    if (!isToggle(c) && !hasGroup(c)) hidePressedLook(c, d);
    return endsDialog(c);
}

bool pressControl(WizControl* c, WizDialog* d) {
    if (isDisabled(c)) return false;
    if (wizControlState.doubleClickArmed && wizControlState.doubleClickCandidate == c) {
        return doubleClick(c, d);
    }
    // Comes after the double-click test: the first press arms the candidate and goes on as a
    // normal press, and only a second one in time reaches doubleClick.
    noteDoubleClickCandidate(c);
    if (isScrollBar(c)) {
        return scrollBarPress(c, d, wizState.event ? wizState.event->x : 0,
                              wizState.event ? wizState.event->y : 0);
    }
    if (isToggle(c)) return activateControl(c, d, true);
    if (actsOnPress(c)) return pressActingControl(c, d);
    showPressedLook(c, d);
    if (keyMask(c) & wiz_key::kAutoRepeat) {
        wizControlState.pointerInside = true;
        wizControlState.repeatStart = getTicks();
        wizControlState.repeatArmed = true;
    }
    return false;
}

bool releaseControl(WizControl* c, WizDialog* d) {
    if (isScrollBar(c)) {
        scrollBarRelease(c, d);
        return false;
    }
    if (!isPlainReleaseControl(c)) return false;
    wizControlState.repeatArmed = false;
    // Once repeating has begun, the timer has been making the callbacks, so the release only takes
    // the look off and does not activate once more.
    if (wizControlState.repeating) {
        wizControlState.repeating = false;
        hidePressedLook(c, d);
        return false;
    }
    if (!pointerInside(c, d)) {
        hidePressedLook(c, d);
        return false;
    }
    takeFocusIfAsked(c, d);
    placeCaretOnClick(c, d);
    releaseGroup(c, d);
    callActivate(c, d);
    // A radio item stays selected.
    if (!hasGroup(c)) hidePressedLook(c, d);
    return endsDialog(c);
}

void dragControl(WizControl* c, WizDialog* d) {
    if (isScrollBar(c)) {
        if (wizState.event) scrollBarDrag(c, d, wizState.event->y);
        return;
    }
    if (!isPlainReleaseControl(c)) return;
    if (pointerInside(c, d)) {
        showPressedLook(c, d);
        wizControlState.pointerInside = true;
    } else {
        hidePressedLook(c, d);
        // Leaving the control only pauses a running repeat; runControlTimers resumes the callbacks
        // when a drag brings the pointer back.
        wizControlState.pointerInside = false;
    }
}

void runControlTimers(WizDialog* d) {
    WizControlState& s = wizControlState;
    const uint32_t now = getTicks();
    WizControl* field = focusedField();
    // Unsigned subtraction keeps these comparisons right when the tick counter wraps round.
    if (field && now - s.caretBlinkTime > kWizCaretBlink) {
        toggleCaret(field, d);
        s.caretBlinkTime = now;
    }
    if (s.repeatArmed && now - s.repeatStart > kWizRepeatDelay) {
        s.repeatArmed = false;
        s.repeating = true;
    }
    if (s.doubleClickArmed && now - s.doubleClickTime > kWizDoubleClickTime) {
        s.doubleClickArmed = false;
        s.doubleClickCandidate = nullptr;
    }
    WizControl* pressed = wizState.pressed;
    if (s.repeating && s.pointerInside && pressed) callActivate(pressed, d);
    // Tell a window when the next of these timers falls due, so that it sleeps until then.
    uint32_t wait = kNothingDueTicks;
    // The tests use "greater than", hence the extra 1: with a blink time of 10 last reset at tick
    // 100, the caret is due at 111, so at tick 104 the wait is 7.
    if (field) wait = std::min(wait, s.caretBlinkTime + kWizCaretBlink + 1 - now);
    if (s.repeatArmed) wait = std::min(wait, s.repeatStart + kWizRepeatDelay + 1 - now);
    if (s.doubleClickArmed) {
        wait = std::min(wait, s.doubleClickTime + kWizDoubleClickTime + 1 - now);
    }
    if (s.repeating) wait = 1;
    plat::timerDueAt(now + wait);
}

}  // namespace wiz_detail
