// SPDX-License-Identifier: GPL-3.0-or-later
// The built art of the game directory, read back through the game's decoders: every file fits
// its block, every collection holds the images its callers draw, masks match their images, the
// number fonts fit the layout widths, and the pictures leave room where the program draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/resources/art_format.h"
#include "tools/art/palette.h"

namespace {

// The directory name is also the key by which the helpers below choose the pixel depth and the
// picture format.
const char* const kDirs[] = {"ega", "cga"};

// A file that cannot be opened gives an empty vector and no failure here, so the tests that need a
// clear message check for empty themselves.
std::vector<uint8_t> readArt(const std::string& dir, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(QUORBIX_GAME_DIR) / dir / name;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

PixelDepth depthOf(const std::string& dir) {
    return dir == "ega" ? PixelDepth::Ega : PixelDepth::Cga;
}
PictureFormat formatOf(const std::string& dir) {
    return dir == "ega" ? PictureFormat::Ega : PictureFormat::Cga;
}

// A decoding failure is recorded with EXPECT, since ASSERT cannot be used in a function that
// returns a value. The caller then gets an empty image.
PixelImage picturePlane(const std::string& dir, const std::string& name) {
    const std::vector<uint8_t> file = readArt(dir, name);
    const DecodedPicture picture = decodePicture(file, formatOf(dir));
    EXPECT_TRUE(picture.ok()) << dir << "/" << name << ": " << artErrorText(picture.error);
    return picture.ok() ? planeFromPictureMemory(picture.memory, formatOf(dir)) : PixelImage{};
}

std::vector<PixelImage> collectionImages(const std::string& dir, const std::string& name) {
    const std::vector<uint8_t> file = readArt(dir, name);
    const DecodedCollection c = decodeCollection(file, depthOf(dir));
    EXPECT_TRUE(c.ok()) << dir << "/" << name << ": " << artErrorText(c.error);
    std::vector<PixelImage> images;
    // The records only describe where each image lies, so unpacking needs the same file bytes that
    // were decoded.
    for (const auto& r : c.images) images.push_back(unpackImage(file, r, depthOf(dir)));
    return images;
}

struct PictureSpec {
    const char* name;
    // This decides how the picture's own palette is checked: byte for byte for Standard, by
    // resulting colour for the variant.
    PaletteVariant palette;
};

const PictureSpec kPictures[] = {
    {"Main.pak", PaletteVariant::Standard},   {"Entry.pak", PaletteVariant::Variant1},
    {"Space.pak", PaletteVariant::Variant1},  {"platform.pak", PaletteVariant::Standard},
    {"bkgrd2.pak", PaletteVariant::Standard}, {"cert.pak", PaletteVariant::Standard},
    {"act2.pak", PaletteVariant::Standard},
};

struct CollectionSpec {
    const char* name;
    size_t limit;  // the block the program reads it into
    int images;
    int width;  // of every image; 0: not fixed
    // Zero leaves the height open as well: smoke.cmb is 38 wide with any height, while face.cmb is
    // 14 high with any width.
    int height;
    // The masks are paired with the images by position, so both files need the same count and
    // sizes. Null leaves the collection out of the mask test.
    const char* mask;
};

// One row serves both directories, so the EGA and CGA files must hold the same number of images,
// with the same fixed sizes, and stay under the same limit.
const CollectionSpec kCollections[] = {
    {"panels.cmb", 24000, 8, 86, 67, nullptr},      {"ship12.cmb", 300, 2, 0, 0, "mask12.cmb"},
    {"ship3.cmb", 2600, 1, 36, 14, "mask3.cmb"},    {"ship4.cmb", 2600, 1, 40, 40, nullptr},
    {"ship5.cmb", 2600, 1, 40, 40, nullptr},        {"ship6.cmb", 2600, 1, 40, 40, nullptr},
    {"ship7.cmb", 2600, 1, 40, 40, nullptr},        {"ship8.cmb", 2600, 1, 40, 40, nullptr},
    {"bubble.cmb", 8000, 1, 200, 69, nullptr},      {"feet.cmb", 11100, 10, 22, 16, nullptr},
    {"body.cmb", 11100, 10, 22, 30, nullptr},       {"winga.cmb", 11100, 10, 14, 44, nullptr},
    {"wingb.cmb", 11100, 10, 14, 44, nullptr},      {"head.cmb", 11100, 10, 44, 48, nullptr},
    {"walk.cmb", 4420, 10, 16, 25, "walkmask.cmb"}, {"face.cmb", 2050, 10, 0, 14, nullptr},
    {"smoke.cmb", 3630, 9, 38, 0, nullptr},         {"mini.cmb", 2200, 10, 16, 16, "minimask.cmb"},
    {"master.cmb", 1300, 1, 80, 30, nullptr},       {"trash.cmb", 4800, 28, 18, 16, nullptr},
    {"hot.cmb", 4800, 28, 18, 16, nullptr},         {"button.cmb", 4950, 3, 48, 44, nullptr},
    {"trashbag.cmb", 900, 1, 40, 42, nullptr},
};

TEST(BuiltArt, PicturesDecodeWithinTheirBlock) {
    for (const auto& p : kPictures) {
        for (const std::string dir : kDirs) {
            const std::vector<uint8_t> file = readArt(dir, p.name);
            ASSERT_FALSE(file.empty()) << dir << "/" << p.name << " is missing";
            EXPECT_LE(file.size(), kPictureBlockSize) << dir << "/" << p.name;
            // Read as the program reads it: into a zero-filled block of 18,000 bytes.
            std::vector<uint8_t> block = file;
            // Resizing would cut a file longer than the block, so the length is checked on the
            // unpadded file above.
            block.resize(kPictureBlockSize, 0);
            EXPECT_TRUE(decodePicture(block, formatOf(dir)).ok()) << dir << "/" << p.name;
        }
    }
}

TEST(BuiltArt, PicturePalettesGiveTheColoursOfTheirVariant) {
    // These are the usual EGA register values: colour 6 is 0x14, which gives brown, and the bright
    // colours 8 to 15 are 0x38 to 0x3F.
    const PicturePalette standard = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                     0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    for (const auto& p : kPictures) {
        for (const std::string dir : kDirs) {
            const DecodedPicture picture = decodePicture(readArt(dir, p.name), formatOf(dir));
            ASSERT_TRUE(picture.ok()) << p.name;
            if (p.palette == PaletteVariant::Standard) {
                EXPECT_EQ(picture.palette, standard) << dir << "/" << p.name;
                continue;
            }
            // On EGA the picture's own bytes must show what VGA shows from its variant-1 table.
            for (size_t i = 0; i < kPicturePaletteSize; ++i) {
                // The comparison is made on colours, not on raw bytes: the register value is
                // converted first, because the VGA table holds its entries in another form.
                EXPECT_EQ(egaRegisterColour(picture.palette[i]), kVgaVariant1[i])
                    << dir << "/" << p.name << " colour " << i;
            }
        }
    }
}

TEST(BuiltArt, CollectionsHoldTheImagesTheirCallersDraw) {
    for (const auto& c : kCollections) {
        for (const std::string dir : kDirs) {
            const std::vector<uint8_t> file = readArt(dir, c.name);
            ASSERT_FALSE(file.empty()) << dir << "/" << c.name << " is missing";
            EXPECT_LE(file.size(), c.limit) << dir << "/" << c.name;
            // Images 1..n are found in a block of the caller's size, as the program finds them.
            std::vector<uint8_t> block = file;
            // The zeros after the file's end are part of the check: the lookup must find its
            // images without being told where the file stops.
            block.resize(c.limit, 0);
            // Image numbers start at 1 here, while the vectors from collectionImages start at 0,
            // so image 1 is element 0.
            for (int i = 1; i <= c.images; ++i) {
                const ImageLookup image = findImage(block, i, depthOf(dir));
                ASSERT_TRUE(image.ok())
                    << dir << "/" << c.name << " image " << i << ": " << artErrorText(image.error);
                if (c.width) {
                    EXPECT_EQ(image.record.width, c.width) << c.name << " image " << i;
                }
                if (c.height) {
                    EXPECT_EQ(image.record.height, c.height) << c.name << " image " << i;
                }
                EXPECT_FALSE(unpackImage(block, image.record, depthOf(dir)).pixels.empty());
            }
            // The loop above proves that images 1 to n exist; only this count catches an extra one
            // at the end of the file.
            EXPECT_EQ(collectionImages(dir, c.name).size(), static_cast<size_t>(c.images))
                << dir << "/" << c.name;
        }
    }
}

TEST(BuiltArt, MasksMatchTheirImages) {
    for (const auto& c : kCollections) {
        if (!c.mask) continue;
        for (const std::string dir : kDirs) {
            // Clear means all bits of a pixel are set, four on EGA and two on CGA, so that ANDing
            // it with the background changes nothing.
            const uint8_t clear = dir == "ega" ? 15 : 3;
            const std::vector<PixelImage> images = collectionImages(dir, c.name);
            const std::vector<PixelImage> masks = collectionImages(dir, c.mask);
            // Both this count and the sizes below are asserted, because the masks are indexed with
            // the image's positions.
            ASSERT_EQ(images.size(), masks.size()) << c.mask;
            for (size_t i = 0; i < images.size(); ++i) {
                ASSERT_EQ(images[i].width, masks[i].width) << c.mask << " image " << i + 1;
                ASSERT_EQ(images[i].height, masks[i].height) << c.mask << " image " << i + 1;
                int opaque = 0;
                for (size_t p = 0; p < masks[i].pixels.size(); ++p) {
                    const uint8_t m = masks[i].pixels[p];
                    // A value between the two would keep some bits of the background and mix them
                    // into the drawn colour.
                    ASSERT_TRUE(m == 0 || m == clear) << c.mask << " image " << i + 1;
                    // The engine ANDs the mask, then ORs the image: clear pixels must be 0.
                    if (m == clear) {
                        // For example, background 5 under a clear pixel gives 5 & 15 = 5, and
                        // ORing 0 leaves it 5. Under an opaque pixel 5 & 0 = 0, and ORing image
                        // colour 9 gives 9.
                        ASSERT_EQ(images[i].pixels[p], 0) << c.name << " image " << i + 1;
                    }
                    opaque += m == 0;
                }
                // A mask needs both kinds of pixel: with no opaque one the image's background
                // would show through everywhere, and with no clear one it would be drawn as a full
                // rectangle.
                EXPECT_GT(opaque, 0);
                EXPECT_LT(opaque, static_cast<int>(masks[i].pixels.size()));
            }
        }
    }
}

struct FontSpec {
    const char* name;
    // The index is the glyph number in the font file. Entry 17 is 0 in both fonts: that glyph
    // takes no room in a line.
    std::array<int, kNumberFontGlyphs> widths;  // the layout widths the game uses
    int height;
};

const FontSpec kFonts[] = {
    {"playnum.pak", {9, 6, 9, 9, 9, 9, 9, 9, 9, 9, 10, 4, 12, 10, 10, 7, 10, 0, 11, 9, 11}, 14},
    {"graynum.pak", {9, 6, 9, 9, 9, 9, 9, 9, 9, 9, 8, 2, 10, 8, 10, 5, 8, 0, 10, 7, 9}, 12},
};

TEST(BuiltArt, NumberFontsFitTheLayoutWidths) {
    for (const auto& f : kFonts) {
        // The game reads the number fonts from "ega\" on every display.
        const std::vector<uint8_t> file = readArt("ega", f.name);
        ASSERT_EQ(file.size(), kNumberFontSize) << f.name;
        // The copy in the "cga" directory must be the same file byte for byte, so it is not
        // decoded a second time.
        EXPECT_EQ(readArt("cga", f.name), file);
        const DecodedNumberFont font = decodeNumberFont(file);
        ASSERT_TRUE(font.ok()) << f.name << ": " << artErrorText(font.error);
        for (int g = 0; g < kNumberFontGlyphs; ++g) {
            const PixelImage glyph = unpackImage(file, font.glyphs[g], PixelDepth::Ega);
            // A glyph with layout width 0 may still be stored one column wide, hence the lower
            // bound of 1.
            EXPECT_LE(glyph.width, std::max(f.widths[g], 1)) << f.name << " glyph " << g;
            EXPECT_EQ(glyph.height, f.height) << f.name << " glyph " << g;
            int ink = 0;
            for (int y = 0; y < glyph.height; ++y) {
                for (int x = 0; x < glyph.width; ++x) {
                    if (glyph.at(x, y) == 15) continue;  // the key colour: not drawn
                    ++ink;
                    // This matters for glyph 17: its stored column passes the width check above,
                    // but with a layout width of 0 any ink in it fails here.
                    EXPECT_LT(x, f.widths[g]) << f.name << " glyph " << g << " inks column " << x;
                }
            }
            const bool blank = g == 17 || g == 19;  // the zero-width glyph and the blank
            // The comparison works both ways: the two blank glyphs must have no ink, and every
            // other glyph must have some.
            EXPECT_EQ(ink == 0, blank) << f.name << " glyph " << g;
        }
    }
}

// Every pixel counts, with no transparent colour. The caller must choose left and top so that the
// whole image lies on the plane.
bool sameArea(const PixelImage& plane, int left, int top, const PixelImage& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (plane.at(left + x, top + y) != image.at(x, y)) return false;
        }
    }
    return true;
}

