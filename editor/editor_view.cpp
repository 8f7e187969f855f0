// SPDX-License-Identifier: GPL-3.0-or-later
// Viewing a problem file on screen: up to 39 problems in three columns of thirteen, for the
// editor's file (the editor's OK button ends the page) or the main screen's active set (a small
// OK dialog ends it).
#include <algorithm>
#include <string>

#include "core/keys.h"
#include "core/translate.h"
#include "editor/editor.h"
#include "editor/editor_internal.h"
#include "problems/problem_set.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz_parts.h"

namespace {

using namespace editor;

constexpr int kRowsPerColumn = 13;
constexpr int kColumnStep = 104;
constexpr char kDivisionCharacter = 12;  // the text font's division sign
constexpr int16_t kOkId = 1;

void drawColumns(const ProblemSet& set, bool framed) {
    if (framed) {
        useHighlight();
        paintArea(0, 10, 320, 15);
        paintArea(0, 196, 320, 200);
        paintArea(0, 15, 5, 196);
        paintArea(315, 15, 320, 196);
    }
    usePaper();
    paintArea(5, 15, 315, 196);
    drawTextAt(7, 24, set.fileName);
    useInk();
    paintArea(5, 25, 315, 26);
    const int count = std::min<int>(set.image.count, kMaxProblems);
    for (int i = 0; i < count; ++i) {
        std::string text =
            formatProblemText(i + 1, set.image.texts[static_cast<size_t>(i)], kTextOnScreen);
        std::replace(text.begin(), text.end(), ':', kDivisionCharacter);
        drawTextAt(8 + kColumnStep * (i / kRowsPerColumn), 41 + 11 * (i % kRowsPerColumn), text);
    }
    useHighlight();
    for (int column = 0; column < 3; ++column) {
        for (int x : {5 + kColumnStep * column, 21 + kColumnStep * column}) {
            paintArea(x, 27, x + 1, 175);
        }
    }
    paintArea(5, 174, 315, 175);
    // The main screen's view also has a separator at y 130 (between two rows). The one at y 110
    // is left out: it would run through the tops of the eighth row's digits.
    if (framed) paintArea(5, 130, 315, 131);
}

struct OkDialog {
    WizDoubleFrame frame;
    WizButton ok;
    WizDialog dialog;
};
OkDialog okDialog;

void runOkDialog() {
    OkDialog& o = okDialog;
    // TRANSLATORS: button 30 pixels wide, at most 26 pixels of text
    o.ok.build(kOkId, 5, 4, 30, kWizButtonHeight, tr("OK"), wiz_key::kEnter | wiz_key::kSpace,
               wiz_behaviour::kEndsDialog);
    o.ok.setHotKey(ascii::kEnter);
    o.ok.keys.hotKey2 = ascii::kEsc;
    o.ok.setFocus(true);
    WizDialog& d = o.dialog;
    d = makeWizDialog(0, 40, 19, wiz_dialog::kSaveUnder);
    d.controls = &o.ok.control;
    d.shapes = o.frame.build(d.width, d.height);
    if (openWizDialog(&d, 270, 176) != 0) {
        showEditorMessage(3, 25, {"low memory a5"});
        return;
    }
    WizControl* ending = DoDialog();
    closeWizDialog();
    if (ending == kWizFailed || !ending) showEditorMessage(3, 25, {"low memory a6"});
}

}  // namespace

void viewProblems(int which) {
    if (which == 0) {
        EditorState& s = editorState;
        showEntryCursor(false);
        s.viewing = true;
        setNavigationControls(false);
        drawColumns(s.file, false);
        setViewOkButton(true);
        return;
    }
    TkPort saved;
    tkGetPort(&saved);
    drawColumns(activeProblems, true);
    runOkDialog();
    tkSetPort(&saved);
}
