// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmaps from memory and the screen, off-screen ports, keyed drawing, save and restore, and
// the CGA converter.
#include <vector>

#include "tests/toolkit/toolkit_fixture.h"

namespace toolkit_test {
namespace {

using Bitmaps = ToolkitTest;
using CgaBitmaps = CgaToolkitTest;

// A 4 x 2 EGA image at offset 3 of its segment: rows 1 2 3 4 and 5 6 7 8.
const std::vector<uint8_t> kEgaSegment = {0xEE, 0xEE, 0xEE, 0x12, 0x34, 0x56, 0x78};

// Both image offsets are passed as 0. The last two fields of a TkBitmap are the right and bottom
// edges of the source area, so only with a zero left and top do they equal the width and height
// given here; ScreenSourceCopiesAnAreaGivenByLeftTopRightBottom uses the general form.
TkBitmap memoryBitmap(int16_t x, int16_t y, uint16_t offset, uint8_t rowBytes, int16_t w,
                      int16_t h) {
    return TkBitmap{x, y, offset, rowBytes, 0, 0, w, h};
}

TEST_F(Bitmaps, MemoryBitmapIsCopiedRelativeToTheOrigin) {
    tkSetBitmapSource(kEgaSegment);
    // Offset 3 steps over the three filler bytes. Two bytes a row hold four pixels, high nibble
    // first, so 0x12 0x34 is drawn as 1 2 3 4.
    const TkBitmap b = memoryBitmap(10, 20, 3, 2, 4, 2);
    tkDrawBitmap(&b);
    EXPECT_EQ(row(20, 9, 14), "012340");
    EXPECT_EQ(row(21, 9, 14), "056780");

    fillScreen(0);
    // The port's origin is added to the bitmap's own position: 10 + 100 = column 110 and 20 + 100
    // = row 120.
    const TkPortFrame frame{100, 100, 0, kTkScreenRowBytes, 0, 0, 319, 199};
    tkSetPortFrame(&frame);
    tkDrawBitmap(&b);
    EXPECT_EQ(row(120, 110, 113), "1234");
}

TEST_F(Bitmaps, BitmapIsClippedAndOddWidthsStopInsideTheByte) {
    tkSetBitmapSource(kEgaSegment);
    // Clip edges are inclusive, so column 11 is the last one drawn. The image would cover columns
    // 10 to 12; pixels 1 and 2 land and the third is cut off.
    const TkPortFrame frame{0, 0, 0, kTkScreenRowBytes, 0, 0, 11, 199};
    tkSetPortFrame(&frame);
    const TkBitmap b = memoryBitmap(10, 0, 3, 2, 3, 2);
    tkDrawBitmap(&b);
    EXPECT_EQ(row(0, 9, 13), "01200");
    // At (-2, -1) the first two image columns and the first image row fall off the plane. Screen
    // pixel (0, 0) therefore shows image column 2 of row 1, which is 7, with 8 beside it.
    const TkBitmap corner = memoryBitmap(-2, -1, 3, 2, 4, 2);
    tkDrawBitmap(&corner);
    EXPECT_EQ(row(0, 0, 2), "780");
}

TEST_F(Bitmaps, PenModeAppliesToBitmapPixels) {
    fillScreen(0xF);
    tkSetBitmapSource(kEgaSegment);
    // On a screen full of 0xF, AND leaves the source colour itself, so 1234 appears. Drawing the
    // same pixels again with XOR then cancels each of them to 0, while column 4, outside the
    // image, stays F in both steps.
    tkPenMode(kTkAnd);
    const TkBitmap b = memoryBitmap(0, 0, 3, 2, 4, 1);
    tkDrawBitmap(&b);
    EXPECT_EQ(row(0, 0, 4), "1234F");
    tkPenMode(kTkXor);
    tkDrawBitmap(&b);
    EXPECT_EQ(row(0, 0, 4), "0000F");
}

TEST_F(Bitmaps, ReadsOutsideTheSourceSegmentAreSkipped) {
    fillScreen(9);
    tkSetBitmapSource(kEgaSegment);
    // Row 0 reads bytes 5 and 6, the last two of the seven. Row 1 would start at byte 7, so its
    // pixels are left as they were rather than drawn as 0.
    const TkBitmap b = memoryBitmap(0, 0, 5, 2, 4, 3);  // second row runs off the segment
    tkDrawBitmap(&b);
    EXPECT_EQ(row(0, 0, 4), "56789");
    EXPECT_EQ(row(1, 0, 4), "99999");
    // The last row would start at 60000 + 99 * 200 = 79800, more than 16 bits hold. Row 27 starts
    // at 65400, and an offset that wrapped round would come back to the segment's seven bytes
    // there and draw them. The count proves that only the four pixels of the first bitmap ever
    // changed.
    const TkBitmap far = memoryBitmap(0, 0, 60000, 200, 300, 100);
    tkDrawBitmap(&far);
    EXPECT_EQ(countPixels(9), plat::kPlaneWidth * plat::kPlaneHeight - 4);
}

TEST_F(Bitmaps, ScreenSourceCopiesAnAreaGivenByLeftTopRightBottom) {
    // Pixel x gets colour x + 1, so each result digit tells which column it was copied from.
    for (int x = 0; x < 8; ++x) setPixel(x, 0, static_cast<uint8_t>(x + 1));
    // Copy the area x 2..5 of row 0 two pixels to the right: overlapping source and destination.
    const TkBitmap b{4, 0, 0, kTkScreenRowBytes, 2, 0, 6, 1};
    // Source columns 2 to 5 and destination columns 4 to 7 share columns 4 and 5. A plain
    // left-to-right copy would read those two after overwriting them and give 3434 instead of
    // 3456.
    tkDrawBitmap(&b);
    EXPECT_EQ(row(0, 0, 9), "1234345600");
}

TEST_F(Bitmaps, OffScreenPortTakesPackedPixelsAtItsBase) {
    std::vector<uint8_t> picture(2 + 4 * 3, 0);  // base 2, 4 bytes (8 pixels) a row, 3 rows
    tkSetBitmapDest(picture);
    // The pixel base of 2 keeps the first two bytes of the segment out of the picture, and each
    // row is 4 bytes long.
    const TkPortFrame frame{0, 0, 2, 4, 0, 0, 7, 2};
    tkSetPortFrame(&frame);
    solid(0xA);
    // Columns 1 to 3 of row 1 only, as the bottom edge is left out. Row 1 starts at byte 2 + 4 =
    // 6: pixel 1 is the low nibble there (0x0A), and pixels 2 and 3 fill byte 7 (0xAA).
    const TkRect rect{1, 1, 3, 2};
    tkPaintRect(&rect);
    EXPECT_EQ(picture, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0x0A, 0xAA, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(countPixels(0xA), 0);  // the screen is untouched

    // Writing past the end of a row or of the segment is skipped.
    const TkPortFrame wide{0, 0, 2, 4, -100, -100, 500, 500};
    // This clip rectangle no longer protects the picture, so the bounds must come from the row
    // length and the segment size. Columns left of 0 in row 0 would otherwise reach the two bytes
    // before the base.
    tkSetPortFrame(&wide);
    const TkRect all{-100, -100, 500, 500};
    solid(0x3);
    tkPaintRect(&all);
    EXPECT_EQ(picture[0], 0);
    EXPECT_EQ(picture[1], 0);
    for (size_t i = 2; i < picture.size(); ++i) EXPECT_EQ(picture[i], 0x33) << i;
}

TEST_F(Bitmaps, SpriteStyleFrameCopiesComposeOffScreenAndPresent) {
    // Background picture: the whole screen at 160 bytes a row.
    for (int x = 0; x < 320; ++x) setPixel(x, 50, static_cast<uint8_t>(x % 16));
    std::vector<uint8_t> background(160 * 200, 0);
    tkSetBitmapDest(background);
    const TkPortFrame backgroundFrame{0, 0, 0, 160, 0, 0, 320, 200};
    const TkPortFrame screenFrame{0, 0, 0, kTkScreenRowBytes, 0, 0, 320, 200};
    tkSetPortFrame(&backgroundFrame);
    // A frame turned into a bitmap keeps its pixel base and row length, and its clip edges become
    // the edges of the source area. That is why these frames end at 320 and 200, one past the last
    // pixel, and not at 319 and 199.
    TkBitmap whole = tkFrameAsBitmap(screenFrame);
    tkDrawBitmap(&whole);
    // Byte 3 of a row holds pixels 6 and 7, whose colours on row 50 are 6 and 7.
    EXPECT_EQ(background[160 * 50 + 3], 0x67);

    // Compose the region (20, 48)..(28, 52) at the top-left of a work picture.
    std::vector<uint8_t> work(4 * 4, 0);
    const TkPortFrame workFrame{0, 0, 0, 4, 0, 0, 8, 4};
    TkPortFrame region = backgroundFrame;
    // Only the clip edges change: base and row length must stay the background's for the pixels to
    // be found there. The origin stays (0, 0), so the area is drawn at the top left of the work
    // picture.
    region.clipLeft = 20, region.clipTop = 48, region.clipRight = 28, region.clipBottom = 52;
    tkSetPortFrame(&workFrame);
    tkSetBitmapDest(work);
    tkSetBitmapSource(background);
    TkBitmap part = tkFrameAsBitmap(region);
    tkDrawBitmap(&part);
    EXPECT_EQ(work[2 * 4], 0x45);  // row 2 of the region is screen row 50: pixels 4, 5

    // Present it one row lower on the screen.
    fillScreen(0);
    TkPortFrame present = workFrame;
    // In the present step the origin becomes the bitmap's position on the screen. Row 2 of the
    // work picture thus lands on row 49 + 2 = 51.
    present.originX = 20, present.originY = 49;
    // Nothing else takes the destination back from the work picture: a frame with
    // kTkScreenRowBytes is what sends the drawing to the screen again.
    tkSetPortFrame(&screenFrame);
    tkSetBitmapSource(work);
    TkBitmap shown = tkFrameAsBitmap(present);
    tkDrawBitmap(&shown);
    EXPECT_EQ(row(51, 19, 28), "0456789AB0");
}

TEST_F(Bitmaps, KeyedDrawingSkipsTheKeyColour) {
    fillScreen(7);
    const std::vector<uint8_t> pixels = {0xF1, 0xF2};
    tkSetBitmapSource(pixels);
    tkSetKeyColor(0x1F);  // key := colour & 15
    const TkBitmap b = memoryBitmap(0, 0, 0, 2, 4, 1);
    // The key is 0x1F & 15 = 15. Of the pixels F 1 F 2, both Fs let the background 7 show through,
    // giving 7 1 7 2.
    tkDrawBitmapKeyed(&b);
    EXPECT_EQ(row(0, 0, 3), "7172");

    const std::vector<uint8_t> allKey = {0xFF, 0xFF, 0xFF, 0xFF};
    tkSetBitmapSource(allKey);
    const TkBitmap full = memoryBitmap(10, 10, 0, 2, 4, 2);
    tkDrawBitmapKeyed(&full);
    // The all-key image adds nothing, so the two pixels missing from the count are the 1 and the 2
    // drawn before.
    EXPECT_EQ(countPixels(7), plat::kPlaneWidth * plat::kPlaneHeight - 2);
}

TEST_F(Bitmaps, KeyedDrawingIntoAnOffScreenPortKeepsTheOtherNibble) {
    std::vector<uint8_t> dest = {0xAB, 0xCD};
    tkSetBitmapDest(dest);
    const TkPortFrame frame{0, 0, 0, 2, 0, 0, 3, 0};
    tkSetPortFrame(&frame);
    const std::vector<uint8_t> pixels = {0x5F, 0xF6};
    tkSetBitmapSource(pixels);
    tkSetKeyColor(15);
    const TkBitmap b = memoryBitmap(0, 0, 0, 2, 4, 1);
    // Each byte has one key pixel and one to draw, so the two halves must be merged: 0xAB with 5F
    // becomes 0x5B, and 0xCD with F6 becomes 0xC6.
    tkDrawBitmapKeyed(&b);
    EXPECT_EQ(dest, (std::vector<uint8_t>{0x5B, 0xC6}));
    const std::vector<uint8_t> allKey = {0xFF, 0xFF};
    tkSetBitmapSource(allKey);
    tkDrawBitmapKeyed(&b);
    EXPECT_EQ(dest, (std::vector<uint8_t>{0x5B, 0xC6}));
}

TEST_F(CgaBitmaps, TwoBitPixelsAndNoKeyColour) {
    const std::vector<uint8_t> pixels = {0x1B, 0xFF};  // 0 1 2 3, 3 3 3 3
    tkSetBitmapSource(pixels);
    // The key is set to a colour the image does contain, yet the 3s are still drawn: in a CGA mode
    // the keyed command copies every pixel. Width 6 ends the copy inside the second byte, so
    // column 7 stays 0.
    tkSetKeyColor(3);
    const TkBitmap b = memoryBitmap(1, 0, 0, 2, 6, 1);
    tkDrawBitmapKeyed(&b);
    EXPECT_EQ(row(0, 0, 7), "00123330");
}

TEST_F(Bitmaps, SaveAndRestoreRoundTripWidensToEightPixelColumns) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) setPixel(x, y, static_cast<uint8_t>((x + 3 * y) % 16));
    const TkRect rect{13, 5, 20, 9};  // columns 8..23, rows 5..9
    // Two pixels a byte give 8 bytes for 16 columns. The bottom row counts here, unlike in
    // tkPaintRect, so rows 5 to 9 are five rows and the size is 40 bytes.
    EXPECT_EQ(tkSaveBufferSize(rect), 16 / 2 * 5);
    std::vector<uint8_t> saved(tkSaveBufferSize(rect), 0);
    tkSetSaveBuffer(saved);
    tkSaveRect(&rect);
    const std::vector<uint8_t> before(plat::videoPlane(), plat::videoPlane() + 64000);
    fillScreen(0);
    tkSetRestoreBuffer(saved);
    tkRestoreRect(&rect);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool inside = x >= 8 && x < 24 && y >= 5 && y <= 9;
            ASSERT_EQ(pixel(x, y), inside ? before[y * 320 + x] : 0) << x << "," << y;
        }
    }
    // Restored two rows higher: the saved area moves up.
    const TkRect higher{13, 3, 20, 7};
    // The buffer holds no position, only pixels, so a rect of the same size elsewhere moves the
    // picture. Row 3 now shows saved row 5: at column 8 that is (8 + 15) % 16 = 7, which differs
    // from the cleared screen.
    tkRestoreRect(&higher);
    EXPECT_EQ(pixel(8, 3), before[5 * 320 + 8]);
}

