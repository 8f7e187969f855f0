// SPDX-License-Identifier: GPL-3.0-or-later
// Full-screen pictures in both formats, damaged run streams, and the screen print.
#include <vector>

#include "tests/toolkit/toolkit_fixture.h"

namespace toolkit_test {
namespace {

using Pictures = ToolkitTest;
using CgaPictures = CgaToolkitTest;

// A picture: 16 palette bytes, then the runs.
std::vector<uint8_t> picture(std::vector<uint8_t> runs) {
    runs.insert(runs.begin(), 16, 0x3F);
    return runs;
}

// Runs that fill `bytes` bytes with `value`.
void addRuns(std::vector<uint8_t>& runs, int bytes, uint8_t value) {
    for (; bytes > 0; bytes -= 255) {
        runs.push_back(static_cast<uint8_t>(std::min(bytes, 255)));
        runs.push_back(value);
    }
}

TEST_F(Pictures, EgaPictureFillsThePlaneHighNibbleFirst) {
    std::vector<uint8_t> runs = {1, 0x12, 159, 0x00, 160, 0x34};  // row 0, row 1
    addRuns(runs, 32000 - 320, 0x56);
    addRuns(runs, 500, 0x77);  // beyond the picture: ignored
    const std::vector<uint8_t> pic = picture(runs);
    plat::mouseShowCursor();
    tkShowPicture(pic);
    EXPECT_EQ(row(0, 0, 3), "1200");
    EXPECT_EQ(row(1, 0, 3), "3434");
    EXPECT_EQ(row(199, 316, 319), "5656");
    EXPECT_EQ(countPixels(7), 0);
    EXPECT_EQ(plat::shownColour(1), 0x0000AAu);  // the palette bytes are not applied
    EXPECT_TRUE(plat::mouseCursorVisible());
}

TEST_F(Pictures, StreamThatEndsEarlyStopsPainting) {
    fillScreen(9);
    std::vector<uint8_t> runs;
    addRuns(runs, 160, 0x11);
    runs.push_back(3);  // a count without its value
    const std::vector<uint8_t> pic = picture(runs);
    tkShowPicture(pic);
    EXPECT_EQ(row(0, 318, 319), "11");
    EXPECT_EQ(row(1, 0, 1), "99");
    const std::vector<uint8_t> paletteOnly(10, 0);  // shorter than its palette
    tkShowPicture(paletteOnly);
    tkShowPicture({});
    EXPECT_EQ(pixel(0, 1), 9);
}

TEST_F(Pictures, CountZeroRunsAddNothing) {
    const std::vector<uint8_t> pic = picture({0, 0xFF, 1, 0xAB});
    tkShowPicture(pic);
    EXPECT_EQ(row(0, 0, 2), "AB0");
}

TEST_F(CgaPictures, CgaPictureIsTheInterleavedMemoryImage) {
    std::vector<uint8_t> runs = {1, 0x1B, 79, 0x00};  // row 0
    addRuns(runs, 80 * 99, 0x00);                     // rows 2..198
    addRuns(runs, 8192 - 8000, 0xFF);                 // the unseen end of the even bank
    runs.insert(runs.end(), {1, 0xE4});               // row 1
    addRuns(runs, 79 + 80 * 97, 0x00);                // rows 3..195
    addRuns(runs, 80, 0x55);                          // row 197; the stream ends there
    const std::vector<uint8_t> pic = picture(runs);
    tkShowPicture(pic);
    EXPECT_EQ(row(0, 0, 4), "01230");
    EXPECT_EQ(row(1, 0, 4), "32100");
    EXPECT_EQ(countPixels(3), 1 + 1);   // the 0xFF padding is not shown
    EXPECT_EQ(row(197, 0, 3), "1111");  // odd bank row 98 holds the 0x55 run
}

TEST_F(CgaPictures, EgaPictureShownOnCgaKeepsTheLowTwoBits) {
    std::vector<uint8_t> runs = {1, 0x7E, 1, 0x9F};
    const std::vector<uint8_t> pic = picture(runs);
    tkShowPictureCga(pic);
    EXPECT_EQ(row(0, 0, 4), "32130");
}

TEST(PictureFile, IsReadWholeIntoTheWorkBuffer) {
    const test_support::ScratchFolder drive("quorbix-toolkit");
    std::vector<uint8_t> runs;
    addRuns(runs, 32000, 0x4C);
    drive.write("pic.pak", picture(runs));
    plat::HeadlessSession session(drive.asDriveC());
    tkSetDisplay(4);
    std::vector<uint8_t> work(kTkWorkBufferSize, 0);
    tkSetWorkBuffer(work);
    const plat::DosResult file = plat::dosOpen("PIC.PAK", plat::OpenMode::read);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(tkShowPictureFile(file.value), 0);
    plat::dosClose(file.value);
    EXPECT_EQ(countPixels(4), 32000);
    EXPECT_EQ(countPixels(12), 32000);
    EXPECT_EQ(work[16], 255);

    // A work buffer too small for the file paints what it holds.
    std::fill_n(plat::videoPlane(), 64000, 0);
    std::vector<uint8_t> small(16 + 4, 0);
    tkSetWorkBuffer(small);
    const plat::DosResult again = plat::dosOpen("pic.pak", plat::OpenMode::read);
    tkShowPictureFile(again.value);
    plat::dosClose(again.value);
    EXPECT_EQ(countPixels(4), 255 * 2);
}

// The stream of a plane with four lit pixels, built from the printing rules.
std::vector<uint8_t> expectedPrint() {
    std::vector<uint8_t> want = {0x1B, 'J', 23};
    for (int band = 0; band < 50; ++band) {
        want.insert(want.end(), {0x1B, 'L', 0xC0, 0x03});
        for (int x = 0; x < 320; ++x) {
            uint8_t b = 0;
            if (band == 0 && x == 0) b = 0xC0;     // (0, 0): top row of the band
            if (band == 0 && x == 1) b = 0x30;     // (1, 1)
            if (band == 1 && x == 2) b = 0xC0;     // (2, 4)
            if (band == 49 && x == 319) b = 0x03;  // (319, 199): bottom row
            want.insert(want.end(), {b, b, b});
        }
        want.insert(want.end(), {0x1B, 'J', 23});
    }
    return want;
}

TEST_F(Pictures, PrintScreenSendsBandsOfFourRows) {
    setPixel(0, 0, 1);
    setPixel(1, 1, 5);
    setPixel(2, 4, 3);
    setPixel(319, 199, 15);
    EXPECT_EQ(tkPrintScreen(), 0);
    const std::vector<uint8_t> printed = session_.printed();
    EXPECT_EQ(printed.size(), 3u + 50u * (4 + 960 + 3));
    EXPECT_EQ(printed, expectedPrint());
}

TEST_F(Pictures, PrintScreenStopsAtTheFirstPrinterError) {
    using namespace plat::printer_status;
    session_.setPrinterStatus(kOutOfPaper | kSelected | kNotBusy);
    plat::mouseShowCursor();
    EXPECT_EQ(tkPrintScreen(), 1);
    EXPECT_TRUE(session_.printed().empty());
    EXPECT_TRUE(plat::mouseCursorVisible());
    session_.setPrinterStatus(kTimeout);
    EXPECT_EQ(tkPrintScreen(), 1);
    session_.setPrinterStatus(kSelected | kNotBusy);
    EXPECT_EQ(tkPrintScreen(), 0);
    EXPECT_EQ(session_.printed().size(), 3u + 50u * 967u);
}

}  // namespace
}  // namespace toolkit_test
