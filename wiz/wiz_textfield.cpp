// SPDX-License-Identifier: GPL-3.0-or-later
// The text-entry field: drawing, the caret and the line editor.
#include <cstdio>
#include <cstring>

#include "toolkit/toolkit.h"
#include "wiz/wiz.h"
#include "wiz/wiz_internal.h"

using namespace wiz_detail;

namespace {

// Edits one line of text in the caller's buffer and keeps the screen in step by repainting just
// the part that changed. Typing, caret keys and clicks first settle the cached length and caret
// against the buffer, then change the caret or text and show the caret again. The caret is an XOR
// rectangle, so it has to be hidden before its position or the character under it changes. Numeric
// fields also carry a value: drawField writes it into the text, and storeFieldValue reads it back.
constexpr int kFontHeight = 8;

WizTextField& fieldOf(WizControl* c) {
    return *c->kindData.textField;
}

int charWidth(char ch) {
    // The cast keeps characters above 127 from becoming negative where char is signed.
    return tkCharWidth(static_cast<uint8_t>(ch));
}

int widthOf(const char* text, int count) {
    int width = 0;
    for (int i = 0; i < count && text[i]; ++i) width += charWidth(text[i]);
    return width;
}

int textLength(const WizTextField& f) {
    return static_cast<int>(std::strlen(f.text));
}

// Paints the field's paper from pixel offset `from` up to `to` (exclusive) of the text line;
// transparent text is erased with the dialog colour instead.
void erase(const WizTextField& f, const WizDialog* d, int from, int to) {
    if (to <= from) return;
    const TkRect r{i16(f.textX + from), i16(f.textY - kFontHeight), i16(f.textX + to - 1), f.textY};
    // The high four bits are the ink and the low four the paper; equal halves mean transparent
    // text, except for colour 0.
    int ink = f.colour >> 4;
    int paper = f.colour & 0x0F;
    if (f.colour == 0) ink = 15;  // 0 is white on black
    if (ink == paper) {
        fillRect(r, d->colour, kTkCopy);
        return;
    }
    // The paper colour is repeated across a byte, as four 2-bit pixels on CGA (2 gives 0xAA) or
    // two 4-bit pixels otherwise (7 gives 0x77).
    const uint8_t b = tkCgaClass() ? static_cast<uint8_t>((paper & 3) * 0x55)
                                   : static_cast<uint8_t>(paper << 4 | paper);
    const std::array<uint8_t, 8> pattern{b, b, b, b, b, b, b, b};
    tkPenMode(kTkCopy);
    tkPenPattern(pattern);
    tkPaintRect(&r);
}

void drawText(const WizTextField& f, int fromX, const char* text) {
    tkTextColor(f.colour);
    tkPenMode(f.mode);
    tkMoveTo(i16(f.textX + fromX), f.textY);
    tkDrawText(text);
}

void redrawText(const WizTextField& f) {
    drawText(f, 0, f.text);
}

bool isDigit(uint8_t ch) {
    return ch >= '0' && ch <= '9';
}

// What typeIntoField does after a key: keepHidden makes it return without bringing back the caret
// it hid.
enum class Typed { showCaret, keepHidden };

// The numeric rules: digits and one leading '-'.
bool numericRefuses(const WizTextField& f, uint8_t ch, Typed& typed) {
    if (ch == '-') return std::strchr(f.text, '-') != nullptr || f.caret != 0;
    if (!isDigit(ch)) return true;
    // A digit in front of the sign would leave the '-' inside the number.
    if (f.text[0] == '-' && f.caret == 0) return true;
    if (f.length >= wiz_field::kNumericMaxChars) {
        typed = Typed::keepHidden;
        return true;
    }
    return false;
}

Typed insertChar(WizControl* c, WizDialog* d, uint8_t ch) {
    WizTextField& f = fieldOf(c);
    // Control codes are keys, not text; above 127 the field takes what the font draws.
    if (!tkFontHasGlyph(ch)) return Typed::showCaret;
    Typed typed = Typed::showCaret;
    if ((f.flags & wiz_field::kNumeric) && numericRefuses(f, ch, typed)) return typed;
    const int width = widthOf(f.text, f.length);
    const int w = charWidth(static_cast<char>(ch));
    // The character must fit both the pixel width and maxChars; the second limit also keeps the
    // moved NUL inside a buffer of maxChars + 1 bytes.
    if (width + w > f.maxWidth || f.length + 1 > f.maxChars) {
        if (f.onOverflow) f.onOverflow(c, d, ch);
        return Typed::keepHidden;
    }
    const bool atEnd = f.caret == f.length;
    // The extra byte carries the NUL along: with "abc" and the caret at 1, three bytes move.
    std::memmove(f.text + f.caret + 1, f.text + f.caret, f.length - f.caret + 1);
    f.text[f.caret] = static_cast<char>(ch);
    if (atEnd) {
        const char one[2] = {static_cast<char>(ch), 0};
        drawText(f, f.caretX, one);
    } else {
        // `width` was measured before the insertion, so this clears exactly the old tail before
        // the text is drawn again.
        erase(f, d, f.caretX, width);
        redrawText(f);
    }
    f.caretX = i16(f.caretX + w);
    ++f.length;
    ++f.caret;
    return Typed::showCaret;
}

void backspace(WizTextField& f, WizDialog* d) {
    if (f.caret == 0) return;
    const int w = charWidth(f.text[f.caret - 1]);
    const bool atEnd = f.caret == f.length;
    // Erasing comes before the move because the old text's width is needed to clear its last
    // character too. At the end of the text nothing else has to be redrawn.
    erase(f, d, f.caretX - w, widthOf(f.text, f.length));
    std::memmove(f.text + f.caret - 1, f.text + f.caret, f.length - f.caret + 1);
    f.caretX = i16(f.caretX - w);
    --f.length;
    --f.caret;
    if (!atEnd) redrawText(f);
}

void deleteAtCaret(WizTextField& f, WizDialog* d) {
    if (f.caret >= f.length) return;
    erase(f, d, f.caretX, widthOf(f.text, f.length));
    // Moves the characters after the deleted one and the NUL; the caret and its pixel offset stay
    // as they are.
    std::memmove(f.text + f.caret, f.text + f.caret + 1, f.length - f.caret);
    --f.length;
    redrawText(f);
}

// Keeps caret and length true to the buffer (a caller may have changed the text).
void settle(WizTextField& f) {
    f.length = i16(textLength(f));
    if (f.caret < 0) f.caret = 0;
    if (f.caret > f.length) f.caret = f.length;
    // caretX is the width of the text before the caret, and the editing steps rely on that.
    f.caretX = i16(widthOf(f.text, f.caret));
}

bool usable(WizControl* c) {
    // fieldOf follows its pointer unchecked, so the functions called from outside test this first.
    return isTextField(c) && c->kindData.textField->text;
}

}  // namespace

