// SPDX-License-Identifier: GPL-3.0-or-later
// The animation holder: still and animated images, a flight without a trail, the jump, the CGA
// conversion and the ways opening can fail.
#include "tests/resources/art_builders.h"
#include "tests/resources/resource_fixture.h"

namespace resource_test {
namespace {

// Drives the animation holder over a known background and reads the video plane back to see what
// it drew and what it restored. The order is fixed: set the frame count and margins, reserve, open
// with an image and a mask, then place, jump or hide, each of which shows on screen only after an
// update. Closing gives the memory back and lets the cycle start again. The frame count and
// margins are globals, so the fixture clears them for each test.
uint8_t pixel(int x, int y) {
    return plat::videoPlane()[y * plat::kPlaneWidth + x];
}
// Gives colours 1 to 7, which never match the image colours 12 and 13, so counting those finds
// image pixels only. At (50, 50) it is 1 + 100 % 7 = 3.
uint8_t backgroundAt(int x, int y) {
    return static_cast<uint8_t>(1 + (x + y) % 7);
}

class Holder : public ResourceTest {
protected:
    void SetUp() override { begin(4); }
    // Runs while the image and mask blocks still exist. Some tests have closed the holder already,
    // so a second close must do no harm.
    void TearDown() override { closeHolder(); }

    void begin(int16_t display) {
        start(Install::hardDisk, 0, display);
        // Displays up to 2 are CGA with two bits a pixel, so the background is cut down to colours
        // 0 to 3.
        const uint8_t mask = display <= 2 ? 3 : 15;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                plat::videoPlane()[y * 320 + x] = backgroundAt(x, y) & mask;
        // Image 1 is colour 12, image 2 colour 13; the masks keep every pixel.
        const PixelDepth depth = display <= 2 ? PixelDepth::Cga : PixelDepth::Ega;
        // CGA needs its own pair, as 12 and 13 do not fit in two bits.
        const uint8_t a = display <= 2 ? 2 : 12, b = display <= 2 ? 3 : 13;
        images_ = blockOf(collection({PixelImage(8, 6, a), PixelImage(8, 6, b)}, depth),
                          "ship12.cmb", 2600);
        masks_ = blockOf(collection({PixelImage(8, 6, 0), PixelImage(8, 6, 0)}, depth),
                         "mask12.cmb", 2600);
        // These outlive a test, so a margin left by one would change how the next one redraws.
        holderFrames = 0;
        holderLeftMargin = holderRightMargin = holderTopMargin = holderBottomMargin = 0;
    }
    int count(uint8_t value) const {
        int n = 0;
        for (int i = 0; i < 320 * 200; ++i) n += plat::videoPlane()[i] == value;
        return n;
    }
    bool showsBackground(uint8_t mask = 15) const {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (pixel(x, y) != (backgroundAt(x, y) & mask)) return false;
        return true;
    }

