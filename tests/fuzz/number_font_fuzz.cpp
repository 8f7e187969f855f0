// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes number fonts ("playnum.pak", "graynum.pak"): any bytes decoded, and, as the game's
// font, loaded at start-up and used to draw a problem. A damaged font must end the program
// with its message (or be refused), never be read past its block.
#include <cstddef>
#include <cstdint>
#include <span>

#include "problems/problems.h"
#include "shell/shell_state.h"
#include "tests/fuzz/fuzz_drive.h"
#include "toolkit/resources/art_format.h"
#include "toolkit/toolkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    decodeNumberFont(std::span(data, size));
    fuzz_support::putFile("ega/playnum.pak", data, size);
    fuzz_support::runOnDrive(
        [] {
            shellState.hardDiskInstall = 1;
            shellState.displayCode = 4;
            tkSetDisplay(4);
            static TkPort port{};
            initPort(&port);
            tkSetPort(&port);
            resetGlyphWidths();
            loadNumberFont();
            ProblemLine line;
            line.fill(kGlyphBlank);
            const GlyphCode glyphs[] = {2,         kGlyphPlus, 3, kGlyphEquals, 5 | kAnswerMark,
                                        kEmptyCell};
            for (size_t i = 0; i < std::size(glyphs); ++i) line[i * 2] = glyphs[i];
            int16_t answerX = 0, answerY = 0;
            for (int actmode = 1; actmode <= 3; ++actmode) {
                printsmallnumbers(line, kRocketProblemLeft, kRocketProblemRight, kProblemRow,
                                  actmode == 2, true, kDirectionRow, actmode, &answerX, &answerY);
            }
        },
        [] { closeNumberFont(numberFont); });
    return 0;
}
