// SPDX-License-Identifier: GPL-3.0-or-later
// Renderings of built art files.
#include "tools/art/art_render.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

constexpr Rgb kSheetBackground{40, 40, 48};
constexpr Rgb kCheckLight{150, 150, 160};
constexpr Rgb kCheckDark{110, 110, 120};
constexpr Rgb kLabel{230, 230, 120};

// A missing file and an empty one both give an empty vector, so callers cannot tell them apart.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string lower(std::string s) {
    // Goes through unsigned char because tolower is undefined for the negative values that a plain
    // char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Used only when the request names no kind. The length test asks for something before ".cmb", and
// whatever matches no rule is taken for a picture.
std::string kindFromName(const std::string& path) {
    const std::string name = lower(fs::path(path).filename().string());
    if (name == "playnum.pak" || name == "graynum.pak") return "font";
    if (name.size() > 4 && name.substr(name.size() - 4) == ".cmb") return "collection";
    return "picture";
}

// The colour of palette index `index` of `depth`-bit art.
Rgb shownColour(uint8_t index, PixelDepth depth, ShowColours colours, const PicturePalette& regs) {
    // CGA art has two-bit pixels, so the requested colours make no difference to it.
    if (depth == PixelDepth::Cga) return kCgaColours[index & 3];
    switch (colours) {
        case ShowColours::Cga:
            // EGA art previewed as CGA keeps the low two bits, so index 14 shows as colour 2, the
            // same reduction that cgaColourOf makes when cgaConvert is set.
            return kCgaColours[index & 3];
        case ShowColours::Vga0:
            return kVgaVariant0[index & 15];
        case ShowColours::Vga1:
            return kVgaVariant1[index & 15];
        case ShowColours::Ega:
        case ShowColours::Natural:
            return egaRegisterColour(regs[index & 15]);
    }
    // Reached only by a value that no case names.
    return {};
}

void paintChecker(RgbImage& image, int x0, int y0, int w, int h) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Squares of 4 x 4 pixels, counted from the image's corner: at (5, 0) the sum is 1 and
            // the square light, at (5, 5) it is 2 and dark.
            image.set(x0 + x, y0 + y, ((x / 4 + y / 4) % 2) ? kCheckLight : kCheckDark);
        }
    }
}

// Paints an image magnified by whole pixels. Pixels that the mask marks as transparent are not
// written, so the caller must have put the background there first.
void paintImage(RgbImage& out, int x0, int y0, const PixelImage& image, const PixelImage* mask,
                int scale, PixelDepth depth, ShowColours colours, const PicturePalette& regs) {
    const uint8_t allSet = depth == PixelDepth::Ega ? 15 : 3;
    for (int y = 0; y < image.height * scale; ++y) {
        for (int x = 0; x < image.width * scale; ++x) {
            // Integer division repeats each source pixel: at scale 2, output columns 4 and 5 both
            // read column 2.
            const int sx = x / scale;
            const int sy = y / scale;
            // A mask of another size is ignored and the image is painted solid, which also keeps
            // the lookup inside the mask.
            if (mask && mask->width == image.width && mask->height == image.height &&
                mask->at(sx, sy) == allSet) {
                continue;  // transparent: the checkerboard shows
            }
            out.set(x0 + x, y0 + y, shownColour(image.at(sx, sy), depth, colours, regs));
        }
    }
}

std::optional<RgbImage> renderPicture(const std::vector<uint8_t>& bytes, const RenderRequest& r,
                                      std::string& error) {
    const PictureFormat format =
        r.depth == PixelDepth::Ega ? PictureFormat::Ega : PictureFormat::Cga;
    const DecodedPicture picture = decodePicture(bytes, format);
    if (!picture.ok()) {
        error = artErrorText(picture.error);
        return std::nullopt;
    }
    const PixelImage plane = planeFromPictureMemory(picture.memory, format);
    RgbImage out(plane.width * r.scale, plane.height * r.scale);
    // A picture file carries its own palette, so its registers come from the file and not from
    // registersFor, as they do for collections and fonts.
    paintImage(out, 0, 0, plane, nullptr, r.scale, r.depth, r.colours, picture.palette);
    return out;
}

