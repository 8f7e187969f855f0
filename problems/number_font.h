// SPDX-License-Identifier: GPL-3.0-or-later
// The number font: 21 large glyphs whose numbers are the glyph codes of the problem file, the
// width table every layout uses, and the small three-glyph groups of typed answers and "100%".
#pragma once

#include <array>
#include <cstdint>

#include "problems/problem_file.h"
#include "toolkit/resources/resources.h"
#include "toolkit/toolkit.h"

constexpr const char* kNumberFontFile = "playnum.pak";
constexpr const char* kGrayFontFile = "graynum.pak";

// A loaded number font. The file block holds the glyphs as the file has them (4 bits a pixel);
// on CGA-class displays each glyph also has a 2-bit copy, and those are drawn instead.
struct NumberFont {
    BlockHolder file;
    std::array<ImageRecord, kFontGlyphCount> glyphs{};
    std::array<BlockHolder, kFontGlyphCount> converted{};
};

// "playnum.pak", loaded at start-up for the whole run.
extern NumberFont numberFont;

// The advance of each glyph in pixels; layout always uses this table, never the bitmaps' own
// widths. Filled by resetGlyphWidths.
extern std::array<uint8_t, kFontGlyphCount> glyphWidths;

// The widths of the gray font of the recycling machine ("graynum.pak").
extern const std::array<uint8_t, kFontGlyphCount> kGrayGlyphWidths;

// The one bitmap record every glyph is drawn through.
extern TkBitmap glyphBitmap;

enum class NumberFontResult { kLoaded, kNotFound, kUnreadable, kNoMemory };

// Locates `name` in "ega\" of the program disk (on every display), reads it whole and checks
// that every glyph lies inside what was read; converts the glyphs on CGA-class displays. On any
// failure nothing stays allocated.
NumberFontResult openNumberFont(const char* name, NumberFont& font);
void closeNumberFont(NumberFont& font);

// Start-up: opens "playnum.pak" into numberFont; a failure ends the program.
void loadNumberFont();

void resetGlyphWidths();

// The width table's advance for a code; codes outside the font advance like a blank.
int glyphAdvance(int code);

// Draws glyph `code` with its top-left corner at (x, y) in the current pen mode, key colour 15
// (keyed on the EGA display). Codes outside the font draw the blank.
void drawGlyph(int code, int x, int y);
void drawFontGlyph(const NumberFont& font, int code, int x, int y);
// The rectangle drawGlyph(code, x, y) covers, by the bitmap's own size (empty when no font is
// loaded or the glyph is 0 pixels wide).
TkRect glyphBounds(int code, int x, int y);

// Glyph styles of the drills: 1 Rezari Rodururu, 2 Raraz Uduvaz and the certificate.
enum GlyphStyle : int { kGlyphStyleRocket = 1, kGlyphStyleLaser = 2 };

// A character: blank, its glyph by the answer keyboard map (a blank for other characters),
// blank. A number (clamped to 0..255): its decimal digits. Left to right from x, each glyph
// advancing by its width. Answers the x after the last glyph.
int drawGlyphGroup(int value, int x, int y, bool isNumber, int style);
// The same group for a glyph code (mark ignored).
int drawGlyphCodeGroup(GlyphCode code, int x, int y, int style);
// "100%": the number 100 at (x, y) and the group for '%' at (x + 16, y).
void drawHundredPercent(int x, int y, int style);
