// SPDX-License-Identifier: GPL-3.0-or-later
// A headless session with the Toolkit set to a display code and a fresh screen port; scratch
// drives are test_support::ScratchFolder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"
#include "tests/support/game_copy.h"
#include "toolkit/toolkit.h"

namespace toolkit_test {

// Gives Toolkit tests a headless session, direct access to the video plane and a temporary drive.
// The plane holds one byte per pixel in row order, and the helpers do no range check, so
// coordinates must lie inside it. SetUp selects the display before it installs the port, and tests
// then draw through the Toolkit and read the result back from the plane.
inline uint8_t pixel(int x, int y) {
    return plat::videoPlane()[y * plat::kPlaneWidth + x];
}
inline void setPixel(int x, int y, uint8_t v) {
    plat::videoPlane()[y * plat::kPlaneWidth + x] = v;
}

// The pixels of a row span as a string of hexadecimal digits, for readable comparisons.
inline std::string row(int y, int x0, int x1) {
    std::string s;
    // Both ends are included, so row(0, 0, 3) gives four digits.
    for (int x = x0; x <= x1; ++x) s += "0123456789ABCDEF"[pixel(x, y) & 15];
    return s;
}

inline int countPixels(uint8_t value) {
    int n = 0;
    for (int i = 0; i < plat::kPlaneWidth * plat::kPlaneHeight; ++i)
        n += plat::videoPlane()[i] == value;
    return n;
}

class ToolkitTest : public ::testing::Test {
protected:
    explicit ToolkitTest(uint8_t displayCode = 4, plat::Options options = {})
        : session_(std::move(options)), displayCode_(displayCode) {}

    void SetUp() override {
        tkSetDisplay(displayCode_);
        initPort(&port_);
        tkSetPort(&port_);
        // These flags are globals that outlive a test, so one that sets them would otherwise
        // change the drawing of the next.
        tkMenuDrawing = false;
        tkMenuDimmed = false;
        tkKeyboardMenuActive = false;
    }

    void solid(uint8_t colour) { tkPenPattern(tkSolidPattern(colour)); }
    void fillScreen(uint8_t value) {
        std::fill_n(plat::videoPlane(), plat::kPlaneWidth * plat::kPlaneHeight, value);
    }

    plat::HeadlessSession session_;
    uint8_t displayCode_;
    TkPort port_{};
};

class CgaToolkitTest : public ToolkitTest {
protected:
    CgaToolkitTest() : ToolkitTest(2) {}
};

}  // namespace toolkit_test
