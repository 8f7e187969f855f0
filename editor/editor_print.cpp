// SPDX-License-Identifier: GPL-3.0-or-later
// Printouts of the editor's file: the listing with the answers, the test without them and the
// test in random order, with the Test Header dialog that the tests ask for first.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>

#include "core/keys.h"
#include "core/random.h"
#include "core/settings.h"
#include "core/translate.h"
#include "editor/editor.h"
#include "editor/editor_internal.h"
#include "results/printing.h"
#include "toolkit/input/events.h"
#include "wiz/wiz_parts.h"

namespace {

using namespace editor;

constexpr int kHeaderChars = 80;
constexpr int kPageCentre = 40;
constexpr int kColumnWidth = 29;
constexpr int kThirdColumnIndent = 2 * kColumnWidth;  // 58 blanks before a problem of its own

struct TestHeader {
    char title[kHeaderChars + 1];
    char teacher[kHeaderChars + 1];
    char date[kHeaderChars + 1];
    char directions[kHeaderChars + 1];
};
TestHeader header;

// A '?' from glyphChar becomes a blank, so each glyph still takes one character and the column
// widths hold.
char textOf(GlyphCode code) {
    const char c = glyphChar(code);
    return c == '?' ? ' ' : c;
}

// --- The Test Header dialog

constexpr int kFields = 4;
constexpr int16_t kEscId = 10, kOkId = 11;

struct HeaderDialog {
    WizFrame outer;
    std::array<WizLabel, 5> captions;
    std::array<WizField, kFields> fields;
    WizButton esc, ok;
    WizDialog dialog;
};
HeaderDialog headerDialog;

// Enter in a field goes on to the next field, as Tab does.
void nextField(WizControl*, WizDialog*) {
    WizEvent tab{};
    tab.kind = kEventKey;
    tab.ascii = ascii::kTab;
    postEvent(&tab);
}

void buildField(int index, int y, char* text, WizControl* next) {
    WizField& f = headerDialog.fields[static_cast<size_t>(index)];
    f.build(static_cast<int16_t>(index + 1), 5, y, 290, 11, text, kHeaderChars,
            wiz_field::kFitWidth | wiz_field::kCaretToEnd);
    // Enter in the last field is the end of the header.
    if (index == kFields - 1) {
        f.field.flags |= wiz_field::kEnterEnds;
    } else {
        f.field.onEnter = nextField;
    }
    f.keys.mask = wiz_key::kTab | wiz_key::kUp | wiz_key::kDown;
    f.control.next = next;
}

void buildHeaderDialog() {
    HeaderDialog& h = headerDialog;
    const uint16_t keys = wiz_key::kEnter | wiz_key::kSpace;
    // TRANSLATORS: button 30 pixels wide, at most 26 pixels of text
    h.ok.build(kOkId, 263, 145, 30, kWizButtonHeight, tr("OK"), keys, wiz_behaviour::kEndsDialog);
    // TRANSLATORS: button 30 pixels wide naming the Esc key, at most 26 pixels of text
    h.esc.build(kEscId, 7, 145, 30, kWizButtonHeight, tr("Esc"), keys, wiz_behaviour::kEndsDialog);
    h.esc.setHotKey(ascii::kEsc);
    h.esc.control.next = &h.ok.control;
    char* texts[kFields] = {header.title, header.teacher, header.date, header.directions};
    constexpr int kFieldY[kFields] = {27, 59, 89, 119};
    WizControl* next = &h.esc.control;
    for (int i = kFields - 1; i >= 0; --i) {
        buildField(i, kFieldY[i], texts[i], next);
        next = &h.fields[static_cast<size_t>(i)].control;
    }
    h.fields[0].control.look |= wiz_look::kFocused;
    const char* captions[] = {
        // TRANSLATORS: the title of the test header dialog, from x 105 of 300: at most 190
        // pixels
        tr("Test Header"),
        // TRANSLATORS: a caption over a field of the test header dialog: at most 286 pixels
        tr("Test title"),
        // TRANSLATORS: a caption over a field of the test header dialog: at most 286 pixels
        tr("Class or teacher's name"),
        // TRANSLATORS: a caption over a field of the test header dialog: at most 286 pixels
        tr("Date"),
        // TRANSLATORS: a caption over a field of the test header dialog: at most 286 pixels
        tr("Directions")};
    constexpr int16_t kCaptionX[] = {105, 7, 7, 7, 7};
    constexpr int16_t kCaptionY[] = {10, 23, 55, 85, 115};
    for (size_t i = 0; i < h.captions.size(); ++i) {
        h.captions[i] = WizLabel{0,
                                 0x0F,
                                 kTkCopy,
                                 kCaptionX[i],
                                 kCaptionY[i],
                                 captions[i],
                                 i + 1 < h.captions.size() ? &h.captions[i + 1] : nullptr};
    }
    WizDialog& d = h.dialog;
    d = makeWizDialog(0, 300, 165,
                      wiz_dialog::kSaveUnder | wiz_dialog::kZoomOpen | wiz_dialog::kZoomClose);
    d.controls = &h.fields[0].control;
    d.labels = &h.captions[0];
    // One outline: the title stands close to the top edge.
    d.shapes = h.outer.set(0, 0, d.width, d.height - 1);
}

// Answers whether the test is to be printed.
bool runTestHeader() {
    buildHeaderDialog();
    if (openWizDialog(&headerDialog.dialog, 8, 13) != 0) {
        showEditorMessage(3, 25, {"low memory a3"});
        return false;
    }
    WizControl* ending = DoDialog();
    // The dialog is closed before the result is looked at, so the failure path doesn't leave it
    // open under the message.
    closeWizDialog();
    if (ending == kWizFailed || !ending) {
        showEditorMessage(3, 25, {"low memory a4"});
        return false;
    }
    // An ending by any control but Esc counts as consent, and empty fields are accepted.
    return ending->id != kEscId;
}

// --- The printout

void clearHeader() {
    header = TestHeader{};
}

void printLineOf(const std::string& text) {
    printNewLine();
    printString(text.c_str());
}

// Lines are started, not ended, with a new line. After a line of text, n calls therefore leave n
// empty lines before the next printLineOf or printCentred.
void printBlankLines(int n) {
    for (int i = 0; i < n; ++i) printNewLine();
}

void printCentred(const char* text) {
    printNewLine();
    // A text of 20 characters gets 40 - 10 = 30 blanks. The header fields hold at most 80
    // characters, which gives 0, so the count can't go negative for them.
    printRepeat(' ', kPageCentre - static_cast<int>(std::strlen(text)) / 2);
    printString(text);
}

void printTestTop() {
    // TRANSLATORS: the printed test, before the line the pupil writes the name on
    printLineOf(std::string(tr("Name")) + " _____________________________");
    printLineOf(header.teacher);
    printLineOf(header.date);
    printBlankLines(3);
}

// Three columns: rows = count / 3 lines hold the problems r, r + rows and r + 2 rows; the rest
// get lines of their own in the third column.
void printColumns(const std::array<int, kMaxProblems>& order, int count, int flag) {
    const ProblemFile& image = editorState.file.image;
    // The printed number is the place k + 1 on the paper, while order picks the problem; a
    // shuffled test is still numbered 1, 2, 3.
    const auto problemAt = [&](int k) {
        return formatProblemText(k + 1, image.texts[static_cast<size_t>(order[size_t(k)])], flag);
    };
    // Pads but doesn't cut: a text longer than a column pushes the next column to the right.
    const auto padded = [](std::string text) {
        text.resize(std::max<size_t>(text.size(), kColumnWidth), ' ');
        return text;
    };
    // With 7 problems rows is 2: the lines hold places 0, 2, 4 and 1, 3, 5, and place 6 follows
    // alone. With fewer than 3 problems there are no full rows.
    const int rows = count / 3;
    for (int r = 0; r < rows; ++r) {
        printLineOf(padded(problemAt(r)) + padded(problemAt(r + rows)) + problemAt(r + 2 * rows));
        printBlankLines(2);
    }
    for (int k = 3 * rows; k < count; ++k) {
        printLineOf(std::string(kThirdColumnIndent, ' ') + problemAt(k));
        printBlankLines(2);
    }
}

}  // namespace

