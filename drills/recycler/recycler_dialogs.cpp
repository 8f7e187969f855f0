// SPDX-License-Identifier: GPL-3.0-or-later
// The recycling machine's dialogs and boxes: the start dialog, the help boxes, Control-C's
// answer, "Would you like to play again?", the end of round 10 with its certificates.
#include <cstdio>
#include <string>

#include "core/keys.h"
#include "core/settings.h"
#include "core/translate.h"
#include "drills/recycler/recycler_internal.h"
#include "platform/platform.h"
#include "results/certificates.h"
#include "wiz/wiz.h"
#include "wiz/wiz_parts.h"

namespace recycler {
namespace {

constexpr int16_t kStartDialogId = 15, kCongratulationsId = 16;
constexpr uint16_t kHelpBoxFlags = 0x07;  // save under, zoom open and close; not centred

void okBox(int x, int y, const char* const* lines, int count, uint16_t align) {
    uint16_t aligns[12];
    for (int i = 0; i < count && i < 12; ++i) aligns[i] = align;
    showMessageBox(x, y, lines, aligns, count, nullptr, tr("OK"), 0, nullptr);
}

// ----- the start dialog

constexpr int kStartWidth = 160, kStartHeight = 170;
constexpr int16_t kOkId = 10, kCancelId = 11, kUpId = 12, kDownId = 13, kRoundFieldId = 14;
constexpr uint16_t kRadioKeys = wiz_key::kTab | wiz_key::kEnter | wiz_key::kSpace;
constexpr uint16_t kArrowKeys =
    wiz_key::kTab | wiz_key::kHotKeys | wiz_key::kAutoRepeat | wiz_key::kEnter | wiz_key::kSpace;

struct StartDialog {
    WizDoubleFrame frame;
    WizLabel subjectTitle, roundTitle;
    WizButton subjects[kRecyclerSubjects];
    WizButton roundField, up, down, ok, cancel;
    WizDialog dialog;
};
StartDialog start;

// The choices of the last start dialog, kept for the next one.
int lastSubject = 1;
int lastRound = 1;
char roundText[4] = "1";

void showRound(WizDialog* dialog) {
    std::snprintf(roundText, sizeof roundText, "%d", lastRound);
    clearWizControl(&start.roundField.control, dialog, kWizHighlightColour);
    drawWizControls(&start.roundField.control, dialog, 1);
}

void stepRound(WizControl* button, WizDialog* dialog) {
    const int next = lastRound + (button->id == kUpId ? 1 : -1);
    if (next < 1 || next > kRecyclerLastRound) return;
    lastRound = next;
    showRound(dialog);
}

void buildStartDialog() {
    static const char kUpArrow[] = {static_cast<char>(kTkGlyphUpArrow), '\0'};
    static const char kDownArrow[] = {static_cast<char>(kTkGlyphDownArrow), '\0'};
    std::snprintf(roundText, sizeof roundText, "%d", lastRound);
    // TRANSLATORS: a label in a dialog 160 pixels wide, at most 136 pixels
    const char* subjectTitle = tr("Choose a subject.");
    // TRANSLATORS: a label in a dialog 160 pixels wide, at most 136 pixels
    const char* roundTitle = tr("Choose a starting round.");
    start.subjectTitle =
        WizLabel{0, wizColours.messageText, kTkCopy, 12, 15, subjectTitle, &start.roundTitle};
    start.roundTitle = WizLabel{0, wizColours.messageText, kTkCopy, 12, 112, roundTitle, nullptr};
    uint32_t group = 0;
    for (int i = 0; i < kRecyclerSubjects; ++i) group |= 1u << i;
    for (int i = 0; i < kRecyclerSubjects; ++i) {
        WizButton& b = start.subjects[i];
        b.build(static_cast<int16_t>(i + 1), 12, 21 + 13 * i, 136, 12, recyclerSubjectName(i + 1),
                kRadioKeys, wiz_behaviour::kTakesFocus);
        b.control.look =
            static_cast<uint16_t>((b.control.look & ~wiz_look::kAlignMask) | wiz_look::kAlignLeft);
        b.control.group = group;
        if (i + 1 == lastSubject) b.control.look |= wiz_look::kPressed;
    }
    start.roundField.build(kRoundFieldId, 40, 120, 30, 12, roundText, 0, 0);
    start.roundField.control.look |= wiz_look::kNoFocus | wiz_look::kPressedNone;
    start.up.build(kUpId, 78, 120, 14, 12, kUpArrow, kArrowKeys, 0);
    start.up.setHotKey(plat::scan::kUp, true);
    start.up.keys.onActivate = stepRound;
    start.down.build(kDownId, 96, 120, 14, 12, kDownArrow, kArrowKeys, 0);
    start.down.setHotKey(plat::scan::kDown, true);
    start.down.keys.onActivate = stepRound;
    // TRANSLATORS: button 55 pixels wide, at most 51 pixels of text
    start.ok.build(kOkId, 15, 143, 55, 15, tr("OK"), kWizButtonKeys);
    start.ok.setFocus(true);
    // TRANSLATORS: button 55 pixels wide, at most 51 pixels of text
    start.cancel.build(kCancelId, 90, 143, 55, 15, tr("Cancel"), kWizButtonKeys);
    start.cancel.setHotKey(ascii::kEsc, false);

    WizDialog& d = start.dialog;
    d = makeWizDialog(kStartDialogId, kStartWidth, kStartHeight, wiz_dialog::kSaveUnder);
    d.controls = linkWizControls({&start.subjects[0].control, &start.subjects[1].control,
                                  &start.subjects[2].control, &start.subjects[3].control,
                                  &start.subjects[4].control, &start.subjects[5].control,
                                  &start.roundField.control, &start.up.control, &start.down.control,
                                  &start.ok.control, &start.cancel.control});
    d.labels = &start.subjectTitle;
    d.shapes = start.frame.build(kStartWidth, kStartHeight);
}

int selectedSubject() {
    for (int i = 0; i < kRecyclerSubjects; ++i) {
        if (start.subjects[i].control.look & wiz_look::kPressed) return i + 1;
    }
    return lastSubject;
}

// ----- the end of round 10

constexpr int kCongratsWidth = 172, kCongratsHeight = 100;
constexpr int16_t kTextCertificateId = 1, kGraphicCertificateId = 2, kCongratsCancelId = 3;

struct CongratulationsDialog {
    WizDoubleFrame frame;
    WizLabel title, line;
    WizButton text, graphic, cancel;
    WizDialog dialog;
};
CongratulationsDialog congrats;

// After a certificate was printed the focus is on "Cancel": another Enter does not print again.
void buildCongratulations(bool printed) {
    // TRANSLATORS: title of a dialog 172 pixels wide, at most 160 pixels
    const char* title = tr("Congratulations!");
    // TRANSLATORS: a line of a dialog 172 pixels wide, at most 160 pixels
    const char* line = tr("You have completed Round 10.");
    congrats.title = WizLabel{0,
                              wizColours.messageText,
                              kTkCopy,
                              static_cast<int16_t>((kCongratsWidth - tkTextWidth(title)) / 2),
                              16,
                              title,
                              &congrats.line};
    congrats.line =
        WizLabel{0,       wizColours.messageText,
                 kTkCopy, static_cast<int16_t>((kCongratsWidth - tkTextWidth(line)) / 2),
                 28,      line,
                 nullptr};
    // TRANSLATORS: button 110 pixels wide, at most 106 pixels of text
    congrats.text.build(kTextCertificateId, 31, 36, 110, 15, tr("Text Certificate"),
                        kWizButtonKeys);
    // TRANSLATORS: button 110 pixels wide, at most 106 pixels of text
    congrats.graphic.build(kGraphicCertificateId, 31, 56, 110, 15, tr("Graphic Certificate"),
                           kWizButtonKeys);
    // TRANSLATORS: button 60 pixels wide, at most 56 pixels of text
    congrats.cancel.build(kCongratsCancelId, 56, 77, 60, 15, tr("Cancel"), kWizButtonKeys);
    congrats.cancel.setHotKey(ascii::kEsc, false);
    (printed ? congrats.cancel : congrats.text).setFocus(true);
    WizDialog& d = congrats.dialog;
    d = makeWizDialog(kCongratulationsId, kCongratsWidth, kCongratsHeight, wiz_dialog::kSaveUnder);
    d.controls = linkWizControls(
        {&congrats.text.control, &congrats.graphic.control, &congrats.cancel.control});
    d.labels = &congrats.title;
    d.shapes = congrats.frame.build(kCongratsWidth, kCongratsHeight);
}

// Answers false when the dialog failed (after the box that says so).
bool runCongratulations() {
    for (bool printed = false;; printed = true) {
        buildCongratulations(printed);
        if (openWizDialog(&congrats.dialog, 82, 35) != 0) {
            showLoadFailure("out of memory AA3");
            return false;
        }
        WizControl* ending = DoDialog();
        if (closeWizDialog() != 0) {
            showLoadFailure("error while closing wizard dialog");
            return false;
        }
        if (ending == kWizFailed) {
            showLoadFailure("Error after DoDialog in endogame.");
            return false;
        }
        if (ending->id == kTextCertificateId) {
            printTextCertificate(kActivityMachine, recyclerGame.subject);
        } else if (ending->id == kGraphicCertificateId) {
            showGraphicCertificate(kActivityMachine, recyclerGame.subject);
            drawScreen();
        } else {
            return true;
        }
    }
}

}  // namespace

void showLoadFailure(const char* text) {
    const char* lines[] = {text};
    okBox(3, 25, lines, 1, wiz_align::kCentre);
}

void showRecyclerHelp() {
    // TRANSLATORS: the left and right arrow keys; help box at x 3, at most 297 pixels
    const char* move = tr("* Use %c and %c to move the Vexonaut.");
    const std::string arrows = formatMessage(move, static_cast<char>(kTkGlyphLeftArrow),
                                             static_cast<char>(kTkGlyphRightArrow));
    // Continued lines are indented under the text after their star.
    const std::string indent = "  ";
    // TRANSLATORS: help box at x 3, each line at most 297 pixels; some sentences go on in the
    // next line
    const std::string windowEnd = indent + tr("in the window.");
    const std::string roundEnd = indent + tr("end the round.");
    const char* const first[] = {tr("Help the Vexonaut recycle numbers and symbols into"),
                                 tr("equations."),
                                 " ",
                                 arrows.c_str(),
                                 tr("* Press <Space> to push down a number or symbol."),
                                 tr("* Press Control-U to undo last move."),
                                 tr("* Press <Enter> when a correct equation appears"),
                                 windowEnd.c_str(),
                                 tr("* Press Control-C to check for equations or to"),
                                 roundEnd.c_str()};
    // TRANSLATORS: help box at x 44 beside the zap chamber, each line at most 256 pixels
    const char* const zap[] = {tr("Zap Chamber"), tr("Caution! A zapped number is gone forever.")};
    // TRANSLATORS: help box at x 58 beside the recycling chamber, each line at most 242 pixels
    const char* const recycle[] = {tr("Recycling Chamber"),
                                   tr("A number in this chamber will recycle"),
                                   tr("back into the machine.")};
    // TRANSLATORS: help box at x 77 above the window, at most 223 pixels
    const char* const window[] = {tr("Make equations in this window.")};
    // TRANSLATORS: help box at x 60 beside the gauge, at most 236 pixels
    const std::string gaugeLine = indent + tr("Fill up this gauge to go to the next round.");
    const char* const gauge[] = {gaugeLine.c_str()};
    struct Page {
        int x, y;
        const char* const* lines;
        int count;
    };
    // Each box after the first stands beside what it names, which stays in sight: just above
    // the zap chamber, the recycling chamber and the window (centred on the machine), and to
    // the right of the gauge.
    const Page pages[] = {{3, 25, first, 10},
                          {44, 107, zap, 2},
                          {58, 78, recycle, 3},
                          {77, 80, window, 1},
                          {60, 70, gauge, 1}};
    uint16_t aligns[10];
    for (uint16_t& a : aligns) a = wiz_align::kLeft;
    constexpr int kPages = sizeof pages / sizeof pages[0];
    // The boxes go where they are asked to, not to the middle of the screen.
    const uint16_t flags = getMessageBoxFlags();
    setMessageBoxFlags(kHelpBoxFlags);
    for (int i = 0; i < kPages; ++i) {
        const Page& p = pages[i];
        // TRANSLATORS: the button to the next help box
        const char* right = i + 1 < kPages ? tr("More") : tr("OK");
        if (showMessageBox(p.x, p.y, p.lines, aligns, p.count, tr("Cancel"), right, 0, nullptr) !=
            1)
            break;
    }
    setMessageBoxFlags(flags);
}

bool checkForEquations() {
    searchAnimation();
    if (anyEquationLeft()) {
        // TRANSLATORS: message box at x 20, at most 280 pixels
        const char* const lines[] = {tr("There are more equations to solve.  Keep looking.")};
        okBox(20, 70, lines, 1, wiz_align::kCentre);
        return false;
    }
    // TRANSLATORS: message box at x 50, at most 250 pixels
    const char* const lines[] = {tr("There aren't any equations left.")};
    okBox(50, 70, lines, 1, wiz_align::kCentre);
    return true;
}

bool askPlayAgain() {
    // TRANSLATORS: message box at x 83, at most 217 pixels
    const char* const lines[] = {tr("Would you like to play again?")};
    const uint16_t aligns[] = {wiz_align::kCentre};
    return showMessageBox(83, 58, lines, aligns, 1, tr("No"), tr("Yes"), 0, nullptr) == 1;
}

}  // namespace recycler

using namespace recycler;

StartChoice getlevel(int& subject, int& startRound) {
    buildStartDialog();
    if (openWizDialog(&start.dialog, 80, 5) != 0) {
        showLoadFailure("out of memory a1");
        return StartChoice::kFailed;
    }
    WizControl* ending = DoDialog();
    if (ending == kWizFailed) fatalError("Error after DoDialog in getlevel.");
    lastSubject = selectedSubject();
    if (closeWizDialog() != 0) fatalError("error while closing wizard dialog");
    if (ending->id != kOkId) return StartChoice::kCancelled;
    subject = lastSubject;
    startRound = lastRound;
    return StartChoice::kChosen;
}

void forgetStartChoices() {
    lastSubject = 1;
    lastRound = 1;
}

bool endogame() {
    if (recyclerGame.startRound == 1) return runCongratulations();
    // TRANSLATORS: message box at x 53, each line at most 247 pixels
    const char* const lines[] = {tr("You completed Round 10!!!"),
                                 tr("To earn a certificate, you must"),
                                 tr("complete a level from Round 1 to 10."), tr("Good luck!")};
    okBox(53, 58, lines, 4, wiz_align::kCentre);
    return true;
}