TEST(BuiltArt, MainScreenShowsThePlainPanelsAndHighlightsDiffer) {
    // The order is that of the panel images: upper left, lower left, upper right, lower right. At
    // 86 by 67 pixels the first covers x 8 to 93 and y 21 to 87.
    const int corners[4][2] = {{8, 21}, {8, 105}, {226, 21}, {226, 105}};
    for (const std::string dir : kDirs) {
        const PixelImage plane = picturePlane(dir, "Main.pak");
        const std::vector<PixelImage> panels = collectionImages(dir, "panels.cmb");
        ASSERT_EQ(panels.size(), 8u);
        for (int n = 0; n < 4; ++n) {
            EXPECT_TRUE(sameArea(plane, corners[n][0], corners[n][1], panels[n]))
                << dir << ": panel " << n + 1 << " in Main.pak";
            const PixelImage& plain = panels[n];
            // Images 5 to 8 are the highlighted forms of 1 to 4 in the same order, so panel 1 is
            // compared with image 5.
            const PixelImage& lit = panels[4 + n];
            size_t differ = 0;
            for (size_t p = 0; p < plain.pixels.size(); ++p)
                differ += plain.pixels[p] != lit.pixels[p];
            // A panel has 86 * 67 = 5762 pixels, so more than 720 must change for the highlight to
            // count as visible.
            EXPECT_GT(differ, plain.pixels.size() / 8) << dir << ": panel " << n + 1;
        }
    }
}

