// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's pure operations: the line being typed, answer marking, the slots of the image,
// the position text and the direction list's window.
#include <algorithm>
#include <cstring>

#include "core/dos_text.h"
#include "core/translate.h"
#include "editor/editor_internal.h"
#include "problems/number_font.h"

namespace editor {

// The one state the editor's sources share. In this file resetEditor alone touches it; the other
// functions work on the buffer, file or numbers passed to them.
EditorState editorState;

namespace {

// The end marker and codes outside the font count as blank too, because the test is made on the
// glyph shown.
bool isBlankCell(GlyphCode code) {
    return shownGlyph(code) == kGlyphBlank;
}

// Slots below index move nowhere; every slot from `from` to the last takes the one before.
void moveSlotsDown(ProblemFile& file, int from) {
    // Runs from the last slot upwards in the list so that each slot is copied before it is
    // overwritten. What the last slot held is dropped, and slot `from` keeps its old content until
    // the caller blanks it.
    for (int slot = kProblemSlots - 1; slot > from; --slot) {
        file.texts[slot] = file.texts[slot - 1];
        file.rocketDirection[slot] = file.rocketDirection[slot - 1];
        file.trashDirection[slot] = file.trashDirection[slot - 1];
    }
}

void blankSlot(ProblemFile& file, int slot) {
    file.texts[slot].fill(kGlyphBlank);
    file.rocketDirection[slot] = 0;
    file.trashDirection[slot] = 0;
}

}  // namespace

void resetEditor(const char* directory) {
    EditorState& s = editorState;
    // Everything is cleared before `directory` is copied, so the argument must not point into
    // editorState itself. A null pointer gives an empty directory.
    s = EditorState{};
    s.file.image = newProblemFile();
    copyTextCutting(s.file.directory, directory ? directory : "");
    copyTextCutting(s.file.fileName, kUntitled);
    s.buffer.fill(kGlyphBlank);
    s.undoText.fill(kGlyphBlank);
}

ProblemLine lineOf(const EditBuffer& buffer) {
    ProblemLine line;
    std::copy_n(buffer.begin(), kCells, line.begin());
    return line;
}

GlyphCode shownGlyph(GlyphCode code) {
    const GlyphCode glyph = unmarkedGlyph(code);
    return code == kGlyphEnd || glyph >= kFontGlyphCount ? kGlyphBlank : glyph;
}

EditBuffer loadedBuffer(const ProblemFile& file, int index) {
    EditBuffer buffer;
    buffer.fill(kGlyphBlank);
    // The End of File position may lie past the last slot, so an index outside the image gives a
    // blank line.
    if (index < 0 || index >= kProblemSlots) return buffer;
    const ProblemText& text = file.texts[index];
    for (int i = 0; i < kCells && text[i] != kGlyphEnd; ++i) {
        // The two glyphs are equal just when the code belongs to the font. The raw code is then
        // kept, so answer marks survive loading.
        buffer[i] = shownGlyph(text[i]) == unmarkedGlyph(text[i]) ? text[i] : kGlyphBlank;
    }
    return buffer;
}

int lastNonBlank(const EditBuffer& buffer) {
    for (int i = kCells - 1; i >= 0; --i) {
        if (!isBlankCell(buffer[i])) return i;
    }
    return -1;
}

bool storeBuffer(ProblemFile& file, int index, const EditBuffer& buffer) {
    if (index < 0 || index >= kProblemSlots) return false;
    ProblemText stored;
    stored.fill(kGlyphBlank);
    std::copy_n(buffer.begin(), kCells, stored.begin());
    // An empty line gives -1 + 1, so the marker goes into cell 0. "4+5=9" puts it in cell 5, and a
    // full line of 15 cells puts it in the sixteenth byte.
    stored[lastNonBlank(buffer) + 1] = kGlyphEnd;
    // Must be compared before the slot is overwritten, as the answer tells whether the slot
    // changed.
    const bool changed = stored != file.texts[index];
    file.texts[index] = stored;
    return changed;
}

int equalsCell(const EditBuffer& buffer) {
    for (int i = 0; i < kCells; ++i) {
        // Compares the raw code, so a marked '=' is passed over.
        if (buffer[i] == kGlyphEquals) return i;
    }
    return -1;
}

bool insertGlyph(EditBuffer& buffer, int& cursor, GlyphCode glyph) {
    // A line whose last cell is in use refuses the glyph, since the shift would push that cell
    // out. With the cursor at 14 and a blank last cell the glyph still fits, and the cursor ends
    // at 15.
    if (cursor < 0 || cursor >= kCells || !isBlankCell(buffer[kCells - 1])) return false;
    for (int i = kCells - 1; i > cursor; --i) buffer[i] = buffer[i - 1];
    buffer[cursor++] = glyph;
    return true;
}

void deleteCell(EditBuffer& buffer, int at) {
    if (at < 0 || at >= kCells) return;
    for (int i = at; i < kCells - 1; ++i) buffer[i] = buffer[i + 1];
    buffer[kCells - 1] = kGlyphBlank;
}

bool backspace(EditBuffer& buffer, int& cursor) {
    if (cursor <= 0) return false;
    // The cursor steps back first, so the cell before it goes: from 15, cell 14 is deleted.
    deleteCell(buffer, --cursor);
    return true;
}

int cellOffset(const EditBuffer& buffer, int cell) {
    int offset = 0;
    for (int i = 0; i < std::min(cell, kCells); ++i) offset += glyphAdvance(shownGlyph(buffer[i]));
    return offset;
}

int cursorOffset(const EditBuffer& buffer, int cursor) {
    return cellOffset(buffer, cursor) - 2;
}

// For "4+5=9" the '=' is in cell 3, so the Rezari step gets 4..4 and any other mode 0..2. Nothing
// after the '=', or an '=' in cell 0, gives first > last, which the callers' tests and loops treat
// as no cells.
CellRange answerRange(const EditBuffer& buffer, int mode) {
    const int equals = equalsCell(buffer);
    if (equals < 0) return {0, -1};
    if (mode == kRezariStep) return {equals + 1, lastNonBlank(buffer)};
    return {0, equals - 1};
}

int markedInRange(const EditBuffer& buffer, int mode) {
    const CellRange range = answerRange(buffer, mode);
    int marked = 0;
    for (int i = range.first; i <= range.last; ++i) marked += isMarkedGlyph(buffer[i]) ? 1 : 0;
    return marked;
}

bool toggleAnswer(EditBuffer& buffer, int cell, int mode) {
    const CellRange range = answerRange(buffer, mode);
    if (cell < range.first || cell > range.last) return false;
    int first = cell, last = cell;
    // The run of digits stops at the edges of the range. In "12+30=42", Space on cell 7 in the
    // Rezari step takes cells 6 and 7.
    if (isDigitGlyph(buffer[cell])) {
        while (first > range.first && isDigitGlyph(buffer[first - 1])) --first;
        while (last < range.last && isDigitGlyph(buffer[last + 1])) ++last;
    }
    // The chosen cell decides for the whole run, so a run that was partly marked comes out
    // uniform.
    const bool marking = !isMarkedGlyph(buffer[cell]);
    EditBuffer changed = buffer;
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(changed.size()) - 1);
    for (int i = first; i <= last; ++i) {
        changed[i] = marking ? static_cast<GlyphCode>(unmarkedGlyph(changed[i]) | kAnswerMark)
                             : unmarkedGlyph(changed[i]);
    }
    // The count covers the whole side, with marks made earlier, and is taken on the copy so that a
    // refusal leaves the buffer as it was.
    if (markedInRange(changed, mode) > kMaxAnswerLength) return false;
    buffer = changed;
    return true;
}

