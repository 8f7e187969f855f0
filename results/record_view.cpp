// SPDX-License-Identifier: GPL-3.0-or-later
// File > View Record File: the record view dialog, one record at a time.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/keys.h"
#include "core/people_dates.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "results/record_view_internal.h"
#include "results/records.h"
#include "results/records_internal.h"
#include "results/result_texts.h"
#include "wiz/file_requester.h"
#include "wiz/wiz.h"
#include "wiz/wiz_parts.h"

using namespace records_detail;

// State shared by the view and the printing. viewRecordFile fills it before the dialog opens,
// showIndex moves `index` and `record` together, and printing started from the dialog reads the
// directory, name, path and count from it.
RecordView recordView{};

namespace {

constexpr int16_t kUpId = 1, kDownId = 2, kBarId = 3, kEscId = 4, kPrintId = 5;
constexpr int16_t kViewDialogId = 11;
constexpr int kWidth = 300, kHeight = 150;

// The record viewer's labels end at x 82: each has at most 72 pixels.
constexpr const char* kFieldLabels[] = {
    // TRANSLATORS: a label of the record viewer, at most 72 pixels
    N_("Name:"),
    // TRANSLATORS: a label of the record viewer, at most 72 pixels
    N_("Date:"),
    // TRANSLATORS: a label of the record viewer, at most 72 pixels
    N_("Activity:"),
    // TRANSLATORS: a label of the record viewer, at most 72 pixels
    N_("Subject:"),
    // TRANSLATORS: a label of the record viewer, at most 72 pixels
    N_("Level:"),
    // TRANSLATORS: a label of the record viewer, at most 72 pixels
    N_("Total:"),
    // TRANSLATORS: a label of the record viewer, at most 72 pixels
    N_("Correct:"),
    // TRANSLATORS: a label of the record viewer, at most 72 pixels
    N_("Score:"),
    // TRANSLATORS: a label of the record viewer, at most 72 pixels
    N_("Start round:"),
    // TRANSLATORS: a label of the record viewer, at most 72 pixels
    N_("End round:")};
constexpr int kFields = kRecordViewFields;

struct ViewDialog {
    WizDoubleFrame frame;
    WizLabel caption;
    WizButton up, down, esc, print;
    WizFrame barFrame;
    WizScrollBar bar;
    WizKeys barKeys;
    WizControl barControl;
    WizDialog dialog;
};
ViewDialog view;

std::string number(long value) {
    return std::to_string(value);
}

void fill(int left, int top, int right, int bottom, WizColourCode colour) {
    setWizColour(colour);
    tkPenMode(kTkCopy);
    const TkRect rect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                      static_cast<int16_t>(right), static_cast<int16_t>(bottom)};
    tkPaintRect(&rect);
}

void drawText(int x, int y, const std::string& text) {
    tkMoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
    tkDrawText(text.c_str());
}

void drawRecord(const WizDialog* d) {
    TkPort saved;
    tkGetPort(&saved);
    const int x = d->x, y = d->y;
    tkTextColor(wizColours.messageText);
    fill(x + 100, y + 7, x + 295, y + 15, kWizHighlightColour);
    tkPenMode(kTkCopy);
    drawText(x + 100, y + 15, recordView.fileName);
    // TRANSLATORS: the record shown and the number of records, at most 43 pixels
    const char* position = tr("%ld of %ld");
    drawText(x + 252, y + 15,
             formatMessage(position, long{recordView.index + 1}, long{recordView.count}));
    for (int i = 0; i < kFields; ++i) {
        const char* label = tr(kFieldLabels[i]);
        drawText(x + 82 - tkTextWidth(label), y + 28 + 10 * i + 4, label);
    }
    fill(x + 105, y + 24, x + 269, y + 121, kWizHighlightColour);
    tkPenMode(kTkCopy);
    const auto values = recordFieldValues(recordView.record);
    for (int i = 0; i < kFields; ++i) drawText(x + 110, y + 32 + 10 * i, values[i]);
    tkSetPort(&saved);
}

