// SPDX-License-Identifier: GPL-3.0-or-later
// The number fonts and problem sets the build ships, read through the game's own loaders.
#include <gtest/gtest.h>

#include "platform/runner.h"
#include "problems/problems.h"
#include "shell/shell_state.h"
#include "toolkit/toolkit.h"

namespace {

// Runs loader checks in a headless session whose drive C: is the game directory. Each call builds
// a new session and sets the display code in both shellState and the toolkit before the test body,
// since the font test expects converted glyphs for display 2 and none for display 4. Results come
// back as gtest expectations made inside the body.
int runInGameDirectory(const std::function<void()>& body, uint8_t display) {
    plat::Options options;
    options.driveC = QUORBIX_GAME_DIR;
    plat::HeadlessSession session(options);
    return session.run([&] {
        shellState.displayCode = display;
        shellState.hardDiskInstall = 1;
        tkSetDisplay(display);
        body();
    });
}

TEST(ShippedNumberFonts, LoadOnBothDisplayClassesWithTheLayoutWidths) {
    struct Font {
        const char* name;
        std::array<uint8_t, kFontGlyphCount> widths;
    };
    // Must precede the table below, which copies glyphWidths by value, so the expected widths hold
    // whatever a later load does to the global.
    resetGlyphWidths();
    const Font fonts[] = {{kNumberFontFile, glyphWidths}, {kGrayFontFile, kGrayGlyphWidths}};
    for (uint8_t display : {uint8_t{4}, uint8_t{2}}) {
        runInGameDirectory(
            [&] {
                for (const Font& f : fonts) {
                    NumberFont font;
                    // A failed ASSERT returns from the lambda only, so the other display is still
                    // tried.
                    ASSERT_EQ(openNumberFont(f.name, font), NumberFontResult::kLoaded) << f.name;
                    for (int g = 0; g < kFontGlyphCount; ++g) {
                        if (g == kGlyphReserved17) continue;  // 0 wide in layout
                        EXPECT_EQ(font.glyphs[g].width, f.widths[g]) << f.name << " " << g;
                        EXPECT_EQ(font.converted[g] != nullptr, display == 2) << f.name;
                    }
                    closeNumberFont(font);
                }
            },
            display);
    }
}

TEST(ShippedProblemSets, EverySubjectAndLevelLoads) {
    runInGameDirectory(
        [] {
            for (int subject = 1; subject <= 6; ++subject) {
                for (int level = 1; level <= 6; ++level) {
                    // loadProblemSet takes no arguments: these two fields choose the set, giving 6
                    // x 6 = 36 loads.
                    shellState.subject = static_cast<int16_t>(subject);
                    shellState.level = static_cast<int16_t>(level);
                    EXPECT_EQ(loadProblemSet(), 1) << subject << " " << level;
                    EXPECT_GE(activeProblems.image.count, 1) << subject << " " << level;
                }
            }
        },
        4);
}

}  // namespace
