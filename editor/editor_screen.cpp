// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's screen: the control template of the full-screen dialog, the title row, the
// problem line with its cursor and answer arrow, the directions, the prompt band and the
// direction list.
#include <algorithm>
#include <array>
#include <string>

#include "core/keys.h"
#include "core/translate.h"
#include "editor/editor_internal.h"
#include "platform/platform.h"
#include "problems/number_font.h"
#include "shell/main_screen.h"
#include "toolkit/menus.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz_parts.h"

namespace editor {

namespace {

using namespace control_id;

int16_t i16(int value) {
    return static_cast<int16_t>(value);
}

constexpr uint8_t kTextColour = 0x0F;  // black on white
// Must match the rows of kSpecs and the highest control id.
constexpr int kControls = 13;
// The cells, the entry cursor and the answer arrow are all measured from x 97, so they move
// together if it changes.
constexpr int kLineLeft = 97, kLineEnd = 260;
constexpr int kGlyphTop = 54, kUnderlineY = 69;
constexpr int kCursorTop = 53, kCursorBottom = 69;
constexpr int kMarkerBaseline = 81;
constexpr int kRowHeight = 10;

using Arrow = WizArrowPicture;

using Frame = WizFrame;

// Holds everything the dialog's controls point to: keys, labels, frames, bars and pictures. It has
// static storage, so those pointers stay good while the dialog is open. The dialog pointer is
// borrowed, and is null while no dialog is set.
struct Screen {
    std::array<WizControl, kControls> controls{};
    std::array<WizKeys, kControls> keys{};
    std::array<Frame, kControls> frames{};
    std::array<WizLabel, kControls> labels{};
    WizScrollBar positionScroll{}, directionScroll{};
    Arrow arrows[4];
    WizDialog* dialog = nullptr;
};

Screen screen;

// Ids start at 1, so id 5 is controls[4]. The id is not checked; editorControl is the way in for
// callers elsewhere.
WizControl& at(int16_t id) {
    return screen.controls[static_cast<size_t>(id - 1)];
}

// This hook and the next two only note the move. The editor loop carries it out once the dialog
// has finished with the event.
void onPositionBar(WizControl*, WizDialog*) {
    editorState.pending = kJump;
}
void onPrevious(WizControl*, WizDialog*) {
    editorState.pending = kMovePrevious;
}
void onNext(WizControl*, WizDialog*) {
    editorState.pending = kMoveNext;
}

void redrawRows();

void onDirectionBar(WizControl*, WizDialog*) {
    editorState.firstDirection =
        std::clamp<int>(screen.directionScroll.firstY, 1, kLastFirstDirection);
    redrawRows();
}

void moveSelection(bool up) {
    EditorState& s = editorState;
    if (up) {
        directionUp(s.firstDirection, s.selectedRow);
    } else {
        directionDown(s.firstDirection, s.selectedRow);
    }
    // The arrow may have scrolled the list, so the bar takes over the new first direction before
    // it is redrawn.
    screen.directionScroll.firstY = i16(s.firstDirection);
    redrawRows();
    if (screen.dialog) redrawScrollBar(&at(kDirectionBar), screen.dialog);
}

void onDirectionUp(WizControl*, WizDialog*) {
    moveSelection(true);
}
void onDirectionDown(WizControl*, WizDialog*) {
    moveSelection(false);
}
void onRow(WizControl* row, WizDialog*) {
    // The rows have the ids from 8 up, so id 10 gives row 2. The row is relative to firstDirection
    // and is no direction number by itself.
    editorState.selectedRow = row->id - kFirstRow;
}

// hotKeyExtended tells how to read hotKey: 1 for a scan code, such as the arrow keys, and 0 for an
// ASCII code.
struct Spec {
    int16_t id, x, y, width, height;
    uint16_t keyMask;
    uint8_t hotKey, hotKeyExtended;
    WizControlHook onActivate;
};

constexpr uint16_t kArrowKeys = wiz_key::kHotKeys | wiz_key::kAutoRepeat;
// The rows must stand in id order without gaps, because buildControl goes by position and at() by
// id. Up, Down and Enter each serve two controls, so the controls that share a key must not be
// enabled together.
constexpr Spec kSpecs[kControls] = {
    {kViewOk, 271, 179, 36, 11, wiz_key::kHotKeys, ascii::kEnter, 0, nullptr},
    {kPositionBar, 294, 45, 12, 48, 0, 0, 0, onPositionBar},
    {kPrevious, 294, 31, 12, 11, kArrowKeys, plat::scan::kUp, 1, onPrevious},
    {kNext, 294, 97, 12, 11, kArrowKeys, plat::scan::kDown, 1, onNext},
    {kDirectionBar, 265, 149, 12, 26, 0, 0, 0, onDirectionBar},
    {kDirectionUp, 265, 135, 12, 11, kArrowKeys, plat::scan::kUp, 1, onDirectionUp},
    {kDirectionDown, 265, 180, 12, 11, kArrowKeys, plat::scan::kDown, 1, onDirectionDown},
    {8, 10, 137, 250, kRowHeight, 0, 0, 0, onRow},
    {9, 10, 147, 250, kRowHeight, 0, 0, 0, onRow},
    {10, 10, 157, 250, kRowHeight, 0, 0, 0, onRow},
    {11, 10, 167, 250, kRowHeight, 0, 0, 0, onRow},
    {12, 10, 177, 250, kRowHeight, 0, 0, 0, onRow},
    {kDirectionOk, 283, 156, 24, 11, wiz_key::kHotKeys, ascii::kEnter, 0, nullptr},
};

// Sets control and keys afresh, so nothing is left from an earlier run of the editor. Each control
// starts disabled and is linked to the next in the table; the last one ends the list with null.
void buildControl(const Spec& spec, int index) {
    WizControl& c = screen.controls[static_cast<size_t>(index)];
    WizKeys& k = screen.keys[static_cast<size_t>(index)];
    k = WizKeys{spec.keyMask, spec.hotKey, spec.hotKeyExtended, 0, 0, spec.onActivate, nullptr};
    c = WizControl{};
    c.next = index + 1 < kControls ? &screen.controls[static_cast<size_t>(index + 1)] : nullptr;
    c.x = spec.x;
    c.y = spec.y;
    c.width = spec.width;
    c.height = spec.height;
    c.look = wiz_look::kPressedInvert | wiz_look::kNoFocus | wiz_look::kDisabled;
    c.kind = wiz_kind::kPlain;
    c.id = spec.id;
    c.keys = &k;
    c.label = &screen.labels[static_cast<size_t>(index)];
    screen.labels[static_cast<size_t>(index)] =
        WizLabel{0, kTextColour, kTkCopy, 0, 0, "", nullptr};
}

void makeButton(int16_t id, const char* text) {
    WizControl& c = at(id);
    // The label keeps the pointer and not a copy, so the text must outlive the dialog.
    screen.labels[static_cast<size_t>(id - 1)].text = text;
    c.look |= wiz_look::kAlignCentre;
    // This makes the dialog report a press to the editor loop, where onEnding tells the two OK
    // buttons apart by id.
    c.behaviour = wiz_behaviour::kEndsDialog;
    c.normalLook.shapes =
        screen.frames[static_cast<size_t>(id - 1)].set(0, 0, c.width, c.height - 1);
}

void makeArrow(int16_t id, Arrow& arrow, bool pointsUp) {
    WizControl& c = at(id);
    arrow.build(pointsUp, tkCgaClass());
    c.normalLook.shapes =
        screen.frames[static_cast<size_t>(id - 1)].set(0, 0, c.width, c.height - 1);
    // The control points into the arrow, so the arrow has to be one of those kept in screen.
    c.normalLook.pictures = &arrow.picture;
}

void makeScrollBar(int16_t id, WizScrollBar& bar, int total, int visible) {
    WizControl& c = at(id);
    bar = WizScrollBar{};
    bar.flags = wiz_scroll::kVertical;
    bar.totalY = i16(total);
    bar.visibleY = i16(visible);
    bar.colour = kWizNormalColour;
    c.kind = wiz_kind::kScrollBar;
    c.kindData.scrollBar = &bar;
    // The pressed look that buildControl set is taken out and replaced by none, so a click does
    // not invert the whole bar.
    c.look = (c.look & ~wiz_look::kPressedMask) | wiz_look::kPressedNone;
    c.normalLook.shapes =
        screen.frames[static_cast<size_t>(id - 1)].set(0, 0, c.width - 1, c.height - 1);
}

void makeRows() {
    uint32_t group = 0;
    // The group is a bit mask with bit id - 1 for each row. Ids 8 to 12 give bits 7 to 11, which
    // is 0xF80, and every row carries the same mask.
    for (int r = 0; r < kDirectionRows; ++r) group |= 1u << (kFirstRow - 1 + r);
    for (int r = 0; r < kDirectionRows; ++r) {
        WizControl& row = at(i16(kFirstRow + r));
        row.look |= wiz_look::kAlignLeft;
        row.behaviour = wiz_behaviour::kActOnPress;
        row.group = group;
    }
}

void setEnabled(int16_t id, bool on) {
    WizControl& c = at(id);
    // A control already in the wanted state is left alone, which saves a needless redraw.
    if (on == !(c.look & wiz_look::kDisabled)) return;
    // A control that goes is painted over (the rows go with their whole list).
    const bool row = c.id >= kFirstRow && c.id < kFirstRow + kDirectionRows;
    if (!on) {
        // Cleared so that the control does not look pressed when it comes back.
        c.look &= ~wiz_look::kPressed;
        if (!row && screen.dialog) {
            usePaper();
            // Reaches a little past the control on each side so that its frame goes too. For the
            // view OK button at x 271, 36 wide, columns 270 to 308 are painted.
            paintArea(screen.dialog->x + c.x - 1, screen.dialog->y + c.y - 1,
                      screen.dialog->x + c.x + c.width + 2, screen.dialog->y + c.y + c.height + 1);
        }
    }
    enableWizControl(&c, on);
    if (on && screen.dialog) drawWizControls(&c, screen.dialog, 1);
}

// The direction rows show directions first .. first + 4 with the selected row pressed.
void redrawRows() {
    // The rows are drawn only while the list is open. Callers need not test this, but
    // choosingDirection must be set before the call.
    if (!screen.dialog || !editorState.choosingDirection) return;
    usePaper();
    paintArea(9, 136, 262, 188);
    for (int r = 0; r < kDirectionRows; ++r) {
        WizControl& row = at(i16(kFirstRow + r));
        // With first direction 4 the rows show directions 4 to 8. The label is set again on each
        // redraw, because scrolling changes the text under the same control.
        screen.labels[static_cast<size_t>(row.id - 1)].text =
            tr(directionText(editorState.firstDirection + r));
        // Cleared on every row and then set on one, so the old selection does not stay pressed
        // after a scroll.
        row.look &= ~wiz_look::kPressed;
        if (r == editorState.selectedRow) row.look |= wiz_look::kPressed;
        drawWizControls(&row, screen.dialog, 1);
    }
}

void drawCell(GlyphCode code, int x) {
    // The width comes from the glyph as shown, not from the stored code, so the underline fits
    // what is drawn.
    const GlyphCode glyph = shownGlyph(code);
    const int width = glyphAdvance(glyph);
    tkPenMode(kTkCopy);
    drawGlyph(glyph, x, kGlyphTop);
    // A marked cell gets a highlighted underline, one step deeper than the plain one. The end code
    // is excluded, so cells after the problem keep the plain line.
    if (isMarkedGlyph(code) && code != kGlyphEnd) {
        useHighlight();
        paintArea(x, kUnderlineY, x + width, kUnderlineY + 2);
    } else {
        useInk();
        paintArea(x, kUnderlineY, x + width, kUnderlineY + 1);
    }
}

}  // namespace

WizControl* buildEditorControls() {
    // Must come first, since it resets each control; the calls after it add to what it set up.
    for (int i = 0; i < kControls; ++i) buildControl(kSpecs[i], i);
    // TRANSLATORS: button 36 pixels wide, at most 32 pixels of text
    makeButton(kViewOk, tr("OK"));
    // TRANSLATORS: button 24 pixels wide, at most 20 pixels of text
    makeButton(kDirectionOk, tr("OK"));
    makeArrow(kPrevious, screen.arrows[0], true);
    makeArrow(kNext, screen.arrows[1], false);
    makeArrow(kDirectionUp, screen.arrows[2], true);
    makeArrow(kDirectionDown, screen.arrows[3], false);
    makeScrollBar(kPositionBar, screen.positionScroll, 1, 1);
    // Positions run from 0 and directions from 1, so the bar has one position more than there are
    // directions.
    makeScrollBar(kDirectionBar, screen.directionScroll, kDirectionCount + 1, kDirectionRows);
    makeRows();
    // The position bar holds the dialog's focus flag; nothing takes the focus by keys, so every
    // key no hot key claims comes back to the editor.
    at(kPositionBar).look |= wiz_look::kFocused;
    // The editor starts in typing mode, so just the problem controls are on; the others wait until
    // their step enables them.
    for (int16_t id : {kPositionBar, kPrevious, kNext}) at(id).look &= ~wiz_look::kDisabled;
    // Until setEditorDialog is called, the helpers change flags without drawing controls.
    screen.dialog = nullptr;
    return &screen.controls[0];
}

WizControl& editorControl(int16_t id) {
    // An id outside the range gives the first or last control instead of reading past the array.
    return at(std::clamp<int16_t>(id, 1, kControls));
}

// The dialog is not owned here. The loop sets it after opening and passes null before closing.
void setEditorDialog(WizDialog* dialog) {
    screen.dialog = dialog;
}

WizDialog* editorDialog() {
    return screen.dialog;
}

// ---------------------------------------------------------------------------------------------
// Colours and primitives

void usePaper() {
    // Sets the pen for the painting that follows and draws nothing itself. On CGA white is a
    // pattern of all ones, elsewhere it is colour 15.
    tkPenPattern(tkCgaClass()
                     ? std::array<uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}
                     : tkSolidPattern(15));
}