// After a move: the file is looked up again and the record read afresh.
void showIndex(WizDialog* d, int index) {
    // Up on the first record asks for -1 and Down on the last asks for the count; both are ignored
    // here, so the handlers need no checks of their own.
    if (index < 0 || index >= recordView.count) return;
    if (!findRecordFileAt(recordView.directory, recordView.name, false)) return;
    const auto record = readRecordAt(recordView.path, index);
    if (!record) return;
    // Changed only once the read has succeeded, so a failed move leaves the old index and the old
    // record together.
    recordView.index = index;
    recordView.record = *record;
    // The bar works in 16 bits with a total of at most 32,767, so its last position is 32,766.
    // Index 40,000 leaves the bar at its end, while recordView.index keeps the true position.
    view.bar.firstY = static_cast<int16_t>(std::min(index, 32766));
    redrawScrollBar(&view.barControl, d);
    drawRecord(d);
}

void onUp(WizControl*, WizDialog* d) {
    showIndex(d, recordView.index - 1);
}

void onDown(WizControl*, WizDialog* d) {
    showIndex(d, recordView.index + 1);
}

// Takes the position the bar holds now; showIndex writes the same value back when the move
// succeeds.
void onBar(WizControl*, WizDialog* d) {
    showIndex(d, view.bar.firstY);
}

// After a printout the focus leaves "Print", so that another Enter does not print again.
void onPrint(WizControl*, WizDialog*) {
    if (printRecords()) focusWizControl(&view.esc.control);
}

// Goes back to the first record, which matches the one viewRecordFile loaded before opening the
// dialog.
void beforeDraw(WizDialog*) {
    recordView.index = 0;
    view.bar.firstY = 0;
}

void afterDraw(WizDialog* d) {
    drawRecord(d);
}

void buildScrollBar() {
    view.barFrame.set(0, 0, 12, 72);
    view.bar = WizScrollBar{};
    view.bar.flags = wiz_scroll::kVertical;
    // Capped because the bar's total is a signed 16-bit number while a file can hold 65,535
    // records.
    view.bar.totalY = static_cast<int16_t>(std::min(recordView.count, 32767));
    view.bar.visibleY = 1;
    view.bar.colour = kWizNormalColour;
    view.barKeys = WizKeys{0, 0, 0, 0, 0, onBar, nullptr};
    WizControl& c = view.barControl;
    c = WizControl{};
    c.x = 276;
    // The bar sits between the arrows: the upper one ends at 22 + 11 = 33, the bar runs from 36 to
    // 109 and the lower arrow starts at 112.
    c.y = 36;
    c.width = 12;
    c.height = 73;
    c.look = wiz_look::kPressedNone | wiz_look::kNoFocus;
    c.kind = wiz_kind::kScrollBar;
    c.normalLook.shapes = &view.barFrame.shape;
    c.kindData.scrollBar = &view.bar;
    c.id = kBarId;
    c.keys = &view.barKeys;
}

void buildViewDialog() {
    static const char kUpArrow[] = {static_cast<char>(kTkGlyphUpArrow), '\0'};
    static const char kDownArrow[] = {static_cast<char>(kTkGlyphDownArrow), '\0'};
    constexpr uint16_t kArrowKeys = wiz_key::kAutoRepeat;
    view.up.build(kUpId, 276, 22, 12, 11, kUpArrow, kArrowKeys, 0);
    view.up.setHotKey(plat::scan::kUp, true);
    view.up.keys.onActivate = onUp;
    view.up.control.look |= wiz_look::kNoFocus;
    view.down.build(kDownId, 276, 112, 12, 11, kDownArrow, kArrowKeys, 0);
    view.down.setHotKey(plat::scan::kDown, true);
    view.down.keys.onActivate = onDown;
    view.down.control.look |= wiz_look::kNoFocus;
    buildScrollBar();
    const uint16_t buttonKeys =
        wiz_key::kTab | wiz_key::kLeft | wiz_key::kRight | wiz_key::kEnter | wiz_key::kSpace;
    // TRANSLATORS: button 40 pixels wide naming the Esc key, at most 36 pixels of text
    view.esc.build(kEscId, 12, 130, 40, 11, tr("Esc"), buttonKeys);
    view.esc.setHotKey(ascii::kEsc, false);
    view.esc.setFocus(true);
    // TRANSLATORS: button 40 pixels wide, at most 36 pixels of text
    view.print.build(kPrintId, 248, 130, 40, 11, tr("Print"), buttonKeys,
                     wiz_behaviour::kTakesFocus);
    view.print.keys.onActivate = onPrint;
    static std::string caption;
    // TRANSLATORS: the record viewer, before the file's name at x 100: at most 85 pixels
    caption = std::string(tr("Record Filename:")) + " ";
    view.caption = WizLabel{0, wizColours.messageText, kTkCopy, 10, 15, caption.c_str(), nullptr};

    WizDialog& d = view.dialog;
    d = makeWizDialog(kViewDialogId, kWidth, kHeight, wiz_dialog::kSaveUnder);
    d.controls = linkWizControls({&view.up.control, &view.down.control, &view.barControl,
                                  &view.esc.control, &view.print.control});
    d.labels = &view.caption;
    d.shapes = view.frame.build(kWidth, kHeight);
    d.beforeDraw = beforeDraw;
    d.afterDraw = afterDraw;
}

