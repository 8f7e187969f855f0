// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's entry point and loop: typing a problem, Enter, the direction step (answer
// marking and direction choice for both activities), moving between problems, Insert, Delete,
// Undo, the keys and the menu bar.
#include <algorithm>
#include <string>

#include "core/keys.h"
#include "core/translate.h"
#include "editor/editor.h"
#include "editor/editor_internal.h"
#include "platform/platform.h"
#include "problems/number_font.h"
#include "toolkit/menus.h"
#include "wiz/file_requester.h"

namespace editor {

namespace {

using namespace menu_item;

// A press or drag with y under 10 belongs to the menu bar. There, x up to 270 opens the menus, and
// x from 271 on is the help label.
constexpr int kMenuBarBottom = 10, kHelpLabelLeft = 271;
constexpr uint8_t kScreenColour = kWizHighlightColour;
constexpr uint16_t kScreenFlags = wiz_dialog::kNoShapes | wiz_dialog::kNoFill;

// kStay keeps the loop in runProblemEditor turning. The other two values are handed to its caller
// as plain numbers, so they must keep their values.
enum Leave : int { kStay = -1, kToMainProgram = 0, kToQuit = 1 };

EditorState& state() {
    return editorState;
}

int problemCount() {
    return state().file.image.count;
}

// --- Showing a problem

void loadCurrent() {
    // An index equal to the problem count is the End of File slot, and what is typed there is
    // appended. With 3 problems, indexes 0 to 2 are existing ones and 3 appends. Nothing is drawn
    // here.
    EditorState& s = state();
    s.buffer = loadedBuffer(s.file.image, s.index);
    s.newProblem = s.index >= problemCount() ? kAppending : kExisting;
    s.cursor = 0;
}

// Redraws what depends on the current problem. The file name, the frames and the prompt are left
// as they are, so a change to those needs drawEditorScreen.
void redrawProblem() {
    drawPosition();
    drawProblemLine();
    drawMarker();
    drawDirections();
    refreshPositionBar();
}

// The upper limit is the count itself, not count - 1, so that the End of File slot can be reached.
// The cursor must be hidden before this call, because loadCurrent replaces the buffer and cursor
// that its place is worked out from.
void showProblem(int index) {
    state().index = std::clamp(index, 0, problemCount());
    loadCurrent();
    redrawProblem();
}

// Draws the whole screen, not just the problem, because the commands that lead here can also
// change the file name.
void showFirstProblem() {
    state().index = 0;
    loadCurrent();
    drawEditorScreen();
}

void showHelp() {
    // The arrows as this font draws them: Down for a new screen, Up to review.
    // TRANSLATORS: help box at x 40, at most 260 pixels; %c is the down arrow key
    const std::string first = formatMessage(tr("* Press %c to get to a new screen."),
                                            static_cast<char>(kTkGlyphDownArrow));
    // TRANSLATORS: help box at x 40, at most 260 pixels; %c is the up arrow key
    const std::string second =
        formatMessage(tr("* Press %c to review your file."), static_cast<char>(kTkGlyphUpArrow));
    // The array points into the two strings above, so both must live until the box call returns.
    const char* lines[] = {first.c_str(), second.c_str()};
    const uint16_t aligns[] = {wiz_align::kLeft, wiz_align::kLeft};
    showMessageBox(40, 30, lines, aligns, 2, nullptr, tr("OK"), 0, nullptr);
}

// A result with no branch here, such as kProblemValid, shows nothing, so a caller may pass on
// whatever the check gave.
void reportCheck(int result) {
    if (result == kProblemNeedsSpaces) {
        // TRANSLATORS: message box at x 45, each line at most 255 pixels
        showEditorMessage(45, 50, {tr("Please insert spaces"), tr("between numbers and symbols.")});
    } else if (result == kProblemIncomplete) {
        // TRANSLATORS: message box at x 55, at most 245 pixels
        showEditorMessage(55, 50, {tr("Your problem is incomplete.")});
    } else if (result == kProblemUnmarked) {
        // TRANSLATORS: message box at x 45, each line at most 255 pixels
        showEditorMessage(
            45, 50,
            {tr("You must reassign the directions to"), tr("your problem by pressing <Enter>.")});
    }
}

// --- Typing

void redrawLineWithCursor() {
    // The line is redrawn with the cursor off and the blink starts afresh, so the cursor stays
    // visible for a full blink period after a key.
    showEntryCursor(false);
    drawProblemLine();
    showEntryCursor(true);
    state().blinkTime = getTicks();
}

void typeCharacter(uint8_t character) {
    EditorState& s = state();
    const int glyph = glyphForEditorKey(static_cast<char>(character));
    // Characters without a glyph in the editor's font are ignored.
    if (glyph < 0) return;
    showEntryCursor(false);
    // When insertGlyph refuses, the line needs no redraw, and the cursor hidden above comes back
    // with the next blink.
    if (insertGlyph(s.buffer, s.cursor, static_cast<GlyphCode>(glyph))) redrawLineWithCursor();
}

void lineKey(const WizEvent& ev) {
    EditorState& s = state();
    // The cursor is an XOR bar whose place comes from the buffer and cursor position. It must be
    // erased before either changes, or it would be erased in the wrong place. The edits below then
    // meet at the redraw at the end.
    showEntryCursor(false);
    if (ev.kind == kEventKey && ev.ascii == ascii::kBackspace) {
        backspace(s.buffer, s.cursor);
    } else if (ev.kind == kEventExtKey && ev.scan == plat::scan::kDelete) {
        deleteCell(s.buffer, s.cursor);
    } else if (ev.kind == kEventExtKey && ev.scan == plat::scan::kLeft) {
        s.cursor = std::max(0, s.cursor - 1);
    } else if (ev.kind == kEventExtKey && ev.scan == plat::scan::kRight) {
        s.cursor = std::min(kLastCursor, s.cursor + 1);
    } else if (ev.kind == kEventKey && ev.ascii == ascii::kEnter) {
        // Enter leaves without the common redraw, since acceptProblem either shows a message or
        // starts the direction step, which draws for itself.
        acceptProblem(s.buffer);
        return;
    } else if (ev.kind == kEventKey) {
        typeCharacter(ev.ascii);
        return;
    } else {
        return;
    }
    redrawLineWithCursor();
}

// --- The direction step

void placeMarker() {
    EditorState& s = state();
    // The marker stays where it is if the current step's range holds it. Otherwise the Rezari step
    // starts at the last cell of the range and the other step at the first. The mode must be set
    // before this call, as the range depends on it.
    const CellRange range = answerRange(s.buffer, s.mode);
    if (s.marker < range.first || s.marker > range.last) {
        s.marker = s.mode == kRezariStep ? range.last : range.first;
    }
}

// Needs the problem to be in its slot already, because the marks are cleared in the stored text
// and the buffer is then loaded from it. That way both start the step alike.
void startDirectionStep() {
    EditorState& s = state();
    showEntryCursor(false);
    s.mode = kRezariStep;
    clearMarks(s.file.image.texts[static_cast<size_t>(s.index)]);
    s.buffer = loadedBuffer(s.file.image, s.index);
    menusDuringDirectionStep(true);
    // The problem arrows and the arrows of the direction list use the same Up and Down hot keys,
    // so the first pair is switched off before the list can open.
    setNavigationControls(false);
    placeMarker();
    redrawProblem();
    drawPrompt();
}

void markingKey(const WizEvent& ev) {
    EditorState& s = state();
    // While the direction list is open, its own controls take the choice, and the answer marks
    // stay as they are.
    if (s.choosingDirection) return;
    const CellRange range = answerRange(s.buffer, s.mode);
    if (ev.kind == kEventExtKey && ev.scan == plat::scan::kLeft) {
        // At either end of the range the marker stays put. In a range of cells 4 to 9, Left at 4
        // and Right at 9 change nothing.
        if (s.marker - 1 >= range.first) --s.marker;
        drawMarker();
    } else if (ev.kind == kEventExtKey && ev.scan == plat::scan::kRight) {
        if (s.marker + 1 <= range.last) ++s.marker;
        drawMarker();
    } else if (ev.kind == kEventKey && ev.ascii == ascii::kSpace) {
        if (toggleAnswer(s.buffer, s.marker, s.mode)) {
            // Stored at once, because editorPass copies the buffer to its slot in typing mode
            // only.
            storeBuffer(s.file.image, s.index, s.buffer);
            drawProblemLine();
        }
    } else if (ev.kind == kEventKey && ev.ascii == ascii::kEnter) {
        // The list does not open until at least one cell in the range is marked.
        if (markedInRange(s.buffer, s.mode) == 0) {
            // TRANSLATORS: message box at x 65, at most 235 pixels
            showEditorMessage(65, 45, {tr("You must select an answer.")});
            return;
        }
        // Opening the list sets choosingDirection, so the two calls after it erase the answer
        // arrow and show the prompt for choosing.
        setDirectionControls(true);
        drawMarker();
        drawPrompt();
    }
}

void finishDirectionStep() {
    EditorState& s = state();
    // Back to typing before anything is drawn, since the marker and the prompt are drawn by mode.
    // The same problem stays on screen, with the cursor at its start.
    s.mode = kTyping;
    setDirectionControls(false);
    setNavigationControls(true);
    menusDuringDirectionStep(false);
    // Comes after the menus are released, so that Save, Insert and the others are set from the
    // file as it is now.
    menusAfterProblemStored();
    s.changed = true;
    loadCurrent();
    drawEditorScreen();
}

void confirmDirection() {
    EditorState& s = state();
    if (s.mode == kTyping) return;
    // The row counts from the top of the visible part of the list: first direction 3 with row 2
    // selected stores direction 5.
    const auto direction = static_cast<uint8_t>(s.firstDirection + s.selectedRow);
    const size_t slot = static_cast<size_t>(s.index);
    // OK is pressed twice for each problem. The first press stores the rocket direction and moves
    // on to the second marking step; the second stores the trash direction and ends the step.
    if (s.mode == kRarazStep) {
        s.file.image.trashDirection[slot] = direction;
        finishDirectionStep();
        return;
    }
    s.file.image.rocketDirection[slot] = direction;
    s.mode = kRarazStep;
    // The list must close before the marker is drawn, because drawMarker draws no arrow while a
    // direction is being chosen.
    setDirectionControls(false);
    placeMarker();
    drawMarker();
    drawDirections();
    drawPrompt();
}

// --- Moving between problems

// The End of File slot and a pending Insert hold nothing of the file, so they are left without
// a check; an existing problem must keep the rule.
void moveProblem(int step) {
    EditorState& s = state();
    // Up stops at the first problem and Down stops at the End of File slot.
    if (step < 0 && s.index < 1) return;
    if (step > 0 && s.index >= problemCount()) return;
    if (s.newProblem == kExisting) {
        // A problem that fails the check stays on screen, with a message that tells why, and the
        // move is dropped.
        const int result = checkProblem(lineOf(s.buffer));
        if (result != kProblemValid) {
            reportCheck(result);
            return;
        }
        storeBuffer(s.file.image, s.index, s.buffer);
    }
    showEntryCursor(false);
    showProblem(s.index + step);
}

void runPending() {
    EditorState& s = state();
    const int pending = s.pending;
    // Cleared before the tests below, so a move asked for at the wrong moment is dropped instead
    // of running later.
    s.pending = kNoMove;
    if (s.mode != kTyping || s.viewing) return;
    if (pending == kMovePrevious) moveProblem(-1);
    if (pending == kMoveNext) moveProblem(1);
    if (pending == kJump) {
        showEntryCursor(false);
        // The bar's firstY counts from 0 like the problem index, as refreshPositionBar sets it, so
        // it can be used as it stands.
        showProblem(editorControl(control_id::kPositionBar).kindData.scrollBar->firstY);
    }
}

// --- Edit commands

void insertCommand() {
    // The file is not touched yet: a slot opens only when acceptProblem takes the typed line, so
    // moving away drops the insert. The directions put aside belong to the problem now at this
    // index, and acceptProblem writes them back one slot further on.
    EditorState& s = state();
    s.asideRocket = static_cast<uint8_t>(rocketDirectionOf(s.file.image, s.index));
    s.asideTrash = static_cast<uint8_t>(trashDirectionOf(s.file.image, s.index));
    s.buffer.fill(kGlyphBlank);
    s.newProblem = kInserting;
    s.cursor = 0;
    drawProblemLine();
    drawDirections();
}

void deleteCommand() {
    EditorState& s = state();
    // The End of File slot holds no problem, so there is nothing to delete.
    if (s.index >= problemCount()) return;
    const size_t slot = static_cast<size_t>(s.index);
    // The copy must be made before removeSlot. There is room for one problem, so a second deletion
    // replaces what Undo can bring back.
    s.undoText = s.file.image.texts[slot];
    s.undoRocket = s.file.image.rocketDirection[slot];
    s.undoTrash = s.file.image.trashDirection[slot];
    removeSlot(s.file.image, s.index);
    s.changed = true;
    enableMenuItem(kEditMenu, kUndo, true);
    enableMenuItem(kEditMenu, kInsert, true);
    if (problemCount() == 0) {
        for (int16_t item : {kSave, kSaveAs}) enableMenuItem(kFileMenu, item, false);
        enableMenuItem(kEditMenu, kDelete, false);
    }
    showEntryCursor(false);
    // The index stays, so the problem after the deleted one appears. If the last one was deleted,
    // the index now equals the count and the End of File slot is shown.
    showProblem(s.index);
}

void undoCommand() {
    EditorState& s = state();
    if (problemCount() >= kMaxProblems) {
        // TRANSLATORS: message box at x 45, at most 255 pixels
        showEditorMessage(45, 50, {tr("Only 39 problems allowed.")});
        return;
    }
    // The problem returns at the index now on screen, which need not be the place it was deleted
    // from. The slot is opened first, then filled.
    openSlot(s.file.image, s.index);
    const size_t slot = static_cast<size_t>(s.index);
    s.file.image.texts[slot] = s.undoText;
    s.file.image.rocketDirection[slot] = s.undoRocket;
    s.file.image.trashDirection[slot] = s.undoTrash;
    s.changed = true;
    enableMenuItem(kEditMenu, kUndo, false);
    enableMenuItem(kEditMenu, kInsert, problemCount() < kMaxProblems);
    enableMenuItem(kEditMenu, kDelete, true);
    enableMenuItem(kFileMenu, kSaveAs, true);
    // Save writes under the present name, so an untitled file gets Save As only.
    enableMenuItem(kFileMenu, kSave, hasRealName());
    showEntryCursor(false);
    showProblem(s.index);
}

// --- Commands and keys

Leave leaveEditor(Leave how) {
    // The question is asked only if there are changes, and answer 3 keeps the editor open. Any
    // other answer leaves.
    if (state().changed && askSaveChanges() == 3) return kStay;
    return how;
}

void showIf(bool showFirst) {
    if (showFirst) showFirstProblem();
}

// An opened file with a problem that breaks the rule shows that problem, and says it must be
// corrected before the file can be saved.
void showOpenedFile() {
    // The result counts from 1, with 0 for a file whose problems all pass, so 4 stands for index
    // 3.
    const int bad = firstInvalidProblem(state().file.image);
    if (bad == 0) {
        showFirstProblem();
        return;
    }
    state().index = bad - 1;
    loadCurrent();
    drawEditorScreen();
    reportInvalidProblem(bad);
}

// Main Program and Quit are the two items that can end the loop; the others return kStay whatever
// their outcome. New, Open and the two saves redraw the screen only if the command answers true.
Leave fileCommand(int16_t item) {
    switch (item) {
        case kNew:
            showIf(newFileCommand());
            break;
        case kOpen:
            if (openFileCommand()) showOpenedFile();
            break;
        case kSave:
            showIf(saveFileCommand(false));
            break;
        case kSaveAs:
            showIf(saveFileCommand(true));
            break;
        case kViewFile:
            viewProblems(0);
            break;
        case kPrintFile:
            printProblems(kPrintModeFile);
            break;
        case kPrintTest:
            printProblems(kPrintModeTest);
            break;
        case kPrintRandomTest:
            printProblems(kPrintModeRandomTest);
            break;
        case kMainProgram:
            return leaveEditor(kToMainProgram);
        case kQuit:
            return leaveEditor(kToQuit);
        default:
            break;
    }
    return kStay;
}

Leave runCommand(int16_t menu, int16_t item) {
    // Ctrl shortcuts come through here without passing the menu, so this test is what stops them
    // while their item is dimmed.
    if (!menuItemEnabled(menu, item)) return kStay;
    showEntryCursor(false);
    if (menu == kFileMenu) return fileCommand(item);
    if (menu == kEditMenu && item == kInsert) insertCommand();
    if (menu == kEditMenu && item == kDelete) deleteCommand();
    if (menu == kEditMenu && item == kUndo) undoCommand();
    return kStay;
}

Leave runMenuChoice(uint16_t choice) {
    if (choice == 0) return kStay;
    tkHiliteMenu(choice & 0xFF);
    // The low byte is the menu and the high byte the item: 0x0302 is item 3 of menu 2. A choice of
    // 0 means that nothing was picked.
    return runCommand(static_cast<int16_t>(choice & 0xFF), static_cast<int16_t>(choice >> 8));
}

struct Shortcut {
    uint8_t key;
    int16_t menu, item;
};
// Control codes that lineKey needs must stay out of this table, since shortcuts are looked up
// first. In ASCII, Ctrl+H is Backspace and Ctrl+M is Enter.
constexpr Shortcut kShortcuts[] = {
    {ascii::kCtrlA, kFileMenu, kSaveAs}, {ascii::kCtrlD, kEditMenu, kDelete},
    {ascii::kCtrlI, kEditMenu, kInsert}, {ascii::kCtrlN, kFileMenu, kNew},
    {ascii::kCtrlO, kFileMenu, kOpen},   {ascii::kCtrlP, kFileMenu, kPrintFile},
    {ascii::kCtrlQ, kFileMenu, kQuit},   {ascii::kCtrlS, kFileMenu, kSave},
    {ascii::kCtrlU, kEditMenu, kUndo},
};

// Returns a pointer into the constant table, or null when the key is no shortcut.
const Shortcut* shortcutFor(uint8_t key) {
    for (const Shortcut& s : kShortcuts) {
        if (s.key == key) return &s;
    }
    return nullptr;
}

Leave onEvent(const WizEvent& ev) {
    const bool pointer = ev.kind == kEventButtonDown || ev.kind == kEventDrag;
    if (pointer && ev.y < kMenuBarBottom) {
        if (ev.x < kHelpLabelLeft) return runMenuChoice(tkMenuSelect());
        // A drag onto the label does not count, or the help box could open again with each
        // movement of the mouse.
        if (ev.kind == kEventButtonDown) showHelp();
        return kStay;
    }
    if (ev.kind == kEventExtKey && ev.scan == plat::scan::kF1) {
        showHelp();
        return kStay;
    }
    if (ev.kind == kEventExtKey && (ev.scan == plat::scan::kF2 || ev.scan == plat::scan::kF3)) {
        // F2 opens menu 0 and F3 menu 1, counted from the left; the choice then goes the same way
        // as one made with the mouse.
        tkMenuKey(ev.scan == plat::scan::kF2 ? 0 : 1);
        return runMenuChoice(tkMenuSelect());
    }
    if (ev.kind == kEventKey) {
        // A shortcut uses up its key even when the item is dimmed, so it never reaches the problem
        // line.
        if (const Shortcut* shortcut = shortcutFor(ev.ascii)) {
            return runCommand(shortcut->menu, shortcut->item);
        }
    }
    if (ev.kind != kEventKey && ev.kind != kEventExtKey) return kStay;
    if (state().mode == kTyping) {
        lineKey(ev);
    } else {
        markingKey(ev);
    }
    return kStay;
}

void onEnding(const WizControl* ending) {
    EditorState& s = state();
    if (ending->id == control_id::kViewOk && s.viewing) {
        // The entry cursor, the pending moves and the keys all wait for this flag to clear.
        s.viewing = false;
        setViewOkButton(false);
        setNavigationControls(true);
        drawEditorScreen();
    } else if (ending->id == control_id::kDirectionOk) {
        confirmDirection();
    }
}

// One pass: keep an edited problem in its slot, blink, take one event.
Leave editorPass() {
    EditorState& s = state();
    // The lines are compared, so moving the cursor does not mark the file as changed. A problem
    // being inserted or appended is left out, because it has no slot until Enter.
    if (s.mode == kTyping && s.newProblem == kExisting && !s.viewing &&
        lineOf(loadedBuffer(s.file.image, s.index)) != lineOf(s.buffer)) {
        storeBuffer(s.file.image, s.index, s.buffer);
        s.changed = true;
    }
    blinkEntryCursor();
    WizEvent event{};
    WizControl* ending = runWizDialogOnce(&event);
    // kWizFailed is a marker value and no real control, so it must be caught before onEnding reads
    // an id.
    if (ending == kWizFailed) {
        showEditorMessage(3, 25, {"Wiz error edit1"});
        return kStay;
    }
    if (ending) {
        onEnding(ending);
        return kStay;
    }
    // The control hooks set the pending move while the dialog handles its event, and it is carried
    // out here, in the same pass.
    if (s.pending != kNoMove) runPending();
    if (s.viewing) return kStay;
    return onEvent(event);
}

}  // namespace

int acceptProblem(EditBuffer& buffer) {
    EditorState& s = state();
    // The limit holds for new problems only; an existing one can be entered again in a full file.
    if (s.newProblem != kExisting && problemCount() >= kMaxProblems) {
        // TRANSLATORS: message box at x 45, at most 255 pixels
        showEditorMessage(45, 50, {tr("Only 39 problems allowed.")});
        return -1;
    }
    // Only the shape is tested here, because the answers get their marks in the step that follows.
    const int shape = checkProblemShape(lineOf(buffer));
    if (shape != kProblemValid) {
        reportCheck(shape);
        return shape;
    }
    ProblemFile& image = s.file.image;
    if (s.newProblem != kExisting) {
        openSlot(image, s.index);
        // An insert at index 2 pushes the old problem to slot 3, which gets back the directions
        // that insertCommand put aside.
        if (s.newProblem == kInserting && s.index + 1 < kProblemSlots) {
            image.rocketDirection[static_cast<size_t>(s.index + 1)] = s.asideRocket;
            image.trashDirection[static_cast<size_t>(s.index + 1)] = s.asideTrash;
        }
    }
    storeBuffer(image, s.index, buffer);
    // Direction 0 stands for none chosen yet. The problem must be in its slot and count as
    // existing before the direction step starts.
    image.rocketDirection[static_cast<size_t>(s.index)] = 0;
    image.trashDirection[static_cast<size_t>(s.index)] = 0;
    s.newProblem = kExisting;
    startDirectionStep();
    return kProblemValid;
}

}  // namespace editor

// Returns 0 for the main program and also when the dialog cannot be opened or closed, and 1 for
// Quit.
int runProblemEditor(const char* directory) {
    using namespace editor;
    resetEditor(directory);
    setFileRequesterPosition(75, 30);
    resetGlyphWidths();
    tkSelectMenuBar(1);
    menusDuringDirectionStep(false);
    menusAtStart();
    tkDrawMenuBar();
    if (openScreenDialog(buildEditorControls(), nullptr, nullptr, nullptr, kScreenColour,
                         kScreenFlags) != 0) {
        showEditorMessage(3, 25, {"low memory a1"});
        return 0;
    }
    // Has to follow the opening, since buildEditorControls sets the pointer to null and the
    // drawing code takes positions from the dialog.
    setEditorDialog(wizState.dialog);
    loadCurrent();
    drawEditorScreen();
    Leave leave = kStay;
    while (leave == kStay) leave = editorPass();
    showEntryCursor(false);
    // The pointer is dropped before the dialog closes, so no drawing helper can reach it
    // afterwards.
    setEditorDialog(nullptr);
    if (closeWizDialog() != 0) {
        showEditorMessage(3, 25, {"low memory a2"});
        return 0;
    }
    return leave;
}