void useInk() {
    tkPenPattern(tkSolidPattern(0));
}

void useHighlight() {
    // CGA shows the highlight as alternate dots, since 0xAA has every second bit set; elsewhere it
    // is solid colour 12.
    tkPenPattern(tkCgaClass()
                     ? std::array<uint8_t, 8>{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}
                     : tkSolidPattern(12));
}

void paintArea(int left, int top, int right, int bottom) {
    // An empty or reversed area is skipped, and drawProblemLine counts on that when the cells
    // already reach the end of the line.
    if (right <= left || bottom <= top) return;
    tkPenMode(kTkCopy);
    // right is one past the last column to paint: x 97 to 105 goes on as 97 to 104. frameArea
    // passes its right edge unchanged.
    const TkRect r{i16(left), i16(top), i16(right - 1), i16(bottom)};
    tkPaintRect(&r);
}

void frameArea(int left, int top, int right, int bottom) {
    tkPenMode(kTkCopy);
    tkPenSize(1, 1);
    const TkRect r{i16(left), i16(top), i16(right), i16(bottom)};
    tkFrameRect(&r);
}

// Does not clear what was there, so the caller paints the area first.
void drawTextAt(int x, int y, const std::string& text) {
    tkPenMode(kTkCopy);
    tkTextColor(kTextColour);
    tkMoveTo(i16(x), i16(y));
    tkDrawText(text.c_str());
}

