// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the run-time problem tests: a scratch drive C:, a headless session on it, a test
// number font whose glyphs can be read back off the screen, and problem lines in the sets'
// notation ("27 + [15] = {42}": brackets mark answer glyphs).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"
#include "problems/problems.h"
#include "shell/shell_state.h"
#include "tests/problems/line_notation.h"
#include "tests/support/game_copy.h"
#include "toolkit/resources/art_format.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace runtime_test {

constexpr uint8_t kInk = 0;
constexpr uint8_t kPaper = 15;  // the key colour
constexpr int kGlyphHeight = 14;

// Test glyph g: column 0 inked top to bottom, column 1 carrying g + 1 in rows 0 to 4 (bit 0 at
// the top); the blank is paper only. Widths are those of the width table (code 17: 2).
inline PixelImage testGlyph(int g) {
    const int width = std::max<int>(2, kGlyphTable[g].width);
    PixelImage image(width, kGlyphHeight, kPaper);
    if (g == kGlyphBlank) return image;
    for (int y = 0; y < kGlyphHeight; ++y) image.set(0, y, kInk);
    for (int bit = 0; bit < 5; ++bit) {
        if ((g + 1) & (1 << bit)) image.set(1, bit, kInk);
    }
    return image;
}

inline std::vector<uint8_t> testFontBytes() {
    std::vector<PixelImage> glyphs;
    for (int g = 0; g < kFontGlyphCount; ++g) glyphs.push_back(testGlyph(g));
    return encodeNumberFont(glyphs).bytes;
}

inline uint8_t pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= plat::kPlaneWidth || y >= plat::kPlaneHeight) return 0xFF;
    return plat::videoPlane()[y * plat::kPlaneWidth + x];
}

inline void fillPlane(uint8_t value) {
    std::fill_n(plat::videoPlane(), plat::kPlaneWidth * plat::kPlaneHeight, value);
}

// A glyph of the test font found on the screen: its left column and glyph code.
struct FoundGlyph {
    int x;
    int glyph;
    bool operator==(const FoundGlyph&) const = default;
};

// The test glyphs whose top row is y, left to right, drawn in `ink`. (A rule or bracket may
// touch a glyph; a vertical line reads as an invalid code and is skipped.)
inline std::vector<FoundGlyph> glyphsAt(int y, uint8_t ink) {
    std::vector<FoundGlyph> found;
    const auto fullColumn = [&](int x) {
        for (int row = y; row < y + kGlyphHeight; ++row) {
            if (pixel(x, row) != ink) return false;
        }
        return true;
    };
    for (int x = 0; x < plat::kPlaneWidth; ++x) {
        if (!fullColumn(x)) continue;
        int code = 0;
        for (int bit = 0; bit < 5; ++bit) code |= (pixel(x + 1, y + bit) == ink) << bit;
        if (code >= 1 && code <= kFontGlyphCount) found.push_back({x, code - 1});
    }
    return found;
}

inline std::vector<int> codesOf(const std::vector<FoundGlyph>& glyphs) {
    std::vector<int> codes;
    for (const FoundGlyph& g : glyphs) codes.push_back(g.glyph);
    return codes;
}

// A hard-disk installation on the scratch drive, with the test font in "ega\".
class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest() : session(drive.asDriveC()) {}

    void SetUp() override { drive.write("ega/playnum.pak", testFontBytes()); }

    // Runs body on a display with a fresh port and the width table set, the font loaded
    // first unless told otherwise.
    int run(const std::function<void()>& body, uint8_t display = 4, bool withFont = true) {
        return session.run([&] {
            installResourceBoxes();  // as start-up does
            shellState.displayCode = display;
            shellState.hardDiskInstall = 1;
            tkSetDisplay(display);
            initPort(&port);
            tkSetPort(&port);
            resetGlyphWidths();
            if (withFont) loadNumberFont();
            body();
        });
    }

    std::vector<std::string> fatalMessages() const { return session.traceEvents("fatal"); }

    // Script lines that start once a box opened by the body runs its loop.
    void later(const std::string& lines) { session.script("wait 2\n" + lines + "wait 5\n"); }

    std::vector<std::string> messageBoxes() const { return session.traceEvents("msgbox"); }

    const test_support::ScratchFolder drive{"quorbix-probrt"};
    plat::HeadlessSession session;
    TkPort port{};
};

}  // namespace runtime_test
