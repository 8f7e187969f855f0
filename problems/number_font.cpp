// SPDX-License-Identifier: GPL-3.0-or-later
#include "problems/number_font.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "platform/platform.h"
#include "problems/problem_rules.h"
#include "wiz/wiz.h"

NumberFont numberFont;
// Set before anything is drawn, so that layout never measures with an empty table.
std::array<uint8_t, kFontGlyphCount> glyphWidths = [] {
    std::array<uint8_t, kFontGlyphCount> widths{};
    for (int g = 0; g < kFontGlyphCount; ++g) widths[g] = kGlyphTable[g].width;
    return widths;
}();
const std::array<uint8_t, kFontGlyphCount> kGrayGlyphWidths = {
    9, 6, 9, 9, 9, 9, 9, 9, 9, 9, 8, 2, 10, 8, 10, 5, 8, 0, 10, 7, 9,
};
// Shared by every font: drawFontGlyph rewrites the position, size, row bytes and pixel offset for
// each glyph and leaves the other fields as they are set here.
TkBitmap glyphBitmap{54, 54, 0, 3, 0, 0, 12, 14};

namespace {

constexpr const char* kConvertedGlyphName = "number font glyph";
constexpr uint8_t kKeyColour = 15;
constexpr int kKeyedDisplayCode = 4;
// Row bytes of 0x80 would make the glyph record name the screen as its source, and the CGA
// converter counts rows in one byte: glyphs must stay below both.
constexpr int kMaxGlyphWidth = 2 * (kTkScreenRowBytes - 1);
constexpr int kMaxGlyphHeight = 255;

// Entry g is the little-endian offset at which glyph g begins. convertGlyph also reads entry g +
// 1, so for the last glyph the table needs one entry more than the font has glyphs.
size_t tableWord(std::span<const uint8_t> file, int entry) {
    return readLe16(file, kNumberFontTableAt + 2 * size_t(entry));
}

// At two pixels a byte, the width limit keeps a row to kTkScreenRowBytes - 1 bytes. openNumberFont
// runs this before convertGlyph and drawFontGlyph narrow row bytes to uint8_t.
bool glyphsFitTheRecord(const DecodedNumberFont& decoded) {
    return std::all_of(decoded.glyphs.begin(), decoded.glyphs.end(), [](const ImageRecord& r) {
        return r.width <= kMaxGlyphWidth && r.height <= kMaxGlyphHeight;
    });
}

// The converter takes its 4-bit pixels from byte 46 of the source record, so the glyph is laid
// out that way first.
bool convertGlyph(NumberFont& font, int g) {
    const std::span<const uint8_t> file = font.file->span();
    const ImageRecord& r = font.glyphs[g];
    // The distance between two neighbouring table entries is the glyph's whole size in the file,
    // and the 2-bit copy gets a block of that size.
    const size_t blockSize = tableWord(file, g + 1) - tableWord(file, g);
    BlockHolder converted = allocNamed(kConvertedGlyphName, blockSize);
    if (!converted) return false;
    const size_t pixelBytes = size_t(r.rowBytes) * size_t(r.height);
    std::vector<uint8_t> source(kTkConvertSourcePixels + pixelBytes, 0);
    std::copy_n(file.begin() + r.offset, kImageHeaderSize, source.begin());
    // The row bytes are written again over the copied header, so that the record agrees with the
    // pixels placed behind it.
    source[kImageRowBytesAt] = static_cast<uint8_t>(r.rowBytes);
    std::copy_n(file.begin() + r.pixelOffset, pixelBytes, source.begin() + kTkConvertSourcePixels);
    tkConvertToCga(source, converted->span());
    // The font takes the block only once it is converted. After an earlier return the slot is
    // still empty, and openNumberFont drops the whole font.
    font.converted[g] = std::move(converted);
    return true;
}

// Answers null with the reason in result; on success result is not touched, so the caller's
// starting value stands.
BlockHolder readFontFile(const char* dir, const char* name, NumberFontResult& result) {
    const plat::DosResult file = plat::dosOpen(std::string(dir) + name, plat::OpenMode::read);
    if (!file.ok()) {
        result = NumberFontResult::kUnreadable;
        return nullptr;
    }
    BlockHolder block = allocNamed(name, kNumberFontSize);
    if (!block) {
        plat::dosClose(file.value);
        result = NumberFontResult::kNoMemory;
        return nullptr;
    }
    const plat::DosResult got = plat::dosRead(file.value, block->span());
    // Closed before the read's outcome is looked at, so that the success and failure paths both
    // give the handle back.
    plat::dosClose(file.value);
    if (!got.ok()) {
        result = NumberFontResult::kUnreadable;
        return nullptr;
    }
    // Only what the file really holds counts: the rest of the block is not glyph data.
    block->bytes.resize(static_cast<size_t>(got.value));
    return block;
}

uint8_t groupPenMode(int style) {
    if (style == kGlyphStyleLaser) return tkCgaClass() ? kTkNotXor : kTkNotOr;
    return kTkAnd;
}

// drawGlyph draws in whatever pen mode is current, so the mode is set once for the run of codes
// and the caller's port is put back afterwards. The returned x is the sum of table advances, not
// of bitmap widths.
int drawCodes(std::span<const int> codes, int x, int y, int style) {
    TkPort saved;
    tkGetPort(&saved);
    tkPenMode(groupPenMode(style));
    for (int code : codes) {
        drawGlyph(code, x, y);
        x += glyphAdvance(code);
    }
    tkSetPort(&saved);
    return x;
}

}  // namespace