void showEditorMessage(int x, int y, std::initializer_list<const char*> lines) {
    std::array<const char*, 4> texts{};
    std::array<uint16_t, 4> aligns{};
    int count = 0;
    for (const char* line : lines) {
        // The arrays hold four lines; a fifth and later ones are dropped.
        if (count == 4) break;
        texts[static_cast<size_t>(count)] = line;
        aligns[static_cast<size_t>(count++)] = wiz_align::kCentre;
    }
    showMessageBox(x, y, texts.data(), aligns.data(), count, nullptr, tr("OK"), 0, nullptr);
}

// ---------------------------------------------------------------------------------------------
// The parts of the screen

void drawFileName() {
    usePaper();
    paintArea(6, 14, 244, 27);
    drawTextAt(10, 24, editorState.file.fileName);
}

void drawPosition() {
    usePaper();
    paintArea(245, 14, 313, 27);
    drawTextAt(250, 24, positionText(editorState.index, editorState.file.image.count));
}

void drawProblemLine() {
    // The cursor is taken off before the line is painted and put back as it was, because its XOR
    // bar cannot be erased once the pixels under it have changed.
    const bool cursor = editorState.cursorShown;
    showEntryCursor(false);
    usePaper();
    paintArea(90, 50, 288, 72);
    int x = kLineLeft;
    for (int i = 0; i < kCells; ++i) {
        drawCell(editorState.buffer[i], x);
        // Glyphs differ in width, so each cell starts where the one before it ended, not at a
        // fixed step.
        x += glyphAdvance(shownGlyph(editorState.buffer[i]));
    }
    useInk();
    // Carries the underline on to x 260. Cells ending at 200 leave 200 to 260 to paint; cells
    // ending at 270 make the area empty.
    paintArea(x, kUnderlineY, std::max(x, kLineEnd + 1), kUnderlineY + 1);
    showEntryCursor(cursor);
}