TEST_F(Bitmaps, SaveClampsTheBottomAndStaysInsideItsBuffer) {
    fillScreen(5);
    // The bottom is cut to row 199, leaving rows 195 to 199: five rows of 4 bytes.
    const TkRect low{0, 195, 7, 250};
    EXPECT_EQ(tkSaveBufferSize(low), 4 * 5);
    // Seven bytes where 20 are needed: saving stops at the end of the buffer, and restoring brings
    // back just 7 * 2 = 14 pixels.
    std::vector<uint8_t> small(7, 0);
    tkSetSaveBuffer(small);
    tkSaveRect(&low);
    EXPECT_EQ(small, std::vector<uint8_t>(7, 0x55));
    fillScreen(0);
    tkSetRestoreBuffer(small);
    tkRestoreRect(&low);
    EXPECT_EQ(countPixels(5), 14);  // what the buffer holds, nothing more
    // A rect that begins left of and above the plane; the buffer is sized from the same rect, and
    // no pixel is checked afterwards.
    const TkRect offLeft{-20, -3, 2, 1};
    std::vector<uint8_t> other(tkSaveBufferSize(offLeft), 0xEE);
    tkSetSaveBuffer(other);
    tkSaveRect(&offLeft);
    tkSetRestoreBuffer(other);
    tkRestoreRect(&offLeft);
}

