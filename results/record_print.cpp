// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a range of records: the range dialog, the "Printing records." box and the printed
// layout of a record.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/keys.h"
#include "core/people_dates.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "results/printing.h"
#include "results/record_view_internal.h"
#include "results/records.h"
#include "results/records_internal.h"
#include "results/result_texts.h"
#include "wiz/wiz.h"
#include "wiz/wiz_parts.h"

namespace {

constexpr int16_t kFromId = 1, kToId = 2, kEscId = 3, kPrintId = 4, kStopId = 5;
constexpr int16_t kRangeDialogId = 12, kPrintingBoxId = 13;
constexpr int kRecordsPerPage = 8;
constexpr int kLineWidth = 80;
// Column where the right half of a line starts; the blanks counted out in printLevelAndScore add
// up to the same 40.
constexpr int kValueColumn = 40;

struct RangeDialog {
    WizDoubleFrame frame;
    WizLabel caption, fromLabel, toLabel;
    WizNumberField from, to;
    WizButton esc, print;
    WizDialog dialog;
};
RangeDialog range;

struct PrintingBox {
    WizDoubleFrame frame;
    WizLabel caption;
    WizButton stop;
    WizDialog dialog;
};
PrintingBox box;

// The run of the "Printing records." box.
struct PrintRun {
    int first = 0;  // 0-based index of the first record
    int total = 0;
    // Counts the records done and is also the offset of the next one from `first`.
    int printed = 0;
    bool done = false;
};
PrintRun run;

// Each number is checked on its own, so a reversed pair passes: with 10 records, 7 to 3 is
// accepted and prints record 7 alone. With a count of 0 no number is valid.
bool rangeValid(long from, long to) {
    const long count = recordView.count;
    return from >= 1 && from <= count && to >= 1 && to <= count;
}

void onPrintPressed(WizControl* print, WizDialog*) {
    if (rangeValid(range.from.number(), range.to.number())) {
        print->behaviour |= wiz_behaviour::kEndsDialog;
        return;
    }
    print->behaviour &= static_cast<uint8_t>(~wiz_behaviour::kEndsDialog);
    // TRANSLATORS: message box at x 80, at most 220 pixels with its button
    records_detail::showRecordMessage(80, 125, tr("Incorrect numbers selected."), tr("Retry"));
    // Back to the first number, so that a corrected range can be typed at once.
    focusWizControl(&range.from.control);
}

void buildRangeDialog() {
    constexpr int kWidth = 150, kHeight = 75;
    const uint8_t text = wizColours.messageText;
    // TRANSLATORS: the print range dialog: "from" NUMBER "to" NUMBER; at most 20 pixels
    range.toLabel = WizLabel{0, text, kTkCopy, 87, 35, tr("to"), nullptr};
    // TRANSLATORS: the print range dialog: "from" NUMBER "to" NUMBER; at most 31 pixels
    range.fromLabel = WizLabel{0, text, kTkCopy, 12, 35, tr("from"), &range.toLabel};
    // TRANSLATORS: the title of the print range dialog, 150 pixels wide: at most 130 pixels
    const char* caption = tr("Select record(s) to print:");
    range.caption = WizLabel{0, text, kTkCopy, 12, 15, caption, &range.fromLabel};
    range.from.build(kFromId, 45, 25, 28, 11, 5);
    range.from.setNumber(1);
    range.from.control.look |= wiz_look::kFocused;
    range.to.build(kToId, 109, 25, 28, 11, 5);
    range.to.setNumber(recordView.count);
    // TRANSLATORS: button 40 pixels wide naming the Esc key, at most 36 pixels of text
    range.esc.build(kEscId, 12, 55, 40, 11, tr("Esc"), kWizButtonKeys);
    range.esc.setHotKey(ascii::kEsc, false);
    // TRANSLATORS: button 40 pixels wide, at most 36 pixels of text
    range.print.build(kPrintId, 98, 55, 40, 11, tr("Print"), kWizButtonKeys);
    range.print.setHotKey(ascii::kEnter, false);
    range.print.keys.onActivate = onPrintPressed;

    WizDialog& d = range.dialog;
    d = makeWizDialog(kRangeDialogId, kWidth, kHeight, wiz_dialog::kSaveUnder);
    d.controls = linkWizControls(
        {&range.from.control, &range.to.control, &range.esc.control, &range.print.control});
    d.labels = &range.caption;
    d.shapes = range.frame.build(kWidth, kHeight);
}

void buildPrintingBox() {
    constexpr int kWidth = 120, kHeight = 45;
    // TRANSLATORS: a box 120 pixels wide, the text from x 17: at most 96 pixels
    const char* caption = tr("Printing records.");
    box.caption = WizLabel{0, wizColours.messageText, kTkCopy, 17, 16, caption, nullptr};
    // TRANSLATORS: button 40 pixels wide, at most 36 pixels of text
    box.stop.build(kStopId, 40, 26, 40, 11, tr("Stop"), kWizButtonKeys);
    box.stop.setHotKey(ascii::kEnter, false);
    box.stop.setFocus(true);
    WizDialog& d = box.dialog;
    d = makeWizDialog(kPrintingBoxId, kWidth, kHeight, wiz_dialog::kSaveUnder);
    d.controls = linkWizControls({&box.stop.control});
    d.labels = &box.caption;
    d.shapes = box.frame.build(kWidth, kHeight);
}

// Starts a new line first but adds none after the stars; what follows has to move on itself.
void printStars() {
    printNewLine();
    printRepeat('*', kLineWidth);
}

// Prints the next record; at the end of the range the box is ended as if Enter were pressed.
void printStep(WizEvent* event) {
    if (run.done) {
        *event = WizEvent{};
        event->kind = kEventKey;
        event->ascii = ascii::kEnter;
        return;
    }
    const bool found =
        records_detail::findRecordFileAt(recordView.directory, recordView.name, false) != 0;
    const auto record =
        found ? readRecordAt(recordView.path, run.first + run.printed) : std::nullopt;
    if (!record) {
        run.done = true;  // the file went away or lost records meanwhile
        return;
    }
    printRecord(*record);
    ++run.printed;
    if (run.printed == run.total) {
        printStars();
        run.done = true;
    } else if (run.printed % kRecordsPerPage == 0) {
        printStars();
        printFormFeed();
    }
}

int printedLength(const std::string& text) {
    return static_cast<int>(text.size());
}

// Fills up to the column with blanks: a text of 14 characters and column 40 gives 26 blanks.
void printPadded(const std::string& text, int column) {
    printString(text.c_str());
    printRepeat(' ', column - printedLength(text));
}

void printLevelAndScore(const ResultRecord& r) {
    printNewLine();
    const bool machine = r.activity == kRecordMachine;
    const bool drill = r.activity == kRecordRocket || r.activity == kRecordLaser;
    if (machine) {
        printRepeat(' ', kValueColumn);
    } else if (r.subject == kRecordCustomSubject) {
        // TRANSLATORS: printed records, the level of a pupil's own problem file: at most 39
        // characters
        printPadded(tr("Your Data"), kValueColumn);
    } else {
        printFormatted("%u", static_cast<unsigned>(r.level));
        printRepeat(' ', 39);
    }
    const std::string score =
        drill ? std::to_string(static_cast<unsigned>(scorePercent(r.correct, r.total))) + "%"
              : std::to_string(r.score);
    // TRANSLATORS: printed records, from column 40: %s is a percentage or a number of points
    printString(formatMessage(tr("Score: %s"), score.c_str()).c_str());
}

}  // namespace