void drawMarker() {
    usePaper();
    // The strip is cleared in every mode, so calling this in typing mode or with the list open is
    // how the arrow is removed.
    paintArea(90, 72, 288, 83);
    const EditorState& s = editorState;
    if (s.mode == kTyping || s.choosingDirection) return;
    const int cell = std::clamp(s.marker, 0, kCells - 1);
    const int width = glyphAdvance(shownGlyph(s.buffer[cell]));
    const int arrowWidth = tkCharWidth(kTkGlyphUpArrow);
    // Centres the arrow under its cell, one pixel to the right: a cell 9 wide and an arrow 5 wide
    // give an offset of 3.
    drawTextAt(kLineLeft + cellOffset(s.buffer, cell) + (width - arrowWidth) / 2 + 1,
               kMarkerBaseline, std::string(1, static_cast<char>(kTkGlyphUpArrow)));
}

void drawDirections() {
    usePaper();
    paintArea(6, 86, 288, 108);
    // A problem being inserted has no directions yet.
    const ProblemFile& f = editorState.file.image;
    // During an insert the entry at this index still belongs to the problem that will move down,
    // so direction 0 is shown instead.
    const bool inserting = editorState.newProblem == kInserting;
    drawTextAt(52, 95, tr(directionText(inserting ? 0 : rocketDirectionOf(f, editorState.index))));
    drawTextAt(52, 105, tr(directionText(inserting ? 0 : trashDirectionOf(f, editorState.index))));
}

