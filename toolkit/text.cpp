// SPDX-License-Identifier: GPL-3.0-or-later
// Text: drawing and measuring strings in the font, and replacing the font from a file.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "toolkit/toolkit_internal.h"

namespace tk {

std::array<uint8_t, kFontBytes> font = [] {
    std::array<uint8_t, kFontBytes> f{};
    buildBuiltInFont(f);
    return f;
}();

namespace {

constexpr int kMaxTextCharacters = 80;
constexpr uint8_t kDimmedColour = 8;

// Code 0 is drawn as 127.
uint8_t glyphCode(uint8_t c) {
    return c == 0 ? 0x7F : c;
}

uint8_t widthOfCode(uint8_t c) {
    const uint8_t code = glyphCode(c);
    return code < 128 ? font[kFontWidthTable + code] : font[kFontHighWidths + code - 128];
}

// A glyph row, or 0 where a replaced font's glyph offset points outside the font.
uint8_t glyphRow(uint8_t code, int row) {
    const size_t at = code < 128
                          ? size_t{kFontWidthTable} + font[1] + size_t{code} * 8 + size_t(row)
                          : size_t{kFontHighGlyphs} + size_t{code - 128u} * 8 + size_t(row);
    return at < font.size() ? font[at] : 0;
}

size_t textLength(const char* text) {
    size_t n = 0;
    while (n < kMaxTextCharacters && text[n] != '\0') ++n;
    return n;
}

struct TextColours {
    uint8_t ink;
    uint8_t paper;
    bool drawPaper;
};

// High nibble ink, low nibble paper; 0 is white on black; equal nibbles leave the paper out.
// CGA-class displays take the low two bits of each nibble; the menus' dimmed items are ink 8.
TextColours textColours() {
    const uint8_t c = state.port.textColor == 0 ? 0xF0 : state.port.textColor;
    const uint8_t ink = c >> 4, paper = c & 15;
    const bool drawPaper = ink != paper;
    const bool dimmed = tkMenuDrawing && tkMenuDimmed;
    if (cgaClass()) {
        // Colour 8 maps to the 2-bit value 2 as in the program's colour table.
        const uint8_t cgaInk = dimmed ? 2 : (ink & 3);
        return {cgaInk, static_cast<uint8_t>(paper & 3), drawPaper};
    }
    return {dimmed ? kDimmedColour : ink, paper, drawPaper};
}

void drawCharacter(const Clip& clip, const TextColours& colours, uint8_t c, int penX, int top) {
    const uint8_t code = glyphCode(c);
    const int width = std::min<int>(widthOfCode(c), 8);
    for (int row = 0; row < 8; ++row) {
        const uint8_t bits = glyphRow(code, row);
        for (int column = 0; column < width; ++column) {
            if (bits & (0x80 >> column)) {
                plot(clip, penX + column, top + row, colours.ink);
            } else if (colours.drawPaper) {
                plot(clip, penX + column, top + row, colours.paper);
            }
        }
    }
}

int widthOf(const char* text, size_t length) {
    int width = 0;
    for (size_t i = 0; i < length; ++i) width += widthOfCode(static_cast<uint8_t>(text[i]));
    return width;
}

// A text longer than what is drawn of it, or whose columns (spacing included) run beyond the
// clip: the room is what the clip leaves right of the pen, or the whole clip when the pen
// starts left of it. The edge is the screen's where the port reaches it.
void reportOverflow(const char* text, size_t length, const Clip& clip) {
    constexpr size_t kLongestReported = 256;
    const size_t whole = strnlen(text, kLongestReported);
    if (whole > length) {
        tkReportOverflow("length", std::string_view(text, whole), int(whole), int(length));
        return;
    }
    const int left = state.port.penX, width = widthOf(text, length);
    if (width == 0 || (left >= clip.left && left + width - 1 <= clip.right)) return;
    const TkPort& p = state.port;
    const bool screenEdge =
        targetIsScreen() &&
        (left + width - 1 > clip.right ? p.clipRight + p.originX >= plat::kPlaneWidth - 1
                                       : p.clipLeft + p.originX <= 0);
    const int room = clip.right - std::max(left, clip.left) + 1;
    tkReportOverflow(screenEdge ? "screen" : "clip", text, width, std::max(room, 0));
}

}  // namespace

void drawText(const void* args, uint16_t&) {
    const auto* a = static_cast<const TkTextArgs*>(args);
    if (!a || !a->text) return;
    const size_t length = textLength(a->text);
    const Clip clip = currentClip();
    if (plat::overflowTraceOn()) reportOverflow(a->text, length, clip);
    const TextColours colours = textColours();
    ScreenTouch touch;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = static_cast<uint8_t>(a->text[i]);
        const int top = tkMenuDrawing ? state.port.penY : state.port.penY - 8;
        drawCharacter(clip, colours, c, state.port.penX, top);
        state.port.penX = static_cast<int16_t>(state.port.penX + widthOfCode(c));
    }
}

void textWidth(const void* args, uint16_t& result) {
    const auto* a = static_cast<const TkTextArgs*>(args);
    if (!a) return;
    result = a->text ? static_cast<uint16_t>(widthOf(a->text, textLength(a->text))) : 0;
}

// The file is read whole and replaces the font from its first byte; a file longer than the
// font is refused with the read-fault code, and the font changes only after a complete read.
void loadFont(const void* args, uint16_t& result) {
    constexpr uint16_t kCannotOpen = 0x55;
    const auto* a = static_cast<const TkLoadFontArgs*>(args);
    const plat::DosResult opened =
        a && a->fileName ? plat::dosOpen(a->fileName, plat::OpenMode::read) : plat::DosResult{0, 2};
    if (!opened.ok()) {
        result = kCannotOpen;
        return;
    }
    const int handle = opened.value;
    const plat::DosResult size = plat::dosSeek(handle, 0, plat::SeekFrom::end);
    const plat::DosResult rewound =
        size.ok() ? plat::dosSeek(handle, 0, plat::SeekFrom::start) : size;
    static std::array<uint8_t, kFontBytes> bytes;
    plat::DosResult got = rewound;
    if (rewound.ok() && size.value > static_cast<int>(font.size())) {
        got = plat::DosResult{0, plat::dos_error::kReadFault};
    } else if (rewound.ok()) {
        got = plat::dosRead(handle, std::span(bytes).first(static_cast<size_t>(size.value)));
    }
    const plat::DosResult closed = plat::dosClose(handle);
    const int error = !got.ok() ? got.error : closed.error;
    if (error != 0) {
        result = static_cast<uint16_t>(error);
        return;
    }
    std::copy_n(bytes.begin(), std::min<size_t>(static_cast<size_t>(got.value), font.size()),
                font.begin());
    result = 0;
}

}  // namespace tk

uint8_t tkCharWidth(uint8_t code) {
    return tk::widthOfCode(code);
}

bool tkFontHasGlyph(uint8_t code) {
    return tk::builtInGlyphDrawn(code);
}

void tkReportOverflow(const char* place, std::string_view text, int width, int room) {
    if (!plat::overflowTraceOn()) return;
    plat::TraceEvent("overflow")
        .str("place", place)
        .str("text", text)
        .num("width", width)
        .num("room", room)
        .emit();
}
