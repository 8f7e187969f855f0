// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures and images: palette variants per display, CGA conversion, the picture trace, and
// damaged pictures and collections refused without drawing.
#include "tests/resources/art_builders.h"
#include "tests/resources/resource_fixture.h"

namespace resource_test {
namespace {

// Writes or builds pictures and image collections, shows them on EGA, VGA and CGA sessions, and
// compares the video plane, the shown colours and the trace with what the art should give. Picture
// tests write their files first and then start the display they need, because the display decides
// which art and palette apply. Image tests draw from memory blocks onto a cleared plane. Damaged
// art must be refused with the plane untouched, so those tests look at the screen as well as the
// result.
uint8_t pixel(int x, int y) {
    return plat::videoPlane()[y * plat::kPlaneWidth + x];
}

// The mask is applied to the expected colours only, so stray high bits on the screen still count
// as a difference.
bool planeIs(const PixelImage& expected, uint8_t mask = 15) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (pixel(x, y) != (expected.at(x, y) & mask)) return false;
    return true;
}

bool planeAll(uint8_t value) {
    for (int i = 0; i < 320 * 200; ++i)
        if (plat::videoPlane()[i] != value) return false;
    return true;
}

// Bands 8 pixels wide that move on by one colour every 5 rows and wrap at 16. In the top row
// colour n starts at x = 8n, which is how the tests find a pixel of a given colour.
uint8_t stripes(int x, int y) {
    return static_cast<uint8_t>((x / 8 + y / 5) % 16);
}

class Pictures : public ResourceTest {
protected:
    // The variant is a global that decides whether a picture sets its palette, so it must not
    // carry over. No session starts here because each test writes its files and picks its display
    // first.
    void SetUp() override { lastPaletteVariant = 0; }