// Images side by side, each under its number, wrapped at about 640 pixels.
RgbImage layOutImages(const std::vector<PixelImage>& images, const std::vector<PixelImage>& masks,
                      const RenderRequest& r, const PicturePalette& regs, int firstNumber) {
    constexpr int kGap = 6;
    constexpr int kLabelRows = 8;
    const int wrap = std::max(640, 0);
    std::vector<std::pair<int, int>> at;
    int x = kGap, y = kGap, rowHeight = 0, width = 0;
    for (const auto& image : images) {
        // Twelve pixels hold a label of three digits at 4 pixels each, so the numbers of very
        // narrow images do not run into each other.
        const int w = std::max(image.width * r.scale, 12);
        // With images 100 wide, x runs 6, 112, 218, 324, 430, 536, and the sixth would need 642,
        // so it wraps. The second test keeps an image wider than the row from leaving an empty row
        // above it.
        if (x + w + kGap > wrap && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        at.push_back({x, y});
        x += w + kGap;
        // x already includes the gap after the image, so the width found has its right margin.
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, image.height * r.scale + kLabelRows);
    }
    // Sized only after every position is known. For an empty list this gives a sheet 1 wide and 12
    // high instead of one without pixels.
    RgbImage out(std::max(width, 1), y + rowHeight + kGap, kSheetBackground);
    for (size_t i = 0; i < images.size(); ++i) {
        const auto [ix, iy] = at[i];
        drawLabel(out, ix, iy, std::to_string(firstNumber + static_cast<int>(i)), kLabel);
        const PixelImage& image = images[i];
        // Masks are paired by position; images beyond the end of a shorter list are painted
        // without one and get no checkerboard.
        const PixelImage* mask = i < masks.size() ? &masks[i] : nullptr;
        if (mask)
            paintChecker(out, ix, iy + kLabelRows, image.width * r.scale, image.height * r.scale);
        paintImage(out, ix, iy + kLabelRows, image, mask, r.scale, r.depth, r.colours, regs);
    }
    return out;
}

// Reads and unpacks a whole collection. The path goes into the error because one request may read
// two files, the images and their mask.
std::optional<std::vector<PixelImage>> collectionImages(const std::string& path, PixelDepth depth,
                                                        std::string& error) {
    const std::vector<uint8_t> bytes = readFile(path);
    const DecodedCollection c = decodeCollection(bytes, depth);
    if (!c.ok()) {
        error = path + ": " + artErrorText(c.error);
        return std::nullopt;
    }
    std::vector<PixelImage> images;
    // The records only describe where an image lies, so the file's bytes must stay in memory until
    // all are unpacked.
    for (const auto& record : c.images) images.push_back(unpackImage(bytes, record, depth));
    return images;
}

std::optional<RgbImage> renderFont(const std::vector<uint8_t>& bytes, const RenderRequest& r,
                                   const PicturePalette& regs, std::string& error) {
    const DecodedNumberFont font = decodeNumberFont(bytes);
    if (!font.ok()) {
        error = artErrorText(font.error);
        return std::nullopt;
    }
    std::vector<PixelImage> glyphs;
    for (const auto& g : font.glyphs) glyphs.push_back(unpackImage(bytes, g, PixelDepth::Ega));
    // Fonts hold EGA pixels in both folders, so the depth is forced on a copy of the request while
    // its colours and scale still apply.
    RenderRequest ega = r;
    ega.depth = PixelDepth::Ega;
    // Numbering starts at 0 here, unlike the images of a collection, which start at 1.
    return layOutImages(glyphs, {}, ega, regs, 0);
}

// Chooses the registers for art whose file gives none to this code: the request's palette decides,
// unless Vga1 asks for the variant.
PicturePalette registersFor(const RenderRequest& r) {
    return egaPaletteBytes(r.colours == ShowColours::Vga1 ? PaletteVariant::Variant1 : r.palette);
}

