// SPDX-License-Identifier: GPL-3.0-or-later
// A headless screen with a patterned background captured by the sprite engine.
#pragma once

#include <gtest/gtest.h>

#include "platform/runner.h"
#include "tests/sprites/sprite_support.h"

namespace sprite_test {

// Gives each test a headless screen whose patterned background the sprite engine has captured, and
// releases the engine's memory afterwards. The background must be painted before spriteEngineOpen,
// since hidden or moved sprites are later checked against that same pattern.
class SpriteTest : public ::testing::Test {
protected:
    explicit SpriteTest(int16_t displayCode = 4) : displayCode_(displayCode) {}

    void SetUp() override {
        shellState.displayCode = displayCode_;
        tkSetDisplay(static_cast<uint8_t>(displayCode_));
        TkPort port;
        initPort(&port);
        tkSetPort(&port);
        paintBackground();
        spriteSetDisplay(displayCode_);
        ASSERT_NE(spriteEngineOpen(), nullptr);
    }
    void TearDown() override {
        spriteWorkFree();
        spriteEngineCloseBackground();
        // The clip top is engine state outside this object, so a test that changes it would
        // otherwise affect the next one.
        spriteSetClipTop(0);
    }

    void paintBackground() {
        // Display codes up to 2 have two-bit colours, so a background value of 6 is stored and
        // compared as 2.
        const uint8_t mask = displayCode_ <= 2 ? 3 : 15;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) setPixel(x, y, backgroundAt(x, y) & mask);
    }
    bool showsBackground(int x0, int y0, int x1, int y1) const {
        const uint8_t mask = displayCode_ <= 2 ? 3 : 15;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pixel(x, y) != (backgroundAt(x, y) & mask)) return false;
        return true;
    }
    // A failed assertion here leaves only this helper; the calling test goes on.
    void allocWork(const TestSprite& reference, int count) {
        ASSERT_NE(spriteWorkAlloc(&reference.image, count), nullptr);
    }
    int update(std::vector<TestSprite*> sprites) {
        std::vector<SpriteContext*> list;
        for (TestSprite* s : sprites) list.push_back(&s->ctx);
        return spriteUpdate(list.data(), static_cast<int>(list.size()));
    }

    plat::HeadlessSession session_;
    int16_t displayCode_;
};

}  // namespace sprite_test