// All four edges are inclusive, so equal top and bottom values test a single row.
bool allColour(const PixelImage& plane, int left, int top, int right, int bottom, uint8_t c) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (plane.at(x, y) != c) return false;
        }
    }
    return true;
}

// The mono displays show CGA colours 1 and 2 as dot patterns, which swallow small lettering:
// on CGA the main screen's hint is white on a plain black band, ink enough in every row of
// its letters.
TEST(BuiltArt, MainScreenHintStandsOnAPlainBandOnCga) {
    const PixelImage plane = picturePlane("cga", "Main.pak");
    int white = 0;
    for (int y = 178; y <= 189; ++y) {
        for (int x = 74; x <= 245; ++x) {
            const uint8_t p = plane.at(x, y);
            ASSERT_TRUE(p == 0 || p == 3) << "(" << x << ", " << y << ") is colour " << int{p};
            white += p == 3;
        }
    }
    EXPECT_GT(white, 300);  // "Pick an activity, then press Enter."
}

TEST(BuiltArt, PlatformLeavesTheDrillAreasToTheSky) {
    // Colour 11 is what the drill paints its areas with; on CGA it shows as colour 1.
    for (const std::string dir : kDirs) {
        // The low two bits of 11 would give 3, so this pair does not follow the colour & 3 rule
        // tested further down, whose lists do not contain platform.pak.
        const uint8_t sky = dir == "ega" ? 11 : 1;
        const PixelImage plane = picturePlane(dir, "platform.pak");
        EXPECT_TRUE(allColour(plane, 67, 30, 265, 102, sky)) << dir << ": problem area";
        EXPECT_TRUE(allColour(plane, 80, 103, 240, 120, sky)) << dir << ": prompt bar";
        // The rocket parts of the next test are placed inside this area, so what lies behind them
        // is plain sky.
        EXPECT_TRUE(allColour(plane, 24, 10, 79, 167, sky)) << dir << ": the lift-off columns";
    }
}