    // The holder is given plain pointers to these blocks, so the fixture keeps them alive while it
    // is open.
    BlockHolder images_;
    BlockHolder masks_;
};

TEST_F(Holder, AStillImageIgnoresTheFrameNumber) {
    ASSERT_TRUE(reserveHolder());
    ASSERT_TRUE(openHolder(images_.get(), masks_.get(), 1, false));
    // Frame 1 would pick image 2 if frames were in use; with holderFrames at 0 the image given to
    // openHolder stays.
    placeHolder(50, 50, 1);
    updateHolder();
    // The images are 8 x 6, so 48 pixels is one whole image.
    EXPECT_EQ(count(12), 48);
    EXPECT_EQ(count(13), 0);
}

TEST_F(Holder, FramesSelectTheirImages) {
    // Set before the holder opens. Frame 0 is the image named at opening and frame 1 the one after
    // it, so frame 1 shows colour 13.
    holderFrames = 2;
    ASSERT_TRUE(reserveHolder());
    ASSERT_TRUE(openHolder(images_.get(), masks_.get(), 1, false));
    placeHolder(50, 50, 1);
    updateHolder();
    EXPECT_EQ(count(13), 48);
    placeHolder(50, 50, 7);  // no such frame: the frame stays
    updateHolder();
    EXPECT_EQ(count(13), 48);
    placeHolder(50, 50, 0);
    updateHolder();
    EXPECT_EQ(count(12), 48);
}

TEST_F(Holder, AFlightLeavesNoTrailAndHidingRestoresTheScreen) {
    // The margin is the strip redrawn behind the image. Moving left by 2 uncovers two columns on
    // the right, and without the margin each step would leave 2 x 6 = 12 stray pixels and break
    // the count of 48.
    holderRightMargin = 2;
    ASSERT_TRUE(reserveHolder());
    ASSERT_TRUE(openHolder(images_.get(), masks_.get(), 1, false));
    for (int16_t x = 304; x > 1; x -= 2) {
        placeHolder(x, 30, 0);
        updateHolder();
        ASSERT_EQ(count(12), 48) << x;
    }
    EXPECT_EQ(pixel(2, 30), 12);
    hideHolder();
    updateHolder();
    EXPECT_TRUE(showsBackground());
}

TEST_F(Holder, AJumpRedrawsTheOldPlace) {
    holderBottomMargin = 4;
    ASSERT_TRUE(reserveHolder());
    ASSERT_TRUE(openHolder(images_.get(), masks_.get(), 1, false));
    for (int16_t y = 164; y > 111; y -= 4) {
        placeHolder(144, y, 0);
        updateHolder();
    }
    // The loop ends at y = 112, so the move to 90 is 22 rows, far beyond the margin of 4. The jump
    // widens the bottom margin to 22 so that the update also covers the old place.
    jumpHolder(144, 90);  // 22 pixels up in one step
    updateHolder();
    EXPECT_EQ(count(12), 48);
    EXPECT_EQ(pixel(144, 90), 12);
    EXPECT_EQ(holderSprite.bottomMargin, 22);
    EXPECT_EQ(holderSprite.topMargin, 0);
    hideHolder();
    updateHolder();
    EXPECT_TRUE(showsBackground());
}

TEST_F(Holder, OpenFailsOnAMissingImageOrMask) {
    ASSERT_TRUE(reserveHolder());
    // The collection holds two images, so number 3 does not exist.
    EXPECT_FALSE(openHolder(images_.get(), masks_.get(), 3, false));
    EXPECT_FALSE(openHolder(images_.get(), nullptr, 1, false));
    closeHolder();
    EXPECT_EQ(holderReserve, nullptr);
    placeHolder(10, 10, 0);  // a holder that did not open draws nothing
    updateHolder();
    EXPECT_TRUE(showsBackground());
}

TEST_F(Holder, OpenFailsOnAMaskOfAnotherSize) {
    // The mask is 7 pixels wide and the image 8.
    masks_ = blockOf(collection({PixelImage(7, 6, 0)}, PixelDepth::Ega), "mask12.cmb", 2600);
    ASSERT_TRUE(reserveHolder());
    EXPECT_FALSE(openHolder(images_.get(), masks_.get(), 1, false));
}

TEST_F(Holder, ReserveAndOpenReportMissingMemory) {
    session_->setAllocationFails("Animation Holder");
    EXPECT_FALSE(reserveHolder());
    session_->setAllocationFails("Animation Holder", false);
    session_->setAllocationFails(kSpriteWorkName);
    // The reserve succeeds here, so the failure that follows comes from the sprite's work memory,
    // which openHolder allocates.
    ASSERT_TRUE(reserveHolder());
    EXPECT_FALSE(openHolder(images_.get(), masks_.get(), 1, false));
}

TEST_F(Holder, ReservesBySizeOfDisplay) {
    ASSERT_TRUE(reserveHolder());
    EXPECT_EQ(holderReserve->size(), kHolderReserveEga);
    EXPECT_EQ(holderReserve->name, "Animation Holder");
}

TEST_F(Holder, AClosedHolderCanOpenAgain) {
    holderRightMargin = 2;
    for (int leg = 1; leg <= 2; ++leg) {
        ASSERT_TRUE(reserveHolder());
        // The leg doubles as the image number, so a second opening that kept the first image would
        // show 12 instead of 13.
        ASSERT_TRUE(openHolder(images_.get(), masks_.get(), leg, false));
        placeHolder(100, 30, 0);
        updateHolder();
        EXPECT_EQ(count(leg == 1 ? 12 : 13), 48);
        hideHolder();
        updateHolder();
        closeHolder();
        EXPECT_EQ(holderReserve, nullptr);
        EXPECT_EQ(holderWork, nullptr);
    }
    EXPECT_TRUE(showsBackground());
}

class CgaHolder : public Holder {
protected:
    void SetUp() override {
        // The set-up for display 2 comes first because it also builds CGA art, which the EGA
        // blocks below then replace.
        begin(2);
        // EGA art for conversion: colours 14 and 13 become CGA 2 and 1.
        images_ = blockOf(collection({PixelImage(8, 6, 14)}, PixelDepth::Ega), "ship12.cmb", 2600);
        masks_ = blockOf(collection({PixelImage(8, 6, 0)}, PixelDepth::Ega), "mask12.cmb", 2600);
    }
};

TEST_F(CgaHolder, ConvertsTheEgaImagesWhenAsked) {
    ASSERT_TRUE(reserveHolder());
    EXPECT_EQ(holderReserve->size(), kHolderReserveCga);
    ASSERT_TRUE(openHolder(images_.get(), masks_.get(), 1, true));
    placeHolder(60, 60, 0);
    updateHolder();
    EXPECT_EQ(pixel(60, 60), 2);
    // The far corner, 7 across and 5 down. The background there is 3 (1 + 132 % 7 = 7, masked to
    // two bits), so the 2 must come from the image.
    EXPECT_EQ(pixel(67, 65), 2);
    hideHolder();
    updateHolder();
    EXPECT_TRUE(showsBackground(3));
}

}  // namespace
}  // namespace resource_test