    void writePicture(const char* folder, const char* name, const PicturePalette& palette,
                      PictureFormat format, uint8_t (*colour)(int, int) = stripes) {
        write("c", std::string(folder) + "/" + name, pictureFile(palette, planeOf(colour), format));
    }
    // The colour index 1 is shown in now (pixel (8, 0) of the stripes has colour 1).
    uint32_t colourOne() const { return session_->shownColour(8, 0); }
};

TEST_F(Pictures, ThePaletteChangesOnlyWithTheVariant) {
    writePicture("ega", "Entry.pak", paletteWith(0x3F), PictureFormat::Ega);
    writePicture("ega", "Space.pak", paletteWith(0x01), PictureFormat::Ega);
    writePicture("ega", "Main.pak", paletteWith(0x04), PictureFormat::Ega);
    start(Install::hardDisk, 0, 4);

    ASSERT_TRUE(showProgramPicture("Main.pak", 0));  // variant 0 as at start-up: no palette
    EXPECT_EQ(colourOne(), 0x0000AAu);               // the standard colour 1
    // Going from variant 0 to 1 loads this file's palette, where 0x3F is EGA white.
    ASSERT_TRUE(showProgramPicture("Entry.pak", 1));
    EXPECT_EQ(colourOne(), 0xFFFFFFu);
    EXPECT_EQ(lastPaletteVariant, 1);
    // Space.pak maps colour 1 to 0x01, blue, so white here shows that its palette was skipped.
    ASSERT_TRUE(showProgramPicture("Space.pak", 1));  // same variant: Entry's palette stays
    EXPECT_EQ(colourOne(), 0xFFFFFFu);
    // Back to variant 0, so the palette is loaded this time and 0x04 gives red.
    ASSERT_TRUE(showDataPicture("Main.pak", 0));
    EXPECT_EQ(colourOne(), 0xAA0000u);
    ASSERT_TRUE(showDataPicture("Main.pak", 0));
    EXPECT_EQ(colourOne(), 0xAA0000u);
    EXPECT_TRUE(planeIs(planeOf(stripes)));
    // Each of the five calls is traced, whether or not it changed the palette.
    EXPECT_EQ(session_->traceEvents("picture").size(), 5u);
    EXPECT_NE(session_->traceEvents("picture")[1].find(R"("name":"Entry.pak")"), std::string::npos);
}

TEST_F(Pictures, VgaTakesTheVariantsColourTables) {
    writePicture("ega", "Entry.pak", paletteWith(0x3F), PictureFormat::Ega);
    writePicture("ega", "Main.pak", paletteWith(0x3F), PictureFormat::Ega);
    start(Install::hardDisk, 0, 3);
    // Both files map colour 1 to 0x3F, which would be white. VGA ignores that and takes its
    // colours from the table of the variant.
    ASSERT_TRUE(showProgramPicture("Entry.pak", 1));
    EXPECT_EQ(colourOne(), 0xAA00AAu);
    EXPECT_EQ(session_->shownColour(8 * 11, 0), 0xAA5500u);  // colour 11 of variant 1
    ASSERT_TRUE(showProgramPicture("Main.pak", 0));
    EXPECT_EQ(colourOne(), 0x0000AAu);
    EXPECT_EQ(session_->shownColour(8 * 11, 0), 0x55FFFFu);
}

TEST_F(Pictures, VgaTablesHoldTheColoursExactly) {
    const uint8_t variant1Colour5[] = {0x55, 0xFF, 0xFF};
    const uint8_t variant0Colour6[] = {0xAA, 0x55, 0x00};
    // A table is a flat run of red, green and blue bytes, so colour n starts at 3n: colour 5 at
    // 15, colour 6 at 18 and colour 15 at 45.
    EXPECT_TRUE(std::equal(variant1Colour5, variant1Colour5 + 3, &kVgaVariantColours[1][15]));
    EXPECT_TRUE(std::equal(variant0Colour6, variant0Colour6 + 3, &kVgaVariantColours[0][18]));
    EXPECT_EQ(kVgaVariantColours[1][45], 0xFF);
}

TEST_F(Pictures, CgaShowsVariantOneFromTheEgaArtConverted) {
    writePicture("ega", "Entry.pak", paletteWith(0x3F), PictureFormat::Ega);
    start(Install::hardDisk, 0, 2);
    // Only the EGA file exists, so the picture must come from it. Conversion keeps the low two
    // bits, so colour 13 becomes 1.
    ASSERT_TRUE(showProgramPicture("Entry.pak", 1));
    EXPECT_TRUE(planeIs(planeOf(stripes), 3));
}

TEST_F(Pictures, CgaShowsVariantZeroFromTheCgaArt) {
    // Differs from the EGA stripes, so the plane shows which of the two Main.pak files was read.
    // The colours stay within 0 to 3 and need no mask.
    const auto cgaStripes = [](int x, int y) { return static_cast<uint8_t>((x / 16 + y / 8) % 4); };
    write("c", "cga/Main.pak",
          pictureFile(paletteWith(0), planeOf(cgaStripes), PictureFormat::Cga));
    writePicture("ega", "Main.pak", paletteWith(0), PictureFormat::Ega);
    start(Install::hardDisk, 0, 2);
    ASSERT_TRUE(showDataPicture("Main.pak", 0));
    EXPECT_TRUE(planeIs(planeOf(cgaStripes)));
}

TEST_F(Pictures, AMissingPictureIsNotShown) {
    start(Install::hardDisk, 0, 4);
    // The missing file brings up a box, and without an answer the call would wait for one.
    answerBoxes({"Enter"});
    bool shown = true;
    run([&] { shown = showProgramPicture("Space.pak", 1); });
    EXPECT_FALSE(shown);
    // The call asked for variant 1. Recording it anyway would make the next variant 1 picture skip
    // its palette.
    EXPECT_EQ(lastPaletteVariant, 0);
    EXPECT_TRUE(session_->traceEvents("picture").empty());
}

// Damaged pictures: each is refused before anything changes.
struct DamageCase {
    const char* name;
    // Builds the file when the test runs.
    std::vector<uint8_t> (*make)();
};

// Makes a palette of 16 zero bytes, then pairs of count and value that unpack to the given number
// of bytes. A count is one byte, so 600 becomes runs of 255, 255 and 90.
std::vector<uint8_t> goodRuns(size_t bytes) {
    std::vector<uint8_t> file(16, 0);
    while (bytes > 0) {
        const size_t n = std::min<size_t>(bytes, 255);
        file.push_back(static_cast<uint8_t>(n));
        file.push_back(0x12);
        bytes -= n;
    }
    return file;
}

const DamageCase kDamaged[] = {
    {"RunsEndEarly", [] { return goodRuns(kEgaPictureMemory - 10); }},
    {"RunOverruns",
     [] {
         auto f = goodRuns(kEgaPictureMemory - 10);
         // Ten bytes are still wanted and this run gives 200, so it would write 190 past the end
         // of the picture.
         f.push_back(200);
         f.push_back(0x12);
         return f;
     }},
    {"ZeroRun",
     [] {
         auto f = goodRuns(kEgaPictureMemory);
         // Byte 16 is the count of the first run, right after the palette. The rest of the file is
         // well formed.
         f[16] = 0;
         return f;
     }},
    {"PaletteOnly", [] { return std::vector<uint8_t>(16, 1); }},
    {"Empty", [] { return std::vector<uint8_t>(); }},
};

class DamagedPicture : public ResourceTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedPicture, IsRefusedWithoutChangingTheScreen) {
    start(Install::hardDisk, 0, 4);
    // Variant 1 is asked for below, so a palette loaded before the runs were checked would show up
    // in the colour or in this variable.
    lastPaletteVariant = 0;
    std::fill_n(plat::videoPlane(), 320 * 200, 7);
    const uint32_t colour = session_->shownColour(0, 0);
    // The block is exactly as long as the file, down to zero bytes for the empty one, so the check
    // has to stop at the end of the block.
    const BlockHolder block = blockOf(GetParam().make(), "Bad.pak");
    EXPECT_FALSE(showPicture(block.get(), 1));
    EXPECT_TRUE(planeAll(7));
    EXPECT_EQ(session_->shownColour(0, 0), colour);
    EXPECT_EQ(lastPaletteVariant, 0);
    EXPECT_TRUE(session_->traceEvents("picture").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedPicture, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pictures, AFileLongerThanTheBlockWhoseRunsDoNotFitIsRefused) {
    // 1-pixel runs: 32,000 bytes of runs need far more than the 18,000-byte block holds.
    std::vector<uint8_t> file(16, 0);
    // The file is 16 + 40,000 bytes. An 18,000-byte block holds the palette and 8,992 runs, which
    // unpack to only 8,992 bytes.
    for (int i = 0; i < 20000; ++i) {
        file.push_back(1);
        file.push_back(static_cast<uint8_t>(i));
    }
    write("c", "ega/Big.pak", asText(file));
    start(Install::hardDisk, 0, 4);
    EXPECT_FALSE(showProgramPicture("Big.pak", 0));
}

// ---------------------------------------------------------------------------------------------
// Images

class Images : public ResourceTest {
protected:
    void SetUp() override {
        start(Install::hardDisk, 0, 4);
        // The ramp never uses colour 0, so any other value on the plane was drawn.
        std::fill_n(plat::videoPlane(), 320 * 200, 0);
    }
    // Runs through colours 1 to 15. The step is 1 across and 2 down, so rows and columns that were
    // swapped or shifted would not match.
    static uint8_t ramp(int x, int y) { return static_cast<uint8_t>(1 + (x + 2 * y) % 15); }
    bool showsRamp(int x0, int y0, int w, int h, uint8_t mask = 15) const {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (pixel(x0 + x, y0 + y) != (ramp(x, y) & mask)) return false;
        return true;
    }
};

TEST_F(Images, DrawsTheNumberedImageInCopyMode) {
    const BlockHolder images = blockOf(
        collection({PixelImage(4, 4, 9), imageOf(7, 5, ramp)}, PixelDepth::Ega), "ship.cmb", 2600);
    TkPort port;
    initPort(&port);
    port.penMode = kTkXor;
    port.clipRight = 5;  // the caller's clip does not limit the image
    tkSetPort(&port);
    // Images are numbered from 1, so 2 is the ramp and not the plain 4 x 4 image.
    EXPECT_TRUE(drawImage(images.get(), 2, 101, 33));
    EXPECT_TRUE(showsRamp(101, 33, 7, 5));
    // Columns 100 and 108 lie just outside the image's 101 to 107.
    EXPECT_EQ(pixel(100, 33), 0);
    EXPECT_EQ(pixel(108, 33), 0);
    TkPort after;
    // Drawing needs its own pen mode and clip, so the caller's must be put back afterwards.
    tkGetPort(&after);
    EXPECT_EQ(after.penMode, kTkXor);
    EXPECT_EQ(after.clipRight, 5);
}

TEST_F(Images, DrawingInThePortKeepsToItsClipAndItsPen) {
    // Over colour 5 an exclusive-or would give the ramp colour changed by 5, so copy mode can be
    // told apart from the port's own pen.
    std::fill_n(plat::videoPlane(), 320 * 200, 5);
    const ImageCollection images(blockOf(
        collection({PixelImage(4, 4, 9), imageOf(7, 5, ramp)}, PixelDepth::Ega), "hot.cmb", 2600));
    TkPort port;
    initPort(&port);
    port.penMode = kTkXor;
    port.clipLeft = 103;
    port.clipBottom = 35;
    tkSetPort(&port);
    EXPECT_TRUE(drawImageInPort(images.get(), 2, 101, 33));
    // Copy mode inside the clip (columns 103.., rows ..35); the rest is left as it was.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            // Both clip edges are inclusive. Columns 2 to 6 and rows 0 to 2 of the image are
            // drawn, 15 pixels out of 35.
            const bool inside = 101 + x >= 103 && 33 + y <= 35;
            EXPECT_EQ(pixel(101 + x, 33 + y), inside ? ramp(x, y) : 5) << x << "," << y;
        }
    }
    TkPort after;
    tkGetPort(&after);
    EXPECT_EQ(after.penMode, kTkXor);
    EXPECT_FALSE(drawImageInPort(images.get(), 3, 101, 33));
    EXPECT_FALSE(drawImageInPort(nullptr, 1, 101, 33));
}