// The rows and columns where a part's image differs from the picture behind it.
struct Box {
    // The starting values form an empty box that the first differing pixel replaces. A part with
    // no such pixel keeps 1000 and -1 and fails the exact comparisons of its edges.
    int left = 1000, top = 1000, right = -1, bottom = -1;
};

// The result is in screen coordinates, with inclusive edges. x0 and y0 are where the part's top
// left pixel is drawn.
Box partBox(const PixelImage& plane, const PixelImage& part, int x0, int y0) {
    Box b;
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            // A pixel of the part in the sky's colour counts as background, so empty margins in
            // the image do not widen the box.
            if (part.at(x, y) == plane.at(x0 + x, y0 + y)) continue;
            b.left = std::min(b.left, x0 + x);
            b.right = std::max(b.right, x0 + x);
            b.top = std::min(b.top, y0 + y);
            b.bottom = std::max(b.bottom, y0 + y);
        }
    }
    return b;
}

TEST(BuiltArt, RocketPartsFormOneRocketInEveryVariant) {
    for (const std::string dir : kDirs) {
        const PixelImage plane = picturePlane(dir, "platform.pak");
        const auto feet = collectionImages(dir, "feet.cmb");
        const auto body = collectionImages(dir, "body.cmb");
        const auto wingA = collectionImages(dir, "winga.cmb");
        const auto wingB = collectionImages(dir, "wingb.cmb");
        const auto head = collectionImages(dir, "head.cmb");
        // The checked access with at() throws when a collection has fewer than ten images, which
        // fails the test before the unchecked indexing further down.
        for (size_t v = 0; v < 10; ++v) {
            const Box f = partBox(plane, feet.at(v), 41, 152);
            const Box b = partBox(plane, body.at(v), 41, 122);
            const Box a = partBox(plane, wingA.at(v), 27, 122);
            const Box w = partBox(plane, wingB.at(v), 63, 122);
            const Box h = partBox(plane, head.at(v), 30, 74);
            const std::string variant = dir + " variant " + std::to_string(v + 1);
            EXPECT_EQ(h.top, 74) << variant;
            // Equality rules out both a gap and an overlap: the head's 48 rows from 74 end at 121,
            // and the body must show from 122.
            EXPECT_EQ(h.bottom + 1, b.top) << variant << ": head on body";
            EXPECT_EQ(b.bottom + 1, f.top) << variant << ": body on feet";
            EXPECT_EQ(f.bottom, 167) << variant;
            // Wing A is 14 wide from x 27 and ends at 40, the body takes 41 to 62, and wing B
            // starts at 63.
            EXPECT_EQ(a.right + 1, b.left) << variant << ": wing A beside the body";
            EXPECT_EQ(b.right + 1, w.left) << variant << ": wing B beside the body";
            EXPECT_LT(a.top, b.bottom) << variant;
            EXPECT_EQ(a.left, 27) << variant;
            EXPECT_EQ(w.right, 76) << variant;
            for (const Box& part : {f, b, a, w, h}) {
                EXPECT_TRUE(part.left >= 27 && part.right <= 77 && part.top >= 74 &&
                            part.bottom <= 167)
                    << variant;
            }
            for (int y = 0; y < wingA[v].height; ++y) {
                for (int x = 0; x < wingA[v].width; ++x) {
                    // Column 0 of wing A is compared with column 13 of wing B, and so on inwards,
                    // row by row.
                    ASSERT_EQ(wingA[v].at(x, y), wingB[v].at(wingB[v].width - 1 - x, y))
                        << variant << ": wing B mirrors wing A";
                }
            }
        }
    }
}

