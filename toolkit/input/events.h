// SPDX-License-Identifier: GPL-3.0-or-later
// The input event queue: every keyboard and mouse happening outside the Toolkit's keyboard menus
// reaches the program as a WizEvent taken from here.
#pragma once

#include <cstdint>

enum WizEventKind : uint8_t {
    kEventNone = 0,
    kEventButtonDown = 1,
    kEventButtonUp = 2,
    kEventKey = 3,     // a key with a character (ascii)
    kEventDrag = 4,    // the mouse moved while the button is held
    kEventExtKey = 5,  // a key without a character (scan)
    kEventWheel = 6,   // the mouse wheel rolled (wheel steps) with the pointer at x, y
};

struct WizEvent {
    uint8_t kind = kEventNone;
    int16_t x = 0;
    int16_t y = 0;
    uint8_t ascii = 0;
    uint8_t scan = 0;
    uint32_t ticks = 0;
    int8_t wheel = 0;  // kEventWheel: 1 a step down a list, -1 up
};

constexpr int kEventSlots = 64;

void getEvent(WizEvent* out);
void peekEvent(WizEvent* out);
void postEvent(const WizEvent* in);
bool pollInput();
void stampEvent();
uint32_t getTicks();
void setEventTimestamps(bool on);
void flushEvents();
// Drops the keys and mouse presses that arrive in the next `ticks` BIOS ticks (with the drags
// and the release of a press dropped), so that what was meant for one screen does not act on
// the next.
void dropInputFor(uint32_t ticks);
// Drops the copies of a key just taken that wait right behind it in the type-ahead buffer:
// the repeats of a key held down, so that a loop taking one key a frame stops when the key is
// let go.
void dropKeyRepeats(const WizEvent& taken);

// The queue's state, visible for tests and for the few screens that look at it.
struct EventQueue {
    WizEvent slots[kEventSlots];
    uint8_t top;         // newest event; 0 means empty, slot 0 is never filled
    uint8_t buttonHeld;  // the left button was down at the last poll
    int16_t lastX, lastY;
    uint8_t stampTicks;
    int16_t wheelSteps;  // wheel steps not yet handed out as events
    // dropInputFor: input read while fewer than dropTicks have passed since dropFrom is
    // dropped; pressDropped, the last press was, so its drags and release go too.
    uint32_t dropFrom = 0;
    uint32_t dropTicks = 0;
    uint8_t pressDropped = 0;
};
constexpr int kMaxWheelSteps = 100;
extern EventQueue eventQueue;