// Each case patches a sound collection of one image and names the image number to ask for, so a
// single fault causes the refusal.
struct BadImageCase {
    const char* name;
    int index;
    void (*damage)(std::vector<uint8_t>&);
};

// Bytes 2 and 3 hold the offset of image 1, low byte first. From that offset the record has its
// row length at 6, width at 12 and height at 14. The cases use byte 2 alone as the offset, which
// works because the single record starts within the first 256 bytes.
const BadImageCase kBadImages[] = {
    {"IndexZero", 0, [](std::vector<uint8_t>&) {}},
    {"IndexPastTheBlock", 5000, [](std::vector<uint8_t>&) {}},
    {"OffsetOutsideTheBlock", 1, [](std::vector<uint8_t>& b) { b[2] = 0xFF, b[3] = 0xFF; }},
    {"OffsetInsideTheTable", 1, [](std::vector<uint8_t>& b) { b[2] = 1, b[3] = 0; }},
    {"HeightBeyondTheBlock", 1, [](std::vector<uint8_t>& b) { b[b[2] + 14] = 255; }},
    {"ZeroWidth", 1, [](std::vector<uint8_t>& b) { b[b[2] + 12] = 0; }},
    {"RowsTooShort", 1, [](std::vector<uint8_t>& b) { b[b[2] + 6] = 1; }},
};