// The 3 x 5 label glyphs, five rows of three bits each.
const std::array<uint16_t, 128>& labelGlyphs() {
    // Built once, on the first call, and shared by all later labels.
    static const std::array<uint16_t, 128> glyphs = [] {
        // Characters without a pattern stay zero and draw as a gap, as does the slash in the
        // contact sheet's labels.
        std::array<uint16_t, 128> g{};
        auto put = [&g](char c, const char* rows) {
            uint16_t bits = 0;
            // The first character ends up in bit 14 and the last in bit 0, the order in which
            // drawLabel reads them back.
            for (int i = 0; i < 15; ++i)
                bits = static_cast<uint16_t>((bits << 1) | (rows[i] == '#'));
            g[static_cast<unsigned char>(c)] = bits;
        };
        put('0', "####.##.##.####");
        put('1', ".#.##..#..#.###");
        put('2', "###..#####..###");
        put('3', "###..####..####");
        put('4', "#.##.####..#..#");
        put('5', "####..###..####");
        put('6', "####..####.####");
        put('7', "###..#..#..#..#");
        put('8', "####.#####.####");
        put('9', "####.####..####");
        put('a', ".#.#.#####.##.#");
        put('b', "##.#.###.#.###.");
        put('c', ".###..#..#...##");
        put('d', "##.#.##.##.###.");
        put('e', "####..##.#..###");
        put('f', "####..###..#...");
        put('g', ".###..#.##.#.##");
        put('h', "#.##.#####.##.#");
        put('i', "###.#..#..#.###");
        put('j', "..#..#..##.#.#.");
        put('k', "#.##.###.#.##.#");
        put('l', "#..#..#..#..###");
        put('m', "#.######.##.##.#");
        put('n', "##.#.##.##.##.#");
        put('o', ".#.#.##.##.#.#.");
        put('p', "##.#.###.#..#..");
        put('q', ".#.#.##.##.#.##");
        put('r', "##.#.###.#.##.#");
        put('s', ".###...#...###.");
        put('t', "###.#..#..#..#.");
        put('u', "#.##.##.##.####");
        put('v', "#.##.##.##.#.#.");
        put('w', "#.##.##.######.#");
        put('x', "#.##.#.#.#.##.#");
        put('y', "#.##.#.#..#..#.");
        put('z', "###..#.#.#..###");
        put('.', "............#..");
        put('-', "......###......");
        put('%', "#.#..#.#.#..#.#");
        put('_', "............###");
        put(' ', "...............");
        return g;
    }();
    return glyphs;
}

}  // namespace

// Draws text in the small glyphs, with capitals shown as lower case since only those have
// patterns. It sets just the glyph's own pixels, so the background stays visible.
void drawLabel(RgbImage& image, int x, int y, const std::string& text, Rgb colour) {
    for (const char raw : text) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
        // The mask keeps the index inside the 128 entries, folding characters above ASCII onto it.
        const uint16_t bits = labelGlyphs()[static_cast<unsigned char>(c) & 127];
        for (int i = 0; i < 15; ++i) {
            // Bit 14 - i is column i % 3 of row i / 3: i = 7 is the middle pixel, at x + 1, y + 2.
            if (bits & (1 << (14 - i))) image.set(x + i % 3, y + i / 3, colour);
        }
        // Three columns of glyph and one of space.
        x += 4;
    }
}

// Picks a decoder by the request's kind, or by the file name when it has none. On failure it
// returns nothing and leaves the reason in error.
std::optional<RgbImage> renderArtFile(const RenderRequest& r, std::string& error) {
    const std::vector<uint8_t> bytes = readFile(r.path);
    if (bytes.empty()) {
        error = "cannot read " + r.path;
        return std::nullopt;
    }
    const std::string kind = r.kind.empty() ? kindFromName(r.path) : r.kind;
    if (kind == "picture") return renderPicture(bytes, r, error);
    if (kind == "font") return renderFont(bytes, r, registersFor(r), error);
    // Every other kind, "mask" included, is decoded as a collection. collectionImages reads the
    // file again by its path, so the bytes above serve pictures and fonts.
    const auto images = collectionImages(r.path, r.depth, error);
    if (!images) return std::nullopt;
    std::vector<PixelImage> masks;
    if (!r.maskPath.empty()) {
        const auto m = collectionImages(r.maskPath, r.depth, error);
        if (!m) return std::nullopt;
        masks = *m;
    }
    return layOutImages(*images, masks, r, registersFor(r), 1);
}

