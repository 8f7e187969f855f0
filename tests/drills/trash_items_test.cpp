// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of Raraz Uduvaz's litter and scope: which piece a shot hits, how the scope moves,
// where the pieces start, how they drift, when the next comes in and when one leaves.
#include "drills/laser/trash_items.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "shell/shell_state.h"

namespace {

// An active 16 x 14 piece with its top-left corner at (x, y).
TrashItem piece(int16_t x, int16_t y, int16_t width = 16, int16_t height = 14) {
    // Value-initialising leaves no indeterminate fields, so the ones not set below, such as dy and
    // zapped, are safe to read in the tests that never touch them.
    TrashItem item{};
    item.kind = 1;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    // The centre is stored, not derived on demand, so it has to agree with x, y and the size. The
    // default 16 x 14 piece at (158, 53) gets centre (166, 60).
    item.centreX = static_cast<int16_t>(x + width / 2);
    item.centreY = static_cast<int16_t>(y + height / 2);
    item.active = true;
    return item;
}

// The scope at its start: (158, 52) to (174, 68), edges included.
TEST(TrashTarget, TheHighestNumberedPieceUnderTheScope) {
    struct Case {
        const char* what;
        std::vector<TrashItem> items;
        int expected;
    };
    // This piece and the inactive one lie exactly where the live piece does and come after it in
    // their cases. If either were not skipped, the answer would be 1 instead of 0.
    TrashItem zapped = piece(158, 53);
    zapped.zapped = true;
    TrashItem inactive = piece(158, 53);
    inactive.active = false;
    // Sideways the centre decides: x 150 puts it at 158 and x 166 at 174, both on an edge and both
    // hits, while 149 and 167 miss by one pixel. Vertically, touching is enough: a top at 68 or a
    // bottom at 38 + 14 = 52 still hits. The tall piece spans 40 to 80, so neither of its ends is
    // inside the scope, only its middle at 60.
    const std::vector<Case> cases = {
        {"nothing under it", {piece(266, 50), piece(100, 20)}, -1},
        {"centre inside", {piece(158, 53)}, 0},
        {"centre x on the left edge", {piece(150, 53)}, 0},
        {"centre x on the right edge", {piece(166, 53)}, 0},
        {"centre x just right of it", {piece(167, 53)}, -1},
        {"centre x just left of it", {piece(149, 53)}, -1},
        {"only the top inside", {piece(158, 68)}, 0},
        {"only the bottom inside", {piece(158, 38)}, 0},
        {"above it", {piece(158, 37)}, -1},
        {"below it", {piece(158, 69)}, -1},
        {"a tall piece straddling it", {piece(158, 40, 16, 40)}, 0},
        {"two overlapping: the later", {piece(158, 53), piece(160, 55), piece(20, 20)}, 1},
        {"two overlapping: not the zapped", {piece(158, 53), zapped}, 0},
        {"two overlapping: not the inactive", {piece(158, 53), inactive}, 0},
    };
    const Scope scope;
    for (const Case& c : cases) {
        EXPECT_EQ(findTarget(c.items.data(), static_cast<int>(c.items.size()), scope), c.expected)
            << c.what;
    }
}

TEST(TrashScope, ArrowsMoveUpToSixPixelsWithinThePlayArea) {
    struct Case {
        Scope from;
        uint8_t scan;
        int16_t left, top;
    };
    // A move that would cross a limit is cut short, not refused: from left 246 the right edge is
    // at 262, so only 3 of the 6 pixels remain and left becomes 249. A scope already at the limit
    // stays put.
    const Case cases[] = {
        {Scope{158, 52}, plat::scan::kRight, 164, 52},
        {Scope{158, 52}, plat::scan::kLeft, 152, 52},
        {Scope{158, 52}, plat::scan::kUp, 158, 46},
        {Scope{158, 52}, plat::scan::kDown, 158, 58},
        {Scope{246, 52}, plat::scan::kRight, 249, 52},   // right edge stops at 265
        {Scope{70, 52}, plat::scan::kLeft, 67, 52},      // left edge at 67
        {Scope{158, 23}, plat::scan::kUp, 158, 20},      // top edge at 20
        {Scope{158, 104}, plat::scan::kDown, 158, 107},  // bottom edge at 123, the last row
        {Scope{249, 107}, plat::scan::kRight, 249, 107},
        {Scope{158, 52}, 0x47, 158, 52},  // Home: nothing
    };
    for (const Case& c : cases) {
        // moveScope changes its argument, so it works on a copy and the messages can still show
        // the starting position.
        Scope s = c.from;
        moveScope(s, c.scan);
        EXPECT_EQ(s.left, c.left) << c.from.left << "," << c.from.top << " scan " << int(c.scan);
        EXPECT_EQ(s.top, c.top) << c.from.left << "," << c.from.top << " scan " << int(c.scan);
    }
}

TEST(TrashItems, StartJustBeyondTheRightEdgeWithTheDriftFlattenedNearTheEdges) {
    seedRandom(1);
    for (const bool cga : {false, true}) {
        for (int n = 0; n < 2000; ++n) {
            const TrashItem item = newTrashItem(5, 18, 16, cga);
            // On CGA the right edge starts at 267, two pixels past the play area's 265, which puts
            // the left edge of an 18-wide piece at 249.
            ASSERT_EQ(item.x, cga ? 265 - 18 + 2 : 266);
            if (cga) {
                ASSERT_GE(item.y, 20);
                ASSERT_LT(item.y, 20 + 105 - 16);
            } else {
                ASSERT_GE(item.y, 10);
                ASSERT_LT(item.y, 120);
            }
            ASSERT_GE(item.dy, -1);
            ASSERT_LE(item.dy, 1);
            // Rows 55 to 90 may drift either way. Above them a piece may not start upwards, and
            // below them not downwards.
            if (item.y < 55) {
                ASSERT_GE(item.dy, 0) << item.y;
            }
            if (item.y > 90) {
                ASSERT_LE(item.dy, 0) << item.y;
            }
            ASSERT_EQ(item.centreX, item.x + 9);
            ASSERT_EQ(item.centreY, item.y + 8);
            ASSERT_FALSE(item.active);
        }
    }
    for (int n = 0; n < 500; ++n) {
        const int16_t kind = randomTrashKind();
        ASSERT_GE(kind, 1);
        ASSERT_LE(kind, 28);
    }
}

TEST(TrashItems, DriftEverySecondStepAndTheNextComesInAt224) {
    TrashItem items[2] = {piece(266, 60), piece(266, 60)};
    items[0].dy = 1;
    items[1].active = false;
    std::vector<int> ys;
    int activatedAt = 0;
    // The bound ends the loop even if the second piece never comes in. At 2 pixels a step, 266 to
    // 224 takes 21 steps.
    for (int step = 0; step < 30 && !activatedAt; ++step) {
        stepTrashItem(items, 2, 0, false);
        ys.push_back(items[0].y);
        if (items[1].active) activatedAt = items[0].x;
    }
    EXPECT_EQ(activatedAt, 224);
    // x 266 has remainder 2 after division by 4: the first step drifts, the second does not.
    EXPECT_EQ(ys[0], 61);
    EXPECT_EQ(ys[1], 61);
    // The third step starts from x 262, which again has remainder 2, so the drift resumes.
    EXPECT_EQ(ys[2], 62);
    // The centre has to travel with the piece, because the scope test judges by it.
    EXPECT_EQ(items[0].centreY, items[0].y + 7);
    EXPECT_EQ(items[0].centreX, items[0].x + 8);
}

TEST(TrashItems, OnCgaTheNextComesInWhenTheRightEdgeReaches213) {
    TrashItem items[2] = {piece(265 - 18 + 2, 60, 18, 16), piece(249, 60, 18, 16)};
    items[1].active = false;
    int activatedAt = 0;
    // Here the right edge is what counts: it goes from 267 to 213 in 27 steps, when x itself is
    // 195.
    for (int step = 0; step < 40 && !activatedAt; ++step) {
        stepTrashItem(items, 2, 0, true);
        if (items[1].active) activatedAt = items[0].x + items[0].width;
    }
    EXPECT_EQ(activatedAt, 213);
}

TEST(TrashItems, LeavingRulesPerDisplayClass) {
    struct Case {
        const char* what;
        bool cga;
        TrashItem item;
        bool leaves;
    };
    // Each pair brackets a limit, with dy left unset so that only the starting row matters
    // vertically. Without CGA the lower limit is judged by the top of the piece (129 leaves, 128
    // stays); on CGA by its bottom, 110 + 14 = 124 against 123.
    const Case cases[] = {
        {"EGA: x 31 to 29", false, piece(31, 60), true},
        {"EGA: x 33 to 31", false, piece(33, 60), false},
        {"EGA: far below", false, piece(100, 129), true},
        {"EGA: at 128", false, piece(101, 128), false},
        {"EGA: at the top", false, piece(101, 0), true},
        {"EGA: above the play area", false, piece(101, 5), false},
        {"CGA: x 70 to 68", true, piece(70, 60), true},
        {"CGA: x 72 to 70", true, piece(72, 60), false},
        {"CGA: at 21", true, piece(101, 21), true},
        {"CGA: at 22", true, piece(101, 22), false},
        {"CGA: bottom at 124", true, piece(101, 110), true},
        {"CGA: bottom at 123", true, piece(101, 109), false},
    };
    for (const Case& c : cases) {
        // The first pieces start far left of the points where a successor normally comes in, so
        // the second can become active only because the first left.
        TrashItem items[2] = {c.item, piece(200, 60)};
        items[1].active = false;
        EXPECT_EQ(stepTrashItem(items, 2, 0, c.cga), c.leaves) << c.what;
        EXPECT_EQ(items[0].active, !c.leaves) << c.what;
        // Leaving brings the next piece in.
        EXPECT_EQ(items[1].active, c.leaves) << c.what;
    }
}

TEST(TrashItems, APieceThatLeftNeverComesBack) {
    TrashItem items[3] = {piece(100, 60), piece(31, 60), piece(200, 60)};
    items[2].active = false;
    // Item 1 moves from 31 to 29 and leaves, which already brings in item 2.
    EXPECT_TRUE(stepTrashItem(items, 3, 1, false));
    items[0].zapped = true;
    activateItem(items, 3, 1);  // zapping item 0 asks for item 1 again
    EXPECT_FALSE(items[1].active);
    EXPECT_TRUE(items[2].active);
    // A count of 2 covers just the zapped item 0 and the departed item 1, neither of which is in
    // play; a count of 3 adds the active item 2.
    EXPECT_FALSE(anyTrashInPlay(items, 2));
    EXPECT_TRUE(anyTrashInPlay(items, 3));
}

}  // namespace