TEST_F(CgaBitmaps, SaveBufferHoldsTwoBitsAPixel) {
    fillScreen(2);
    const TkRect rect{0, 0, 0, 0};  // columns 0..7, row 0
    std::vector<uint8_t> saved(tkSaveBufferSize(rect), 0);
    // Eight pixels of two bits take 2 bytes, and four pixels of colour 2 (binary 10) make 0xAA.
    EXPECT_EQ(saved.size(), 2u);
    tkSetSaveBuffer(saved);
    tkSaveRect(&rect);
    EXPECT_EQ(saved, (std::vector<uint8_t>{0xAA, 0xAA}));
}

TEST(CgaConversion, HeaderAndPixelsFollowTheImageLayout) {
    plat::HeadlessSession session;
    // A 5 x 2 EGA image: row bytes 3 at byte 6, width 5 at 12, height 2 at 14, pixels at 46.
    std::vector<uint8_t> source(46 + 6, 0);
    source[6] = 3;
    source[12] = 5;
    source[14] = 2;
    // Five pixels need two and a half bytes, so the last nibble of each 3-byte row is unused and
    // must not become a pixel.
    const uint8_t pixels[] = {0x01, 0x23, 0xF0, 0x45, 0x67, 0x80};
    std::copy(std::begin(pixels), std::end(pixels), source.begin() + 46);
    // The converted image has its pixels at byte 16, not 46. Two rows of 2 bytes follow the
    // header, which makes 20 bytes.
    std::vector<uint8_t> dest(16 + 4, 0xEE);
    tkConvertToCga(source, dest);
    EXPECT_EQ(dest[6], 2);  // ceil(5 / 4)
    EXPECT_EQ(dest[12], 5);
    EXPECT_EQ(dest[13], 0);
    EXPECT_EQ(dest[14], 2);
    // 0 1 2 3 | 3(F) -> 00 01 10 11, 11 000000 ; 0 1 2 3 | 0(8 & 3)
    EXPECT_EQ(dest[16], 0x1B);
    EXPECT_EQ(dest[17], 0xC0);
    EXPECT_EQ(dest[18], 0x1B);
    EXPECT_EQ(dest[19], 0x00);

    std::vector<uint8_t> shortDest(17, 0xEE);  // room for one pixel byte only
    tkConvertToCga(source, shortDest);
    EXPECT_EQ(shortDest[16], 0x1B);
    // The header and one pixel byte: 46 + 1 = 47.
    std::vector<uint8_t> shortSource(source.begin(), source.begin() + 47);
    tkConvertToCga(shortSource, dest);  // reads stop at the end of the block
    std::vector<uint8_t> tiny(10, 0);
    tkConvertToCga(tiny, dest);  // no header: nothing written
    // The 5 is still the width written by the earlier conversions. Ten bytes end before the width
    // at byte 12, so the call has no size to work with and leaves the destination alone.
    EXPECT_EQ(dest[12], 5);
}

TEST(UnpackBitmap, ExpandsRunsUpToTheLengthAndTheDestination) {
    plat::HeadlessSession session;
    const std::vector<uint8_t> runs = {3, 0xAB, 2, 0xCD, 200, 0x11};
    std::vector<uint8_t> out(8, 0);
    // The stream is pairs of count and value. Three ABs and two CDs leave room for one 0x11 out of
    // its run of 200, because the length of 6 cuts it; the last two bytes stay 0.
    tkUnpackBitmap(runs, out, 6);
    EXPECT_EQ(out, (std::vector<uint8_t>{0xAB, 0xAB, 0xAB, 0xCD, 0xCD, 0x11, 0, 0}));
    // Now the destination is the smaller limit: the length allows 1000 bytes, but writing ends at
    // index 7.
    tkUnpackBitmap(runs, out, 1000);
    EXPECT_EQ(out[7], 0x11);
    const std::vector<uint8_t> odd = {2, 0x77, 5};  // a lone count byte ends the stream
    std::vector<uint8_t> small(4, 0);
    tkUnpackBitmap(odd, small, 4);
    EXPECT_EQ(small, (std::vector<uint8_t>{0x77, 0x77, 0, 0}));
}

}  // namespace
}  // namespace toolkit_test
