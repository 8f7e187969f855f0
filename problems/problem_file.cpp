// SPDX-License-Identifier: GPL-3.0-or-later
#include "problems/problem_file.h"

#include <algorithm>

// Position is the glyph code, so the order must match the kGlyph constants: ':' sits at index 18,
// kGlyphDivide.
const std::array<GlyphInfo, kFontGlyphCount> kGlyphTable = {{
    {'0', 9},  {'1', 6}, {'2', 9},  {'3', 9},  {'4', 9},  {'5', 9},  {'6', 9},
    {'7', 9},  {'8', 9}, {'9', 9},  {'=', 10}, {'.', 4},  {'%', 12}, {'+', 10},
    {'-', 10}, {'/', 7}, {'x', 10}, {0, 0},    {':', 11}, {' ', 9},  {0, 11},
}};

void clearProblemFile(ProblemFile& file) {
    file.count = 0;
    // Blanks rather than zeros, because code 0 is the digit 0.
    for (ProblemText& text : file.texts) text.fill(kGlyphBlank);
    file.rocketDirection.fill(0);
    file.trashDirection.fill(0);
}

ProblemFile newProblemFile() {
    ProblemFile file;
    clearProblemFile(file);
    file.padding = 0;
    return file;
}

bool decodeProblemFile(std::span<const uint8_t> bytes, ProblemFile& file) {
    // Checked before any write, so a refusal leaves `file` as it was and each offset below stays
    // in range.
    if (bytes.size() != kProblemFileSize) return false;
    file.count = std::min<uint8_t>(bytes[kCountOffset], kMaxProblems);
    for (int slot = 0; slot < kProblemSlots; ++slot) {
        for (int i = 0; i < kProblemTextSize; ++i) {
            // Slots lie back to back: slot 2 starts at byte 1 + 2 * 16 = 33.
            file.texts[slot][i] = bytes[kTextsOffset + slot * kProblemTextSize + i];
        }
        file.rocketDirection[slot] =
            std::min<uint8_t>(bytes[kRocketDirectionOffset + slot], kMaxDirection);
        file.trashDirection[slot] =
            std::min<uint8_t>(bytes[kTrashDirectionOffset + slot], kMaxDirection);
    }
    file.padding = bytes[kPaddingOffset];
    return true;
}

ProblemFileBytes encodeProblemFile(const ProblemFile& file) {
    ProblemFileBytes bytes{};
    // Values go out as held, without the limits decoding applies: an image read with count 50 is
    // written back with 39.
    bytes[kCountOffset] = file.count;
    for (int slot = 0; slot < kProblemSlots; ++slot) {
        for (int i = 0; i < kProblemTextSize; ++i) {
            bytes[kTextsOffset + slot * kProblemTextSize + i] = file.texts[slot][i];
        }
        bytes[kRocketDirectionOffset + slot] = file.rocketDirection[slot];
        bytes[kTrashDirectionOffset + slot] = file.trashDirection[slot];
    }
    bytes[kPaddingOffset] = file.padding;
    return bytes;
}

void copyProblem(ProblemLine& line, const ProblemFile& file, int index) {
    // Filled before the range check, so the early return still hands back a blank line.
    line.fill(kGlyphBlank);
    if (index < 0 || index >= kProblemSlots) return;
    bool pastEnd = false;
    for (int i = 0; i < kProblemLineSize; ++i) {
        // Texts hold 16 bytes but only the first 15 are read. With 7, 255, 0, 5 the line gets 7,
        // blank, blank, 5: other codes past the end marker are kept.
        GlyphCode code = file.texts[index][i];
        if (code == kGlyphEnd) pastEnd = true;
        // A 0 past the end marker is filler, not the digit 0.
        if (code == kGlyphEnd || (pastEnd && code == 0)) code = kGlyphBlank;
        line[i] = code;
    }
}