class BadImage : public Images, public ::testing::WithParamInterface<BadImageCase> {};

TEST_P(BadImage, IsNotDrawn) {
    std::vector<uint8_t> bytes = collection({imageOf(7, 5, ramp)}, PixelDepth::Ega);
    GetParam().damage(bytes);
    // No spare bytes follow the art, so a height or offset that is too large really does point
    // outside the block.
    const BlockHolder images = blockOf(bytes, "bad.cmb");
    EXPECT_FALSE(drawImage(images.get(), GetParam().index, 10, 10));
    EXPECT_FALSE(drawImageInPort(images.get(), GetParam().index, 10, 10));
    EXPECT_TRUE(planeAll(0));
    // On EGA the converting call draws the image as it is, so the display is switched to reach the
    // conversion. The toolkit and the shell state each keep the display and are changed together.
    shellState.displayCode = 2;
    tkSetDisplay(2);
    // 2600 bytes are ample for a 7 x 5 image, so the refusal comes from the damage and not from
    // lack of room.
    EXPECT_FALSE(drawImageConverted(images.get(), GetParam().index, 10, 10, 2600));
    EXPECT_EQ(convertImage(images.get(), GetParam().index, 2600), nullptr);
    EXPECT_TRUE(planeAll(0));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadImage, ::testing::ValuesIn(kBadImages),
                         [](const auto& info) { return std::string(info.param.name); });

