// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the editor's own sources (and its tests): the editor's state, the pure operations on
// the line being typed and on the file image, the screen, the menus and the file commands.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "problems/problem_rules.h"
#include "problems/problem_set.h"
#include "wiz/wiz.h"

// The problem being typed or edited: the 15 cells of a slot and the slot's sixteenth byte.
using EditBuffer = ProblemText;

namespace editor {

constexpr int kCells = kProblemLineSize;  // cells of the problem line
constexpr int kLastCursor = kCells;       // the cursor may stand after the last cell
constexpr int kDirectionCount = kMaxDirection;
constexpr int kDirectionRows = 5;
constexpr int kLastFirstDirection = kDirectionCount - kDirectionRows + 1;  // 29
constexpr const char* kUntitled = "Untitled.dat";
constexpr const char* kExtension = "DAT";

// What the keys do: type the problem, or mark one of the two answers and pick its direction.
enum Mode : int { kTyping = 0, kRarazStep = 1, kRezariStep = 2 };
// Whether Enter stores over the current problem, appends it, or inserts it before the current.
enum NewProblem : int { kExisting = 0, kAppending = 1, kInserting = 2 };
// Navigation a control asked for; the loop carries it out after the event.
enum Pending : int { kNoMove = 0, kMovePrevious, kMoveNext, kJump };

struct EditorState {
    ProblemSet file;  // the image with the directory and name it is saved under
    int index = 0;    // the current problem; index == count is the End of File slot
    EditBuffer buffer{};
    int cursor = 0;
    bool cursorShown = false;
    uint32_t blinkTime = 0;
    int mode = kTyping;
    int newProblem = kAppending;
    int marker = 0;                  // the cell under the answer arrow
    bool choosingDirection = false;  // the direction list is up
    int firstDirection = 1;          // 1..29
    int selectedRow = 0;             // 0..4
    ProblemText undoText{};
    uint8_t undoRocket = 0, undoTrash = 0;
    // The directions of the problem an Insert stands before, given back when the insert
    // happens.
    uint8_t asideRocket = 0, asideTrash = 0;
    bool changed = false;
    bool viewing = false;  // the View File page is up
    int pending = kNoMove;
};
extern EditorState editorState;

// ---------------------------------------------------------------------------------------------
// The line and the image (editor_line.cpp): no drawing.

// A fresh state: new image, "Untitled.dat" in `directory`, first direction 1, nothing changed.
void resetEditor(const char* directory);

ProblemLine lineOf(const EditBuffer& buffer);
// The slot as the editor edits it: the cells up to the end marker, blanks from there on; a
// code that is no glyph of the number font (marked or not) reads as a blank.
EditBuffer loadedBuffer(const ProblemFile& file, int index);
// Writes the 15 cells into the slot with the end marker after the last non-blank cell (the
// sixteenth byte is a blank unless the marker goes there). Answers whether the slot changed.
bool storeBuffer(ProblemFile& file, int index, const EditBuffer& buffer);
// The glyph a cell shows: its unmarked glyph, a blank for the end marker and for codes
// outside the font.
GlyphCode shownGlyph(GlyphCode code);
int lastNonBlank(const EditBuffer& buffer);  // -1 for an empty line
int equalsCell(const EditBuffer& buffer);    // the first unmarked '=', -1 for none

// Typing. A character goes in only while the cursor is below the last cell and the last cell
// is blank; the cells from the cursor move right.
bool insertGlyph(EditBuffer& buffer, int& cursor, GlyphCode glyph);
void deleteCell(EditBuffer& buffer, int at);  // the following cells move left
bool backspace(EditBuffer& buffer, int& cursor);
// Pixels from the line's left edge to the cursor: the widths of the cells before it, less 2.
int cursorOffset(const EditBuffer& buffer, int cursor);
int cellOffset(const EditBuffer& buffer, int cell);  // widths of the cells before it

// Answer marking: the cells the arrow may stand on (Rezari Rodururu: after the '=' up to the
// last non-blank cell; Raraz Uduvaz: from cell 0 to the cell before the '='); empty (first >
// last) when there is none.
struct CellRange {
    int first;
    int last;
};
CellRange answerRange(const EditBuffer& buffer, int mode);
int markedInRange(const EditBuffer& buffer, int mode);
// Space on a cell: a digit flips the whole run of adjacent digits, any other cell flips alone.
// Refused (false, nothing changes) outside the range or when more than an answer's ten cells
// would be marked on that side.
bool toggleAnswer(EditBuffer& buffer, int cell, int mode);
void clearMarks(ProblemText& text);  // every mark off; the end marker stays

// Slots: an opened slot moves the slots from `index` on down one place with their directions;
// a removed one moves the following slots up and leaves a blank last slot.
void openSlot(ProblemFile& file, int index);
void removeSlot(ProblemFile& file, int index);

// "End of File " on the slot after the last problem, else "  01 of 07  ".
std::string positionText(int index, int count);

// Up and Down in the direction list: the selected row moves, the window scrolls at its ends.
void directionUp(int& first, int& row);
void directionDown(int& first, int& row);

// ---------------------------------------------------------------------------------------------
// The screen (editor_screen.cpp).

namespace control_id {
constexpr int16_t kViewOk = 1, kPositionBar = 2, kPrevious = 3, kNext = 4, kDirectionBar = 5,
                  kDirectionUp = 6, kDirectionDown = 7, kFirstRow = 8, kDirectionOk = 13;
}

WizControl* buildEditorControls();
WizControl& editorControl(int16_t id);
void setEditorDialog(WizDialog* dialog);  // the open screen dialog, or null once closed
WizDialog* editorDialog();

void drawEditorScreen();  // the whole screen for the current state
void drawFileName();
void drawPosition();
void drawProblemLine();
void drawMarker();
void drawDirections();
void drawPrompt();
void drawDirectionList();
void hideDirectionList();
void refreshPositionBar();

void showEntryCursor(bool on);
void blinkEntryCursor();

void setNavigationControls(bool on);
void setDirectionControls(bool on);
void setViewOkButton(bool on);

// Colours of the editor's screens on the display in effect.
void usePaper();      // white
void useInk();        // black
void useHighlight();  // answer underlines and the view's column lines
void paintArea(int left, int top, int right, int bottom);  // right and bottom exclusive
void frameArea(int left, int top, int right, int bottom);  // a 1-pixel outline, inclusive
void drawTextAt(int x, int y, const std::string& text);    // black on white, baseline y

// A message box with one "OK" and centred lines.
void showEditorMessage(int x, int y, std::initializer_list<const char*> lines);

// ---------------------------------------------------------------------------------------------
// Entry (editor_loop.cpp).

// Enter on the line: stores the typed problem (appended, inserted or over the current one) and
// starts the direction step. 0 stored, 1 a digit touches the '=', 2 incomplete (each after its
// message), -1 the file is full.
int acceptProblem(EditBuffer& buffer);

// ---------------------------------------------------------------------------------------------
// Menus (editor_menus.cpp).

namespace menu_item {
constexpr int16_t kFileMenu = 1, kEditMenu = 2;
constexpr int16_t kNew = 1, kOpen = 2, kSave = 3, kSaveAs = 4, kViewFile = 6, kPrintFile = 7,
                  kPrintTest = 8, kPrintRandomTest = 9, kMainProgram = 11, kQuit = 12;
constexpr int16_t kInsert = 1, kDelete = 2, kUndo = 3;
}  // namespace menu_item

bool menuItemEnabled(int16_t menu, int16_t item);
void enableMenuItem(int16_t menu, int16_t item, bool on);
void menusAtStart();
void menusForNewFile();
void menusForOpenedFile();
void menusAfterProblemStored();
void menusDuringDirectionStep(bool on);
bool hasRealName();  // the file has a name other than "Untitled.dat"

// ---------------------------------------------------------------------------------------------
// File commands (editor_files.cpp). Each answers whether the editor should show problem 1.

bool newFileCommand();
bool openFileCommand();
// The box a save refused for problem `number` (1-based) shows; opening such a file shows it too.
void reportInvalidProblem(int number);
bool saveFileCommand(bool withRequester);
// 0 do not save and go on, 1 saved and go on, 3 cancel the command that asked.
int askSaveChanges();
// 1 the chosen name may be written, 0 not (a file of another size is there, or the user said
// No to replacing it).
int checkSaveOver();
// Checks every problem, asks for the name when asked to, writes: 1 written, 0 not.
int saveProblemFile(bool withRequester);
std::string editorFilePath();

}  // namespace editor
