// SPDX-License-Identifier: GPL-3.0-or-later
// The problem file: a 722-byte image of up to 39 equations written in glyph codes, with the
// answer glyphs marked and two direction numbers per problem (Rezari Rodururu, Raraz Uduvaz).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// One glyph of the number font, as stored in a problem text.
using GlyphCode = uint8_t;

constexpr GlyphCode kGlyphEquals = 10;
constexpr GlyphCode kGlyphPoint = 11;
constexpr GlyphCode kGlyphPercent = 12;
constexpr GlyphCode kGlyphPlus = 13;
constexpr GlyphCode kGlyphMinus = 14;
constexpr GlyphCode kGlyphSlash = 15;
constexpr GlyphCode kGlyphTimes = 16;
constexpr GlyphCode kGlyphReserved17 = 17;  // in the font, never typed
constexpr GlyphCode kGlyphDivide = 18;
constexpr GlyphCode kGlyphBlank = 19;
constexpr GlyphCode kGlyphReserved20 = 20;  // in the font, never typed
constexpr int kFontGlyphCount = 21;

constexpr GlyphCode kAnswerMark = 0x80;  // bit 7: the glyph belongs to an answer
constexpr GlyphCode kEmptyCell = 123;    // an answer cell nothing has been typed into
constexpr GlyphCode kGlyphEnd = 255;     // end marker after the last non-blank glyph

// Any code of this value or above counts as marked (and as 10 pixels wide) when a line is
// measured or checked.
constexpr GlyphCode kFirstMarkedCode = 122;

struct GlyphInfo {
    char typed;     // the key that types it, 0 when no key does
    uint8_t width;  // pixels in the number font; layout always uses this
};

// Indexed by glyph code 0 to 20.
extern const std::array<GlyphInfo, kFontGlyphCount> kGlyphTable;

// A glyph code with its answer mark (the end marker is not a marked glyph).
constexpr bool isMarkedGlyph(GlyphCode code) {
    return (code & kAnswerMark) != 0 && code != kGlyphEnd;
}
constexpr GlyphCode unmarkedGlyph(GlyphCode code) {
    return static_cast<GlyphCode>(code & ~kAnswerMark);
}
constexpr bool isDigitGlyph(GlyphCode code) {
    return unmarkedGlyph(code) < 10;
}

constexpr int kMaxProblems = 39;
constexpr int kProblemSlots = 40;
constexpr int kProblemTextSize = 16;  // bytes per slot
constexpr int kProblemLineSize = 15;  // glyphs the activities use
constexpr int kMaxDirection = 33;
constexpr size_t kProblemFileSize = 722;

// Offsets of the fields in the file image.
constexpr size_t kCountOffset = 0;
constexpr size_t kTextsOffset = 1;
constexpr size_t kRocketDirectionOffset = kTextsOffset + kProblemSlots * kProblemTextSize;
constexpr size_t kTrashDirectionOffset = kRocketDirectionOffset + kProblemSlots;
constexpr size_t kPaddingOffset = kTrashDirectionOffset + kProblemSlots;
static_assert(kPaddingOffset + 1 == kProblemFileSize);

using ProblemText = std::array<GlyphCode, kProblemTextSize>;
using ProblemLine = std::array<GlyphCode, kProblemLineSize>;
using ProblemFileBytes = std::array<uint8_t, kProblemFileSize>;

struct ProblemFile {
    uint8_t count = 0;
    std::array<ProblemText, kProblemSlots> texts{};
    std::array<uint8_t, kProblemSlots> rocketDirection{};  // Rezari Rodururu
    std::array<uint8_t, kProblemSlots> trashDirection{};   // Raraz Uduvaz
    uint8_t padding = 0;                                   // carried, never interpreted
};

// Count 0, every text glyph blank, every direction 0; the padding byte is left alone.
void clearProblemFile(ProblemFile& file);

// A new file: cleared, padding 0.
ProblemFile newProblemFile();

// Decodes a file image. Refuses (false, `file` untouched) anything but exactly 722 bytes. A
// count above 39 reads as 39 and a direction above 33 as 33, so no caller indexes past the
// slots or the direction table; glyph codes are taken as they are.
bool decodeProblemFile(std::span<const uint8_t> bytes, ProblemFile& file);

// The 722-byte image, field by field, padding byte included.
ProblemFileBytes encodeProblemFile(const ProblemFile& file);

// Copies glyphs 0 to 14 of problem `index` into `line`: end markers read as blanks, and from
// the first end marker on so do 0 bytes; marks stay set. An index outside the slots gives a
// blank line.
void copyProblem(ProblemLine& line, const ProblemFile& file, int index);
