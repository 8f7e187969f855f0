// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots of lines, patterns and text on an EGA-class and a CGA-class display, written as
// PNG files for a person to look at (the font must read well).
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc_charset.h"
#include "tests/toolkit/toolkit_fixture.h"

namespace toolkit_test {
namespace {

// Paints sample screens through the Toolkit in a headless session and saves each as a PNG; the
// tests compare no pixels and expect just that the file is written. startShowcase selects the
// display, repaints the whole screen and answers whether CGA colours are needed. The drawing
// helpers rely on the display, port and text colour it sets, so it has to run first. One session
// serves several displays in turn, each full repaint covering the picture before it. In the mixed
// showcase the text keeps to the upper rows, and lines and patterns start at row 118.
void drawLines(bool cga) {
    for (int i = 0; i < 16; ++i) {
        const uint8_t colour = static_cast<uint8_t>(cga ? (i % 3) + 1 : (i % 15) + 1);
        // Multiplying by 0x55 repeats a two-bit colour in all four pixels of a CGA byte: colour 2
        // gives 0xAA, colour 3 gives 0xFF.
        const uint8_t cgaByte = static_cast<uint8_t>(colour * 0x55);
        tkPenPattern(cga ? std::array<uint8_t, 8>{cgaByte, cgaByte, cgaByte, cgaByte, cgaByte,
                                                  cgaByte, cgaByte, cgaByte}
                         : tkSolidPattern(colour));
        // The pen grows with i: 1 x 1 up to i = 5, 2 x 2 up to 11, then 3 x 3.
        tkPenSize(static_cast<uint8_t>(1 + i / 6), static_cast<uint8_t>(1 + i / 6));
        tkMoveTo(4, 118);
        tkLineTo(static_cast<int16_t>(4 + i * 6), 198);
        tkMoveTo(110, static_cast<int16_t>(120 + i * 5));
        tkLine(40, static_cast<int16_t>(-i));
    }
    // The loop ends with a 3 x 3 pen; without this reset the frame would be drawn with it.
    tkPenSize(1, 1);
    tkPenPattern(cga ? std::array<uint8_t, 8>{0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}
                     : tkSolidPattern(14));
    const TkRect frame{160, 120, 200, 150};
    tkFrameRect(&frame);
}

// Sixteen swatches in a 4 x 4 grid, each a narrow and a wide rectangle. The columns start at x =
// 210, 236, 262 and 288, which are 2, 4, 6 and 0 modulo 8, so the fills are seen from different
// pixel alignments. The last swatch ends at column 310 and row 194, inside the screen.
void drawPatterns(bool cga) {
    const std::array<uint8_t, 8> dither{0x1E, 0xE1, 0x1E, 0xE1, 0, 0, 0, 0};
    const std::array<uint8_t, 8> cgaPattern{0x1B, 0x6C, 0xB1, 0xC6, 0x1B, 0x6C, 0xB1, 0xC6};
    for (int i = 0; i < 16; ++i) {
        const int16_t x = static_cast<int16_t>(210 + (i % 4) * 26);
        const int16_t y = static_cast<int16_t>(118 + (i / 4) * 20);
        if (cga) {
            const uint8_t b = static_cast<uint8_t>((i % 4) * 0x55);
            tkPenPattern(i < 8 ? std::array<uint8_t, 8>{b, b, b, b, b, b, b, b} : cgaPattern);
        } else {
            // The first twelve swatches take colours 4 to 15, the last four the dither.
            tkPenPattern(i < 12 ? tkSolidPattern(static_cast<uint8_t>(i + 4)) : dither);
        }
        const TkRect narrow{x, y, static_cast<int16_t>(x + 7), static_cast<int16_t>(y + 16)};
        const TkRect wide{static_cast<int16_t>(x + 9), y, static_cast<int16_t>(x + 22),
                          static_cast<int16_t>(y + 16)};
        tkPaintRect(&narrow);
        tkPaintRect(&wide);
    }
}

// Baselines are 11 rows apart for glyphs 8 rows high, which leaves three clear rows between lines.
// Eight lines from y = 10 put the symbol line at y = 98, clear of the drawings below.
void drawTextSample() {
    const char* lines[] = {
        "Quorbix: the Vexonaut's maths drill",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
        "abcdefghijklmnopqrstuvwxyz",
        "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
        "Addition  Subtraction  Multiplication",
        "Fractions, Decimals, Percents (Level 6)",
        "12 + 7 = 19    3/4 = 0.75 = 75%",
        "Please enter your name.  OK  Esc",
    };
    int16_t y = 10;
    for (const char* line : lines) {
        tkMoveTo(4, y);
        tkDrawText(line);
        y = static_cast<int16_t>(y + 11);
    }
    tkMoveTo(4, y);
    // The codes left out below 32 are those whose width is a single pixel. The closing 0 ends the
    // string. With the font's widths the row ends at column 160, short of the inverse label at
    // 180.
    const char symbols[] = {1, ' ', 2,  ' ', 3,  ' ', 4,  ' ', 6,  ' ', 7,  ' ', 8,   ' ',
                            9, ' ', 10, ' ', 11, ' ', 12, ' ', 28, ' ', 29, ' ', 127, 0};
    tkDrawText(symbols);
    tkTextInverse(0x7F);
    tkMoveTo(180, y);
    tkDrawText(" File  Edit ");
}

// A fresh screen in the display's colours, white text on dark blue (black on CGA); answers
// whether the display is CGA-class.
bool startShowcase(uint8_t displayCode) {
    tkSetDisplay(displayCode);
    const bool cga = tkCgaClass();
    TkPort port;
    initPort(&port);
    tkSetPort(&port);
    tkPenPattern(cga ? std::array<uint8_t, 8>{} : tkSolidPattern(1));
    const TkRect all{0, 0, 319, 200};
    tkPaintRect(&all);
    // Equal nibbles mean ink without paper, so the painted background shows between the strokes.
    tkTextColor(cga ? 0x33 : 0xFF);
    return cga;
}

// An existing folder is no error. EXPECT rather than ASSERT lets the remaining displays still be
// drawn after a failed write.
void saveShowcase(plat::HeadlessSession& session, const std::string& name) {
    std::filesystem::create_directories(TOOLKIT_SHOTS_DIR);
    EXPECT_TRUE(session.writePng(std::string(TOOLKIT_SHOTS_DIR) + "/" + name));
}

void drawShowcase(plat::HeadlessSession& session, uint8_t displayCode, const std::string& name) {
    const bool cga = startShowcase(displayCode);
    drawTextSample();
    drawLines(cga);
    drawPatterns(cga);
    saveShowcase(session, name);
}

// Codes 128..255 in rows of 16 (a code the font lacks shows as its box), and names with them.
void drawLettersAbove127(plat::HeadlessSession& session, uint8_t displayCode,
                         const std::string& name) {
    startShowcase(displayCode);
    for (int code = 128; code < 256; ++code) {
        // tkDrawText takes a terminated string, so each code gets its own 0. Code 0x89, for
        // example, lands in column 9 of the first row, at x = 112, y = 12.
        const char text[2] = {static_cast<char>(code), 0};
        tkMoveTo(static_cast<int16_t>(4 + (code % 16) * 12),
                 static_cast<int16_t>(12 + (code - 128) / 16 * 11));
        tkDrawText(text);
    }
    // Written as they are typed: the PC character set's codes come from the UTF-8.
    const char* lines[] = {
        "Zoë Müller, Émile, François, Renée",    "Åsa Öberg, Jürgen Gößling, Ärger",
        "¿Señor? ¡Señora! Ñandú, José",          "Maïté île, naïve, æther, Æsir",
        "£5 ¥9 ¢7 ƒ 20° ±3 ÷ µm x² «oui» 1ª 2º",
    };
    int16_t y = 112;
    for (const char* line : lines) {
        const std::vector<uint8_t> codes = plat::pcCodesForUtf8(line);
        // The conversion gives bare bytes; the string adds the terminator that c_str() needs.
        const std::string text(codes.begin(), codes.end());
        tkMoveTo(4, y);
        tkDrawText(text.c_str());
        y = static_cast<int16_t>(y + 11);
    }
    tkMoveTo(4, y);
    // Unaccented names right below the accented ones, so that letter shapes and spacing can be
    // compared by eye.
    tkDrawText("Zoe Muller, Emile, Francois (plain letters)");
    saveShowcase(session, name);
}

TEST(Screenshots, LettersAbove127OnEgaAndCga) {
    plat::HeadlessSession session;
    drawLettersAbove127(session, 4, "letters_ega.png");
    drawLettersAbove127(session, 2, "letters_cga.png");
    drawLettersAbove127(session, 0, "letters_cga_mono.png");
}

TEST(Screenshots, LinesPatternsAndTextOnEgaAndCga) {
    plat::HeadlessSession session;
    drawShowcase(session, 4, "toolkit_ega.png");
    drawShowcase(session, 2, "toolkit_cga.png");
    drawShowcase(session, 0, "toolkit_cga_mono.png");
    drawShowcase(session, 3, "toolkit_vga.png");
}

}  // namespace
}  // namespace toolkit_test
