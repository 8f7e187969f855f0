// SPDX-License-Identifier: GPL-3.0-or-later
// Video modes and the colours each shows the plane values in; the mouse driver's state.
#include <gtest/gtest.h>

#include <array>

#include "platform/platform.h"
#include "platform/runner.h"

namespace {

// Sets a video mode, loads palette registers or colours and checks the RGB value in which a plane
// value is then shown; these sixteen are what EGA and VGA start with. Palette, plane and mouse are
// shared platform state, so each test opens a session of its own and sets the mode before the
// colours, because setting a mode resets them. The mouse test follows one driver through a
// sequence in which each step depends on the one before.
constexpr std::array<uint32_t, 16> kStandard{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TEST(Video, EgaAndVgaDefaultToTheStandardSixteenColours) {
    plat::HeadlessSession session;
    for (plat::VideoMode mode : {plat::VideoMode::ega, plat::VideoMode::vga}) {
        plat::setVideoMode(mode);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(plat::shownColour(static_cast<uint8_t>(i)), kStandard[i]) << i;
        }
    }
}

TEST(Video, EgaRegistersAreRgbRGB) {
    plat::HeadlessSession session;
    plat::setVideoMode(plat::VideoMode::ega);
    // Bits 0 to 2 add 0xAA to blue, green and red, bits 3 to 5 add 0x55 to the same. So 0x2A, bits
    // 1, 3 and 5, gives 0x55AA55. The top two bits are ignored, which makes 0xFF equal to 0x3F.
    const std::array<uint8_t, 16> regs{0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x3F,
                                       0x09, 0x12, 0x24, 0x07, 0x38, 0x2A, 0x15, 0xFF};
    plat::setEgaPalette(regs);
    const std::array<uint32_t, 16> want{0x000000, 0x0000AA, 0x00AA00, 0xAA0000, 0x000055, 0x005500,
                                        0x550000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xAAAAAA,
                                        0x555555, 0x55AA55, 0xAA55AA, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(plat::shownColour(static_cast<uint8_t>(i)), want[i]) << i;
    }
    EXPECT_EQ(plat::shownColour(0x11), 0x0000AAu);  // plane values wrap to 0..15
}

TEST(Video, VgaColoursScaleSixBitsToEight) {
    plat::HeadlessSession session;
    plat::setVideoMode(plat::VideoMode::vga);
    // Three bytes for each colour in the order red, green, blue, so colour n begins at index 3n.
    std::array<uint8_t, 48> rgb{};
    rgb[3] = 63;  // colour 1: red 63
    rgb[4] = 21;
    rgb[5] = 42;
    rgb[6] = 0xFF;  // colour 2: low six bits only
    rgb[9] = 1;
    plat::setVgaColours(rgb);
    // 63, 21 and 42 become 0xFF, 0x55 and 0xAA: full intensity reaches 255, where a plain shift by
    // two would stop at 252.
    EXPECT_EQ(plat::shownColour(1), 0xFF55AAu);
    EXPECT_EQ(plat::shownColour(2), 0xFF0000u);
    EXPECT_EQ(plat::shownColour(3), 0x040000u);
    // EGA registers do not apply to VGA.
    plat::setEgaPalette(std::array<uint8_t, 16>{});
    EXPECT_EQ(plat::shownColour(1), 0xFF55AAu);
}

TEST(Video, CgaModesAndSignal) {
    plat::HeadlessSession session;
    plat::setVideoMode(plat::VideoMode::cga4);
    EXPECT_EQ(plat::shownColour(0), 0x000000u);
    EXPECT_EQ(plat::shownColour(1), 0x55FFFFu);
    EXPECT_EQ(plat::shownColour(2), 0xFF55FFu);
    EXPECT_EQ(plat::shownColour(3), 0xFFFFFFu);
    plat::setVideoEnabled(false);
    EXPECT_EQ(plat::shownColour(3), 0u);
    plat::setVideoEnabled(true);
    plat::setVideoMode(plat::VideoMode::cgaMono);
    EXPECT_EQ(plat::shownColour(0), 0x000000u);
    EXPECT_EQ(plat::shownColour(3), 0xFFFFFFu);
    EXPECT_EQ(plat::shownColour(1), 0x7F7F7Fu);  // one of the two dots lit
    plat::setVideoMode(plat::VideoMode::text);
    // Text mode shows no plane values, so even the brightest one is black.
    EXPECT_EQ(plat::shownColour(15), 0u);
}

TEST(Video, SetVideoModeClearsThePlaneAndResetsColours) {
    plat::HeadlessSession session;
    plat::setVideoMode(plat::VideoMode::ega);
    plat::videoPlane()[1234] = 9;
    // Turns all sixteen colours black, so that the check on colour 9 below fails unless setting
    // the mode restores the defaults.
    plat::setEgaPalette(std::array<uint8_t, 16>{});
    plat::setVideoMode(plat::VideoMode::ega);
    EXPECT_EQ(session.plane()[1234], 0);
    EXPECT_EQ(plat::shownColour(9), 0x5555FFu);
    // Row 5, column 7: the plane holds 320 bytes to a row, and the session takes x before y.
    plat::videoPlane()[5 * 320 + 7] = 4;
    EXPECT_EQ(session.shownColour(7, 5), 0xAA0000u);
    EXPECT_EQ(session.shownColour(-1, 5), 0u);
    // One past the right edge must not run on into the first pixel of the next row.
    EXPECT_EQ(session.shownColour(320, 5), 0u);
}

TEST(Mouse, ShowCountAndRangeActAsADriver) {
    plat::HeadlessSession session;
    plat::mouseReset();
    EXPECT_FALSE(plat::mouseCursorVisible());
    plat::mouseShowCursor();
    EXPECT_TRUE(plat::mouseCursorVisible());
    plat::mouseShowCursor();  // never above 0
    plat::mouseHideCursor();
    EXPECT_FALSE(plat::mouseCursorVisible());
    // The count is now two below the visible state, so the next show is not enough and the one
    // after it is.
    plat::mouseHideCursor();
    plat::mouseShowCursor();
    EXPECT_FALSE(plat::mouseCursorVisible());
    plat::mouseShowCursor();
    EXPECT_TRUE(plat::mouseCursorVisible());

    const plat::MouseStatus centre = plat::mouseStatus();
    EXPECT_EQ(centre.x, 320);
    EXPECT_EQ(centre.y, 100);
    session.setMouse(319, 199, true);
    plat::MouseStatus m = plat::mouseStatus();
    // The driver's x runs over 640 columns while the plane has 320, so 319 reads as 638; y is not
    // scaled.
    EXPECT_EQ(m.x, 638);
    EXPECT_EQ(m.y, 199);
    EXPECT_EQ(m.buttons, 1);
    plat::mouseSetRange(100, 200, 50, 60);
    m = plat::mouseStatus();
    // A new range pulls the pointer inside at once, without a move: 638 becomes 200 and 199
    // becomes 60.
    EXPECT_EQ(m.x, 200);
    EXPECT_EQ(m.y, 60);
    session.setMouse(0, 0, false);
    m = plat::mouseStatus();
    EXPECT_EQ(m.x, 100);
    EXPECT_EQ(m.y, 50);
    EXPECT_EQ(m.buttons, 0);
}

}  // namespace