TEST(BuiltArt, FaceFramesFitTheWindowOfTheirHead) {
    for (const std::string dir : kDirs) {
        const auto faces = collectionImages(dir, "face.cmb");
        const auto heads = collectionImages(dir, "head.cmb");
        ASSERT_EQ(faces.size(), 10u);
        for (int v = 1; v <= 10; ++v) {
            const int x0 = (v == 2 || v == 6) ? 44 : 43;  // where the program draws frame v
            const PixelImage& face = faces[v - 1];
            const PixelImage& head = heads[v - 1];
            // The right edge is fixed while the left one moves, so frames 2 and 6 are 17 pixels
            // wide and the others 18.
            EXPECT_EQ(x0 + face.width, 61) << dir << " frame " << v;
            // The frame's border rows are the head's window ring: the face sits in the window.
            for (int x = 0; x < face.width; ++x) {
                for (const int y : {0, face.height - 1}) {
                    // The head is drawn at (30, 74) and the face at (x0, 105), so face row 0 lies
                    // on head row 31 and row 13 on row 44. Face column 0 is head column 13, or 14
                    // for frames 2 and 6.
                    EXPECT_EQ(face.at(x, y), head.at(x0 - 30 + x, 105 - 74 + y))
                        << dir << " frame " << v << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(BuiltArt, TransformationStartsFromTheLandedSaucer) {
    // The saucer lands at (144, 108); the frames are drawn at (144, 88).
    for (const std::string dir : kDirs) {
        const uint8_t clear = dir == "ega" ? 15 : 3;
        const PixelImage ship = collectionImages(dir, "ship3.cmb").at(0);
        const PixelImage mask = collectionImages(dir, "mask3.cmb").at(0);
        const PixelImage frame = collectionImages(dir, "ship4.cmb").at(0);
        for (int y = 0; y < ship.height; ++y) {
            for (int x = 0; x < ship.width; ++x) {
                // Where the mask is clear the saucer shows the background, so the frame is free to
                // differ there.
                if (mask.at(x, y) == clear) continue;
                // The frames start 20 rows above the landed saucer, so its 14 rows must appear in
                // rows 20 to 33 of the first frame, with the same left edge.
                ASSERT_EQ(frame.at(x, 20 + y), ship.at(x, y)) << dir << " at " << x << "," << y;
            }
        }
    }
}

TEST(BuiltArt, BubbleLeavesRoomForThreeLines) {
    // Drawn at (43, 19); the lines start at x 90 on the baselines 40, 50 and 60 and take up to
    // about 130 pixels (a 20-letter name and its comma, "join Zibb and me on our").
    for (const std::string dir : kDirs) {
        const PixelImage bubble = collectionImages(dir, "bubble.cmb").at(0);
        const uint8_t paper = dir == "ega" ? 15 : 3;
        // Screen positions become image positions by taking off the bubble's own place: x 90 to
        // 215 is column 47 to 172, and y 32 to 39 is row 13 to 20.
        EXPECT_TRUE(allColour(bubble, 90 - 43, 32 - 19, 215 - 43, 39 - 19, paper)) << dir;
        EXPECT_TRUE(allColour(bubble, 90 - 43, 42 - 19, 225 - 43, 59 - 19, paper)) << dir;
    }
}

TEST(BuiltArt, CertificateLeavesRoomForItsTexts) {
    for (const std::string dir : kDirs) {
        const PixelImage plane = picturePlane(dir, "cert.pak");
        for (const int baseline : {95, 111, 127, 143, 159}) {
            // The eight rows above a baseline must be black: for 95 these are rows 87 to 94, which
            // begin just below the badge area.
            EXPECT_TRUE(allColour(plane, 160, baseline - 8, 300, baseline - 1, 0))
                << dir << ": text at baseline " << baseline;
        }
        EXPECT_TRUE(allColour(plane, 200, 60, 240, 73, 0)) << dir << ": the 100%";
        // This area contains the one for the 100%, so a spot there fails both checks, and a
        // failure of this one alone points to the space around it.
        EXPECT_TRUE(allColour(plane, 176, 57, 255, 86, 0)) << dir << ": the badge";
    }
}

TEST(BuiltArt, ConvertedArtShowsTheSameOnCga) {
    // What the program converts itself (colour & 3) must look as the "cga" files do.
    for (const char* name : {"ship12.cmb", "ship3.cmb", "ship4.cmb", "ship5.cmb", "ship6.cmb",
                             "ship7.cmb", "ship8.cmb", "bubble.cmb", "master.cmb"}) {
        const auto ega = collectionImages("ega", name);
        const auto cga = collectionImages("cga", name);
        ASSERT_EQ(ega.size(), cga.size()) << name;
        for (size_t i = 0; i < ega.size(); ++i) {
            ASSERT_EQ(ega[i].pixels.size(), cga[i].pixels.size()) << name;
            for (size_t p = 0; p < ega[i].pixels.size(); ++p) {
                // Only the low two bits survive: colour 15 becomes 3 and colour 4 becomes 0, and
                // the CGA file must hold exactly that value at the same pixel.
                ASSERT_EQ(ega[i].pixels[p] & 3, cga[i].pixels[p]) << name << " image " << i + 1;
            }
        }
    }
    for (const char* name : {"Entry.pak", "Space.pak"}) {
        const PixelImage ega = picturePlane("ega", name);
        const PixelImage cga = picturePlane("cga", name);
        for (size_t p = 0; p < ega.pixels.size(); ++p) {
            ASSERT_EQ(ega.pixels[p] & 3, cga.pixels[p]) << name;
        }
    }
}

// Raraz Uduvaz paints its play area black and draws the gauge's segments itself.
TEST(BuiltArt, LaserBackgroundLeavesThePlayAreaAndTheGaugeBlack) {
    for (const std::string dir : kDirs) {
        const PixelImage plane = picturePlane(dir, "act2.pak");
        EXPECT_TRUE(allColour(plane, 67, 20, 265, 123, 0)) << dir << ": play area";
        for (int k = 0; k < 10; ++k) {
            // Segments count upwards from the bottom: segment 0 covers rows 177 to 186 and segment
            // 9 rows 78 to 87. The step of 11 is ten rows of segment and one of rule.
            EXPECT_TRUE(allColour(plane, 1, 177 - 11 * k, 14, 186 - 11 * k, 0))
                << dir << ": segment " << k;
            // Something tells the segments apart when they are unlit.
            EXPECT_FALSE(allColour(plane, 1, 176 - 11 * k, 14, 176 - 11 * k, 0))
                << dir << ": the rule above segment " << k;
        }
    }
}

// The columns from left to right that hold colour c between the rows top and bottom, as runs
// (first, last) of neighbouring columns.
std::vector<std::pair<int, int>> columnRuns(const PixelImage& plane, int left, int right, int top,
                                            int bottom, uint8_t c) {
    std::vector<std::pair<int, int>> runs;
    for (int x = left; x <= right; ++x) {
        bool holds = false;
        for (int y = top; y <= bottom && !holds; ++y) holds = plane.at(x, y) == c;
        if (!holds) continue;
        if (!runs.empty() && runs.back().second == x - 1) {
            runs.back().second = x;
        } else {
            runs.push_back({x, x});
        }
    }
    return runs;
}

// The name "Raraz Uduvaz" under the play area: magnified bold letters, each of them apart from
// its neighbours (letters that touch read as others: "d" and "u" made a "b"), and the "d" with
// its stem on the right.
TEST(BuiltArt, LaserTitleLettersStandApart) {
    constexpr int kLeft = 108, kRight = 290, kTop = 140, kBottom = 175;
    for (const std::string dir : kDirs) {
        const PixelImage plane = picturePlane(dir, "act2.pak");
        const uint8_t ink = dir == "ega" ? 11 : 3;  // light cyan, white on CGA
        const auto letters = columnRuns(plane, kLeft, kRight, kTop, kBottom, ink);
        ASSERT_EQ(letters.size(), 11u) << dir;  // "RarazUduvaz"
        // The ascender: the rows above the top of the small "a".
        int xHeight = kTop;
        while (columnRuns(plane, letters[1].first, letters[1].second, kTop, xHeight, ink).empty())
            ++xHeight;
        const auto [dLeft, dRight] = letters[6];
        const auto ascender = columnRuns(plane, dLeft, dRight, kTop, xHeight - 1, ink);
        ASSERT_EQ(ascender.size(), 1u) << dir;
        EXPECT_GT(ascender[0].first, (dLeft + dRight) / 2) << dir << ": the stem of the d";
    }
}

// The litter moves two pixels left a step and one up or down every second step, drawn in copy
// mode over black: each image must cover its previous place, so its two right columns and its
// top and bottom rows are black. Each kind looks different from every other, and its glowing
// version from it.
TEST(BuiltArt, LitterKindsDifferAndCoverTheirTrail) {
    for (const std::string dir : kDirs) {
        const auto trash = collectionImages(dir, "trash.cmb");
        const auto hot = collectionImages(dir, "hot.cmb");
        ASSERT_EQ(trash.size(), 28u);
        ASSERT_EQ(hot.size(), 28u);
        for (size_t i = 0; i < trash.size(); ++i) {
            for (const PixelImage* image : {&trash[i], &hot[i]}) {
                const int w = image->width, h = image->height;
                // For an 18 by 16 image these are columns 16 and 17. After a step of two to the
                // left they lie outside the new drawing, so whatever they held would stay on the
                // screen.
                EXPECT_TRUE(allColour(*image, w - 2, 0, w - 1, h - 1, 0)) << dir << " " << i + 1;
                EXPECT_TRUE(allColour(*image, 0, 0, w - 1, 0, 0)) << dir << " " << i + 1;
                EXPECT_TRUE(allColour(*image, 0, h - 1, w - 1, h - 1, 0)) << dir << " " << i + 1;
            }
            int lit = 0;
            for (uint8_t p : trash[i].pixels) lit += p != 0;
            // With the black border an image has 16 * 14 = 224 pixels left to light, and at least
            // 40 of them must be used.
            EXPECT_GE(lit, 40) << dir << ": kind " << i + 1 << " is hardly visible";
            EXPECT_NE(trash[i].pixels, hot[i].pixels) << dir << ": kind " << i + 1;
            // Starting from the kinds before i compares each pair once and never a kind with
            // itself. The pixel loop relies on all the images being the same size.
            for (size_t j = 0; j < i; ++j) {
                int differ = 0;
                for (size_t p = 0; p < trash[i].pixels.size(); ++p) {
                    differ += trash[i].pixels[p] != trash[j].pixels[p];
                }
                EXPECT_GE(differ, 30) << dir << ": kinds " << j + 1 << " and " << i + 1;
            }
        }
        const auto bag = collectionImages(dir, "trashbag.cmb");
        ASSERT_EQ(bag.size(), 1u);
        // For the bag only the two right columns are checked, not its top and bottom rows.
        EXPECT_TRUE(allColour(bag[0], bag[0].width - 2, 0, bag[0].width - 1, bag[0].height - 1, 0))
            << dir << ": the bag's trail";
        const auto button = collectionImages(dir, "button.cmb");
        ASSERT_EQ(button.size(), 3u);
        // The three comparisons cover every pair of button images, so no two states can look the
        // same.
        EXPECT_NE(button[0].pixels, button[1].pixels) << dir;
        EXPECT_NE(button[0].pixels, button[2].pixels) << dir;
        EXPECT_NE(button[1].pixels, button[2].pixels) << dir;
    }
}

}  // namespace
