// SPDX-License-Identifier: GPL-3.0-or-later
#include "problems/answer_input.h"

#include "core/keys.h"
#include "core/settings.h"
#include "platform/platform.h"

namespace {

// With nothing typed this leaves the entry alone, but applyAnswerEvent still reports kChanged, so
// the field is repainted unchanged.
void deleteLastGlyph(AnswerEntry& entry) {
    if (entry.count == 0) return;
    --entry.count;
    entry.typed[entry.count] = kEmptyCell;
}

void storeGlyph(AnswerEntry& entry, char key) {
    // A field of length 0 refuses input from the start, since 0 >= 0 holds.
    if (entry.count >= entry.length) return;  // the field never holds more than L glyphs
    const int glyph = glyphForAnswerKey(key);
    if (glyph < 0) return;
    entry.typed[entry.count++] = static_cast<GlyphCode>(glyph);
    // When the entry reaches kMaxAnswerLength there is no next cell to blank, so the write is
    // skipped.
    if (entry.count < kMaxAnswerLength) entry.typed[entry.count] = kEmptyCell;
}

bool mustEndNow(const AnswerInput& input) {
    return input.mustEnd ? input.mustEnd() : shellState.stopRequested != 0;
}

}  // namespace

void startAnswerEntry(AnswerEntry& entry, int length) {
    entry.typed.fill(kEmptyCell);
    entry.count = 0;
    entry.length = (length >= 0 && length <= kMaxAnswerLength) ? length : 0;
    entry.entered = false;
}

AnswerKeyEffect applyAnswerEvent(AnswerEntry& entry, const WizEvent& event) {
    if (event.kind == kEventKey) {
        const char key = static_cast<char>(event.ascii);
        if (key == ascii::kEnter) return AnswerKeyEffect::kEnter;
        if (key == ascii::kBackspace) {
            deleteLastGlyph(entry);
        } else {
            storeGlyph(entry, key);
        }
        return AnswerKeyEffect::kChanged;
    }
    if (event.kind == kEventExtKey && event.scan == plat::scan::kLeft) {
        deleteLastGlyph(entry);
        return AnswerKeyEffect::kChanged;
    }
    return AnswerKeyEffect::kNone;
}

AnswerEntry readAnswer(const AnswerField& field, const AnswerInput& input) {
    AnswerEntry entry;
    startAnswerEntry(entry, field.length);
    paintAnswerField(field);
    int cursorX = answerCursorX(field, entry.typed, 0);
    drawAnswerCursor(field, cursorX, false);
    while (!mustEndNow(input)) {
        WizEvent event{};
        input.fetch(&event);
        // The fetch itself may raise the stop, so the check is repeated before the event is
        // applied. Leaving here keeps entered false, and the attempt does not count.
        if (mustEndNow(input)) break;
        // The cells as drawn are kept because the redraw must erase the old glyphs at their own
        // positions and widths, which the changed entry no longer tells.
        const AnswerEntry shown = entry;
        const AnswerKeyEffect effect = applyAnswerEvent(entry, event);
        if (effect == AnswerKeyEffect::kEnter) {
            // Enter is taken at any moment, so an entry can come back entered with a count of 0.
            entry.entered = true;
            break;
        }
        if (effect == AnswerKeyEffect::kChanged) {
            cursorX = redrawAnswerField(field, shown.typed, shown.count, entry.typed, entry.count,
                                        cursorX);
        }
    }
    if (entry.count < entry.length) drawAnswerCursor(field, cursorX, true);
    return entry;
}

void ProblemLayout::startActivity(int format) {
    // Mixed starts out horizontal here; its alternation begins only with the first atRoundPosition
    // call.
    vertical = format == kFormatVertical;
}

void ProblemLayout::atRoundPosition(int format, int position) {
    if (format == kFormatMixed) {
        vertical = position % 2 != 0;
    } else {
        vertical = format == kFormatVertical;
    }
}