std::optional<RgbImage> renderContactSheet(const std::string& gameDir,
                                           const std::vector<ManifestEntry>& manifest,
                                           std::string& error) {
    constexpr int kWidth = 1340;
    constexpr int kGap = 10;
    std::vector<std::pair<std::string, RgbImage>> tiles;
    for (const char* dir : {"ega", "cga"}) {
        for (const auto& m : manifest) {
            if (m.kind == "mask") continue;  // shown through, with its collection
            RenderRequest r;
            r.path = (fs::path(gameDir) / dir / m.name).string();
            if (!fs::exists(r.path)) continue;  // built for the other display class only
            r.kind = m.kind;
            // The folder decides the depth, except for fonts, whose cga copy holds the same EGA
            // pixels.
            r.depth =
                std::string(dir) == "ega" || m.kind == "font" ? PixelDepth::Ega : PixelDepth::Cga;
            r.palette = m.palette;
            r.scale = m.kind == "picture" ? 1 : 2;
            // Depth alone would show this copy in EGA colours, so the CGA ones are asked for
            // explicitly.
            if (m.kind == "font" && std::string(dir) == "cga") r.colours = ShowColours::Cga;
            // Finds the mask through the manifest's link back to its collection. Its path is not
            // tested for existence, so a listed mask that is absent makes the render fail.
            for (const auto& mask : manifest) {
                if (mask.imagesOf == m.name)
                    r.maskPath = (fs::path(gameDir) / dir / mask.name).string();
            }
            const auto tile = renderArtFile(r, error);
            // One file that cannot be rendered gives up the whole sheet, with its reason in error.
            if (!tile) return std::nullopt;
            tiles.push_back({std::string(dir) + "/" + m.name, *tile});
        }
    }
    // Flow the tiles into rows.
    std::vector<std::pair<int, int>> at;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const auto& [name, tile] : tiles) {
        // Same rule as in layOutImages: a tile wider than the sheet gets a row to itself without
        // an empty row before it.
        if (x + tile.width + kGap > kWidth && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        at.push_back({x, y});
        x += tile.width + kGap;
        // The 8 extra rows hold the label, which is why the tile is copied 8 lower than its
        // position.
        rowHeight = std::max(rowHeight, tile.height + 8);
    }
    RgbImage sheet(kWidth, y + rowHeight + kGap, {20, 20, 26});
    for (size_t i = 0; i < tiles.size(); ++i) {
        const auto [tx, ty] = at[i];
        drawLabel(sheet, tx, ty, tiles[i].first, {255, 255, 255});
        const RgbImage& tile = tiles[i].second;
        for (int py = 0; py < tile.height; ++py) {
            for (int px = 0; px < tile.width; ++px)
                sheet.set(tx + px, ty + 8 + py, tile.at(px, py));
        }
    }
    return sheet;
}

// Renders one image alone, without a label. No mask is used, so its transparent pixels appear in
// the colour of their stored index.
std::optional<RgbImage> renderCollectionImage(const RenderRequest& r, int number,
                                              std::string& error) {
    const auto images = collectionImages(r.path, r.depth, error);
    if (!images) return std::nullopt;
    // Numbers start at 1, matching the labels that layOutImages draws for a collection.
    if (number < 1 || number > static_cast<int>(images->size())) {
        error = r.path + ": no image " + std::to_string(number);
        return std::nullopt;
    }
    const PixelImage& image = (*images)[size_t(number - 1)];
    RgbImage out(image.width * r.scale, image.height * r.scale);
    paintImage(out, 0, 0, image, nullptr, r.scale, r.depth, r.colours, registersFor(r));
    return out;
}