class CgaImages : public Images {
protected:
    void SetUp() override {
        // Replaces the EGA start of the base class, since conversion happens only on this display.
        start(Install::hardDisk, 0, 2);
        std::fill_n(plat::videoPlane(), 320 * 200, 0);
        images_ = blockOf(collection({imageOf(9, 6, ramp)}, PixelDepth::Ega), "bubble.cmb", 8000);
    }
    BlockHolder images_;
};

TEST_F(CgaImages, ConvertedImagesKeepTheLowTwoBits) {
    EXPECT_TRUE(drawImageConverted(images_.get(), 1, 43, 19, 8000));
    // Colours 4, 8 and 12 turn into 0, the same as the cleared plane.
    EXPECT_TRUE(showsRamp(43, 19, 9, 6, 3));
}

TEST_F(CgaImages, ConvertImageMakesATwoBitRecord) {
    const BlockHolder converted = convertImage(images_.get(), 1, 100);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->name, "CGA Convert");
    // The block has the size asked for, although the record fills only 16 + 3 x 6 = 34 bytes.
    EXPECT_EQ(converted->size(), 100u);
    EXPECT_EQ(converted->bytes[6], 3);  // ceil(9 / 4)
    EXPECT_EQ(converted->bytes[12], 9);
    EXPECT_EQ(converted->bytes[14], 6);
    // First row: colours 1, 2, 3, 4 become 1, 2, 3, 0.
    EXPECT_EQ(converted->bytes[16], 0b01101100);
}

TEST_F(CgaImages, NothingIsDrawnWithoutConvertMemory) {
    session_->setAllocationFails("CGA Convert");
    EXPECT_FALSE(drawImageConverted(images_.get(), 1, 43, 19, 8000));
    EXPECT_TRUE(planeAll(0));
}

TEST_F(CgaImages, AConvertBlockTooSmallForTheImageIsRefused) {
    // One byte less than the record needs: a 16-byte header and six rows of 3 bytes make 34, and
    // this allows 33.
    EXPECT_EQ(convertImage(images_.get(), 1, 16 + 3 * 6 - 1), nullptr);
    EXPECT_FALSE(drawImageConverted(images_.get(), 1, 43, 19, 20));
    EXPECT_TRUE(planeAll(0));
}

TEST_F(Images, ConvertedDrawingOnEgaDrawsTheImageAsItIs) {
    const BlockHolder images = blockOf(collection({imageOf(9, 6, ramp)}, PixelDepth::Ega), "s.cmb");
    EXPECT_TRUE(drawImageConverted(images.get(), 1, 5, 5, 2600));
    // All four bits survive, so the ramp is compared without a mask.
    EXPECT_TRUE(showsRamp(5, 5, 9, 6));
}

}  // namespace
}  // namespace resource_test