// The file requester takes a check without arguments, so this one reads the directory and name
// from recordView, the same buffers the requester was given.
int checkFileToView() {
    return checkRecordFile(recordView.directory, recordView.name);
}

}  // namespace

std::array<std::string, kRecordViewFields> recordFieldValues(const ResultRecord& r) {
    std::array<std::string, kRecordViewFields> v;
    v.fill("-");
    v[0] = recordText(r.studentName);
    v[1] = storedDateForPeople(recordText(r.dateText).c_str());
    v[2] = recordActivityName(r.activity);
    const bool custom = r.subject == kRecordCustomSubject;
    if (r.activity == kRecordMachine) {
        v[3] = recordSubjectText(r);
        v[7] = number(r.score);
        v[8] = number(r.startRound);
        v[9] = number(r.endRound);
    } else if (r.activity == kRecordRocket || r.activity == kRecordLaser ||
               r.activity == kRecordArcade) {
        v[3] = recordSubjectText(r);
        // TRANSLATORS: the record viewer, the level of a pupil's own problem file: at most 155
        // pixels
        v[4] = custom ? tr("Your data") : number(r.level);
        if (r.activity == kRecordArcade) {
            v[7] = number(r.score);
        } else {
            v[5] = number(r.total);
            v[6] = number(r.correct);
            v[7] = number(scorePercent(r.correct, r.total)) + " %";
        }
    }
    return v;
}

const char* recordActivityName(uint8_t activity) {
    // The stored byte counts from 0 and activityName from 1, so kRecordRocket, 0, asks for name 1.
    return activityName(activity + 1);
}

std::string recordSubjectText(const ResultRecord& r) {
    // Tested before the custom subject because this activity numbers its subjects on its own, so a
    // 7 here must not be read as a custom file. Its names count from 1, while builtInSubjectName
    // takes the byte as it is.
    if (r.activity == kRecordMachine) return machineSubjectName(r.subject + 1);
    if (r.subject == kRecordCustomSubject) return recordText(r.customFile);
    return builtInSubjectName(r.subject);
}

void viewRecordFile() {
    recordRequestMode = kRecordModeView;
    recordView.name[0] = '\0';
    copyTextCutting(recordView.directory, recordDirBuffer);
    char extension[4] = "REC";
    // TRANSLATORS: the title of the file requester, 154 pixels wide: at most 130 pixels
    if (requestFile((std::string(3, ' ') + tr("View a record file.")).c_str(), recordView.name,
                    recordView.directory, extension, checkFileToView) != kFileAccepted)
        return;
    recordView.path = joinDosPath(recordView.directory, recordView.name);
    recordView.fileName = recordView.name;
    const RecordFileInfo info = inspectRecordFile(recordView.path);
    const auto first = readRecordAt(recordView.path, 0);
    if (!info.magicOk || !first) return;
    recordView.count = info.usableCount();
    recordView.index = 0;
    recordView.record = *first;

    buildViewDialog();
    if (openWizDialog(&view.dialog, 5, 40) != 0) return;
    DoDialog();
    closeWizDialog();
}