NumberFontResult openNumberFont(const char* name, NumberFont& font) {
    // Closing first releases a font that is already loaded. The struct is then filled only after
    // the file has passed its checks, so an early return leaves it empty.
    closeNumberFont(font);
    char dir[kMaxPathText];
    std::snprintf(dir, sizeof dir, "%sega\\", DriveTable[kProgramDisk]);
    if (!locateFile(dir, name, kProgramDisk)) return NumberFontResult::kNotFound;

    NumberFontResult result = NumberFontResult::kLoaded;
    BlockHolder block = readFontFile(dir, name, result);
    if (!block) return result;
    // The block was cut to the bytes read, so a file that ends early is judged by its real length
    // and not by kNumberFontSize.
    const DecodedNumberFont decoded = decodeNumberFont(block->span());
    if (!decoded.ok() || !glyphsFitTheRecord(decoded)) return NumberFontResult::kUnreadable;
    font.file = std::move(block);
    // These records hold offsets into the file block, so they are of use only while font.file is
    // held; closeNumberFont clears both together.
    font.glyphs = decoded.glyphs;
    if (!tkCgaClass()) return NumberFontResult::kLoaded;
    for (int g = 0; g < kFontGlyphCount; ++g) {
        if (!convertGlyph(font, g)) {
            // One failed conversion gives up the file block and the glyphs already converted, so a
            // font is never left half usable.
            closeNumberFont(font);
            return NumberFontResult::kNoMemory;
        }
    }
    return NumberFontResult::kLoaded;
}

void closeNumberFont(NumberFont& font) {
    for (BlockHolder& glyph : font.converted) glyph.reset();
    font.file.reset();
    font.glyphs = {};
}

void loadNumberFont() {
    // The failure cases have no break: they count on fatalError not returning.
    switch (openNumberFont(kNumberFontFile, numberFont)) {
        case NumberFontResult::kLoaded:
            break;
        case NumberFontResult::kNotFound:
            fatalError("Needed file not found. 3.9");
        case NumberFontResult::kUnreadable:
            fatalError("couldn't load playnumbers.!!!");
        case NumberFontResult::kNoMemory:
            fatalError("out o memory");
    }
    glyphBitmap = TkBitmap{54, 54, 0, 3, 0, 0, 12, 14};
    resetGlyphWidths();
}

// The table can be written to, and measuring, drawing and the answer field all read it. This puts
// the playnum widths back after another set has been in use.
void resetGlyphWidths() {
    for (int g = 0; g < kFontGlyphCount; ++g) glyphWidths[g] = kGlyphTable[g].width;
}

