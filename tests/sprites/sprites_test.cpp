// SPDX-License-Identifier: GPL-3.0-or-later
// The sprite engine: boxes and margins, grouping, depth order, hiding, one screen copy per
// group, and groups the work picture or the draw list could not hold in one piece.
#include "tests/sprites/sprite_fixture.h"

namespace sprite_test {
namespace {

using SpriteEngine = SpriteTest;

// Drives the sprite engine through its public calls and judges it by what reaches the screen. The
// usual path is to allocate the work picture, set positions, which marks sprites dirty, and call
// update, which redraws the affected groups and clears the marks. Results are read as single
// pixels, as counts of a colour, or as the growth of the running screen copy counter, which is why
// tests note its value before an update.
TEST_F(SpriteEngine, ComputesBoxAndRowBytesFromImageAndMargins) {
    auto s = solidSprite(9, 5, 9, 10, 4, 2, 1, 3);
    // The margins widen the box to 9 + 4 + 2 = 15 by 5 + 1 + 3 = 9. At two pixels a byte, 15
    // pixels need 8 bytes and the 9 of the bitmap need 5.
    EXPECT_EQ(s->ctx.boxWidth, 15);
    EXPECT_EQ(s->ctx.boxHeight, 9);
    EXPECT_EQ(s->ctx.boxRowBytes, 8);
    EXPECT_EQ(s->image.rowBytes, 5);
    EXPECT_EQ(s->mask.rowBytes, 5);
    spriteSetMargins(&s->ctx, 0, 0, 0, 0);
    EXPECT_EQ(s->ctx.boxWidth, 9);
    EXPECT_EQ(s->ctx.boxHeight, 5);
}

TEST_F(SpriteEngine, ShownSpriteIsMaskedOverTheBackground) {
    PixelImage ring(4, 4, 12);
    ring.set(1, 1, 0);
    ring.set(2, 2, 0);
    TestSprite s(ring, PixelDepth::Ega, 0, 0, 0, 0, 10);
    allocWork(s, 2);
    spriteSetPosition(&s.ctx, 41, 33);
    update({&s});
    EXPECT_EQ(pixel(41, 33), 12);
    EXPECT_EQ(pixel(44, 36), 12);
    EXPECT_EQ(pixel(42, 34), backgroundAt(42, 34));  // transparent pixels show the background
    EXPECT_EQ(pixel(43, 35), backgroundAt(43, 35));
    EXPECT_TRUE(showsBackground(0, 0, 41, 200));
    EXPECT_EQ(s.ctx.dirty, 0);
    EXPECT_EQ(s.ctx.active, 1);
}

struct TrailCase {
    int16_t leftMargin;
    int trailPixels;  // colour-9 pixels left behind in the old place
};

class SpriteTrail : public SpriteTest, public ::testing::WithParamInterface<TrailCase> {};

// An update repaints the box at the new position only, so the left margin has to reach back over
// the old place. Moving from 50 to 54 with a margin of 4 gives a box starting at 50; with no
// margin it starts at 54 and columns 50 to 53 keep 4 * 6 = 24 old pixels.
TEST_P(SpriteTrail, MovingRightByTheLeftMarginLeavesNoTrail) {
    auto s = solidSprite(8, 6, 9, 10, GetParam().leftMargin);
    allocWork(*s, 2);
    spriteSetPosition(&s->ctx, 50, 60);
    update({s.get()});
    spriteSetPosition(&s->ctx, 54, 60);
    update({s.get()});
    EXPECT_EQ(countPixels(9, 54, 60, 62, 66), 48);
    EXPECT_EQ(countPixels(9, 50, 60, 54, 66), GetParam().trailPixels);
}

INSTANTIATE_TEST_SUITE_P(Margins, SpriteTrail,
                         ::testing::Values(TrailCase{4, 0}, TrailCase{0, 4 * 6}),
                         [](const auto& info) {
                             return "LeftMargin" + std::to_string(info.param.leftMargin);
                         });

TEST_F(SpriteEngine, BoxesSharingOnlyAnEdgeAreSeparateGroups) {
    auto a = solidSprite(10, 10, 9);
    auto b = solidSprite(10, 10, 10);
    allocWork(*a, 4);
    spriteSetPosition(&a->ctx, 20, 20);
    spriteSetPosition(&b->ctx, 30, 20);  // a's right edge is b's left edge
    EXPECT_EQ(spriteCollide(&a->ctx, &b->ctx), 0);
    const long before = spriteScreenCopies();
    update({a.get(), b.get()});
    EXPECT_EQ(spriteScreenCopies() - before, 2);

    spriteSetPosition(&b->ctx, 29, 20);  // now one column overlaps
    // Setting the same position again marks the sprite dirty although it does not move.
    spriteSetPosition(&a->ctx, 20, 20);
    EXPECT_EQ(spriteCollide(&a->ctx, &b->ctx), 1);
    const long overlapping = spriteScreenCopies();
    update({a.get(), b.get()});
    EXPECT_EQ(spriteScreenCopies() - overlapping, 1);
}

TEST_F(SpriteEngine, CollisionCountsTheMargins) {
    auto a = solidSprite(10, 10, 9, 10, 0, 3);
    auto b = solidSprite(10, 10, 10);
    // Writing the coordinates directly is enough here: the collision check needs no drawn or
    // active sprite. With its right margin a's box covers columns 20 to 32, so b collides at 32
    // and only touches at 33.
    a->ctx.x = 20, a->ctx.y = 20;
    b->ctx.x = 32, b->ctx.y = 25;  // 2 pixels beyond a's bitmap, inside its right margin
    EXPECT_EQ(spriteCollide(&a->ctx, &b->ctx), 1);
    b->ctx.x = 33;
    EXPECT_EQ(spriteCollide(&a->ctx, &b->ctx), 0);
    b->ctx.x = 25, b->ctx.y = 30;  // touching below
    EXPECT_EQ(spriteCollide(&a->ctx, &b->ctx), 0);
}

TEST_F(SpriteEngine, DirtySpriteOverACleanOneRedrawsBothInDepthOrderInOneCopy) {
    auto front = solidSprite(10, 10, 12, /*depth*/ 30);
    auto back = solidSprite(10, 10, 9, /*depth*/ 5, 2);
    allocWork(*front, 4);
    spriteSetPosition(&front->ctx, 100, 100);
    // The back sprite is in the list but has no position yet, so this update draws the front one
    // alone.
    update({back.get(), front.get()});
    ASSERT_EQ(front->ctx.dirty, 0);

    // The back sprite moves under the clean front one; it comes first in the list.
    spriteSetPosition(&back->ctx, 95, 95);
    const long before = spriteScreenCopies();
    update({back.get(), front.get()});
    EXPECT_EQ(spriteScreenCopies() - before, 1);
    EXPECT_EQ(pixel(100, 100), 12);  // the overlap shows the higher depth
    EXPECT_EQ(pixel(104, 104), 12);
    EXPECT_EQ(pixel(96, 96), 9);
    EXPECT_EQ(pixel(110, 110), backgroundAt(110, 110));
}

TEST_F(SpriteEngine, EqualDepthsKeepTheListOrder) {
    auto first = solidSprite(10, 10, 9, 7);
    auto second = solidSprite(10, 10, 12, 7);
    allocWork(*first, 4);
    spriteSetPosition(&first->ctx, 60, 60);
    spriteSetPosition(&second->ctx, 65, 65);
    update({first.get(), second.get()});
    // Pixel (67, 67) lies in both sprites; with equal depths the later one in the list ends up on
    // top.
    EXPECT_EQ(pixel(67, 67), 12);
}

TEST_F(SpriteEngine, HideOnAnInactiveSpriteDoesNothing) {
    auto s = solidSprite(6, 6, 9);
    allocWork(*s, 2);
    // The sprite was never placed, so there is nothing on the screen to remove and no request is
    // recorded.
    spriteHide(&s->ctx);
    EXPECT_EQ(s->ctx.dirty, 0);
    EXPECT_EQ(s->ctx.hidePending, 0);
    const long before = spriteScreenCopies();
    update({s.get()});
    EXPECT_EQ(spriteScreenCopies(), before);
}

TEST_F(SpriteEngine, HideRemovesTheSpriteAtTheNextUpdate) {
    auto s = solidSprite(6, 6, 9);
    allocWork(*s, 2);
    spriteSetPosition(&s->ctx, 10, 10);
    update({s.get()});
    // Hiding only records a request; the next update restores the background and then clears both
    // active and hidePending.
    spriteHide(&s->ctx);
    EXPECT_EQ(s->ctx.dirty, 1);
    EXPECT_EQ(s->ctx.hidePending, 1);
    update({s.get()});
    EXPECT_TRUE(showsBackground(0, 0, 320, 200));
    EXPECT_EQ(s->ctx.active, 0);
    EXPECT_EQ(s->ctx.hidePending, 0);
}

TEST_F(SpriteEngine, HideThenSetPositionStillRemovesTheSprite) {
    auto s = solidSprite(6, 6, 9);
    allocWork(*s, 2);
    spriteSetPosition(&s->ctx, 10, 10);
    update({s.get()});
    spriteHide(&s->ctx);
    // A new position does not cancel the pending hide, but it moves the box that gets restored.
    // That box covers columns 12 to 17, so columns 10 and 11 of the old image stay: 2 * 6 = 12
    // pixels.
    spriteSetPosition(&s->ctx, 12, 10);  // within the old box: one region covers both places
    EXPECT_EQ(s->ctx.hidePending, 1);
    update({s.get()});
    EXPECT_EQ(countPixels(9), 2 * 6);  // the old place outside the new box keeps its strip
    EXPECT_TRUE(showsBackground(12, 10, 18, 16));
    EXPECT_EQ(s->ctx.active, 0);
}

TEST_F(SpriteEngine, UpdateWithNothingDirtyDrawsNothing) {
    auto a = solidSprite(6, 6, 9);
    auto b = solidSprite(6, 6, 10);
    allocWork(*a, 2);
    spriteSetPosition(&a->ctx, 10, 10);
    spriteSetPosition(&b->ctx, 100, 10);
    update({a.get(), b.get()});
    // Neither the background nor the sprites contain colour 0, so a 0 that survives shows that
    // this spot was not repainted.
    setPixel(12, 12, 0);  // drawn behind the engine's back: a redraw would restore it
    const long before = spriteScreenCopies();
    EXPECT_EQ(update({a.get(), b.get()}), 2);
    EXPECT_EQ(spriteScreenCopies(), before);
    EXPECT_EQ(pixel(12, 12), 0);
}

TEST_F(SpriteEngine, AGroupOfMoreThanTenSpritesIsDrawnWhole) {
    std::vector<std::unique_ptr<TestSprite>> owned;
    std::vector<TestSprite*> list;
    for (int i = 0; i < 14; ++i) {
        owned.push_back(
            solidSprite(8, 8, static_cast<uint8_t>(9 + i % 6), static_cast<uint8_t>(i)));
        list.push_back(owned.back().get());
    }
    allocWork(*owned[0], 7);
    // Each sprite is 8 wide and 3 to the right of the one before, so neighbours overlap while the
    // first and last do not. The single copy shows that a chain of overlaps forms one group.
    for (int i = 0; i < 14; ++i)
        spriteSetPosition(&owned[i]->ctx, static_cast<int16_t>(100 + 3 * i), 50);
    const long before = spriteScreenCopies();
    update(list);
    EXPECT_EQ(spriteScreenCopies() - before, 1);
    // Each sprite shows its first three columns, the next one covering the rest.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(pixel(100 + 3 * i, 53), 9 + i % 6) << i;
    EXPECT_EQ(pixel(100 + 3 * 13 + 7, 57), 9 + 13 % 6);
}

TEST_F(SpriteEngine, ARegionLargerThanTheWorkPictureIsDrawnInTiles) {
    auto tiny = solidSprite(1, 1, 9);
    // Neighbouring 10 by 10 squares differ in colour, so a tile drawn ten pixels off would show.
    // No pixel is 0, so the whole picture is opaque.
    PixelImage big(120, 90, 0);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            big.set(x, y, static_cast<uint8_t>(9 + (x / 10 + y / 10) % 7));
    TestSprite large(big, PixelDepth::Ega, 4, 4, 4, 4, 10);
    allocWork(*tiny, 1);  // 9 rows of 5 bytes: far too small for the group
    spriteSetPosition(&large.ctx, 101, 57);
    update({&large});
    // One flag gathers the result, so a mismatch gives a single failure instead of up to 10,800.
    bool same = true;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) same = same && pixel(101 + x, 57 + y) == big.at(x, y);
    EXPECT_TRUE(same);
    EXPECT_TRUE(showsBackground(0, 0, 101, 200));
    EXPECT_GT(spriteScreenCopies(), 1);
}

TEST_F(SpriteEngine, SpritesPartlyOffTheScreenAreCut) {
    auto left = solidSprite(10, 10, 9, 10, 4, 4, 4, 4);
    auto right = solidSprite(10, 10, 10, 10, 4, 4, 4, 4);
    allocWork(*left, 2);
    spriteSetPosition(&left->ctx, -5, -3);
    spriteSetPosition(&right->ctx, 315, 195);
    update({left.get(), right.get()});
    // At (-5, -3) the left sprite keeps 5 columns and 7 rows; at (315, 195) the right one keeps 5
    // of each.
    EXPECT_EQ(countPixels(9), 5 * 7);
    EXPECT_EQ(countPixels(10), 5 * 5);
}

TEST_F(SpriteEngine, ClipTopHidesWhatIsAboveIt) {
    auto s = solidSprite(10, 10, 9);
    allocWork(*s, 2);
    spriteSetClipTop(42);
    spriteSetPosition(&s->ctx, 50, 37);
    update({s.get()});
    EXPECT_EQ(countPixels(9, 0, 0, 320, 42), 0);
    // The sprite covers rows 37 to 46 and the clip removes those above 42, leaving rows 42 to 46.
    EXPECT_EQ(countPixels(9), 10 * 5);
}

TEST_F(SpriteEngine, FrameSelectionSwapsPixelsWithoutMarkingDirty) {
    auto s = solidSprite(4, 4, 9);
    auto other = solidSprite(4, 4, 13);
    allocWork(*s, 2);
    const SpritePixels images[] = {s->imagePixels, other->imagePixels};
    const SpritePixels masks[] = {s->maskPixels, other->maskPixels};
    spriteSetPosition(&s->ctx, 5, 5);
    update({s.get()});
    // Choosing a frame changes the pixels for the next draw but does not ask for one; the caller
    // has to set the position, even to the same place, before an update shows it.
    spriteSelectFrame(&s->ctx, images, masks, 1);
    EXPECT_EQ(s->ctx.dirty, 0);
    spriteSelectFrame(&s->ctx, images, masks, 2);  // outside the tables: the frame stays
    spriteSetPosition(&s->ctx, 5, 5);
    update({s.get()});
    EXPECT_EQ(pixel(6, 6), 13);
}

TEST_F(SpriteEngine, CallersPortIsKept) {
    auto s = solidSprite(4, 4, 9);
    allocWork(*s, 2);
    TkPort mine;
    initPort(&mine);
    // The port is made hostile to the drawing: column 5 lies left of its clip edge at 100. The
    // sprite can appear there only if the engine draws with other port settings, and it must put
    // these back afterwards.
    mine.penMode = kTkXor;
    mine.clipLeft = 100;
    tkSetPort(&mine);
    spriteSetPosition(&s->ctx, 5, 5);
    update({s.get()});
    TkPort after;
    tkGetPort(&after);
    EXPECT_EQ(after.penMode, kTkXor);
    EXPECT_EQ(after.clipLeft, 100);
    EXPECT_EQ(pixel(5, 5), 9);
}

TEST_F(SpriteEngine, FailedAllocationsAnswerNull) {
    // SetUp has already opened the engine, so its background is released first to make the next
    // open allocate again.
    spriteEngineCloseBackground();
    session_.setAllocationFails(kSpriteBackgroundName);
    EXPECT_EQ(spriteEngineOpen(), nullptr);
    session_.setAllocationFails(kSpriteWorkName);
    auto s = solidSprite(4, 4, 9);
    EXPECT_EQ(spriteWorkAlloc(&s->image, 2), nullptr);
}

// Runs the fixture with display code 2, which makes it mask the background to two-bit colours.
class CgaSpriteEngine : public SpriteTest {
protected:
    CgaSpriteEngine() : SpriteTest(2) {}
};

TEST_F(CgaSpriteEngine, TwoBitSpritesMoveWithoutATrail) {
    auto s = solidSprite(7, 5, 2, 10, 3, 0, 0, 0, PixelDepth::Cga);
    EXPECT_EQ(s->image.rowBytes, 2);
    allocWork(*s, 2);
    spriteSetPosition(&s->ctx, 33, 20);
    update({s.get()});
    // The step of 3 equals the left margin, so the new box still covers the old left edge at 33.
    spriteSetPosition(&s->ctx, 36, 20);
    update({s.get()});
    // The masked background contains colour 2 as well, so the count is confined to the sprite's
    // own 7 by 5 rectangle.
    EXPECT_EQ(countPixels(2, 36, 20, 43, 25), 35);
    EXPECT_TRUE(showsBackground(30, 20, 36, 25));
}

}  // namespace
}  // namespace sprite_test