void clearMarks(ProblemText& text) {
    for (GlyphCode& code : text) {
        if (code != kGlyphEnd) code = unmarkedGlyph(code);
    }
}

void openSlot(ProblemFile& file, int index) {
    if (index < 0 || index >= kProblemSlots) return;
    moveSlotsDown(file, index);
    blankSlot(file, index);
    // The sum is made as an int and capped before it is narrowed, so the count stays at
    // kMaxProblems when the file is already full.
    file.count = static_cast<uint8_t>(std::min(file.count + 1, kMaxProblems));
}

void removeSlot(ProblemFile& file, int index) {
    // Testing against count, not the number of slots, also refuses an empty file, so the unsigned
    // count cannot wrap below zero.
    if (index < 0 || index >= file.count) return;
    for (int slot = index; slot < kProblemSlots - 1; ++slot) {
        file.texts[slot] = file.texts[slot + 1];
        file.rocketDirection[slot] = file.rocketDirection[slot + 1];
        file.trashDirection[slot] = file.trashDirection[slot + 1];
    }
    // The shift leaves the last slot a duplicate of the one before it, so it is blanked.
    blankSlot(file, kProblemSlots - 1);
    --file.count;
}

std::string positionText(int index, int count) {
    // The blanks around the text cover a longer text drawn there before.
    // TRANSLATORS: the editor, at the top right from x 250: at most 65 pixels
    if (index + 1 > count) return std::string(tr("End of File")) + " ";
    // TRANSLATORS: the editor, the problem shown and the number of problems (two digits each),
    // at the top right from x 250: at most 55 pixels
    const char* format = tr("%02d of %02d");
    // The index is zero-based, so index 0 of 7 reads "01 of 07". Clamping to 99 keeps both numbers
    // to two digits.
    return "  " + formatMessage(format, std::clamp(index + 1, 0, 99), std::clamp(count, 0, 99)) +
           "  ";
}

// The chosen direction is first + row. The row moves within the window before the list scrolls,
// and at direction 1 nothing changes.
void directionUp(int& first, int& row) {
    if (row > 0) {
        --row;
    } else if (first > 1) {
        --first;
    }
}

// The mirror of directionUp: the list scrolls once the bottom row is reached. With first at 29 and
// row 4, direction 33 is chosen and nothing moves further.
void directionDown(int& first, int& row) {
    if (row < kDirectionRows - 1) {
        if (first + row < kDirectionCount) ++row;
    } else if (first < kLastFirstDirection) {
        ++first;
    }
}

}  // namespace editor