void drawPrompt() {
    usePaper();
    paintArea(6, 113, 313, 130);
    const EditorState& s = editorState;
    // Typing mode also gets the second name here, but its prompt does not use it.
    const char* activity = s.mode == kRezariStep ? "Rezari Rodururu" : "Raraz Uduvaz";
    if (s.mode == kTyping) {
        // TRANSLATORS: the editor's prompt, from x 70: at most 240 pixels
        drawTextAt(70, 125, tr("Type a problem. <Enter>"));
    } else if (s.choosingDirection) {
        // TRANSLATORS: the editor's prompt, from x 10: at most 300 pixels; %s is an activity's
        // name
        drawTextAt(10, 125, formatMessage(tr("Select a direction for %s. <Enter>"), activity));
    } else {
        // The keys that move the answer arrow, as the font shows them.
        // TRANSLATORS: the editor's prompt, from x 10: at most 300 pixels; the two %c are the
        // left and right arrow keys; the sentence goes on in the next line with the activity
        const char* use = tr("Use %c, %c, <Space> to select answer for");
        drawTextAt(10, 121,
                   formatMessage(use, static_cast<char>(kTkGlyphLeftArrow),
                                 static_cast<char>(kTkGlyphRightArrow)));
        // TRANSLATORS: the end of the editor's prompt "Use ... to select answer for": %s is an
        // activity's name
        drawTextAt(10, 130, formatMessage(tr("%s. <Enter>"), activity));
    }
}

void drawDirectionList() {
    EditorState& s = editorState;
    // Set first, because redrawRows does nothing without it.
    s.choosingDirection = true;
    screen.directionScroll.firstY = i16(s.firstDirection);
    // Relies on the ids from the bar to the OK button being consecutive, with the arrows and the
    // rows between them. The rows get their proper texts in the redraw that follows.
    for (int16_t id = kDirectionBar; id <= kDirectionOk; ++id) setEnabled(id, true);
    redrawRows();
}