int glyphAdvance(int code) {
    if (code < 0 || code >= kFontGlyphCount) code = kGlyphBlank;
    return glyphWidths[code];
}

void drawGlyph(int code, int x, int y) {
    drawFontGlyph(numberFont, code, x, y);
}

// Reads numberFont only, so it describes what drawGlyph draws, not a glyph drawn from another font
// through drawFontGlyph. With no font loaded the width is 0 and the right edge falls at x - 1.
TkRect glyphBounds(int code, int x, int y) {
    if (code < 0 || code >= kFontGlyphCount) code = kGlyphBlank;
    const ImageRecord& r = numberFont.glyphs[code];
    const int width = numberFont.file ? r.width : 0;
    const int height = numberFont.file ? r.height : 0;
    return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + width - 1),
            static_cast<int16_t>(y + height)};
}

void drawFontGlyph(const NumberFont& font, int code, int x, int y) {
    if (code < 0 || code >= kFontGlyphCount) code = kGlyphBlank;
    // An unloaded font draws nothing, yet glyphAdvance still answers from the table, so layout
    // does not depend on the load.
    if (!font.file) return;
    const ImageRecord& r = font.glyphs[code];
    glyphBitmap.x = static_cast<int16_t>(x);
    glyphBitmap.y = static_cast<int16_t>(y);
    glyphBitmap.width = static_cast<int16_t>(r.width);
    glyphBitmap.height = static_cast<int16_t>(r.height);
    if (tkCgaClass()) {
        const NamedBlock* converted = font.converted[code].get();
        if (!converted) return;  // 4-bit pixels would be misread on this display
        // The file's row bytes count 4-bit pixels, so they are worked out anew for the 2-bit copy.
        // The pixel offset likewise counts from the start of whichever block becomes the source:
        // the converted one here, the whole file below.
        glyphBitmap.rowBytes = static_cast<uint8_t>(imageRowBytes(r.width, PixelDepth::Cga));
        glyphBitmap.pixelOffset = kTkConvertDestPixels;
        tkSetBitmapSource(converted->span());
    } else {
        glyphBitmap.rowBytes = static_cast<uint8_t>(r.rowBytes);
        glyphBitmap.pixelOffset = static_cast<uint16_t>(r.pixelOffset);
        tkSetBitmapSource(font.file->span());
    }
    tkSetKeyColor(kKeyColour);
    if (tkDrawingCode() == kKeyedDisplayCode) {
        tkDrawBitmapKeyed(&glyphBitmap);
    } else {
        tkDrawBitmap(&glyphBitmap);
    }
}

int drawGlyphGroup(int value, int x, int y, bool isNumber, int style) {
    if (!isNumber) {
        const int glyph = glyphForAnswerKey(static_cast<char>(value));
        return drawGlyphCodeGroup(static_cast<GlyphCode>(glyph < 0 ? kGlyphBlank : glyph), x, y,
                                  style);
    }
    // A value of 300 is drawn as 255 and a negative one as 0.
    const int number = std::clamp(value, 0, 255);
    std::vector<int> digits;
    // The empty test makes the loop run once for 0, which gives a single digit 0. 105 yields 5, 0,
    // 1 and is reversed to 1, 0, 5; each digit serves directly as its glyph code.
    for (int rest = number; digits.empty() || rest > 0; rest /= 10) digits.push_back(rest % 10);
    std::reverse(digits.begin(), digits.end());
    return drawCodes(digits, x, y, style);
}

// The visible glyph starts one blank's advance to the right of x. eraseAnswerGlyphs relies on this
// to find the ink again.
int drawGlyphCodeGroup(GlyphCode code, int x, int y, int style) {
    const int codes[] = {kGlyphBlank, unmarkedGlyph(code), kGlyphBlank};
    return drawCodes(codes, x, y, style);
}

void drawHundredPercent(int x, int y, int style) {
    // The returned x is not used: the percent group starts at a fixed 16 pixels, and its leading
    // blank moves the sign further right.
    drawGlyphGroup(100, x, y, true, style);
    drawGlyphGroup('%', x + 16, y, false, style);
}