int32_t wizFieldNumber(const char* text) {
    if (!text) return 0;
    const bool negative = *text == '-';
    if (negative) ++text;
    int64_t value = 0;
    for (; isDigit(static_cast<uint8_t>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        // Capping at each digit keeps long input from overflowing. The cap is one above INT32_MAX
        // so that the lowest negative number can be reached: "-9999999999" gives -2147483648,
        // while "9999999999" ends at 2147483647. Reading stops at the first non-digit, and no
        // digits give 0.
        if (value > 2147483648LL) value = 2147483648LL;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

namespace wiz_detail {

void drawField(WizControl* c, WizDialog* d) {
    if (!usable(c)) return;
    WizTextField& f = fieldOf(c);
    // The screen under the field was drawn afresh: no caret on it.
    f.flags &= ~wiz_field::kCaretVisible;
    f.textX = i16(controlLeft(c, d) + 2);
    // Centres the 8-pixel text band: in a control 12 high the line lies 4 + 6 = 10 below the top,
    // and the band starts at 2.
    f.textY = i16(kFontHeight / 2 + c->height / 2 + controlTop(c, d));
    if ((f.flags & wiz_field::kNumeric) && f.maxChars >= 0) {
        // The stored value replaces the text on each draw, so typed digits survive a redraw only
        // if storeFieldValue has run. The size argument cuts a number longer than maxChars.
        std::snprintf(f.text, static_cast<size_t>(f.maxChars) + 1, "%ld",
                      static_cast<long>(f.value));
    }
    settle(f);
    redrawText(f);
    if (f.flags & wiz_field::kCaretToEnd) {
        f.caret = f.length;
        f.caretX = i16(widthOf(f.text, f.length));
    }
    if (f.flags & wiz_field::kFitWidth) f.maxWidth = i16(c->width - 4);
}

void toggleCaret(WizControl* c, WizDialog*) {
    if (!usable(c)) return;
    WizTextField& f = fieldOf(c);
    const int left = f.textX + f.caretX;
    int right = left;
    // Over a character the caret is as wide as that character; at the end of the text it is one
    // pixel wide.
    if (f.caret < f.length) right = left + charWidth(f.text[f.caret]) - 1;
    const TkRect r{i16(left), i16(f.textY - kFontHeight), i16(right), f.textY};
    // A second XOR at the same place restores the screen, and kCaretVisible records which state it
    // is in.
    fillRect(r, kWizHighlightColour, kTkXor);
    f.flags ^= wiz_field::kCaretVisible;
}

void showCaret(WizControl* c, WizDialog* d) {
    if (!usable(c) || !isFocused(c) || isDisabled(c)) return;
    if (!(fieldOf(c).flags & wiz_field::kCaretVisible)) toggleCaret(c, d);
}

void hideCaret(WizControl* c, WizDialog* d) {
    // Focus is not tested here, unlike in showCaret, so a caret can still be removed once the
    // field has lost the focus.
    if (!usable(c)) return;
    if (fieldOf(c).flags & wiz_field::kCaretVisible) toggleCaret(c, d);
}

void typeIntoField(WizControl* c, WizDialog* d, uint8_t character) {
    if (!usable(c)) return;
    WizTextField& f = fieldOf(c);
    // A key filter takes over the key completely: hiding the caret, settling and editing are then
    // left to it.
    if (f.keyFilter) {
        f.keyFilter(c, d, character);
        return;
    }
    hideCaret(c, d);
    settle(f);
    switch (character) {
        case '\b':
            backspace(f, d);
            break;
        case wiz_field::kDelete:
            deleteAtCaret(f, d);
            break;
        case wiz_field::kEnd:
            f.caret = f.length;
            f.caretX = i16(widthOf(f.text, f.length));
            break;
        case wiz_field::kHome:
            f.caret = 0;
            f.caretX = 0;
            break;
        default:
            if (insertChar(c, d, character) == Typed::keepHidden) return;
            break;
    }
    showCaret(c, d);
}

void caretLeft(WizControl* c, WizDialog* d) {
    if (!usable(c)) return;
    WizTextField& f = fieldOf(c);
    settle(f);
    if (f.caret <= 0) {
        // At the edge the caret stays put and the handler gets a code in place of a typed
        // character.
        if (f.onOverflow) f.onOverflow(c, d, wiz_field::kOverflowLeft);
        return;
    }
    hideCaret(c, d);
    --f.caret;
    // After the decrement, text[caret] is the character just stepped over, so its width is the one
    // to subtract.
    f.caretX = i16(f.caretX - charWidth(f.text[f.caret]));
    showCaret(c, d);
}

void caretRight(WizControl* c, WizDialog* d) {
    if (!usable(c)) return;
    WizTextField& f = fieldOf(c);
    settle(f);
    if (f.caret >= f.length) {
        if (f.onOverflow) f.onOverflow(c, d, wiz_field::kOverflowRight);
        return;
    }
    hideCaret(c, d);
    f.caretX = i16(f.caretX + charWidth(f.text[f.caret]));
    ++f.caret;
    showCaret(c, d);
}

void placeCaretAt(WizControl* c, WizDialog* d, int x) {
    if (!usable(c)) return;
    WizTextField& f = fieldOf(c);
    settle(f);
    if (f.length == 0) return;
    hideCaret(c, d);
    const int offset = x - f.textX;
    const int width = widthOf(f.text, f.length);
    if (offset < 0) {
        f.caret = 0;
    } else if (offset > width - 2) {
        f.caret = f.length;
    } else {
        int edge = 0;
        int i = 0;
        while (i < f.length && offset >= edge + charWidth(f.text[i]))
            edge += charWidth(f.text[i++]);
        f.caret = i16(i);
    }
    f.caretX = i16(widthOf(f.text, f.caret));
    showCaret(c, d);
}

void storeFieldValue(WizControl* c) {
    if (!usable(c)) return;
    WizTextField& f = fieldOf(c);
    if (f.flags & wiz_field::kNumeric) f.value = wizFieldNumber(f.text);
}

bool fieldEnter(WizControl* c, WizDialog* d) {
    if (!usable(c)) return false;
    WizTextField& f = fieldOf(c);
    // Stored before onEnter, so the handler finds the typed number in `value`. The result tells
    // the caller whether kEnterEnds is set.
    storeFieldValue(c);
    if (f.onEnter) f.onEnter(c, d);
    return (f.flags & wiz_field::kEnterEnds) != 0;
}

}  // namespace wiz_detail