std::string formatProblemText(int number, const ProblemText& cells, int flag) {
    char prefix[8];
    if (flag == kTextOnScreen) {
        // The clamp keeps the number to two digits, so the prefix fits its 8 bytes. Number 5 gives
        // "05 " here and " 5. " in the printed styles.
        std::snprintf(prefix, sizeof prefix, "%02d ", std::clamp(number, 0, 99));
    } else {
        std::snprintf(prefix, sizeof prefix, "%2d. ", std::clamp(number, 0, 99));
    }
    std::string text = prefix;
    for (int i = 0; i < kProblemLineSize && cells[static_cast<size_t>(i)] != kGlyphEnd; ++i) {
        const GlyphCode code = cells[static_cast<size_t>(i)];
        text += textOf(code);
        // The break comes after the equals sign is added, so a test shows 3+4=7 as 3+4= and drops
        // what follows.
        if (flag == kTextForTest && code == kGlyphEquals) break;
    }
    return text;
}

void printProblems(int mode) {
    const int count = std::min<int>(editorState.file.image.count, kMaxProblems);
    std::array<int, kMaxProblems> order{};
    std::iota(order.begin(), order.end(), 0);
    clearHeader();
    if (mode == kPrintModeFile) {
        // TRANSLATORS: the title of a printed problem file; %s is a DOS file name
        const std::string title = formatMessage(tr("Print File of %s"), editorState.file.fileName);
        std::snprintf(header.title, sizeof header.title, "%s", title.c_str());
    } else if (!runTestHeader()) {
        return;
    }
    if (mode == kPrintModeRandomTest) {
        for (int i = 0; i < count; ++i) {
            std::swap(order[size_t(i)], order[size_t(nextRandom() % count)]);
        }
    }
    startPrintout(mode == kPrintModeFile ? "problems" : "test",
                  fileNameStem(editorState.file.fileName));
    if (mode != kPrintModeFile) printTestTop();
    printCentred(header.title);
    printBlankLines(1);
    if (mode != kPrintModeFile) {
        printCentred(header.directions);
        printBlankLines(2);
    }
    printColumns(order, count, mode == kPrintModeFile ? kTextForListing : kTextForTest);
    printFormFeed();
    endPrintout();
    showPrintoutPlace();
}
