// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/input/events.h"

#include <algorithm>

#include "platform/platform.h"

EventQueue eventQueue{{}, 0, 0, 0, 0, 0, 0};

namespace {

// Advances top (wrapping 63 -> 1) and answers the slot the new event goes into. Only the
// fields the caller writes change; the slot keeps whatever an earlier event left there.
WizEvent& pushSlot() {
    eventQueue.top = static_cast<uint8_t>(eventQueue.top + 1);
    if (eventQueue.top >= kEventSlots) eventQueue.top = 1;
    return eventQueue.slots[eventQueue.top];
}

WizEvent& pushMouse(uint8_t kind, int16_t x, int16_t y) {
    WizEvent& slot = pushSlot();
    slot.x = x;
    slot.y = y;
    slot.kind = kind;
    return slot;
}

bool inDropWindow() {
    EventQueue& q = eventQueue;
    if (q.dropTicks == 0) return false;
    if (getTicks() - q.dropFrom < q.dropTicks) return true;
    q.dropTicks = 0;  // over, or a clock that started again below dropFrom
    return false;
}

// Whether an event of this kind, just read, is queued; each one read counts as taken in.
bool keepInput(uint8_t kind) {
    EventQueue& q = eventQueue;
    if (kind == kEventDrag || kind == kEventButtonUp) {
        const bool drop = q.pressDropped || inDropWindow();
        if (kind == kEventButtonUp) q.pressDropped = 0;
        return !drop;
    }
    const bool drop = inDropWindow();
    if (kind == kEventButtonDown) q.pressDropped = drop ? 1 : 0;
    return !drop;
}

bool pollKeyboard() {
    if (!plat::keyAvailable()) return false;
    const uint16_t key = plat::readKey();
    if (!keepInput(kEventKey)) return true;
    WizEvent& slot = pushSlot();
    const uint8_t character = key & 0xFF;
    if (character == 0) {
        slot.scan = key >> 8;
        slot.kind = kEventExtKey;
    } else {
        slot.ascii = character;
        slot.kind = kEventKey;
    }
    stampEvent();
    return true;
}

// Each wheel step is an event of its own (a screen may act on a step only after its event),
// one a poll; the buttons are looked at when no step is waiting.
bool pollWheel() {
    const plat::MouseWheel wheel = plat::mouseWheel();
    eventQueue.wheelSteps = static_cast<int16_t>(
        std::clamp(eventQueue.wheelSteps + wheel.steps, -kMaxWheelSteps, kMaxWheelSteps));
    if (eventQueue.wheelSteps == 0) return false;
    const int8_t step = eventQueue.wheelSteps > 0 ? 1 : -1;
    eventQueue.wheelSteps = static_cast<int16_t>(eventQueue.wheelSteps - step);
    WizEvent& slot =
        pushMouse(kEventWheel, static_cast<int16_t>(wheel.x / 2), static_cast<int16_t>(wheel.y));
    slot.wheel = step;
    stampEvent();
    return true;
}

bool pollMouse() {
    if (pollWheel()) return true;
    const plat::MouseStatus mouse = plat::mouseStatus();
    const bool down = (mouse.buttons & 1) != 0;
    // The driver works in a 640-wide range; the plane is half as wide.
    const auto x = static_cast<int16_t>(mouse.x / 2);
    const auto y = static_cast<int16_t>(mouse.y);
    uint8_t kind = kEventNone;
    if (down && !eventQueue.buttonHeld) {
        kind = kEventButtonDown;
        // A button held still after its press reports nothing more until the mouse moves.
        eventQueue.lastX = x;
        eventQueue.lastY = y;
        eventQueue.buttonHeld = 1;
    } else if (down) {
        if (x == eventQueue.lastX && y == eventQueue.lastY) return false;
        kind = kEventDrag;
        eventQueue.lastX = x;
        eventQueue.lastY = y;
    } else if (eventQueue.buttonHeld) {
        kind = kEventButtonUp;
        // So that the first move after the next press always reports.
        eventQueue.lastX = 1000;
        eventQueue.lastY = 1000;
        eventQueue.buttonHeld = 0;
    } else {
        return false;
    }
    if (!keepInput(kind)) return true;
    pushMouse(kind, x, y);
    stampEvent();
    return true;
}

}  // namespace

bool pollInput() {
    return pollKeyboard() || pollMouse();
}

void stampEvent() {
    if (eventQueue.stampTicks) eventQueue.slots[eventQueue.top].ticks = getTicks();
}

uint32_t getTicks() {
    return plat::biosTicks();
}

void setEventTimestamps(bool on) {
    eventQueue.stampTicks = on ? 1 : 0;
}

void getEvent(WizEvent* out) {
    peekEvent(out);
    if (eventQueue.top != 0) eventQueue.top = static_cast<uint8_t>(eventQueue.top - 1);
}

void peekEvent(WizEvent* out) {
    if (!pollInput()) plat::idle();
    if (eventQueue.top == 0) {
        out->kind = kEventNone;
        return;
    }
    *out = eventQueue.slots[eventQueue.top];
}

void postEvent(const WizEvent* in) {
    pushSlot() = *in;
}

// Drops what was typed or clicked before now: every poll takes in what is waiting, and none
// of them idles, so input that arrives after the flush (however soon) is kept.
void flushEvents() {
    for (int i = 0; i < 2 * kEventSlots && pollInput(); ++i) {
    }
    for (WizEvent& slot : eventQueue.slots) slot = WizEvent{};
    eventQueue.top = 0;
    eventQueue.buttonHeld = 0;
    eventQueue.pressDropped = 0;
    eventQueue.wheelSteps = 0;
}

namespace {

bool sameKey(uint16_t keyWord, const WizEvent& event) {
    const auto character = static_cast<uint8_t>(keyWord & 0xFF);
    if (event.kind == kEventExtKey) return character == 0 && keyWord >> 8 == event.scan;
    return event.kind == kEventKey && character != 0 && character == event.ascii;
}

}  // namespace

void dropKeyRepeats(const WizEvent& taken) {
    while (plat::keyAvailable() && sameKey(plat::peekKey(), taken)) plat::readKey();
}

void dropInputFor(uint32_t ticks) {
    eventQueue.dropFrom = getTicks();
    eventQueue.dropTicks = ticks;
}