void printRecord(const ResultRecord& r) {
    const bool machine = r.activity == kRecordMachine;
    const bool drill = r.activity == kRecordRocket || r.activity == kRecordLaser;
    printStars();
    printNewLine();
    printString(recordText(r.studentName).c_str());
    printNewLine();
    printString(storedDateForPeople(recordText(r.dateText).c_str()).c_str());
    printNewLine();
    if (drill || machine) {
        printPadded(recordActivityName(r.activity), kValueColumn);
        // TRANSLATORS: printed records, in the 40 characters from column 40
        const char* startRound = tr("Start Round: %u");
        // TRANSLATORS: printed records, in the 40 characters from column 40
        const char* total = tr("Total: %u");
        printString(
            formatMessage(machine ? startRound : total, unsigned{machine ? r.startRound : r.total})
                .c_str());
    } else {
        printString(recordActivityName(r.activity));
    }
    printNewLine();
    printPadded(recordSubjectText(r), kValueColumn);
    // TRANSLATORS: printed records, in the 40 characters from column 40
    if (machine) printString(formatMessage(tr("End Round: %u"), unsigned{r.endRound}).c_str());
    // TRANSLATORS: printed records, in the 40 characters from column 40
    if (drill) printString(formatMessage(tr("Correct: %u"), unsigned{r.correct}).c_str());
    printLevelAndScore(r);
    printNewLine();
}

void printRecordRange(int from, int to) {
    run = PrintRun{};
    run.first = from - 1;
    run.total = std::max(to, from) - from + 1;
    buildPrintingBox();
    // The box first: a printer error on the heading is then asked about over it.
    if (openWizDialog(&box.dialog, 110, 85) != 0) return;
    startPrintout("records", fileNameStem(recordView.fileName));
    // TRANSLATORS: the first line of the printed records; %s is a DOS file name
    printString(formatMessage(tr("Record Filename: %s"), recordView.fileName.c_str()).c_str());
    printString("\n\r\n\r");
    DoDialog(printStep);
    closeWizDialog();
    endPrintout();
    showPrintoutPlace();
}

bool printRecords() {
    recordRequestMode = kRecordModeView;
    buildRangeDialog();
    if (openWizDialog(&range.dialog, 80, 70) != 0) return false;
    WizControl* ending = DoDialog();
    const long from = range.from.number(), to = range.to.number();
    closeWizDialog();
    if (ending != &range.print.control || !rangeValid(from, to)) return false;
    printRecordRange(static_cast<int>(from), static_cast<int>(to));
    return true;
}
