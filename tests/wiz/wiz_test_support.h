// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the dialog tests: a headless session with a display, pumping events into the open
// dialog, small control templates and trace parsing.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"
#include "toolkit/input/events.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace wiz_test {

inline uint16_t key(const char* name) {
    return plat::keyWordForName(name);
}

// Lets `ticks` of virtual time pass, dispatching every event to the open dialog; answers the
// first control that ends it (or kWizFailed), else null.
inline WizControl* pump(uint32_t ticks) {
    const uint32_t start = getTicks();
    WizEvent event{};
    while (getTicks() - start < ticks) {
        if (WizControl* result = runWizDialogOnce(&event)) return result;
    }
    return nullptr;
}

// Presses and, `held` ticks later, releases the button at (x, y); answers what ended the
// dialog meanwhile.
inline WizControl* click(plat::HeadlessSession& session, int x, int y, uint32_t held = 1) {
    session.setMouse(x, y, true);
    WizControl* r = pump(held);
    session.setMouse(x, y, false);
    WizControl* after = pump(1);
    return r ? r : after;
}

inline WizControl* type(plat::HeadlessSession& session, const char* keys) {
    for (const char* k = keys; *k; ++k) {
        const char name[2] = {*k, 0};
        session.pressKey(key(name));
        if (WizControl* r = pump(1)) return r;
    }
    return nullptr;
}

inline WizControl* press(plat::HeadlessSession& session, const char* keyName) {
    session.pressKey(key(keyName));
    return pump(1);
}

// Fills the plane with a busy pattern so that anything left behind shows.
inline void paintBackground() {
    uint8_t* plane = plat::videoPlane();
    for (int y = 0; y < plat::kPlaneHeight; ++y) {
        for (int x = 0; x < plat::kPlaneWidth; ++x) {
            plane[y * plat::kPlaneWidth + x] = static_cast<uint8_t>((x / 3 + y / 2) % 7 + 1);
        }
    }
    plat::markPlaneChanged();
}

inline std::vector<uint8_t> planeCopy() {
    const uint8_t* plane = plat::videoPlane();
    return {plane, plane + plat::kPlaneWidth * plat::kPlaneHeight};
}

inline uint8_t pixel(int x, int y) {
    return plat::videoPlane()[y * plat::kPlaneWidth + x];
}

// The number after "key": in a trace line.
inline long traceNumber(const std::string& line, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    const size_t at = line.find(tag);
    if (at == std::string::npos) return -99999;
    return std::strtol(line.c_str() + at + tag.size(), nullptr, 10);
}

// Records callbacks.
struct Calls {
    int activations = 0;
    int doubleClicks = 0;
    WizControl* last = nullptr;
};
inline Calls calls;

inline void countActivation(WizControl* c, WizDialog*) {
    ++calls.activations;
    calls.last = c;
}
inline void countDoubleClick(WizControl* c, WizDialog*) {
    ++calls.doubleClicks;
    calls.last = c;
}

// A plain framed control with its own key record.
struct TestControl {
    WizPoint frame[5]{};
    WizShape shape{};
    WizKeys keys{};
    WizControl control{};

    void init(int x, int y, int width, int height, uint16_t mask, int16_t id) {
        frame[0] = {0, 0};
        frame[1] = {static_cast<int16_t>(width), 0};
        frame[2] = {static_cast<int16_t>(width), static_cast<int16_t>(height - 1)};
        frame[3] = {0, static_cast<int16_t>(height - 1)};
        frame[4] = frame[0];
        shape = WizShape{0, 0, kWizNormalColour, 0, kTkCopy, 5, frame, nullptr, 1, 1};
        keys = WizKeys{mask, 0, 0, 0, 0, countActivation, nullptr};
        control = WizControl{};
        control.x = static_cast<int16_t>(x);
        control.y = static_cast<int16_t>(y);
        control.width = static_cast<int16_t>(width);
        control.height = static_cast<int16_t>(height);
        control.look = wiz_look::kPressedInvert;
        control.kind = wiz_kind::kPlain;
        control.normalLook.shapes = &shape;
        control.id = id;
        control.keys = &keys;
    }
};

// Links controls into a list in the given order.
inline void chain(std::initializer_list<WizControl*> controls) {
    WizControl* previous = nullptr;
    for (WizControl* c : controls) {
        if (previous) previous->next = c;
        c->prev = previous;
        c->next = nullptr;
        previous = c;
    }
}

inline WizDialog plainDialog(WizControl* controls, int width = 200, int height = 120) {
    WizDialog d{};
    d.flags = wiz_dialog::kSaveUnder;
    d.width = static_cast<int16_t>(width);
    d.height = static_cast<int16_t>(height);
    d.colour = kWizHighlightColour;
    d.controls = controls;
    d.zoomX = 160;
    d.zoomY = 100;
    return d;
}

// A fresh session with the EGA display (or the one asked for).
struct WizFixture : ::testing::Test {
    plat::HeadlessSession session;

    void SetUp() override { calls = Calls{}; }

    // Runs the body on the display; it must come to its end (not be stopped by the end of the
    // script or the watchdog).
    void run(const std::function<void()>& body, uint8_t display = 4) {
        const int status = session.run([&] {
            tkSetDisplay(display);
            body();
        });
        EXPECT_EQ(status, 0) << "the run did not come to its end";
    }
};

}  // namespace wiz_test
