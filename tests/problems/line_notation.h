// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: a problem line from the sets' notation ("27 + [15] = {42}": brackets mark
// answer glyphs), and typed answer cells from the keys pressed.
#pragma once

#include <string_view>

#include "problems/problem_rules.h"

inline ProblemLine lineOf(std::string_view text) {
    ProblemLine line;
    line.fill(kGlyphBlank);
    bool marked = false;
    int n = 0;
    for (char c : text) {
        if (c == '[' || c == '{' || c == ']' || c == '}') {
            marked = c == '[' || c == '{';
            continue;
        }
        int glyph = glyphForEditorKey(c);
        if (glyph < 0 || n == kProblemLineSize) return {};  // a broken fixture shows as a failure
        line[n++] = static_cast<GlyphCode>(glyph | (marked ? kAnswerMark : 0));
    }
    return line;
}

inline AnswerCells typedCells(std::string_view keys) {
    AnswerCells cells;
    cells.fill(kEmptyCell);
    for (size_t i = 0; i < keys.size() && i < cells.size(); ++i) {
        cells[i] = static_cast<GlyphCode>(glyphForAnswerKey(keys[i]));
    }
    return cells;
}