void hideDirectionList() {
    editorState.choosingDirection = false;
    for (int16_t id = kDirectionBar; id <= kDirectionOk; ++id) setEnabled(id, false);
    usePaper();
    // setEnabled leaves the rows on screen, so the whole inside of the box is cleared here. The
    // frame around it stays.
    paintArea(6, 134, 313, 195);
}

void refreshPositionBar() {
    // The extra position is the End of File slot: 3 problems give 4 positions, 0 to 3.
    screen.positionScroll.totalY = i16(editorState.file.image.count + 1);
    screen.positionScroll.firstY = i16(editorState.index);
    // Without this test a disabled bar, already painted over, would be drawn again.
    if (screen.dialog && !(at(kPositionBar).look & wiz_look::kDisabled)) {
        redrawScrollBar(&at(kPositionBar), screen.dialog);
    }
}

void drawEditorScreen() {
    EditorState& s = editorState;
    // The flag is cleared directly, because the whole area is about to be painted. Going through
    // showEntryCursor would XOR a bar onto pixels that may no longer hold one.
    s.cursorShown = false;
    usePaper();
    paintArea(0, 10, 320, 200);
    tkDrawMenuBar();
    drawHelpLabel();
    useInk();
    frameArea(5, 13, 313, 27);
    frameArea(5, 30, 288, 109);
    frameArea(5, 112, 313, 130);
    frameArea(5, 133, 313, 195);
    drawFileName();
    drawPosition();
    drawProblemLine();
    drawMarker();
    drawDirections();
    drawPrompt();
    screen.positionScroll.totalY = i16(s.file.image.count + 1);
    screen.positionScroll.firstY = i16(s.index);
    // Comes after the panels, whose painting could cover a control, and after the bar has its new
    // values.
    if (screen.dialog) drawWizControls(&screen.controls[0], screen.dialog);
    if (s.choosingDirection) redrawRows();
}

// ---------------------------------------------------------------------------------------------
// Cursor and control states

void showEntryCursor(bool on) {
    EditorState& s = editorState;
    // The bar is drawn in XOR, so drawing it twice restores the pixels. The flag must therefore
    // match the screen, and a call that changes nothing must return here.
    if (on == s.cursorShown) return;
    s.cursorShown = on;
    // The place is worked out anew on each call, so buffer and cursor must be the same when the
    // bar is erased as when it was drawn.
    const int x = kLineLeft + cursorOffset(s.buffer, s.cursor);
    tkPenMode(kTkXor);
    tkPenPattern(tkCgaClass()
                     ? std::array<uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}
                     : tkSolidPattern(15));
    const TkRect bar{i16(x), kCursorTop, i16(x), kCursorBottom + 1};
    tkPaintRect(&bar);
    // Later drawing expects copy mode; left in XOR, it would invert pixels.
    tkPenMode(kTkCopy);
}

void blinkEntryCursor() {
    EditorState& s = editorState;
    const bool typing = s.mode == kTyping && !s.viewing;
    // Outside typing, or while the file is being viewed, the cursor goes off and no blink is
    // timed.
    if (!typing) {
        showEntryCursor(false);
        return;
    }
    const uint32_t now = getTicks();
    if (now - s.blinkTime > kWizCaretBlink) {
        s.blinkTime = now;
        showEntryCursor(!s.cursorShown);
    }
    // The test above needs more than kWizCaretBlink ticks, hence the extra 1. With a period of 10
    // and a last change at 100, tick 110 is too early and 111 toggles.
    plat::timerDueAt(s.blinkTime + kWizCaretBlink + 1);
}

void setNavigationControls(bool on) {
    for (int16_t id : {kPositionBar, kPrevious, kNext}) setEnabled(id, on);
}

void setDirectionControls(bool on) {
    // Both ways also set choosingDirection, which the marker, the prompt and the marking keys go
    // by, so the list should be switched through here and not control by control.
    if (on) {
        drawDirectionList();
    } else {
        hideDirectionList();
    }
}

void setViewOkButton(bool on) {
    setEnabled(kViewOk, on);
}

}  // namespace editor
